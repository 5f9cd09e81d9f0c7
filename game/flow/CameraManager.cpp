#include "game/flow/CameraManager.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace Wyrmpath {
using namespace Engine;

Engine::RuntimeLocal<Engine::Ref<CameraManager>> CameraManager::instance_;

const char* ToString(EnumCameraMode m) {
    switch (m) {
        case EnumCameraMode::None: return "None";
        case EnumCameraMode::Main: return "Main";
        case EnumCameraMode::EndShow: return "EndShow";
        case EnumCameraMode::Finish: return "Finish";
        case EnumCameraMode::EndShowTower: return "EndShowTower";
    }
    return "None";
}

void CameraManager::Awake() {
    instance_ = this;
    if (EndShowCamera) EndShowCamera->SetActive(false);
    if (FinishCamera) FinishCamera->SetActive(false);
    if (EndShowTowerCamera) EndShowTowerCamera->SetActive(false);
    _curMode = EnumCameraMode::None;
    curCamera_ = MainCineCamera;
}

void CameraManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

VirtualCamera* CameraManager::curVirtualCamera() const {
    GameObject* cam = curCamera_.get();
    return cam ? cam->GetComponentInChildren<VirtualCamera>(true) : nullptr;
}

void CameraManager::LookAt(EnumCameraMode cameraMode, const std::vector<Transform*>& targetTrans) {
    if (cameraMode == _curMode) return;
    _curMode = cameraMode;
    if (cameraMode == EnumCameraMode::None) return;
    if (curCamera_) curCamera_->SetActive(false);
    auto aim = [&] {
        if (targetTrans.empty() || !targetTrans[0]) return;
        if (auto* vc = curVirtualCamera()) {
            vc->follow = targetTrans[0];
            vc->lookAt = targetTrans[0];
        }
    };
    switch (cameraMode) {
        case EnumCameraMode::Main:
            curCamera_ = MainCineCamera;
            aim();
            break;
        case EnumCameraMode::EndShow:
            curCamera_ = EndShowCamera;
            aim();
            break;
        case EnumCameraMode::Finish:
        case EnumCameraMode::EndShowTower:
            curCamera_ = cameraMode == EnumCameraMode::Finish ? FinishCamera : EndShowTowerCamera;
            if (WinColored && curCamera_) {
                WinColored->transform()->SetParent(curCamera_->transform(), true);
                WinColored->transform()->SetLocalPosition(ColoredPos);
                WinColored->SetActive(false);
            }
            aim();
            break;
        default: break;
    }
    if (curCamera_) curCamera_->SetActive(true);
}

void CameraManager::ReFollow() {
    if (auto* vc = curVirtualCamera()) vc->follow.reset();
}

void CameraManager::ReLookAt() {
    if (auto* vc = curVirtualCamera()) vc->lookAt.reset();
}

void CameraManager::ShakeScreen(const Vector2& direction, float strength) {
    if (auto* src = GetComponent<ImpulseSource>())
        src->GenerateImpulse({direction.x * strength, direction.y * strength, 0.f});
}

void CameraManager::UIFollowTransform(Transform* trans, RectTransform* uiRect, const Vector2& offset) {
    Camera* cam = Camera::main();
    if (!trans || !uiRect || !cam) return;
    // UI world positions are window pixels; the camera's own target may be sized differently
    // (a headless run has no window), so go through the viewport to the UI's window.
    const Vector3 v = cam->WorldToViewportPoint(trans->drawnPosition());
    const auto& ui = UiSystem::Get(cam->runtime());
    const Vector4& r = cam->rect;
    const float x = (r.x + v.x * r.z) * float(ui.screenWidth());
    const float y = (r.y + v.y * r.w) * float(ui.screenHeight());
    uiRect->SetPosition({x + offset.x, y + offset.y, 0.f});
}

}  // namespace Wyrmpath
