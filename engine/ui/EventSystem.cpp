#include "engine/ui/EventSystem.hpp"
#include <algorithm>
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/UiSystem.hpp"

namespace Engine {

namespace {
PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }
}  // namespace

EventSystem& EventSystem::Get(Runtime& rt) { return UiSystem::Get(rt).events(); }

EventSystem* EventSystem::Find(Runtime& rt) {
    auto* ui = rt.GetSystem<UiSystem>();
    return ui ? &ui->events() : nullptr;
}

Graphic* EventSystem::RaycastGraphic(const Vector2& p) { return ui_.Raycast(p); }

Component* EventSystem::HandlerAt(const Vector2& p) {
    Graphic* g = RaycastGraphic(p);
    if (!g) return nullptr;
    for (GameObject* o = g->gameObject(); o; o = o->parentObject()) {
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && AsHandler(c.get())) return c.get();
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void EventSystem::Down(int id, const Vector2& p) {
    Press& pr = presses_[id];
    if (pr.active) Up(id, pr.last);
    Component* h = HandlerAt(p);
    auto* field = dynamic_cast<InputField*>(h);
    if (focused_.get() && focused_.get() != field) Focus(nullptr);
    pr.handler = h;
    pr.pressPosition = pr.last = p;
    pr.active = true;
    if (PointerHandler* ph = AsHandler(h)) ph->OnPointerDown({id, p, p, {0.f, 0.f}});
}

void EventSystem::Up(int id, const Vector2& p) {
    Press& pr = presses_[id];
    if (!pr.active) return;
    pr.active = false;
    Ref<Component> guard = pr.handler;
    pr.handler.reset();
    Component* h = guard.get();
    if (!h) return;
    PointerEventData e{id, p, pr.pressPosition, p - pr.last};
    AsHandler(h)->OnPointerUp(e);
    // A click needs the release over the control that took the press.
    if (guard.alive() && h->isActiveAndEnabled() && HandlerAt(p) == h) AsHandler(h)->OnPointerClick(e);
}

void EventSystem::Process(int id, const PointerState& st) {
    if (id < 0 || id >= 3) return;
    if (st.down) Down(id, st.position);
    Press& pr = presses_[id];
    if (pr.active && st.position != pr.last) {
        PointerEventData e{id, st.position, pr.pressPosition, st.position - pr.last};
        pr.last = st.position;
        if (Component* h = pr.handler.get())
            if (h->isActiveAndEnabled()) AsHandler(h)->OnDrag(e);
    }
    if (st.up || (pr.active && !st.held)) Up(id, st.position);
}

void EventSystem::Click(const Vector2& p) {
    PointerState s;
    s.position = p;
    s.down = s.up = true;
    Process(2, s);
}

void EventSystem::Drag(const Vector2& from, const Vector2& to, float seconds, bool hold) {
    ReleaseManual();
    gesture_ = {from, to, std::max(0.f, seconds), 0.f, hold, true};
    started_ = false;
}

void EventSystem::ReleaseManual() {
    gesture_.running = false;
    if (manual_.held()) {
        manual_.Release();
        Process(1, manual_.ReadPointer());
    }
}

void EventSystem::Update(float dt) {
    if (source_) Process(0, source_->ReadPointer());
    if (gesture_.running) {
        if (!started_) {
            manual_.Press(gesture_.from);
            started_ = true;
        } else {
            gesture_.elapsed += dt;
            float t = gesture_.seconds > 0.f ? std::min(1.f, gesture_.elapsed / gesture_.seconds) : 1.f;
            manual_.MoveTo(gesture_.from + (gesture_.to - gesture_.from) * t);
            if (t >= 1.f) {
                gesture_.running = false;
                if (!gesture_.hold) manual_.Release();
            }
        }
    }
    Process(1, manual_.ReadPointer());
}

void EventSystem::Focus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    focused_ = field;
    if (old) {
        old->RefreshGraphics();
        old->onEndEdit.Invoke(old->text());
    }
    if (field) field->RefreshGraphics();
}

void EventSystem::InsertText(std::string_view utf8) {
    InputField* f = focused_.get();
    if (!f) return;
    if (!f->IsInteractable()) {
        Focus(nullptr);
        return;
    }
    f->Insert(utf8);
}

void EventSystem::Backspace() {
    InputField* f = focused_.get();
    if (f && f->IsInteractable()) f->Backspace();
}

void EventSystem::Submit() { Focus(nullptr); }

}  // namespace Engine
