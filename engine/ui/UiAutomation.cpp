#include "engine/ui/UiAutomation.hpp"
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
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
#include "engine/render/UiDrawData.hpp"
#include "engine/render/Texture.hpp"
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

    a->RegisterAction("toggle",
                      [r](const Json& step) {
                          GameObject* g = Target(*r, step, "toggle");
                          if (!step.contains("value") || !step["value"].is_boolean())
                              throw ScriptError("'value' must be true or false");
                          Toggle* t = Find<Toggle>(g);
                          if (!t) throw ScriptError("'" + UiPath::Of(g) + "' has no toggle");
                          bool want = step["value"].get<bool>();
                          if (t->isOn() == want) return;
                          Tap(*r, t->gameObject());
                          if (t->isOn() != want)
                              Log::Warning("script toggle '" + UiPath::Of(g) +
                                           "' did not change (covered or not interactable)");
                      },
                      {"value"});

    a->RegisterAction("type",
                      [r](const Json& step) {
                          GameObject* g = Target(*r, step, "type");
                          if (!step.contains("text") || !step["text"].is_string())
                              throw ScriptError("'text' must be a string");
                          InputField* f = Find<InputField>(g);
                          if (!f) throw ScriptError("'" + UiPath::Of(g) + "' has no input field");
                          if (!f->IsInteractable())
                              throw ScriptError("input field '" + UiPath::Of(g) + "' is not interactable");
                          EventSystem& es = EventSystem::Get(*r);
                          es.Focus(f);
                          f->SetText(step["text"].get<std::string>());
                          es.Submit();
                      },
                      {"text"});

    a->RegisterAction("drag",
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
Json Rgba(const Color& c) {
    auto r3 = [](float v) { return std::round(Mathf::Clamp01(v) * 1000.f) / 1000.f; };
    return Json::array({r3(c.r), r3(c.g), r3(c.b), r3(c.a)});
}

// What the overlay shows at a window point from the quads before `end`, composited in draw
// order; alpha is how much of the point the UI covers (the rest is the 3D scene).
Color ColourAt(const UiDrawData& d, size_t end, Vector2 p, size_t begin = 0) {
    Color acc(0, 0, 0, 0);  // premultiplied
    for (size_t q = begin; q + 4 <= end; q += 4) {
        const UiVertex* v = &d.vertices[q];
        for (int tri = 0; tri < 2; ++tri) {
            const UiVertex& a = v[0];
            const UiVertex& b = v[tri == 0 ? 1 : 2];
            const UiVertex& c = v[tri == 0 ? 2 : 3];
            Vector2 e0 = b.position - a.position, e1 = c.position - a.position, e2 = p - a.position;
            float den = e0.x * e1.y - e1.x * e0.y;
            if (std::fabs(den) < 1e-6f) continue;
            float s = (e2.x * e1.y - e1.x * e2.y) / den, t = (e0.x * e2.y - e2.x * e0.y) / den;
            if (s < 0.f || t < 0.f || s + t > 1.f) continue;
            Vector2 uv = a.uv + (b.uv - a.uv) * s + (c.uv - a.uv) * t;
            const UiBatch* batch = nullptr;
            for (const UiBatch& bt : d.batches)
                if (q / 4 * 6 >= bt.firstIndex && q / 4 * 6 < bt.firstIndex + bt.indexCount) batch = &bt;
            Color texel = Color::White();
            if (batch && batch->texture) {
                const Texture& tx = *batch->texture;
                if (tx.beforeUpload) tx.beforeUpload();  // glyph fields not yet computed
                if (tx.pixels().empty()) {
                    texel = Color(0.5f, 0.5f, 0.5f, 1.f);  // drawn by a camera: unknown here
                } else {
                    int x = std::clamp(static_cast<int>(uv.x * tx.width()), 0, tx.width() - 1);
                    int y = std::clamp(static_cast<int>(uv.y * tx.height()), 0, tx.height() - 1);
                    texel = tx.GetPixel(x, y);
                    if (batch->alphaTexture && tx.distanceField())
                        texel = Color(1, 1, 1, texel.r >= a.edge ? 1.f : 0.f);
                    else if (batch->alphaTexture)
                        texel = Color(1, 1, 1, texel.r);
                }
            }
            Color src(a.color.r * texel.r, a.color.g * texel.g, a.color.b * texel.b, a.color.a * texel.a);
            acc = Color(src.r * src.a + acc.r * (1 - src.a), src.g * src.a + acc.g * (1 - src.a),
                        src.b * src.a + acc.b * (1 - src.a), src.a + acc.a * (1 - src.a));
            break;
        }
    }
    if (acc.a <= 0.f) return acc;
    return Color(acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a);
}

struct DrawIndex {
    UiDrawData data;
    std::unordered_map<const Graphic*, UiSystem::GraphicSpan> spans;
    int screenHeight = 0;
};

void Describe(GameObject* g, Json& out, std::map<std::string, int>& seen, const DrawIndex& draw) {
    if (!g->activeInHierarchy()) return;
    Json e = Json::object();
    if (auto* t = g->GetComponent<Text>(); t && t->enabled()) {
        e["text"] = t->text;
        e["color"] = Rgba(t->color);
        // Behind the middle of the text's box, under its own glyphs.
        auto span = draw.spans.find(t);
        size_t end = span != draw.spans.end() ? span->second.firstVertex : draw.data.vertices.size();
        Vector3 c = t->rectTransform()->WorldCenter();
        e["behind"] = Rgba(ColourAt(draw.data, end, {c.x, c.y}));
        // How much of the text's middle the UI drawn after it covers: 1 when a card hides it.
        if (span != draw.spans.end()) {
            Color over = ColourAt(draw.data, draw.data.vertices.size(), {c.x, c.y}, span->second.endVertex);
            e["over"] = std::round(over.a * 1000.f) / 1000.f;
        }
        // The drawn glyphs (outline included), where the box may be much larger than its text.
        if (span != draw.spans.end()) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            const Texture& atlas = *t->resolvedFont().atlas();
            for (size_t q = span->second.firstVertex; q + 4 <= span->second.endVertex; q += 4) {
                Vector2 lo(1e9f), hi(-1e9f), uvLo(1e9f), uvHi(-1e9f);
                for (size_t i = q; i < q + 4; ++i) {
                    lo = glm::min(lo, draw.data.vertices[i].position);
                    hi = glm::max(hi, draw.data.vertices[i].position);
                    uvLo = glm::min(uvLo, draw.data.vertices[i].uv);
                    uvHi = glm::max(uvHi, draw.data.vertices[i].uv);
                }
                // A distance-field quad reaches past what it shows: only up to its cut is ink.
                if (atlas.distanceField() && uvHi.x > uvLo.x && uvHi.y > uvLo.y) {
                    const float range = atlas.distanceRange;
                    const float reach = (128.f - 255.f * draw.data.vertices[q].edge) * range / 127.f;
                    const float margin = std::max(0.f, range - reach);
                    const Vector2 perTexel((hi.x - lo.x) / ((uvHi.x - uvLo.x) * atlas.width()),
                                           (hi.y - lo.y) / ((uvHi.y - uvLo.y) * atlas.height()));
                    lo += perTexel * margin;
                    hi -= perTexel * margin;
                }
                x0 = std::min(x0, lo.x), x1 = std::max(x1, hi.x);
                y0 = std::min(y0, lo.y), y1 = std::max(y1, hi.y);
            }
            auto r1 = [](float v) { return std::round(v * 10.f) / 10.f; };
            e["ink"] = Json::array({r1(x0), r1(draw.screenHeight - y1), r1(x1 - x0), r1(y1 - y0)});
        }
    }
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
    if (auto* j = g->GetComponent<FloatingJoystick>(); j && j->enabled())
        e["joystick"] = {j->Horizontal(), j->Vertical()};
    if (!e.empty()) {
        if (auto* r = dynamic_cast<RectTransform*>(g->transform())) {
            Vector3 w[4];
            r->GetWorldCorners(w);
            float x0 = w[0].x, x1 = w[0].x, y0 = w[0].y, y1 = w[0].y;
            for (const Vector3& p : w) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            auto r1 = [](float v) { return std::round(v * 10.f) / 10.f; };
            e["rect"] = Json::array({r1(x0), r1(draw.screenHeight - y1), r1(x1 - x0), r1(y1 - y0)});
        }
        std::string path = UiPath::Of(g);
        int n = seen[path]++;
        out[n == 0 ? path : path + "[" + std::to_string(n) + "]"] = std::move(e);
    }
    for (size_t i = 0; i < g->children().size(); ++i) Describe(g->children()[i].get(), out, seen, draw);
}
}  // namespace

Json UiAutomation::UiSection(Runtime& rt) {
    Json out = Json::object();
    std::map<std::string, int> seen;
    auto& ui = UiSystem::Get(rt);
    DrawIndex draw;
    std::vector<UiSystem::GraphicSpan> spans;
    ui.BuildCanvases(draw.data, &spans);
    for (const auto& s : spans) draw.spans.emplace(s.graphic, s);
    draw.screenHeight = ui.screenHeight();
    for (Canvas* c : ui.Canvases()) Describe(c->gameObject(), out, seen, draw);
    return out;
}

}  // namespace Engine
