#include "engine/ui/Gui.hpp"
#include <string>
#include "engine/core/Runtime.hpp"
#include "engine/ui/UiSystem.hpp"

namespace Engine {

void GUI::Label(const UiRect& rect, std::string_view text, const GuiStyle& style) {
    UiSystem::Get(Runtime::Current()).AddGuiLabel(rect, std::string(text), style);
}

}  // namespace Engine
