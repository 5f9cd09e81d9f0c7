#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"

namespace Engine {

std::string FormatHostCall(const std::string& method, const HostArgs& args) {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        if (const auto* n = std::get_if<int32_t>(&args[i])) {
            out += std::to_string(*n);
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
    return *rt.AddSystem(std::make_unique<NativeHostBridge>(std::make_unique<SubstituteHost>(rt)));
}

}  // namespace Engine
