#pragma once
// The physics module's Bullet world, shared by the files of the module only (it needs Bullet's
// headers, which only the module sees).
//
// Layout in the Bullet world: a Rigidbody is one btRigidBody whose shape is a compound of the
// solid colliders attached to it (its frame is the object's, shifted to the colliders' centre).
// Static colliders and triggers are plain collision objects of their own; a trigger attached to a
// body follows the body's transform. Which objects may pair is decided by our broadphase filter
// (layers, matrix, contact rules) instead of Bullet's static/kinematic filter groups, which would
// never let a kinematic body meet a static trigger.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPointCloudShape.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Physics.hpp"

namespace Engine {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToV(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToQ(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline btTransform Shift(const btVector3& v) { return btTransform(btQuaternion::getIdentity(), v); }

// Manifold points closer than this count as touching (resting bodies hover around zero).
constexpr float kTouchDistance = 0.01f;
constexpr float kHullMargin = 0.02f;
// A move-to that is blocked stops this far before the obstacle.
constexpr float kSweepSkin = 0.002f;
// Meshes with more distinct vertices than this are reduced to their hull's vertices.
constexpr size_t kHullReduceAbove = 48;
constexpr int kUserCollider = 1;
constexpr int kUserBody = 2;

// Per-second drag as Bullet's damping, so that one step divides the speed by (1 + drag * dt).
inline float DragToDamping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f / (1.f + drag * dt), 1.f / dt), 0.f, 1.f);
}

inline uint32_t LayerBit(const GameObject* g) { return 1u << (g->layer() & 31); }

// A mesh collider's hull: a point cloud told its box with its points. Bullet would find the same
// box through six support searches over the points; the hull builder has it from one pass.
class HullShape : public btConvexPointCloudShape {
public:
    void SetPoints(btVector3* points, int count, const btVector3& min, const btVector3& max) {
        setPoints(points, count, false);
        const btVector3 margin(getMargin(), getMargin(), getMargin());
        setCachedLocalAabb(min - margin, max + margin);
    }
};

struct BodyState;

struct ColliderState {
    Collider* collider = nullptr;
    uint64_t id = 0;
    size_t index = 0;
    BodyState* body = nullptr;  // attached body
    std::unique_ptr<btCollisionShape> shape;
    btAlignedObjectArray<btVector3> points;            // hull points of a mesh collider
    btVector3 pointsMin{0, 0, 0}, pointsMax{0, 0, 0};  // their box
    std::unique_ptr<btCollisionObject> object;         // own world object (static collider or trigger)
    bool inWorld = false;                              // own object added to the world
    bool inCompound = false;                           // child of the body's compound
    bool trigger = false;                              // as placed
    bool shapeDirty = true;
    bool placeDirty = true;
    uint64_t syncedVersion = 0;
    Vector3 bakedScale{1.f};
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    Vector3 relPos{0.f};  // placement in the body object's frame (compound children)
    Quaternion relRot{1, 0, 0, 0};
};

struct BodyState {
    Rigidbody* rb = nullptr;
    size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderState*> members;  // attached colliders, solid and trigger
    btVector3 com{0, 0, 0};               // body frame origin in the object's frame
    bool kinematic = false;               // as applied
    bool inWorld = false;
    bool rebuild = true;
    bool moved = false;
    bool created = false;
    uint64_t syncedVersion = 0;
    float appliedDt = 0.f;
};

struct PairRecord {
    uint64_t a = 0, b = 0;  // collider ids, a < b
    bool trigger = false;
    Ref<Collider> ca, cb;
    Vector3 velA{0.f}, velB{0.f};
    std::vector<ContactPoint> contacts;  // as seen from a
    bool operator<(const PairRecord& o) const {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return trigger < o.trigger;
    }
    bool SameKey(const PairRecord& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

// What a world object stands for, as far as pairing is concerned.
struct Side {
    bool known = false;
    BodyState* body = nullptr;
    bool trigger = false;
    uint32_t layers = 0;
};
struct PhysicsSystem::Impl : btOverlapFilterCallback {
    explicit Impl(PhysicsSystem& s) : sys(s) {
        for (auto& m : collides) m = 0xFFFFFFFFu;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        // A moving box is re-inserted in the tree, and paired afresh, only when it leaves its fat
        // box; stretching that box ahead by twice its own size spares most re-inserts of the body
        // pieces, which move a little every step (by half its size, about half of them still
        // re-inserted every step; further ahead gains little and pairs a box with more it will
        // never reach).
        broadphase.m_prediction = 4.f;
        world.getPairCache()->setOverlapFilterCallback(this);
    }
    ~Impl() override {
        for (auto& c : colliders) {
            if (c->inWorld) world.removeCollisionObject(c->object.get());
            if (c->collider) {  // a collider unregisters as it dies
                c->collider->state_ = nullptr;
                c->collider->system_ = nullptr;
            }
        }
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            if (b->rb) {
                b->rb->state_ = nullptr;
                b->rb->system_ = nullptr;
            }
        }
        colliders.clear();
        bodies.clear();
    }

    PhysicsSystem& sys;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btVector3 gravity{0, -9.81f, 0};
    uint32_t collides[32];  // bit j of entry i: layers i and j collide
    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<PairRecord> touching;  // sorted
    bool attachDirty = false;

    static ColliderState* StateOf(const Collider& c) { return static_cast<ColliderState*>(c.state_); }
    static BodyState* StateOf(const Rigidbody& rb) { return static_cast<BodyState*>(rb.state_); }
    static bool Registered(const Collider* c) { return c && c->state_ != nullptr; }

    bool LayersCollide(uint32_t a, uint32_t b) const;
    uint32_t BodyLayers(const BodyState& b) const;
    Side SideOf(const btCollisionObject* o) const;

    // The contact rules: triggers need a body on one side (kinematic counts); solid contacts
    // need a non-kinematic body on one side.
    static bool RuleAllows(BodyState* a, bool trigA, BodyState* b, bool trigB);
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // The collider a manifold point or a query result stands for.
    ColliderState* Resolve(const btCollisionObject* o, int childIndex) const;

    // ---- attachment ----

    BodyState* FindBody(const Collider& c) const;
    void Detach(ColliderState& c);
    void Reattach(ColliderState& c);

    // ---- shapes ----

    static Vector3 AbsScale(const Transform* t) { return glm::abs(t->lossyScale()); }

    std::vector<Vector3> hullScratch;  // reused: every bent piece re-hulls every frame

    void BuildHullPoints(ColliderState& c, const Mesh& mesh, const Vector3& s);
    static void FoldPointBox(ColliderState& c);
    void BuildShape(ColliderState& c);

    // In-place rebuild of a hull whose mesh changed. Cleaning the owner's pairs drops collision
    // algorithms built for the old hull; contacts survive because they come from our own diff.
    bool Rehull(ColliderState& c, Mesh* mesh);

    // ---- placement ----

    btTransform ColliderWorldPose(const Collider& c) const;
    void RelativePose(const ColliderState& c, Vector3& pos, Quaternion& rot) const;
    void ApplyMaterial(btCollisionObject& o, const Collider& c);
    void RemoveFromWorld(ColliderState& c);
    void UpdateCollider(ColliderState& c);
    void RebuildBody(BodyState& b, float dt);
    void ApplyDamping(BodyState& b, float dt);

    // Brings the world up to date with the scene: attachment, shapes, hulls and placements.
    void Prepare();
    // Whether a collider with a world object of its own is placed as its transform and mesh say,
    // so a query about it alone needs no Prepare.
    bool InSync(const ColliderState& c) const;

    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        const Impl* impl;
        const BodyState* self;
        uint32_t layers;
        btVector3 dir;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Side s = impl->SideOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return s.known && s.body != self && !s.trigger && impl->LayersCollide(layers, s.layers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Surfaces slid along or moved away from do not block (the ground under a sliding body).
            if (n.dot(dir) > -0.05f) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            return r.m_hitFraction;
        }
    };

    // How far a dynamic body gets towards target before a solid collider stops it.
    Vector3 Sweep(BodyState& b, const btTransform& fromObj, const Vector3& target, const Quaternion& rot);
    void ApplyMoves();
    void WriteBack();
    Vector3 VelocityOf(const ColliderState& c) const;
    std::vector<PairRecord> CollectTouching();

    struct ContactEvent {
        PairRecord pair;
        bool enter;
    };

    void DeliverContacts();
    void Deliver(const ContactEvent& e, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool flip);
    void DropPairs(uint64_t id);

    template <class T>
    static void SwapRemove(std::vector<std::unique_ptr<T>>& list, T* item) {
        size_t i = item->index;
        if (i + 1 != list.size()) {
            std::swap(list[i], list.back());
            list[i]->index = i;
        }
        list.pop_back();
    }
};

}  // namespace Engine
