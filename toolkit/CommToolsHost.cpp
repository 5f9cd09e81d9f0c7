#include "toolkit/CommTools.hpp"

namespace TarnTools {
using namespace Engine;

void CommTools::ExecuteJavaFunc(const std::string& funcName, const HostArgs& args) {
    Log::Message("call android " + funcName);
    if (Runtime* rt = Runtime::CurrentOrNull()) NativeHostBridge::Get(*rt).Call(funcName, args);
}

}  // namespace TarnTools
