#include "content/FrameTrace.hpp"
#include <algorithm>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include "engine/render/Camera.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiPath.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
using Json = nlohmann::ordered_json;
Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
double R4(float v) { return std::round(double(v) * 1e4) / 1e4; }

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// What the HUD draws while playing, and the steering stick; the rest of the canvas (cards,
// popups, the host's stand-ins) is not over a level being played.
bool IsHud(const std::string& path) {
    return (StartsWith(path, "Canvas/GamePanel/") && !StartsWith(path, "Canvas/GamePanel/Joystick")) ||
           StartsWith(path, "Canvas/TopPanel/") || StartsWith(path, "Canvas/GameOnline/OnlineIcon");
}
bool IsStick(const std::string& path) { return StartsWith(path, "Canvas/GamePanel/Joystick/"); }

// A texel's coverage at a point of a quad (0..1); untextured quads cover fully.
float Coverage(const UiDrawData& d, size_t q, const UiBatch* batch, const Vector2& p) {
    const UiVertex* v = &d.vertices[q];
    for (int tri = 0; tri < 2; ++tri) {
        const UiVertex& a = v[0];
        const UiVertex& b = v[tri == 0 ? 1 : 2];
        const UiVertex& c = v[tri == 0 ? 2 : 3];
        const Vector2 e0 = b.position - a.position, e1 = c.position - a.position, e2 = p - a.position;
        const float den = e0.x * e1.y - e1.x * e0.y;
        if (std::fabs(den) < 1e-6f) continue;
        const float s = (e2.x * e1.y - e1.x * e2.y) / den, t = (e0.x * e2.y - e2.x * e0.y) / den;
        if (s < 0.f || t < 0.f || s + t > 1.f) continue;
        float alpha = a.color.a;
        if (batch && batch->texture) {
            const Texture& tx = *batch->texture;
            if (tx.beforeUpload) tx.beforeUpload();
            if (!tx.pixels().empty()) {
                const Vector2 uv = a.uv + (b.uv - a.uv) * s + (c.uv - a.uv) * t;
                const int x = std::clamp(static_cast<int>(uv.x * tx.width()), 0, tx.width() - 1);
                const int y = std::clamp(static_cast<int>(uv.y * tx.height()), 0, tx.height() - 1);
                const Color texel = tx.GetPixel(x, y);
                if (batch->alphaTexture && tx.distanceField())
                    alpha *= texel.r >= a.edge ? 1.f : 0.f;
                else
                    alpha *= batch->alphaTexture ? texel.r : texel.a;
            }
        }
        return alpha;
    }
    return 0.f;
}

const UiBatch* BatchOf(const UiDrawData& d, size_t q) {
    const uint32_t index = static_cast<uint32_t>(q / 4 * 6);
    for (const UiBatch& b : d.batches)
        if (index >= b.firstIndex && index < b.firstIndex + b.indexCount) return &b;
    return nullptr;
}

// The UI over the level: the share of the far field (the middle half across, 10 to 40 % down
// from the top, where walls first come into view) that the HUD covers, sampled every 4 window
// pixels where it draws at least 10 % opaque; and the drawn parts of the stick as viewport
// rectangles [x0, y0, x1, y1] (0..1 from the bottom left).
void DescribeUi(Json& j) {
    Runtime* rt = Runtime::CurrentOrNull();
    auto* ui = rt ? rt->GetSystem<UiSystem>() : nullptr;
    if (!ui) {
        j["hud"] = nullptr;
        j["stick"] = nullptr;
        return;
    }
    UiDrawData data;
    std::vector<UiSystem::GraphicSpan> spans;
    ui->BuildCanvases(data, &spans);
    const float w = float(ui->screenWidth()), h = float(ui->screenHeight());
    const float fx0 = 0.25f * w, fx1 = 0.75f * w, fy0 = 0.6f * h, fy1 = 0.9f * h;  // y up
    constexpr float kStepPx = 4.f;
    const int nx = std::max(1, int((fx1 - fx0) / kStepPx)), ny = std::max(1, int((fy1 - fy0) / kStepPx));
    std::vector<char> covered(size_t(nx) * size_t(ny), 0);
    Json stick = Json::array();
    for (const auto& span : spans) {
        const std::string path = UiPath::Of(span.graphic->gameObject());
        const bool hud = IsHud(path), isStick = IsStick(path);
        if (!hud && !isStick) continue;
        for (size_t q = span.firstVertex; q + 4 <= span.endVertex; q += 4) {
            Vector2 lo(1e9f), hi(-1e9f);
            float alpha = 0.f;
            for (size_t i = q; i < q + 4; ++i) {
                lo = glm::min(lo, data.vertices[i].position);
                hi = glm::max(hi, data.vertices[i].position);
                alpha = std::max(alpha, data.vertices[i].color.a);
            }
            if (alpha < 0.02f) continue;
            if (isStick) {
                stick.push_back({R4(lo.x / w), R4(lo.y / h), R4(hi.x / w), R4(hi.y / h)});
                continue;
            }
            if (hi.x < fx0 || lo.x > fx1 || hi.y < fy0 || lo.y > fy1) continue;
            const UiBatch* batch = BatchOf(data, q);
            const int ix0 = std::max(0, int((lo.x - fx0) / kStepPx)), ix1 = std::min(nx - 1, int((hi.x - fx0) / kStepPx));
            const int iy0 = std::max(0, int((lo.y - fy0) / kStepPx)), iy1 = std::min(ny - 1, int((hi.y - fy0) / kStepPx));
            for (int iy = iy0; iy <= iy1; ++iy)
                for (int ix = ix0; ix <= ix1; ++ix) {
                    char& cell = covered[size_t(iy) * size_t(nx) + size_t(ix)];
                    if (cell) continue;
                    const Vector2 p(fx0 + (float(ix) + 0.5f) * kStepPx, fy0 + (float(iy) + 0.5f) * kStepPx);
                    if (Coverage(data, q, batch, p) >= 0.1f) cell = 1;
                }
        }
    }
    const size_t count = size_t(std::count(covered.begin(), covered.end(), char(1)));
    j["hud"] = R4(float(count) / float(covered.size()));
    j["stick"] = std::move(stick);
}
}  // namespace

FrameTrace::FrameTrace(const std::string& path) : out_(path, std::ios::trunc), path_(path) {
    if (!out_) throw std::runtime_error("--trace: cannot write '" + path + "'");
}

std::string FrameTrace::Line() {
    Json j;
    j["frame"] = Time::frameCount();
    j["time"] = Time::time();
    j["state"] = ToString(GameManager::GameState);
    auto* cm = CameraManager::Instance();
    j["cameraMode"] = ToString(cm ? cm->curMode() : EnumCameraMode::None);
    LevelManager* lm = LevelManager::Instance();
    PlayerController* pc = lm ? lm->PlayerController.get() : nullptr;
    Camera* cam = Camera::main();
    auto onScreen = [cam](const Vector3& p) {
        if (!cam) return Json(nullptr);
        const Vector3 v = cam->WorldToViewportPoint(p);
        return v.z > 0.f ? Json::array({v.x, v.y}) : Json(nullptr);
    };
    if (pc) {
        const Vector3 head = pc->transform()->position();
        j["head"] = Vec(head);
        j["screen"] = onScreen(head);
        j["length"] = pc->GetLength();
        j["segments"] = pc->segmentCount();
    } else {
        j["head"] = nullptr;
        j["screen"] = nullptr;
        j["length"] = 0;
        j["segments"] = 0;
    }
    j["camera"] = cam ? Vec(cam->transform()->position()) : Json(nullptr);
    if (pc) {
        const Vector3 drawn = pc->transform()->drawnPosition();
        j["drawn"] = Vec(drawn);
        j["drawnScreen"] = onScreen(drawn);
    } else {
        j["drawn"] = nullptr;
        j["drawnScreen"] = nullptr;
    }
    // Where the deck ends at a shaft: [its top's height, its edge's z].
    FinishArea* fa = lm ? lm->FinishArea.get() : nullptr;
    Transform* edge = fa && fa->FinishType == FinishType::Down && fa->DownGO ? fa->DownGO->transform()->Find("DeckEdge")
                                                                             : nullptr;
    j["deckEdge"] = edge ? Json::array({edge->position().y, edge->position().z}) : Json(nullptr);
    DescribeUi(j);
    return j.dump();
}

void FrameTrace::FrameEnd() {
    out_ << Line() << '\n';
    // A line per frame is small; flushing each keeps the file whole if the run is cut short.
    out_.flush();
    if (!out_) throw std::runtime_error("--trace: writing '" + path_ + "' failed");
}

}  // namespace Wyrmpath::Content
