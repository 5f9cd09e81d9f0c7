#pragma once
#include <string_view>
#include "engine/render/Font.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

// Style of an immediate-mode label.
struct GuiStyle {
    int fontSize = 16;  // window pixels
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false;
};

// Immediate-mode drawing for OnGUI hooks (a frame-time read-out, debug lines). Calls collect what
// to draw this frame; it is drawn above every canvas. Rects are in window pixels with the origin
// at the top-left corner, y down.
struct GUI {
    static void Label(const UiRect& rect, std::string_view text, const GuiStyle& style = {});
};

}  // namespace Engine
