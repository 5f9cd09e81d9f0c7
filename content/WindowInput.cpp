/*
 * Feeds window input to the game each frame. Focus on a text field decides where keys go: into the
 * field, or to steering and screenshots.
 */
#include "content/WindowInput.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/ui/GamePanel.hpp"
#include "game/ui/UIManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

PointerState WindowInput::ReadPointer() {
    PointerState s;
    s.position = Input::pointerPosition();
    s.down = Input::GetPointerDown();
    s.held = Input::GetPointer();
    s.up = Input::GetPointerUp();
    return s;
}

bool WindowInput::SaveScreenshot(Runtime& rt, const std::string& path) {
    auto* render = rt.GetSystem<RenderSystem>();
    if (!render) {
        Log::Warning("Screenshot: no renderer in this run");
        return false;
    }
    auto shot = render->CaptureScreen();
    // A failed capture and a failed write both end here with false.
    if (!shot || !shot->SavePng(path)) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    Log::Message("Screenshot: " + path);
    return true;
}

void WindowInput::Steer() {
    auto* ui = Wyrmpath::UIManager::Instance();
    auto* panel = ui ? ui->GetUI<Wyrmpath::GamePanel>() : nullptr;
    FloatingJoystick* stick = panel ? panel->Joystick.get() : nullptr;
    // Without a game panel and its joystick there is nothing to steer.
    if (!stick) return;
    // Opposite keys add up to zero, so holding left and right together counts as no input.
    float h = 0.f, v = 0.f;
    if (Input::GetKey(KeyCode::LeftArrow)) h -= 1.f;
    if (Input::GetKey(KeyCode::RightArrow)) h += 1.f;
    if (Input::GetKey(KeyCode::DownArrow)) v -= 1.f;
    if (Input::GetKey(KeyCode::UpArrow)) v += 1.f;
    if (h != 0.f || v != 0.f) {
        stick->SetExternalInput({h, v});
        // Remembers that the keys hold the stick, so it is released once and not cleared on every
        // idle frame.
        steering_ = true;
    } else if (steering_) {
        stick->ClearExternalInput();
        steering_ = false;
    }
}

void WindowInput::FrameBegin() {
    EventSystem& es = EventSystem::Get(runtime_);
    Input::SetTextInputActive(es.wantsTextInput());
    // While typing, a P is a letter and takes no screenshot. Text goes in before Return is
    // handled, so characters from the same frame are part of what is submitted.
    if (es.wantsTextInput()) {
        if (!Input::inputString().empty()) es.InsertText(Input::inputString());
        if (Input::GetKeyDown(KeyCode::Backspace)) es.Backspace();
        if (Input::GetKeyDown(KeyCode::Return)) es.Submit();
    } else {
        Steer();
        if (Input::GetKeyDown(KeyCode::F12) || Input::GetKeyDown(KeyCode::P))
            SaveScreenshot(runtime_, "wyrmpath-" + std::to_string(++shots_) + ".png");
    }
}

}  // namespace Wyrmpath::Content
