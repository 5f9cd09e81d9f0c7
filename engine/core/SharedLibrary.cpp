#include "engine/core/SharedLibrary.hpp"
#include <dlfcn.h>
#include "engine/core/Environment.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

namespace {
std::string LoaderMessage() {
    const char* m = dlerror();
    return m ? m : "no message from the loader";
}
}  // namespace

bool SharedLibrary::Open() {
    std::call_once(opened_, [this] {
        // Possibly off the main thread: the library's constructors may read the environment.
        std::lock_guard env(EnvironmentMutex());
        dlerror();
        handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            std::lock_guard lock(mutex_);
            error_ = "cannot load " + soname_ + ": " + LoaderMessage();
        }
    });
    return handle_ != nullptr;
}

void* SharedLibrary::Find(const char* symbol) {
    if (!Open()) return nullptr;
    dlerror();
    void* p = dlsym(handle_, symbol);
    if (!p) {
        std::string why = LoaderMessage();
        std::lock_guard lock(mutex_);
        if (error_.empty()) error_ = soname_ + " has no " + symbol + ": " + why;
    }
    return p;
}

void WarnMissing(const std::string& message) { Log::Warning(message); }

std::string SharedLibrary::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace Engine
