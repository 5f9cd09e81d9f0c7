#pragma once
#include <string>
#include <vector>
#include "engine/core/Object.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/UiDrawData.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Gui.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

class Canvas;
class Graphic;

// The UI's engine system: knows the window size, keeps every canvas laid out, routes the pointer
// at the start of each frame, and builds the overlay geometry the renderer draws after the 3D
// scene: the canvases (OverlaySource order 0), then the OnGUI labels (order 1000).
class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Runtime& rt) : runtime_(rt), events_(*this) {}
    static UiSystem& Get(Runtime& rt);  // installs it on first use

    Runtime& runtime() const { return runtime_; }
    EventSystem& events() { return events_; }

    // Window size in pixels (the platform sets it; the overlay callbacks update it too).
    void SetScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // The screen's insets in pixels (a notch at the top, a gesture bar at the bottom): every
    // canvas keeps clear of them.
    void SetSafeArea(int top, int bottom);
    int safeTop() const { return safeTop_; }
    int safeBottom() const { return safeBottom_; }

    // Root canvases in draw order (sorting order, then hierarchy order).
    std::vector<Canvas*> Canvases() const;
    // Fits every canvas to the window and brings every rect transform up to date.
    void Layout();
    // Which vertices of a build each graphic wrote, in draw order.
    struct GraphicSpan {
        const Graphic* graphic;
        size_t firstVertex, endVertex;
    };
    // The canvases' geometry for the current window; spans, when given, receive one entry per
    // graphic that drew something.
    void BuildCanvases(UiDrawData& out, std::vector<GraphicSpan>* spans = nullptr);
    // The labels drawn by GUI::Label since the frame began.
    void BuildGuiLabels(UiDrawData& out);
    // The top-most raycast target at a window position.
    Graphic* Raycast(const Vector2& windowPos);
    // What the renderer registers: canvases first, labels above them.
    std::vector<OverlaySource> OverlaySources();

    // OnGUI labels; rect in window pixels with the origin at the top-left, y down.
    void AddGuiLabel(const UiRect& rect, std::string text, const GuiStyle& style);
    size_t guiLabelCount() const { return labels_.size(); }

    void FrameBegin() override;
    // After the platform's input, before game code.
    SystemOrder order() const override { return SystemOrder::Ui; }

private:
    friend class Canvas;
    void Register(Canvas* c);
    void Unregister(Canvas* c);
    struct Label {
        UiRect rect;
        std::string text;
        GuiStyle style;
    };
    Runtime& runtime_;
    EventSystem events_;
    int width_ = 1080, height_ = 1920;
    int safeTop_ = 0, safeBottom_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> layoutScratch_;
    uint64_t laidOut_ = 0;  // the layout epoch of the last full pass
    std::vector<Label> labels_;
};

}  // namespace Engine
