#include "toolkit/FPSDisplay.hpp"
#include <cstdio>

namespace TarnTools {
using namespace Engine;

void FPSDisplay::Update() {
    if (!IsShow) return;
    _deltaTime += (Time::unscaledDeltaTime() - _deltaTime) * 0.1f;
}

std::string FPSDisplay::LabelText() const {
    char buf[64];
    const float fps = _deltaTime > 0.f ? 1.f / _deltaTime : 0.f;
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", _deltaTime * 1000.f, fps);
    return buf;
}

void FPSDisplay::OnGUI() {
    if (!IsShow) return;
    ++drawCount_;
}

}  // namespace TarnTools
