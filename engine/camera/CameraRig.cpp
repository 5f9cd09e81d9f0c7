#include "engine/camera/CameraRig.hpp"
#include <algorithm>
#include <cmath>
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"

namespace Engine {

namespace {
// Fraction of the gap closed in dt when 99 % of it closes in `seconds`.
float DampFraction(float dt, float seconds) {
    if (seconds <= 0.f) return 1.f;
    return 1.f - std::pow(0.01f, dt / seconds);
}
}  // namespace

// ---- virtual camera ----

void VirtualCamera::OnEnable() {
    auto& sys = CameraSystem::Get(runtime());
    stamp_ = sys.NextStamp();
    fresh_ = true;
    sys.Register(this);
}

void VirtualCamera::OnDisable() { CameraSystem::Get(runtime()).Unregister(this); }

namespace {
Vector3 TowardGroup(const VirtualCamera& c, const Vector3& p) {
    Transform* g = c.groupWeight > 0.f ? c.group.get() : nullptr;
    return g ? glm::mix(p, g->drawnPosition(), Mathf::Clamp01(c.groupWeight)) : p;
}

// Turns `a` toward `b` by the fraction e of the angle between them, the length going linearly.
Vector3 SwingOffset(const Vector3& a, const Vector3& b, float e) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-4f || lb < 1e-4f) return glm::mix(a, b, e);
    const Vector3 ua = a / la, ub = b / lb;
    Vector3 axis = glm::cross(ua, ub);
    const float sinA = glm::length(axis), cosA = glm::dot(ua, ub);
    if (sinA < 1e-5f) {
        if (cosA > 0.f) return ua * glm::mix(la, lb, e);
        // Opposite views: go over the top rather than through the aim point.
        axis = glm::cross(ua, Vec3::up);
        if (glm::length(axis) < 1e-5f) axis = Vec3::right;
    }
    const float angle = std::atan2(sinA, cosA) * e * Mathf::Rad2Deg;
    return (AngleAxis(angle, glm::normalize(axis)) * ua) * glm::mix(la, lb, e);
}
}  // namespace

bool VirtualCamera::AimPoint(Vector3& out) const {
    Transform* l = lookAt.get();
    if (!l) return false;
    out = TowardGroup(*this, l->drawnPosition() + lookAtOffset);
    return true;
}

void VirtualCamera::UpdateState(float dt) {
    Transform* t = transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    auto toGroup = [&](const Vector3& p) { return TowardGroup(*this, p); };
    if (Transform* f = follow.get()) {
        Vector3 want = toGroup(f->drawnPosition()) +
                       (offsetInTargetSpace ? f->drawnRotation() * followOffset : followOffset);
        if (fresh_) {
            pos = want;
        } else {
            const float k = DampFraction(dt, damping);
            const float ky = verticalDamping < 0.f ? k : DampFraction(dt, verticalDamping);
            pos += (want - pos) * Vector3(k, ky, k);
        }
    }
    if (Transform* l = lookAt.get()) {
        Vector3 dir = toGroup(l->drawnPosition() + lookAtOffset) - pos;
        if (glm::length(dir) > 1e-6f) {
            Quaternion want = LookRotation(dir, Vec3::up);
            rot = fresh_ ? want : Slerp(rot, want, DampFraction(dt, lookAtDamping));
        }
    }
    if (auto* ext = GetComponent<CameraExtension>(); ext && ext->enabled()) ext->PostPipeline(*this, pos, rot, dt);
    t->SetPositionAndRotation(pos, rot);
    fresh_ = false;
}

// ---- brain ----

void CameraBrain::OnEnable() { CameraSystem::Get(runtime()).Register(this); }
void CameraBrain::OnDisable() { CameraSystem::Get(runtime()).Unregister(this); }

void CameraBrain::UpdateBrain(float dt, double now) {
    auto& sys = CameraSystem::Get(runtime());
    VirtualCamera* best = sys.Best();
    if (best != live_.get()) {
        // A switch blends from where the view was, unless there is nothing to blend from.
        blending_ = hasPose_ && best && defaultBlend > 0.f && blendStyle != CameraBlendStyle::Cut;
        fromPosition_ = pose_;
        fromRotation_ = poseRotation_;
        Vector3 aim;
        aboutAim_ = best && best->blendAboutAim && best->AimPoint(aim);
        if (aboutAim_) fromOffset_ = pose_ - aim;
        blendTime_ = 0.f;
        live_ = best;
    }
    Transform* self = transform();
    if (!hasPose_) {
        pose_ = self->position();
        poseRotation_ = self->rotation();
    }
    if (VirtualCamera* cam = live_.get()) {
        Vector3 pos = cam->transform()->position();
        Quaternion rot = cam->transform()->rotation();
        if (blending_) {
            blendTime_ += dt;
            float t = Mathf::Clamp01(blendTime_ / defaultBlend);
            float e = blendStyle == CameraBlendStyle::EaseInOut ? t * t * (3.f - 2.f * t) : t;
            Vector3 aim;
            if (aboutAim_ && cam->AimPoint(aim)) {
                // Both ends are taken relative to the aim point as it is now, so the old view
                // comes along with the target; the turn that each end has beyond looking
                // straight at the aim point is blended on top of looking at it.
                const Vector3 to = pos - aim;
                const Vector3 offset = SwingOffset(fromOffset_, to, e);
                auto facing = [](const Vector3& o) { return LookRotation(-o, Vec3::up); };
                const Quaternion fromRest = Inverse(facing(fromOffset_)) * fromRotation_;
                const Quaternion toRest = Inverse(facing(to)) * rot;
                pos = aim + offset;
                rot = facing(offset) * Slerp(fromRest, toRest, e);
            } else {
                pos = glm::mix(fromPosition_, pos, e);
                rot = Slerp(fromRotation_, rot, e);
            }
            if (t >= 1.f) blending_ = false;
        }
        pose_ = pos;
        poseRotation_ = rot;
        hasPose_ = true;
    }
    const Vector3 shake = sys.ImpulseAt(now) * impulseGain;
    if (impulseTurns > 0.f)
        self->SetPositionAndRotation(pose_, poseRotation_ * Euler(-shake.y * impulseTurns, shake.x * impulseTurns, 0.f));
    else
        self->SetPositionAndRotation(pose_ + shake, poseRotation_);
}

// ---- impulse ----

void ImpulseSource::GenerateImpulse(const Vector3& velocity) {
    auto& rt = runtime();
    CameraSystem::Get(rt).AddImpulse(velocity * amplitudeGain, duration, frequency, rt.time().time);
}

// ---- system ----

CameraSystem& CameraSystem::Get(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<CameraSystem>()) return *s;
    return *runtime.AddSystem(std::unique_ptr<CameraSystem>(new CameraSystem(runtime)));
}

void CameraSystem::Register(VirtualCamera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.emplace_back(c);
}
void CameraSystem::Unregister(VirtualCamera* c) {
    std::erase_if(cameras_, [c](const Ref<VirtualCamera>& r) { return r.get() == c || !r; });
}
void CameraSystem::Register(CameraBrain* b) {
    if (std::find(brains_.begin(), brains_.end(), b) == brains_.end()) brains_.emplace_back(b);
}
void CameraSystem::Unregister(CameraBrain* b) {
    std::erase_if(brains_, [b](const Ref<CameraBrain>& r) { return r.get() == b || !r; });
}

VirtualCamera* CameraSystem::Best() const {
    VirtualCamera* best = nullptr;
    for (auto& r : cameras_) {
        VirtualCamera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationStamp() > best->activationStamp()))
            best = c;
    }
    return best;
}

void CameraSystem::AddImpulse(const Vector3& velocity, float duration, float frequency, double now) {
    if (duration <= 0.f) return;
    impulses_.push_back({velocity, duration, frequency, now});
}

Vector3 CameraSystem::ImpulseAt(double now) const {
    Vector3 sum(0.f);
    for (const Impulse& i : impulses_) {
        float age = float(now - i.start);
        if (age < 0.f || age >= i.duration) continue;
        float fade = 1.f - age / i.duration;
        sum += i.velocity * (fade * fade * std::cos(2.f * Mathf::PI * i.frequency * age));
    }
    return sum;
}

void CameraSystem::Render() {
    const float dt = runtime_.time().deltaTime;
    const double now = runtime_.time().time;
    std::erase_if(impulses_, [now](const Impulse& i) { return now - i.start >= double(i.duration); });
    auto cams = cameras_;
    for (auto& r : cams)
        if (VirtualCamera* c = r.get(); c && c->isActiveAndEnabled()) c->UpdateState(dt);
    auto brains = brains_;
    for (auto& r : brains)
        if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled()) b->UpdateBrain(dt, now);
}

}  // namespace Engine
