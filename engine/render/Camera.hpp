#pragma once
#include <cstdint>
#include <memory>
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "engine/render/Ray.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A perspective view of the scene. Cameras draw in ascending depth, those with a target texture
// before those that draw to the screen (so the screen sees this frame's texture).
class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::Hex(0xcfe8f7);
    float depth = 0.f;
    uint32_t cullingMask = 0xffffffffu;  // bit n draws layer n
    // Normalised viewport (x, y, width, height) in the target, origin bottom-left.
    Vector4 rect{0.f, 0.f, 1.f, 1.f};
    // Non-null: the camera draws into this texture instead of the screen (it is made a render
    // target). Its rows run top to bottom like any other texture, so a UI image shows it upright.
    std::shared_ptr<Texture> targetTexture;
    // With a target texture: drawn only in frames whose overlay or visible materials show the
    // texture (and once at the start, so it is never blank), not every frame.
    bool drawOnlyWhenShown = false;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    // Size in pixels of what the camera draws into (its viewport inside the target).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;  // the view matrix (scale ignored)
    Matrix4x4 projectionMatrix() const;     // left-handed, depth -1..1

    // Screen point: x, y in pixels of the target, origin bottom-left; z the distance in front
    // of the camera along its forward axis (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;  // x, y in 0..1
    // Inverse of WorldToScreenPoint for a given z.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    void TargetSize(int& w, int& h) const;
};

}  // namespace Engine
