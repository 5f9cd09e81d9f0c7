// Bullet backend of the physics module.
//
// Layout in the Bullet world: a Rigidbody is one btRigidBody whose shape is a compound of the
// solid colliders attached to it (its frame is the object's, shifted to the colliders' centre).
// Static colliders and triggers are plain collision objects of their own; a trigger attached to a
// body follows the body's transform. Which objects may pair is decided by our broadphase filter
// (layers, matrix, contact rules) instead of Bullet's static/kinematic filter groups, which would
// never let a kinematic body meet a static trigger.
#include "engine/physics/PhysicsSystem.hpp"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPointCloudShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Physics.hpp"

namespace Engine {

namespace {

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
float DragToDamping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f / (1.f + drag * dt), 1.f / dt), 0.f, 1.f);
}

inline uint32_t LayerBit(const GameObject* g) { return 1u << (g->layer() & 31); }

}  // namespace

struct BodyState;

struct ColliderState {
    Collider* collider = nullptr;
    uint64_t id = 0;
    size_t index = 0;
    BodyState* body = nullptr;  // attached body
    std::unique_ptr<btCollisionShape> shape;
    btAlignedObjectArray<btVector3> points;  // hull points of a mesh collider
    std::unique_ptr<btCollisionObject> object;  // own world object (static collider or trigger)
    bool inWorld = false;     // own object added to the world
    bool inCompound = false;  // child of the body's compound
    bool trigger = false;     // as placed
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
        world.getPairCache()->setOverlapFilterCallback(this);
    }
    ~Impl() override {
        for (auto& c : colliders) {
            if (c->inWorld) world.removeCollisionObject(c->object.get());
            if (IsAlive(c->collider)) {
                c->collider->state_ = nullptr;
                c->collider->system_ = nullptr;
            }
        }
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            if (IsAlive(b->rb)) {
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
    static bool Registered(const Collider* c) { return IsAlive(c) && c->state_ != nullptr; }

    bool LayersCollide(uint32_t a, uint32_t b) const {
        for (uint32_t bits = a; bits; bits &= bits - 1) {
            int i = __builtin_ctz(bits);
            if (collides[i] & b) return true;
        }
        return false;
    }

    uint32_t BodyLayers(const BodyState& b) const {
        uint32_t bits = 0;
        for (auto* m : b.members)
            if (!m->trigger) bits |= LayerBit(m->collider->gameObject());
        return bits ? bits : LayerBit(b.rb->gameObject());
    }

    Side SideOf(const btCollisionObject* o) const {
        Side s;
        if (!o) return s;
        if (o->getUserIndex() == kUserCollider) {
            auto* c = static_cast<ColliderState*>(o->getUserPointer());
            s = {true, c->body, c->trigger, LayerBit(c->collider->gameObject())};
        } else if (o->getUserIndex() == kUserBody) {
            auto* b = static_cast<BodyState*>(o->getUserPointer());
            s = {true, b, false, BodyLayers(*b)};
        }
        return s;
    }

    // The contact rules: triggers need a body on one side (kinematic counts); solid contacts
    // need a non-kinematic body on one side.
    static bool RuleAllows(BodyState* a, bool trigA, BodyState* b, bool trigB) {
        if (a && a == b) return false;
        if (trigA || trigB) return a || b;
        return (a && !a->kinematic) || (b && !b->kinematic);
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Side a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Side b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.known || !b.known) return true;
        return LayersCollide(a.layers, b.layers) && RuleAllows(a.body, a.trigger, b.body, b.trigger);
    }

    // The collider a manifold point or a query result stands for.
    ColliderState* Resolve(const btCollisionObject* o, int childIndex) const {
        if (!o) return nullptr;
        if (o->getUserIndex() == kUserCollider) return static_cast<ColliderState*>(o->getUserPointer());
        if (o->getUserIndex() != kUserBody) return nullptr;
        auto* b = static_cast<BodyState*>(o->getUserPointer());
        if (!b->compound || childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
        return static_cast<ColliderState*>(b->compound->getChildShape(childIndex)->getUserPointer());
    }

    // ---- attachment ----

    BodyState* FindBody(const Collider& c) const {
        for (const GameObject* g = c.gameObject(); g; g = g->parentObject())
            if (auto* rb = g->GetComponent<Rigidbody>()) {
                if (rb->state_) return StateOf(*rb);
            }
        return nullptr;
    }

    void Detach(ColliderState& c) {
        if (!c.body) return;
        BodyState* b = c.body;
        std::erase(b->members, &c);
        if (c.inCompound && b->compound) b->compound->removeChildShape(c.shape.get());
        c.inCompound = false;
        b->rebuild = true;
        c.body = nullptr;
    }

    void Reattach(ColliderState& c) {
        BodyState* nb = FindBody(*c.collider);
        if (nb == c.body) return;
        RemoveFromWorld(c);
        Detach(c);
        c.body = nb;
        if (nb) {
            nb->members.push_back(&c);
            nb->rebuild = true;
        }
        c.placeDirty = true;
    }

    // ---- shapes ----

    static Vector3 AbsScale(const Transform* t) { return glm::abs(t->lossyScale()); }

    void BuildHullPoints(ColliderState& c, const Mesh& mesh, const Vector3& s) {
        c.points.resize(0);
        std::vector<Vector3> pts;
        pts.reserve(mesh.vertices.size());
        for (const auto& v : mesh.vertices) pts.push_back(v * s);
        std::sort(pts.begin(), pts.end(), [](const Vector3& a, const Vector3& b) {
            if (a.x != b.x) return a.x < b.x;
            if (a.y != b.y) return a.y < b.y;
            return a.z < b.z;
        });
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
        if (pts.size() > kHullReduceAbove) {
            btConvexHullComputer hull;
            if (hull.compute(&pts[0].x, int(sizeof(Vector3)), int(pts.size()), 0.f, 0.f) >= 0 && hull.vertices.size() >= 4) {
                for (int i = 0; i < hull.vertices.size(); ++i) c.points.push_back(hull.vertices[i]);
                return;
            }
        }
        for (const auto& p : pts) c.points.push_back(ToBt(p));
    }

    void BuildShape(ColliderState& c) {
        c.shapeDirty = false;
        Collider& col = *c.collider;
        Vector3 s = AbsScale(col.transform());
        c.bakedScale = s;
        std::unique_ptr<btCollisionShape> shape;
        switch (col.shapeKind()) {
            case Collider::Shape::Box: {
                btVector3 half = ToBt(glm::abs(static_cast<BoxCollider&>(col).size() * s) * 0.5f);
                auto box = std::make_unique<btBoxShape>(half);
                float minHalf = std::max(std::min({half.x(), half.y(), half.z()}), 1e-4f);
                box->setMargin(std::min(0.04f, minHalf * 0.5f));
                shape = std::move(box);
                break;
            }
            case Collider::Shape::Sphere: {
                float r = std::abs(static_cast<SphereCollider&>(col).radius()) * std::max({s.x, s.y, s.z});
                shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
                break;
            }
            case Collider::Shape::Capsule: {
                auto& cap = static_cast<CapsuleCollider&>(col);
                int axis = int(cap.direction());
                float along = s[axis];
                float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
                float r = std::max(std::abs(cap.radius()) * across, 1e-4f);
                float h = std::max(std::abs(cap.height()) * along - 2.f * r, 0.f);
                if (axis == 0)
                    shape = std::make_unique<btCapsuleShapeX>(r, h);
                else if (axis == 2)
                    shape = std::make_unique<btCapsuleShapeZ>(r, h);
                else
                    shape = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
            case Collider::Shape::Mesh: {
                Mesh* mesh = static_cast<MeshCollider&>(col).ResolvedMesh();
                c.mesh = mesh;
                c.meshVersion = mesh ? mesh->version() : 0;
                c.points.resize(0);
                if (mesh) BuildHullPoints(c, *mesh, s);
                if (c.points.size() == 0) break;
                auto cloud = std::make_unique<btConvexPointCloudShape>();
                cloud->setMargin(kHullMargin);
                cloud->setPoints(&c.points[0], c.points.size(), true);
                shape = std::move(cloud);
                break;
            }
        }
        if (shape) shape->setUserPointer(&c);
        c.shape = std::move(shape);
    }

    // In-place rebuild of a hull whose mesh changed. Cleaning the owner's pairs drops collision
    // algorithms built for the old hull; contacts survive because they come from our own diff.
    bool Rehull(ColliderState& c, Mesh* mesh) {
        if (!mesh || !c.shape || c.shapeDirty || c.placeDirty) return false;
        BuildHullPoints(c, *mesh, c.bakedScale);
        c.mesh = mesh;
        c.meshVersion = mesh->version();
        if (c.points.size() == 0) return false;
        static_cast<btConvexPointCloudShape*>(c.shape.get())->setPoints(&c.points[0], c.points.size(), true);
        btCollisionObject* owner = nullptr;
        if (c.inCompound) {
            btCompoundShape* comp = c.body->compound.get();
            for (int i = 0; i < comp->getNumChildShapes(); ++i)
                if (comp->getChildShape(i) == c.shape.get()) {
                    comp->updateChildTransform(i, comp->getChildTransform(i), true);
                    break;
                }
            if (c.body->inWorld) owner = c.body->body.get();
        } else if (c.inWorld) {
            owner = c.object.get();
        }
        if (owner) {
            world.getPairCache()->cleanProxyFromPairs(owner->getBroadphaseHandle(), &dispatcher);
            world.updateSingleAabb(owner);
        }
        return true;
    }

    // ---- placement ----

    btTransform ColliderWorldPose(const Collider& c) const {
        const Transform* t = c.transform();
        Quaternion r = t->rotation();
        Vector3 p = t->position() + r * (c.center() * t->lossyScale());
        return Pose(p, r);
    }

    void RelativePose(const ColliderState& c, Vector3& pos, Quaternion& rot) const {
        const Transform* bt = c.body->rb->transform();
        const Transform* ct = c.collider->transform();
        Quaternion inv = glm::inverse(bt->rotation());
        Quaternion cr = ct->rotation();
        Vector3 cp = ct->position() + cr * (c.collider->center() * ct->lossyScale());
        pos = inv * (cp - bt->position());
        rot = inv * cr;
    }

    void ApplyMaterial(btCollisionObject& o, const Collider& c) {
        const PhysicMaterial def;
        const PhysicMaterial& m = c.material() ? *c.material() : def;
        // Bullet multiplies the two sides' values; square roots make that a geometric mean.
        o.setFriction(std::sqrt(std::max(m.dynamicFriction, 0.f)));
        o.setRestitution(std::sqrt(std::clamp(m.bounciness, 0.f, 1.f)));
    }

    void RemoveFromWorld(ColliderState& c) {
        if (c.inWorld) {
            world.removeCollisionObject(c.object.get());
            c.inWorld = false;
        }
        if (c.inCompound && c.body && c.body->compound) {
            c.body->compound->removeChildShape(c.shape.get());
            c.body->rebuild = true;
        }
        c.inCompound = false;
    }

    void UpdateCollider(ColliderState& c) {
        RemoveFromWorld(c);
        if (c.shapeDirty) BuildShape(c);
        c.placeDirty = false;
        c.trigger = c.collider->isTrigger();
        c.syncedVersion = c.collider->transform()->worldVersion();
        if (!c.shape) return;
        if (c.body && !c.trigger) {
            c.body->rebuild = true;  // joins the compound there
            return;
        }
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c.object;
        o.setCollisionShape(c.shape.get());
        o.setUserPointer(&c);
        o.setUserIndex(kUserCollider);
        int flags = c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        ApplyMaterial(o, *c.collider);
        o.setWorldTransform(ColliderWorldPose(*c.collider));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        // Static objects sleep so that the world neither refreshes their bounds every step nor
        // pairs them with sleeping bodies; attached triggers move and stay awake.
        o.forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world.addCollisionObject(&o);
        c.inWorld = true;
    }

    void RebuildBody(BodyState& b, float dt) {
        b.rebuild = false;
        Rigidbody& rb = *b.rb;
        if (b.inWorld) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        std::vector<ColliderState*> solids;
        for (auto* m : b.members)
            if (!m->trigger && m->shape && !m->placeDirty && !m->shapeDirty) solids.push_back(m);

        // Body frame at the volume-weighted centre of the colliders.
        btVector3 com(0, 0, 0);
        btScalar total = 0;
        for (auto* m : solids) {
            RelativePose(*m, m->relPos, m->relRot);
            btVector3 mn, mx;
            m->shape->getAabb(Pose(m->relPos, m->relRot), mn, mx);
            btVector3 e = mx - mn;
            btScalar w = std::max(e.x() * e.y() * e.z(), btScalar(1e-6));
            com += (mn + mx) * 0.5f * w;
            total += w;
        }
        if (total > 0) com /= total;
        b.com = com;

        auto compound = std::make_unique<btCompoundShape>(false, int(solids.size()));
        for (auto* m : solids) {
            compound->addChildShape(Shift(-com) * Pose(m->relPos, m->relRot), m->shape.get());
            m->inCompound = true;
        }
        btCollisionShape* shape = solids.empty() ? static_cast<btCollisionShape*>(&b.empty) : compound.get();

        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, shape);
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(&b);
            b.body->setUserIndex(kUserBody);
        }
        btRigidBody& body = *b.body;
        body.setCollisionShape(shape);
        b.compound = std::move(compound);  // the old compound goes only after the body let go of it

        b.kinematic = rb.isKinematic();
        btVector3 inertia(0, 0, 0);
        if (!b.kinematic && !solids.empty()) shape->calculateLocalInertia(rb.mass(), inertia);
        body.setMassProps(b.kinematic ? 0.f : rb.mass(), inertia);
        int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.updateInertiaTensor();
        body.setFlags(rb.useGravity() ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(rb.useGravity() ? gravity : btVector3(0, 0, 0));
        ApplyDamping(b, dt);
        uint32_t k = rb.constraints();
        body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
        if (!solids.empty()) ApplyMaterial(body, *solids.front()->collider);
        body.setSleepingThresholds(0.2f, 0.3f);

        const Transform* t = rb.transform();
        btTransform pose = Pose(t->position(), t->rotation()) * Shift(com);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        b.syncedVersion = t->worldVersion();
        if (!b.created) {
            b.created = true;
            body.setLinearVelocity(ToBt(rb.velocity_));
            body.setAngularVelocity(ToBt(rb.angularVelocity_));
        }
        // Bullet's factors only filter forces; frozen axes must not carry velocity either.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        if (b.kinematic) {
            body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
            body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        world.addRigidBody(&body);
        b.inWorld = true;
    }

    void ApplyDamping(BodyState& b, float dt) {
        b.appliedDt = dt;
        b.body->setDamping(DragToDamping(b.rb->drag(), dt), DragToDamping(b.rb->angularDrag(), dt));
    }

    // Brings the world up to date with the scene: attachment, shapes, hulls and placements.
    void Prepare() {
        float dt = sys.runtime_.time().fixedDeltaTime;
        if (attachDirty) {
            attachDirty = false;
            for (size_t i = 0; i < colliders.size(); ++i) Reattach(*colliders[i]);
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderState& c = *colliders[i];
            const Transform* t = c.collider->transform();
            uint64_t v = t->worldVersion();
            bool moved = v != c.syncedVersion;
            if (moved && !c.shapeDirty) {
                if (AbsScale(t) != c.bakedScale) c.shapeDirty = true;
                if (!c.body || c.body->rb->gameObject() != c.collider->gameObject()) Reattach(c);
            }
            if (c.collider->shapeKind() == Collider::Shape::Mesh && !c.shapeDirty && !c.placeDirty) {
                Mesh* m = static_cast<MeshCollider*>(c.collider)->ResolvedMesh();
                if (m != c.mesh || (m && m->version() != c.meshVersion))
                    if (!Rehull(c, m)) c.shapeDirty = true;
            }
            if (c.shapeDirty || c.placeDirty) {
                UpdateCollider(c);
                continue;
            }
            if (!moved) continue;
            c.syncedVersion = v;
            if (c.inWorld) {
                c.object->setWorldTransform(ColliderWorldPose(*c.collider));
                world.updateSingleAabb(c.object.get());
            } else if (c.inCompound && c.body->rb->gameObject() != c.collider->gameObject()) {
                Vector3 p;
                Quaternion q;
                RelativePose(c, p, q);
                if (!Approximately(p, c.relPos) || !Approximately(q, c.relRot)) c.body->rebuild = true;
            }
        }
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyState& b = *bodies[i];
            if (b.rebuild) {
                RebuildBody(b, dt);
                continue;
            }
            if (b.appliedDt != dt) ApplyDamping(b, dt);
            const Transform* t = b.rb->transform();
            if (t->worldVersion() == b.syncedVersion) continue;
            b.syncedVersion = t->worldVersion();
            btTransform pose = Pose(t->position(), t->rotation()) * Shift(b.com);
            b.body->setWorldTransform(pose);
            if (!b.kinematic) {
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
            world.updateSingleAabb(b.body.get());
        }
    }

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
    Vector3 Sweep(BodyState& b, const btTransform& fromObj, const Vector3& target, const Quaternion& rot) {
        btVector3 delta = ToBt(target) - fromObj.getOrigin();
        btScalar len = delta.length();
        if (len < 1e-6f || !b.compound || b.compound->getNumChildShapes() == 0) return target;
        SweepCallback cb;
        cb.impl = this;
        cb.self = &b;
        cb.layers = BodyLayers(b);
        cb.dir = delta / len;
        btTransform from = fromObj * Shift(b.com);
        btTransform to = Pose(target, rot) * Shift(b.com);
        for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
            auto* shape = static_cast<const btConvexShape*>(b.compound->getChildShape(i));
            const btTransform& local = b.compound->getChildTransform(i);
            world.convexSweepTest(shape, from * local, to * local, cb, 0.f);
        }
        if (cb.m_closestHitFraction >= 1.f) return target;
        btScalar dist = std::max(btScalar(0), cb.m_closestHitFraction * len - kSweepSkin);
        return ToV(fromObj.getOrigin() + cb.dir * dist);
    }

    void ApplyMoves() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            Rigidbody& rb = *b.rb;
            if (!rb.movePosition_ && !rb.moveRotation_) continue;
            btTransform cur = b.body->getWorldTransform() * Shift(-b.com);
            Vector3 pos = rb.movePosition_ ? *rb.movePosition_ : ToV(cur.getOrigin());
            Quaternion rot = rb.moveRotation_ ? *rb.moveRotation_ : ToQ(cur.getRotation());
            rb.movePosition_.reset();
            rb.moveRotation_.reset();
            if (!b.kinematic) pos = Sweep(b, cur, pos, rot);
            btTransform pose = Pose(pos, rot) * Shift(b.com);
            b.body->setWorldTransform(pose);
            if (!b.kinematic) {
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
            world.updateSingleAabb(b.body.get());
            b.moved = true;
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyState& b = *bp;
            if (!b.inWorld) continue;
            if (!b.moved && (b.kinematic || !b.body->isActive())) continue;
            b.moved = false;
            btTransform t = b.body->getWorldTransform() * Shift(-b.com);
            Transform* tr = b.rb->transform();
            tr->SetPositionAndRotation(ToV(t.getOrigin()), ToQ(t.getRotation()));
            b.syncedVersion = tr->worldVersion();
        }
    }

    Vector3 VelocityOf(const ColliderState& c) const {
        return c.body && c.body->body ? ToV(c.body->body->getLinearVelocity()) : Vector3(0.f);
    }

    std::vector<PairRecord> CollectTouching() {
        std::vector<PairRecord> now;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int np = m->getNumContacts();
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouchDistance) continue;
                ColliderState* s0 = Resolve(m->getBody0(), pt.m_index0);
                ColliderState* s1 = Resolve(m->getBody1(), pt.m_index1);
                if (!s0 || !s1 || s0 == s1) continue;
                bool swap = s0->id > s1->id;
                ColliderState* a = swap ? s1 : s0;
                ColliderState* b = swap ? s0 : s1;
                bool trig = a->trigger || b->trigger;
                if (!RuleAllows(a->body, a->trigger, b->body, b->trigger)) continue;
                if (!LayersCollide(LayerBit(a->collider->gameObject()), LayerBit(b->collider->gameObject()))) continue;
                PairRecord* rec = nullptr;
                for (size_t k = now.size(); k-- > 0 && !rec;)
                    if (now[k].a == a->id && now[k].b == b->id && now[k].trigger == trig) rec = &now[k];
                if (!rec) {
                    now.push_back({a->id, b->id, trig, a->collider, b->collider, VelocityOf(*a), VelocityOf(*b), {}});
                    rec = &now.back();
                }
                if (rec->contacts.size() < 4) {
                    // Bullet's normal points from body1 towards body0.
                    Vector3 n0 = ToV(pt.m_normalWorldOnB);
                    Vector3 normal = swap ? -n0 : n0;
                    Vector3 p = ToV((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                    rec->contacts.push_back({p, normal, pt.getDistance()});
                }
            }
        }
        std::sort(now.begin(), now.end());
        // Pairs found in several manifolds (compounds) are one pair.
        std::vector<PairRecord> merged;
        merged.reserve(now.size());
        for (auto& r : now) {
            if (!merged.empty() && merged.back().SameKey(r)) {
                auto& dst = merged.back().contacts;
                for (auto& cp : r.contacts)
                    if (dst.size() < 4) dst.push_back(cp);
            } else {
                merged.push_back(std::move(r));
            }
        }
        return merged;
    }

    struct Event {
        PairRecord pair;
        bool enter;
    };

    void DeliverContacts() {
        std::vector<PairRecord> now = CollectTouching();
        std::vector<Event> events;
        size_t i = 0, j = 0;
        while (i < touching.size() || j < now.size()) {
            if (j == now.size() || (i < touching.size() && touching[i] < now[j])) {
                events.push_back({touching[i++], false});
            } else if (i == touching.size() || now[j] < touching[i]) {
                events.push_back({now[j++], true});
            } else {
                ++i;
                ++j;
            }
        }
        touching = std::move(now);
        // Exits first, so an object passing from one trigger into the next hears them in order.
        std::stable_partition(events.begin(), events.end(), [](const Event& e) { return !e.enter; });
        for (auto& e : events) {
            Deliver(e, e.pair.ca, e.pair.cb, false);
            Deliver(e, e.pair.cb, e.pair.ca, true);
        }
    }

    void Deliver(const Event& e, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool flip) {
        Collider* self = selfRef.get();
        if (!Registered(self) || !Registered(otherRef.get())) return;
        std::vector<Ref<GameObject>> receivers{Ref<GameObject>(self->gameObject())};
        if (BodyState* b = StateOf(*self)->body)
            if (b->rb->gameObject() != self->gameObject()) receivers.emplace_back(b->rb->gameObject());
        for (auto& go : receivers) {
            if (!go) continue;
            std::vector<Ref<Component>> comps;
            for (Component* c : go->GetComponents<Component>()) comps.emplace_back(c);
            for (auto& comp : comps) {
                // Any earlier callback may have destroyed or switched off either side.
                self = selfRef.get();
                Collider* other = otherRef.get();
                if (!Registered(self) || !Registered(other)) return;
                if (!comp) continue;
                if (e.pair.trigger) {
                    if (e.enter)
                        comp->OnTriggerEnter(*other);
                    else
                        comp->OnTriggerExit(*other);
                    continue;
                }
                Collision col;
                col.collider = other;
                BodyState* ob = StateOf(*other)->body;
                col.rigidbody = ob ? ob->rb : nullptr;
                col.gameObject = other->gameObject();
                col.transform = other->transform();
                col.relativeVelocity = flip ? e.pair.velA - e.pair.velB : e.pair.velB - e.pair.velA;
                if (e.enter) {
                    col.contacts = e.pair.contacts;
                    if (flip)
                        for (auto& cp : col.contacts) cp.normal = -cp.normal;
                    comp->OnCollisionEnter(col);
                } else {
                    comp->OnCollisionExit(col);
                }
            }
        }
    }

    void DropPairs(uint64_t id) {
        std::erase_if(touching, [id](const PairRecord& p) { return p.a == id || p.b == id; });
    }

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

// ---- PhysicsSystem ----

PhysicsSystem& PhysicsSystem::Get(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<PhysicsSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<PhysicsSystem>(runtime));
}

PhysicsSystem::PhysicsSystem(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<Impl>(*this)) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::FixedStep() {
    Impl& w = *impl_;
    w.Prepare();
    w.ApplyMoves();
    w.world.stepSimulation(runtime_.time().fixedDeltaTime, 0);
    w.WriteBack();
    w.DeliverContacts();
}

Vector3 PhysicsSystem::gravity() const { return ToV(impl_->gravity); }

void PhysicsSystem::SetGravity(const Vector3& g) {
    impl_->gravity = ToBt(g);
    impl_->world.setGravity(impl_->gravity);
    for (auto& b : impl_->bodies)
        if (b->body && !b->rb->useGravity()) b->body->setGravity(btVector3(0, 0, 0));
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers must be in the range [0...31]");
        return;
    }
    uint32_t* m = impl_->collides;
    bool before = (m[a] >> b) & 1u;
    if (before == !ignore) return;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Pairs already in the cache were admitted under the old matrix: re-add everything.
    for (auto& c : impl_->colliders) c->placeDirty = true;
    for (auto& body : impl_->bodies) body->rebuild = true;
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((impl_->collides[a] >> b) & 1u);
}

int PhysicsSystem::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, std::span<Collider*> results) {
    if (results.empty() || !(radius >= 0.f)) return 0;
    Impl& w = *impl_;
    w.Prepare();
    btSphereShape sphere(std::max(radius, 1e-5f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Shift(ToBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const Impl* impl;
        const btCollisionObject* probe;
        uint32_t mask;
        bool triggers;
        std::vector<ColliderState*> hits;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Side s = impl->SideOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return s.known && (s.layers & mask) && (triggers || !s.trigger);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0.f) return 0;
            const btCollisionObjectWrapper* w = w0->getCollisionObject() == probe ? w1 : w0;
            auto* s = static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer());
            if (!s || !(LayerBit(s->collider->gameObject()) & mask) || (!triggers && s->trigger)) return 0;
            if (std::find(hits.begin(), hits.end(), s) == hits.end()) hits.push_back(s);
            return 0;
        }
    } cb;
    cb.impl = &w;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = queriesHitTriggers_;
    w.world.contactTest(&probe, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto* a, auto* b) { return a->id < b->id; });
    size_t n = std::min(results.size(), cb.hits.size());
    for (size_t i = 0; i < n; ++i) results[i] = cb.hits[i]->collider;
    return int(n);
}

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                            RaycastHit* hit) {
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0.f)) return false;
    Impl& w = *impl_;
    w.Prepare();
    Vector3 dir = direction / len;
    float dist = std::min(maxDistance, 1e5f);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);

    struct Callback : btCollisionWorld::RayResultCallback {
        const Impl* impl;
        uint32_t mask;
        bool triggers;
        ColliderState* best = nullptr;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            Side s = impl->SideOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return s.known && (s.layers & mask) && (triggers || !s.trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* s = impl->Resolve(r.m_collisionObject, child);
            if (!s || !(LayerBit(s->collider->gameObject()) & mask) || (!triggers && s->trigger)) return m_closestHitFraction;
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = s;
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.impl = &w;
    cb.mask = layerMask;
    cb.triggers = queriesHitTriggers_;
    w.world.rayTest(from, to, cb);
    if (!cb.best) return false;
    if (hit) {
        hit->distance = cb.m_closestHitFraction * dist;
        hit->point = origin + dir * hit->distance;
        hit->normal = Normalized(ToV(cb.normal));
        hit->collider = cb.best->collider;
    }
    return true;
}

size_t PhysicsSystem::touchingPairCount() const { return impl_->touching.size(); }

void PhysicsSystem::Register(Collider& c) {
    if (c.state_) return;
    auto s = std::make_unique<ColliderState>();
    s->collider = &c;
    s->id = c.instanceId();
    s->index = impl_->colliders.size();
    c.state_ = s.get();
    c.system_ = this;
    if (BodyState* b = impl_->FindBody(c)) {
        s->body = b;
        b->members.push_back(s.get());
        b->rebuild = true;
    }
    impl_->colliders.push_back(std::move(s));
}

void PhysicsSystem::Unregister(Collider& c) {
    auto* s = Impl::StateOf(c);
    if (!s) return;
    impl_->DropPairs(s->id);
    impl_->RemoveFromWorld(*s);
    impl_->Detach(*s);
    c.state_ = nullptr;
    c.system_ = nullptr;
    Impl::SwapRemove(impl_->colliders, s);
}

void PhysicsSystem::ShapeChanged(Collider& c) {
    if (auto* s = Impl::StateOf(c)) {
        s->shapeDirty = true;
        s->placeDirty = true;
    }
}

void PhysicsSystem::Register(Rigidbody& rb) {
    if (rb.state_) return;
    auto b = std::make_unique<BodyState>();
    b->rb = &rb;
    b->index = impl_->bodies.size();
    rb.state_ = b.get();
    rb.system_ = this;
    impl_->bodies.push_back(std::move(b));
    impl_->attachDirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
    auto* b = Impl::StateOf(rb);
    if (!b) return;
    if (b->body) {
        // A body that comes back keeps its motion.
        rb.velocity_ = ToV(b->body->getLinearVelocity());
        rb.angularVelocity_ = ToV(b->body->getAngularVelocity());
    }
    if (b->inWorld) impl_->world.removeRigidBody(b->body.get());
    for (auto* m : b->members) {
        if (m->inWorld) {
            impl_->world.removeCollisionObject(m->object.get());
            m->inWorld = false;
        }
        m->inCompound = false;
        m->body = nullptr;
        m->placeDirty = true;
    }
    impl_->attachDirty = true;
    rb.state_ = nullptr;
    rb.system_ = nullptr;
    Impl::SwapRemove(impl_->bodies, b);
}

void PhysicsSystem::BodyChanged(Rigidbody& rb) {
    if (auto* b = Impl::StateOf(rb)) b->rebuild = true;
}

Rigidbody* PhysicsSystem::AttachedBody(const Collider& c) const {
    BodyState* b = impl_->attachDirty ? impl_->FindBody(c) : (Impl::StateOf(c) ? Impl::StateOf(c)->body : nullptr);
    return b ? b->rb : nullptr;
}

Bounds PhysicsSystem::WorldBounds(const Collider& c) {
    auto* s = Impl::StateOf(c);
    if (!s) return {};
    impl_->Prepare();
    if (!s->shape) return {};
    btTransform pose;
    if (s->inWorld) {
        pose = s->object->getWorldTransform();
    } else if (s->inCompound && s->body->body) {
        btCompoundShape* comp = s->body->compound.get();
        int idx = -1;
        for (int i = 0; i < comp->getNumChildShapes(); ++i)
            if (comp->getChildShape(i) == s->shape.get()) idx = i;
        if (idx < 0) return {};
        pose = s->body->body->getWorldTransform() * comp->getChildTransform(idx);
    } else {
        return {};
    }
    btVector3 mn, mx;
    if (s->points.size() > 0) {
        // Exact box of the hull points; Bullet's would include the collision margin.
        mn = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        mx = -mn;
        for (int i = 0; i < s->points.size(); ++i) {
            btVector3 p = pose * s->points[i];
            mn.setMin(p);
            mx.setMax(p);
        }
    } else {
        s->shape->getAabb(pose, mn, mx);
    }
    return Bounds::FromMinMax(ToV(mn), ToV(mx));
}

Vector3 PhysicsSystem::BodyVelocity(const Rigidbody& rb) const {
    auto* b = Impl::StateOf(rb);
    return b && b->body ? ToV(b->body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsSystem::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
    auto* b = Impl::StateOf(rb);
    if (!b || !b->body) return;
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
    if (!b->kinematic) b->body->activate(true);
}

Vector3 PhysicsSystem::BodyAngularVelocity(const Rigidbody& rb) const {
    auto* b = Impl::StateOf(rb);
    return b && b->body ? ToV(b->body->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsSystem::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& w) {
    auto* b = Impl::StateOf(rb);
    if (!b || !b->body) return;
    b->body->setAngularVelocity(ToBt(w) * b->body->getAngularFactor());
    if (!b->kinematic) b->body->activate(true);
}

void PhysicsSystem::AddBodyForce(Rigidbody& rb, const Vector3& f, int mode) {
    auto* b = Impl::StateOf(rb);
    if (!b || rb.isKinematic()) return;
    auto m = static_cast<ForceMode>(mode);
    if (!b->body) {
        // Not in the world yet: only the instant modes can be honoured.
        if (m == ForceMode::Impulse) rb.velocity_ += f / rb.mass();
        if (m == ForceMode::VelocityChange) rb.velocity_ += f;
        return;
    }
    btRigidBody& body = *b->body;
    switch (m) {
        case ForceMode::Force: body.applyCentralForce(ToBt(f)); break;
        case ForceMode::Acceleration: body.applyCentralForce(ToBt(f * rb.mass())); break;
        case ForceMode::Impulse: body.applyCentralImpulse(ToBt(f)); break;
        case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + ToBt(f) * body.getLinearFactor()); break;
    }
    body.activate(true);
}

bool PhysicsSystem::BodyPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const {
    auto* b = Impl::StateOf(rb);
    if (!b || !b->body || b->rebuild) return false;
    btTransform t = b->body->getWorldTransform() * Shift(-b->com);
    position = ToV(t.getOrigin());
    rotation = ToQ(t.getRotation());
    return true;
}

bool PhysicsSystem::BodySleeping(const Rigidbody& rb) const {
    auto* b = Impl::StateOf(rb);
    return b && b->body && b->inWorld && !b->kinematic && !b->body->isActive();
}

void PhysicsSystem::WakeBody(Rigidbody& rb) {
    auto* b = Impl::StateOf(rb);
    if (b && b->body && !b->kinematic) b->body->activate(true);
}

}  // namespace Engine
