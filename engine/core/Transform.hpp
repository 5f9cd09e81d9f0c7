#pragma once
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
    Vector3 TransformVector(const Vector3& v) const;     // rotation and scale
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

protected:
    virtual void OnTransformChanged() {}
    // After the object moved to another parent.
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    void MarkDirty();
    void Refresh() const;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.f};
    mutable Matrix4x4 world_{1.f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace Engine
