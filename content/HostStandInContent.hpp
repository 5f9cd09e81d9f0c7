#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {
class HostStandIn;
}

namespace Wyrmpath::Content {

// Builds the host stand-in's canvas once per run (kept across scene loads) and returns it.
HostStandIn* InstallHostStandIn(Engine::Runtime& rt);

}  // namespace Wyrmpath::Content
