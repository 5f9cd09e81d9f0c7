#pragma once
#include <mutex>

namespace Engine {

// Held while the process environment changes (TZ, for a named time zone) and while a library is
// opened: its start-up code may call getenv, which is not safe against a concurrent setenv.
std::mutex& EnvironmentMutex();

}  // namespace Engine
