#include "engine/render/Camera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/RenderRegistry.hpp"
#include "engine/render/RenderSystem.hpp"

namespace Engine {

void Camera::OnEnable() {
    if (targetTexture) targetTexture->isRenderTarget = true;
    RenderLists::Join(this);
}
void Camera::OnDisable() { RenderLists::Leave(this); }
Camera::~Camera() { RenderLists::Leave(this); }

Camera* Camera::main() {
    auto* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    if (auto* lists = RenderLists::Find(rt))
        for (Camera* c : lists->Of<Camera>().entries()) {
            if (!first) first = c;
            if (!tagged && c->gameObject()->CompareTag("MainCamera")) tagged = c;
        }
    return tagged ? tagged : first;
}

std::vector<Camera*> Camera::allCameras() {
    auto* rt = Runtime::CurrentOrNull();
    auto* lists = RenderLists::Find(rt);
    return lists ? lists->Of<Camera>().entries() : std::vector<Camera*>{};
}

void Camera::TargetSize(int& w, int& h) const {
    if (targetTexture) {
        w = targetTexture->width();
        h = targetTexture->height();
    } else if (auto* rs = runtime().GetSystem<RenderSystem>()) {
        w = rs->width();
        h = rs->height();
    } else {
        w = Screen::width();
        h = Screen::height();
    }
}

int Camera::pixelWidth() const {
    int w, h;
    TargetSize(w, h);
    return std::max(1, int(std::lround(rect.z * float(w))));
}
int Camera::pixelHeight() const {
    int w, h;
    TargetSize(w, h);
    return std::max(1, int(std::lround(rect.w * float(h))));
}
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    return glm::inverse(TRS(transform()->position(), transform()->rotation(), Vector3(1.f)));
}

Matrix4x4 Camera::projectionMatrix() const {
    float nearZ = std::max(1e-4f, nearClipPlane);
    float farZ = std::max(nearZ * 1.001f, farClipPlane);
    return glm::perspectiveLH_NO(glm::radians(Mathf::Clamp(fieldOfView, 1e-3f, 179.f)), aspect(), nearZ, farZ);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = projectionMatrix() * view;
    // Behind the camera w is negative; dividing by |w| would mirror the point, so keep the sign.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    int tw, th;
    TargetSize(tw, th);
    Vector3 v = WorldToViewportPoint(world);
    return {(rect.x + v.x * rect.z) * float(tw), (rect.y + v.y * rect.w) * float(th), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    int tw, th;
    TargetSize(tw, th);
    // Viewport coordinates to a point in view space at depth z.
    float vx = (screen.x / float(std::max(1, tw)) - rect.x) / rect.z;
    float vy = (screen.y / float(std::max(1, th)) - rect.y) / rect.w;
    Matrix4x4 p = projectionMatrix();
    float x = (vx * 2.f - 1.f) / p[0][0] * screen.z;
    float y = (vy * 2.f - 1.f) / p[1][1] * screen.z;
    return TRS(transform()->position(), transform()->rotation(), Vector3(1.f)) * Vector4(x, y, screen.z, 1.f);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Vector3 origin = ScreenToWorldPoint(Vector3(screen, nearClipPlane));
    Vector3 far = ScreenToWorldPoint(Vector3(screen, nearClipPlane + 1.f));
    return {origin, Normalized(far - origin)};
}

}  // namespace Engine
