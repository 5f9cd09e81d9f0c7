#pragma once
#include <memory>
#include <string_view>
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

enum class Space { Self, World };

// Position, rotation and scale of an object, local to its parent. World values are derived and
// cached; every change marks the subtree's caches stale and bumps their world version.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& f);  // LookRotation(f)
    void SetUp(const Vector3& u);       // rotates so that up points along u

    void Translate(const Vector3& d, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Hierarchy.
    Transform* parent() const;
    // worldPositionStays: keep the world placement (local values are recomputed); otherwise keep
    // the local values under the new parent. A null parent makes the object a scene root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Child by name, or a path of names joined by '/' ("Body/Head"); inactive children included.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    Transform* root() const;
    // "Canvas/Panel/Button": names from the scene root down to this object.
    std::string Path() const;

    // Increases whenever the world placement may have changed.
    uint64_t worldVersion() const { return version_; }

    // An interpolated transform is drawn one fixed step in the past, between the poses it had
    // then: what moves in fixed steps glides at any frame rate, and what moves from frame to
    // frame (a tween, Update code) is drawn the same step behind, so a hand-over between the two
    // shows no hitch. A jump of more than a few units is drawn at once. Everything below it is
    // drawn carried along with it. The rules keep reading the plain values; the drawn ones are
    // for the picture and what follows it: the renderer, cameras, UI over world points.
    void SetInterpolated(bool interpolated);
    bool interpolated() const { return drawPose_ != nullptr; }
    // localToWorldMatrix() as drawn this frame.
    Matrix4x4 drawnMatrix() const;
    Vector3 drawnPosition() const;
    Quaternion drawnRotation() const;

protected:
    virtual void OnTransformChanged() {}
    // After the object moved to another parent.
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void Refresh() const;
    // The local poses of the recent past, and the drawn placement relative to the plain one:
    // drawn = correction * world.
    struct DrawPose {
        struct Sample {
            double time;
            Vector3 position;
            Quaternion rotation;
        };
        static constexpr int kSamples = 8;
        Sample samples[kSamples];
        int count = 0, newest = -1;  // a ring
        int64_t frame = -1, step = -1;
        uint64_t version = 0;
        bool identity = true;
        Matrix4x4 correction{1.f};
        Quaternion rotationCorrection{1, 0, 0, 0};
        const Sample& At(int back) const { return samples[(newest - back + kSamples) % kSamples]; }
        void Record(double time, const Vector3& p, const Quaternion& r);
    };
    // The local pose at a fixed step's start or end (time), taken by the scene.
    void SampleStep(double time, bool beforeStep);
    double LastFrameTime() const;
    bool DrawnLocal(Vector3& position, Quaternion& rotation) const;
    const DrawPose& Correction() const;
    // The nearest transform at or above with a draw pose, good while no pose is made or dropped
    // and no parent changes; and the drawn placement as last worked out, good while the frame,
    // the step, the world version and the poses' samples hold.
    struct Drawn {
        uint64_t posedEpoch = 0;
        const Transform* posed = nullptr;
        int64_t frame = -1, step = -1;
        uint64_t version = 0, epoch = 0;
        bool identity = true;
        Matrix4x4 matrix{1.f};
        Quaternion rotationCorrection{1, 0, 0, 0};
    };
    const Transform* PosedAbove() const;  // this transform or the nearest above with a draw pose
    const Drawn& DrawnNow(const Transform& posed) const;
    std::unique_ptr<DrawPose> drawPose_;
    mutable Drawn drawn_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.f};
    mutable Matrix4x4 world_{1.f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace Engine
