#include "content/FrameTrace.hpp"
#include <stdexcept>
#include <nlohmann/json.hpp>
#include "engine/render/Camera.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
using Json = nlohmann::ordered_json;
Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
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
    if (pc) {
        const Vector3 head = pc->transform()->position();
        j["head"] = Vec(head);
        if (cam) {
            const Vector3 v = cam->WorldToViewportPoint(head);
            j["screen"] = v.z > 0.f ? Json::array({v.x, v.y}) : Json(nullptr);
        } else {
            j["screen"] = nullptr;
        }
        j["length"] = pc->GetLength();
        j["segments"] = pc->segmentCount();
    } else {
        j["head"] = nullptr;
        j["screen"] = nullptr;
        j["length"] = 0;
        j["segments"] = 0;
    }
    j["camera"] = cam ? Vec(cam->transform()->position()) : Json(nullptr);
    return j.dump();
}

void FrameTrace::FrameEnd() {
    out_ << Line() << '\n';
    // A line per frame is small; flushing each keeps the file whole if the run is cut short.
    out_.flush();
    if (!out_) throw std::runtime_error("--trace: writing '" + path_ + "' failed");
}

}  // namespace Wyrmpath::Content
