#include "toolkit/FPSDisplay.hpp"
#include <cstdio>
#include "engine/ui/Gui.hpp"
#include "engine/ui/UiSystem.hpp"

namespace TarnTools {
using namespace Engine;

void FPSDisplay::Update() {
    if (!IsShow) return;
    _deltaTime += (Time::unscaledDeltaTime() - _deltaTime) * 0.1f;
}

std::string FPSDisplay::labelText() const {
    char buf[64];
    // Nothing measured yet reads as 0 fps rather than a division by zero.
    const float fps = _deltaTime > 0.f ? 1.f / _deltaTime : 0.f;
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", double(_deltaTime) * 1000.0, double(fps));
    return buf;
}

void FPSDisplay::OnGUI() {
    if (!IsShow) return;
    // GUI rects are in the UI system's window pixels, so its window is the screen here.
    const auto& ui = UiSystem::Get(runtime());
    const int w = ui.screenWidth(), h = ui.screenHeight();
    GuiStyle style;
    style.alignment = TextAnchor::UpperLeft;
    style.fontSize = h * 2 / 100;
    style.color = Color::Red();
    GUI::Label(UiRect{0.f, 0.f, float(w), float(h * 2 / 100)}, labelText(), style);
}

}  // namespace TarnTools
