#include "engine/ui/UiAutomation.hpp"
#include <map>
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FloatingJoystick.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RawImage.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiPath.hpp"
#include "engine/ui/UiSystem.hpp"

namespace Engine {

namespace {
GameObject* Target(Runtime& rt, const Json& step, const char* key) {
    if (!step[key].is_string()) throw ScriptError(std::string("'") + key + "' must be a UI object path");
    std::string path = step[key].get<std::string>();
    UiSystem::Get(rt).Layout();
    GameObject* g = UiPath::Find(rt, path);
    if (!g) throw ScriptError("no active UI object '" + path + "'");
    return g;
}

RectTransform* RectOf(GameObject* g) {
    auto* rt = dynamic_cast<RectTransform*>(g->transform());
    if (!rt) throw ScriptError("'" + UiPath::Of(g) + "' is not a UI object");
    return rt;
}

Canvas* RootCanvas(GameObject* g) {
    Canvas* top = nullptr;
    for (GameObject* o = g; o; o = o->parentObject())
        if (auto* c = o->GetComponent<Canvas>()) top = c;
    return top;
}

Vector2 Centre(GameObject* g) {
    Vector3 c = RectOf(g)->WorldCenter();
    return {c.x, c.y};
}

Component* OwnHandler(GameObject* g) {
    for (GameObject* o = g; o; o = o->parentObject()) {
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Taps the object's centre; says so in the log when something else takes the tap.
void Tap(Runtime& rt, GameObject* g) {
    EventSystem& es = EventSystem::Get(rt);
    Vector2 p = Centre(g);
    Component* want = OwnHandler(g);
    Component* got = es.HandlerAt(p);
    if (got != want) {
        Graphic* hit = es.RaycastGraphic(p);
        GameObject* where = got ? got->gameObject() : hit ? hit->gameObject() : nullptr;
        Log::Warning("script click on '" + UiPath::Of(g) + "' landed on " +
                     (where ? "'" + UiPath::Of(where) + "'" : std::string("nothing")));
    }
    es.Click(p);
}

Vector2 ReadPoint(const Json& step, const char* key, Vector2 fallback) {
    if (!step.contains(key)) return fallback;
    const Json& v = step[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw ScriptError(std::string("'") + key + "' must be [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

template <class T>
T* Find(GameObject* g) {
    if (auto* c = g->GetComponent<T>()) return c;
    return g->GetComponentInChildren<T>();
}
}  // namespace

void UiAutomation::Register(Runtime& rt) {
    UiSystem::Get(rt);  // installed now, not from inside a script step
    Automation* a = rt.GetSystem<Automation>();
    if (!a) a = rt.AddSystem(std::make_unique<Automation>());
    Runtime* r = &rt;

    a->RegisterAction("click", [r](const Json& step) { Tap(*r, Target(*r, step, "click")); });

    a->RegisterAction(
        "toggle",
        [r](const Json& step) {
            GameObject* g = Target(*r, step, "toggle");
            if (!step.contains("value") || !step["value"].is_boolean()) throw ScriptError("'value' must be true or false");
            Toggle* t = Find<Toggle>(g);
            if (!t) throw ScriptError("'" + UiPath::Of(g) + "' has no toggle");
            bool want = step["value"].get<bool>();
            if (t->isOn() == want) return;
            Tap(*r, t->gameObject());
            if (t->isOn() != want) Log::Warning("script toggle '" + UiPath::Of(g) + "' did not change (covered or not interactable)");
        },
        {"value"});

    a->RegisterAction(
        "type",
        [r](const Json& step) {
            GameObject* g = Target(*r, step, "type");
            if (!step.contains("text") || !step["text"].is_string()) throw ScriptError("'text' must be a string");
            InputField* f = Find<InputField>(g);
            if (!f) throw ScriptError("'" + UiPath::Of(g) + "' has no input field");
            if (!f->IsInteractable()) throw ScriptError("input field '" + UiPath::Of(g) + "' is not interactable");
            EventSystem& es = EventSystem::Get(*r);
            es.Focus(f);
            f->SetText(step["text"].get<std::string>());
            es.Submit();
        },
        {"text"});

    a->RegisterAction(
        "drag",
        [r](const Json& step) {
            GameObject* g = Target(*r, step, "drag");
            Canvas* canvas = RootCanvas(g);
            float scale = canvas ? canvas->scaleFactor() : 1.f;
            Vector2 c = Centre(g);
            Vector2 from = c + ReadPoint(step, "from", {0.f, 0.f}) * scale;
            Vector2 to = c + ReadPoint(step, "to", {0.f, 0.f}) * scale;
            float seconds = 0.2f;
            if (step.contains("seconds")) {
                if (!step["seconds"].is_number() || step["seconds"].get<float>() < 0.f)
                    throw ScriptError("'seconds' must be a number of seconds");
                seconds = step["seconds"].get<float>();
            }
            bool hold = step.contains("hold") && step["hold"].is_boolean() && step["hold"].get<bool>();
            EventSystem::Get(*r).Drag(from, to, seconds, hold);
        },
        {"from", "to", "seconds", "hold"});

    a->RegisterAction("release", [r](const Json&) { EventSystem::Get(*r).ReleaseManual(); });

    a->RegisterSection("panels", [r] { return PanelsSection(*r); });
    a->RegisterSection("ui", [r] { return UiSection(*r); });
}

Json UiAutomation::PanelsSection(Runtime& rt) {
    Json out = Json::array();
    auto& ui = UiSystem::Get(rt);
    ui.Layout();
    for (Canvas* c : ui.Canvases())
        for (auto& ch : c->gameObject()->children())
            if (ch->activeInHierarchy()) out.push_back(UiPath::Of(ch.get()));
    return out;
}

namespace {
void Describe(GameObject* g, Json& out, std::map<std::string, int>& seen) {
    if (!g->activeInHierarchy()) return;
    Json e = Json::object();
    if (auto* t = g->GetComponent<Text>(); t && t->enabled()) e["text"] = t->text;
    if (auto* img = g->GetComponent<Image>(); img && img->enabled()) {
        e["sprite"] = img->sprite ? img->sprite->name : std::string();
        if (img->type == Image::Type::Filled) e["fill"] = Mathf::Clamp01(img->fillAmount);
    }
    if (auto* raw = g->GetComponent<RawImage>(); raw && raw->enabled())
        e["texture"] = raw->texture ? raw->texture->name() : std::string();
    if (auto* b = g->GetComponent<Button>(); b && b->enabled()) e["interactable"] = b->IsInteractable();
    if (auto* t = g->GetComponent<Toggle>(); t && t->enabled()) {
        e["isOn"] = t->isOn();
        e["interactable"] = t->IsInteractable();
    }
    if (auto* f = g->GetComponent<InputField>(); f && f->enabled()) {
        e["input"] = f->text();
        e["interactable"] = f->IsInteractable();
    }
    if (auto* j = g->GetComponent<FloatingJoystick>(); j && j->enabled()) e["joystick"] = {j->Horizontal(), j->Vertical()};
    if (!e.empty()) {
        std::string path = UiPath::Of(g);
        int n = seen[path]++;
        out[n == 0 ? path : path + "[" + std::to_string(n) + "]"] = std::move(e);
    }
    for (size_t i = 0; i < g->children().size(); ++i) Describe(g->children()[i].get(), out, seen);
}
}  // namespace

Json UiAutomation::UiSection(Runtime& rt) {
    Json out = Json::object();
    std::map<std::string, int> seen;
    auto& ui = UiSystem::Get(rt);
    ui.Layout();
    for (Canvas* c : ui.Canvases()) Describe(c->gameObject(), out, seen);
    return out;
}

}  // namespace Engine
