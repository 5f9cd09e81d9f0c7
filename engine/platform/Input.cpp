#include "engine/platform/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Window.hpp"

namespace Engine {

void InputState::BeginFrame() {
    down_ = up_ = false;
    framePosition_ = position_;
    keysDown_.clear();
    keysUp_.clear();
    text_.clear();
    scroll_ = Vector2(0.f);
    resized_ = false;
}

void InputState::Apply(const InputEvent& event) {
    if (auto* p = std::get_if<PointerEvent>(&event)) {
        switch (p->phase) {
            case PointerPhase::Down:
                heldPointers_.insert(p->pointerId);
                if (primary_ < 0) {
                    primary_ = p->pointerId;
                    position_ = p->position;
                    // A press right after a release in the same frame: no jump in the delta.
                    if (!held_ && !up_) framePosition_ = position_;
                    down_ = held_ = true;
                }
                break;
            case PointerPhase::Move:
                if (primary_ == p->pointerId || (primary_ < 0 && p->pointerId == 0)) position_ = p->position;
                break;
            case PointerPhase::Up:
                heldPointers_.erase(p->pointerId);
                if (primary_ == p->pointerId) {
                    position_ = p->position;
                    primary_ = -1;
                    held_ = false;
                    up_ = true;
                }
                break;
        }
    } else if (auto* k = std::get_if<KeyEvent>(&event)) {
        if (k->pressed) {
            if (keysHeld_.insert(k->key).second) keysDown_.insert(k->key);  // key repeat is not a new press
        } else if (keysHeld_.erase(k->key)) {
            keysUp_.insert(k->key);
        }
    } else if (auto* t = std::get_if<TextEvent>(&event)) {
        text_ += t->utf8;
    } else if (auto* r = std::get_if<ResizeEvent>(&event)) {
        if (r->width > 0 && r->height > 0 && (r->width != width_ || r->height != height_)) {
            width_ = r->width;
            height_ = r->height;
            resized_ = true;
        }
    } else if (auto* s = std::get_if<ScrollEvent>(&event)) {
        scroll_ += s->delta;
    } else if (std::holds_alternative<QuitEvent>(event)) {
        quit_ = true;
    }
}

InputSystem::InputSystem(Window* window, int width, int height)
    : window_(window), state_(window ? window->drawableWidth() : width, window ? window->drawableHeight() : height) {}

void InputSystem::Queue(InputEvent e) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(e));
}

void InputSystem::WhileSuspended(float) { FrameBegin(); }

void InputSystem::FrameBegin() {
    if (window_) window_->PollEvents([this](InputEvent e) { Queue(std::move(e)); });
    std::vector<InputEvent> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    state_.BeginFrame();
    bool quitBefore = state_.quitRequested();
    for (auto& e : batch) {
        if (auto* app = std::get_if<AppEvent>(&e)) {
            if (onAppEvent) onAppEvent(app->phase);
            continue;
        }
        state_.Apply(e);
    }
    if (state_.quitRequested() && !quitBefore)
        if (auto* rt = Runtime::CurrentOrNull()) rt->RequestQuit(0);
}

void InputSystem::SetTextInputActive(bool active) {
    if (active == textInput_) return;
    textInput_ = active;
    if (window_) window_->SetTextInput(active);
}

namespace {
const InputState& State() {
    static const InputState neutral;
    auto* rt = Runtime::CurrentOrNull();
    auto* sys = rt ? rt->GetSystem<InputSystem>() : nullptr;
    return sys ? sys->state() : neutral;
}
InputSystem* System() {
    auto* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

Vector2 Input::pointerPosition() { return State().pointerPosition(); }
Vector2 Input::pointerDelta() { return State().pointerDelta(); }
bool Input::GetPointerDown() { return State().pointerDown(); }
bool Input::GetPointer() { return State().pointerHeld(); }
bool Input::GetPointerUp() { return State().pointerUp(); }
int Input::pointerCount() { return State().pointersHeld(); }
bool Input::GetKeyDown(int32_t k) { return State().keyDown(k); }
bool Input::GetKey(int32_t k) { return State().keyHeld(k); }
bool Input::GetKeyUp(int32_t k) { return State().keyUp(k); }
bool Input::anyKeyDown() { return State().anyKeyDown(); }
const std::string& Input::inputString() { return State().text(); }
Vector2 Input::scrollDelta() { return State().scrollDelta(); }

void Input::Inject(InputEvent e) {
    if (auto* sys = System())
        sys->Queue(std::move(e));
    else
        Log::Warning("Input: injected event dropped, the runtime has no InputSystem");
}
void Input::InjectPointer(PointerPhase phase, Vector2 position, int pointerId) {
    Inject(PointerEvent{phase, position, pointerId});
}
void Input::InjectKey(KeyCode key, bool pressed) { Inject(KeyEvent{static_cast<int32_t>(key), pressed}); }
void Input::InjectText(std::string utf8) { Inject(TextEvent{std::move(utf8)}); }
void Input::SetTextInputActive(bool active) {
    if (auto* sys = System()) sys->SetTextInputActive(active);
}

int Screen::width() { return State().width(); }
int Screen::height() { return State().height(); }
bool Screen::resizedThisFrame() { return State().resized(); }

}  // namespace Engine
