#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#ifdef __ANDROID__
#include "engine/platform/NativeHostJni.hpp"
#include "engine/platform/SdlApi.hpp"
#endif

namespace Engine {

std::string FormatHostCall(const std::string& method, const HostArgs& args) {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        if (const auto* n = std::get_if<int32_t>(&args[i])) {
            out += std::to_string(*n);
        } else if (const auto* b = std::get_if<bool>(&args[i])) {
            out += *b ? "true" : "false";
        } else {
            out += '"';
            for (char c : std::get<std::string>(args[i])) {
                if (c == '"' || c == '\\') out += '\\';
                out += c;
            }
            out += '"';
        }
    }
    return out + ")";
}

NativeHostBridge& NativeHostBridge::Get(Runtime& rt) {
    if (auto* b = rt.GetSystem<NativeHostBridge>()) return *b;
    auto& bridge = *rt.AddSystem(std::make_unique<NativeHostBridge>(std::make_unique<SubstituteHost>(rt)));
#ifdef __ANDROID__
    // The activity's Java VM; the substitute stays only when the host class is missing.
    const SdlApi* sdl = Sdl();
    if (auto* env = sdl ? static_cast<JNIEnv*>(sdl->SDL_AndroidGetJNIEnv()) : nullptr) {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) == JNI_OK) InstallJniHost(rt, vm);
    }
#endif
    return bridge;
}

}  // namespace Engine
