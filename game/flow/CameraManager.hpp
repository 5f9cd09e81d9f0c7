#pragma once
#include <vector>
#include "engine/camera/CameraRig.hpp"
#include "engine/core/Core.hpp"

namespace Engine {
class RectTransform;
}

namespace Wyrmpath {

enum class EnumCameraMode : int32_t { None = 0, Main = 1, EndShow = 2, Finish = 3, EndShowTower = 4 };
const char* ToString(EnumCameraMode m);

// Switches between the four authored virtual cameras and aims the active one; the brain on the
// main camera blends to whichever is shown.
class CameraManager : public Engine::Component {
public:
    static CameraManager* Instance() { return instance_->get(); }
    static void Instance(CameraManager* m) { instance_ = m; }

    Engine::Ref<Engine::GameObject> MainCineCamera;
    Engine::Ref<Engine::GameObject> EndShowCamera;
    Engine::Ref<Engine::GameObject> FinishCamera;
    Engine::Ref<Engine::GameObject> EndShowTowerCamera;
    Engine::Ref<Engine::GameObject> WinColored;
    Engine::Vector3 ColoredPos{0.f, 4.45f, 6.13f};

    // Runs when the component is created.
    void Awake() override;
    void OnDestroy() override;

    void LookAt(EnumCameraMode cameraMode, const std::vector<Engine::Transform*>& targetTrans);
    void ReFollow();
    void ReLookAt();
    void ShakeScreen(const Engine::Vector2& direction, float strength);

    // Puts a UI element over a world point as the main camera sees it, shifted by offset (window
    // pixels). Without a main camera the element stays where it is.
    static void UIFollowTransform(Engine::Transform* trans, Engine::RectTransform* uiRect, const Engine::Vector2& offset);

    Engine::GameObject* CurCamera() const { return curCamera_.get(); }
    EnumCameraMode curMode() const { return _curMode; }
    // The virtual camera on the active camera object or below it.
    Engine::VirtualCamera* curVirtualCamera() const;

private:
    static Engine::RuntimeLocal<Engine::Ref<CameraManager>> instance_;
    EnumCameraMode _curMode = EnumCameraMode::None;
    Engine::Ref<Engine::GameObject> curCamera_;
};

}  // namespace Wyrmpath
