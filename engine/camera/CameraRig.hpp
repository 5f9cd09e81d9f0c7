#pragma once
// Camera rig: virtual cameras say where the view wants to be; the brain on the real camera object
// takes the active one with the highest priority and moves its object's Transform there,
// blending on a switch; impulse sources shake the view. All of it runs once per frame after
// LateUpdate (so targets moved in any Update or LateUpdate are followed in the same frame) and
// before rendering, on game time.
#include <memory>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

class Transform;
class VirtualCamera;

// A component beside a virtual camera that shapes the pose the camera worked out for itself
// this frame (follow, aim, damping) before the brain takes it: a designed path, a place it must
// keep out of, motion of its own. Runs in the rig's pass, once per frame, on game time.
class CameraExtension : public Component {
public:
    virtual void PostPipeline(VirtualCamera& camera, Vector3& position, Quaternion& rotation, float deltaTime) = 0;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;  // none: stays where its object is
    Ref<Transform> lookAt;  // none: keeps its object's rotation
    Vector3 followOffset{0.f, 0.f, -10.f};
    bool offsetInTargetSpace = false;  // turn the offset with the follow target
    // A second target to keep in the picture: the camera follows and aims at the point
    // `groupWeight` of the way from each target to it (0 ignores it, 1 takes it alone).
    Ref<Transform> group;
    float groupWeight = 0.f;
    Vector3 lookAtOffset{0.f};  // world offset of the aim point from the look-at target
    // Roughly the seconds it takes to close the gap to where it wants to be; 0 snaps. A camera
    // that becomes active snaps on its first frame.
    float damping = 0.f;
    float verticalDamping = -1.f;  // height only; below 0: as `damping`
    float lookAtDamping = 0.f;
    // A blend into this camera swings about its aim point, keeping the view's distance from it
    // and the aim on it, instead of sliding straight across (which may pass through what lies
    // between the two views).
    bool blendAboutAim = false;

    // Where it aims this frame; false without a look-at target.
    bool AimPoint(Vector3& out) const;
    // Places its object for this frame; run by the rig for every active virtual camera.
    void UpdateState(float deltaTime);
    uint64_t activationStamp() const { return stamp_; }
    // True during the first UpdateState after it became active (its extensions may take the
    // view over from where the picture is).
    bool fresh() const { return fresh_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t stamp_ = 0;
    bool fresh_ = true;
};

enum class CameraBlendStyle { Cut, EaseInOut, Linear };

// On the real camera object. Moves only its object's Transform; the renderer's camera reads it.
class CameraBrain : public Component {
public:
    float defaultBlend = 0.5f;  // seconds of a blend on a switch
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
    float impulseGain = 1.f;  // scale of the shake applied to the view
    // Above 0, a shake turns the view instead of moving it: degrees per unit of the impulse's
    // offset, its x turning the view sideways and its y up and down. The camera then never
    // lurches along its way, and what it looks at stays where it is.
    float impulseTurns = 0.f;

    VirtualCamera* activeCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    // One frame of the brain (run by the rig).
    void UpdateBrain(float deltaTime, double now);

    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<VirtualCamera> live_;
    bool blending_ = false;
    float blendTime_ = 0.f;
    Vector3 fromPosition_{0.f};
    Quaternion fromRotation_ = Quat::identity;
    bool aboutAim_ = false;
    Vector3 fromOffset_{0.f};  // from the incoming camera's aim point, when blending about it
    Vector3 pose_{0.f};        // last output without the shake
    Quaternion poseRotation_ = Quat::identity;
    bool hasPose_ = false;
};

// Sends impulses that shake every brain's view: an offset along the impulse's velocity that
// swings at `frequency` and dies away over `duration`.
class ImpulseSource : public Component {
public:
    Vector3 defaultVelocity{0.f, -1.f, 0.f};
    float duration = 0.5f;
    float frequency = 12.f;
    float amplitudeGain = 1.f;

    void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
    void GenerateImpulse(const Vector3& velocity);
};

class CameraSystem final : public EngineSystem {
public:
    static CameraSystem& Get(Runtime& runtime);
    void Render() override;
    SystemOrder order() const override { return SystemOrder::CameraRig; }

    void Register(VirtualCamera* c);
    void Unregister(VirtualCamera* c);
    void Register(CameraBrain* b);
    void Unregister(CameraBrain* b);
    uint64_t NextStamp() { return ++stamp_; }
    // The best active virtual camera: highest priority, then the latest activated.
    VirtualCamera* Best() const;

    void AddImpulse(const Vector3& velocity, float duration, float frequency, double now);
    // Sum of the live impulses at a time.
    Vector3 ImpulseAt(double now) const;
    size_t impulseCount() const { return impulses_.size(); }

private:
    explicit CameraSystem(Runtime& runtime) : runtime_(runtime) {}
    struct Impulse {
        Vector3 velocity;
        float duration, frequency;
        double start;
    };
    Runtime& runtime_;
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<Impulse> impulses_;
    uint64_t stamp_ = 0;
};

}  // namespace Engine
