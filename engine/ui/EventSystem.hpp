#pragma once
#include <string_view>
#include "engine/core/Object.hpp"
#include "engine/ui/PointerHandler.hpp"
#include "engine/ui/PointerSource.hpp"

namespace Engine {

class Runtime;
class Component;
class Graphic;
class InputField;
class UiSystem;

// Routes pointer input to the UI: each press goes to the top-most raycast target under it (draw
// order: canvases by sorting order, then hierarchy order, later siblings on top; inactive objects,
// disabled graphics, non-targets and subtrees of a CanvasGroup that does not block are passed
// over) and from there to the first enabled PointerHandler on it or above it.
//
// Two pointers are read each frame: the platform's (SetPointerSource) and a manual one for tests,
// scripts and tools; each has its own press. Text typed into the window goes to the focused
// input field.
class EventSystem {
public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}
    static EventSystem& Get(Runtime& rt);   // installs the UI system on first use
    static EventSystem* Find(Runtime& rt);  // null when not installed

    void SetPointerSource(PointerSource* source) { source_ = source; }
    PointerSource* pointerSource() const { return source_; }
    ManualPointer& manualPointer() { return manual_; }

    // The top-most raycast target at a window position, and the handler a press there reaches.
    Graphic* RaycastGraphic(const Vector2& windowPos);
    Component* HandlerAt(const Vector2& windowPos);
    // Whether a press here would land on the UI rather than pass to the game.
    bool IsPointerOverUi(const Vector2& windowPos) { return RaycastGraphic(windowPos) != nullptr; }

    // A press and release at once, routed as a tap is (scripts).
    void Click(const Vector2& windowPos);
    // Presses the manual pointer at from, moves it to `to` over the given unscaled seconds, then
    // releases it unless hold is set (ReleaseManual does later).
    void Drag(const Vector2& from, const Vector2& to, float seconds, bool hold);
    void ReleaseManual();

    // One frame of one pointer (ids: 0 platform, 1 manual, 2 scripted clicks).
    void Process(int pointerId, const PointerState& state);
    // Reads both pointers and advances a scripted drag (start of each frame).
    void Update(float unscaledDeltaTime);

    InputField* focused() const { return focused_.get(); }
    void Focus(InputField* field);  // ends the edit of the field focused before
    bool wantsTextInput() const { return focused_.alive(); }
    void InsertText(std::string_view utf8);
    void Backspace();
    void Submit();  // Return: ends the edit

private:
    struct Press {
        Ref<Component> handler;
        Vector2 pressPosition{0.f}, last{0.f};
        bool active = false;
    };
    struct Gesture {
        Vector2 from{0.f}, to{0.f};
        float seconds = 0.f, elapsed = 0.f;
        bool hold = false, running = false;
    };
    void Down(int id, const Vector2& p);
    void Up(int id, const Vector2& p);
    UiSystem& ui_;
    PointerSource* source_ = nullptr;
    ManualPointer manual_;
    Press presses_[3];
    Gesture gesture_;
    bool started_ = false;
    Ref<InputField> focused_;
};

}  // namespace Engine
