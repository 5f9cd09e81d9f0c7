// The Bullet world: attachment of colliders to bodies, shapes and hulls, placement, moves.
#include "engine/physics/PhysicsWorld.hpp"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

bool PhysicsSystem::Impl::LayersCollide(uint32_t a, uint32_t b) const {
    for (uint32_t bits = a; bits; bits &= bits - 1) {
        int i = __builtin_ctz(bits);
        if (collides[i] & b) return true;
    }
    return false;
}

uint32_t PhysicsSystem::Impl::BodyLayers(const BodyState& b) const {
    uint32_t bits = 0;
    for (auto* m : b.members)
        if (!m->trigger) bits |= LayerBit(m->collider->gameObject());
    return bits ? bits : LayerBit(b.rb->gameObject());
}

Side PhysicsSystem::Impl::SideOf(const btCollisionObject* o) const {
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

bool PhysicsSystem::Impl::RuleAllows(BodyState* a, bool trigA, BodyState* b, bool trigB) {
    if (a && a == b) return false;
    if (trigA || trigB) return a || b;
    return (a && !a->kinematic) || (b && !b->kinematic);
}

bool PhysicsSystem::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    Side a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    Side b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.known || !b.known) return true;
    return LayersCollide(a.layers, b.layers) && RuleAllows(a.body, a.trigger, b.body, b.trigger);
}

ColliderState* PhysicsSystem::Impl::Resolve(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kUserCollider) return static_cast<ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() != kUserBody) return nullptr;
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    if (!b->compound || childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderState*>(b->compound->getChildShape(childIndex)->getUserPointer());
}

BodyState* PhysicsSystem::Impl::FindBody(const Collider& c) const {
    for (const GameObject* g = c.gameObject(); g; g = g->parentObject())
        if (auto* rb = g->GetComponent<Rigidbody>()) {
            if (rb->state_) return StateOf(*rb);
        }
    return nullptr;
}

void PhysicsSystem::Impl::Detach(ColliderState& c) {
    if (!c.body) return;
    BodyState* b = c.body;
    std::erase(b->members, &c);
    if (c.inCompound && b->compound) b->compound->removeChildShape(c.shape.get());
    c.inCompound = false;
    b->rebuild = true;
    c.body = nullptr;
}

void PhysicsSystem::Impl::Reattach(ColliderState& c) {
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

void PhysicsSystem::Impl::BuildHullPoints(ColliderState& c, const Mesh& mesh, const Vector3& s) {
    c.points.resize(0);
    std::vector<Vector3>& pts = hullScratch;
    pts.clear();
    const std::vector<uint32_t>* distinct = mesh.distinctVertices();
    if (distinct && (distinct->empty() || distinct->back() < mesh.vertices.size())) {
        // Each place once already (a bent mesh's source was looked at once): in the mesh's order,
        // and few enough (a body piece's hull) written straight into the hull.
        if (distinct->size() <= kHullReduceAbove) {
            c.points.resize(int(distinct->size()));
            for (size_t k = 0; k < distinct->size(); ++k) c.points[int(k)] = ToBt(mesh.vertices[(*distinct)[k]] * s);
            FoldPointBox(c);
            return;
        }
        for (uint32_t i : *distinct) pts.push_back(mesh.vertices[i] * s);
    } else {
        for (const auto& v : mesh.vertices) pts.push_back(v * s);
        std::sort(pts.begin(), pts.end(), [](const Vector3& a, const Vector3& b) {
            if (a.x != b.x) return a.x < b.x;
            if (a.y != b.y) return a.y < b.y;
            return a.z < b.z;
        });
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    }
    if (pts.size() > kHullReduceAbove) {
        btConvexHullComputer hull;
        if (hull.compute(&pts[0].x, int(sizeof(Vector3)), int(pts.size()), 0.f, 0.f) >= 0 && hull.vertices.size() >= 4) {
            for (int i = 0; i < hull.vertices.size(); ++i) c.points.push_back(hull.vertices[i]);
            FoldPointBox(c);
            return;
        }
    }
    for (const auto& p : pts) c.points.push_back(ToBt(p));
    FoldPointBox(c);
}

void PhysicsSystem::Impl::FoldPointBox(ColliderState& c) {
    if (c.points.size() == 0) return;
    btVector3 mn = c.points[0], mx = c.points[0];
#if defined(__SSE2__)
    // minps(b, a) is "b < a ? b : a" and maxps(b, a) "b > a ? b : a", lane by lane: what setMin
    // and setMax do, so the box has the same bits; the fourth lane is put back as setMin leaves it.
    __m128 lo = _mm_loadu_ps(mn.m_floats), hi = lo;
    for (int i = 1; i < c.points.size(); ++i) {
        const __m128 p = _mm_loadu_ps(c.points[i].m_floats);
        lo = _mm_min_ps(p, lo);
        hi = _mm_max_ps(p, hi);
    }
    const btScalar w = mn.m_floats[3];
    _mm_storeu_ps(mn.m_floats, lo);
    _mm_storeu_ps(mx.m_floats, hi);
    mn.m_floats[3] = mx.m_floats[3] = w;
#else
    for (int i = 1; i < c.points.size(); ++i) {
        mn.setMin(c.points[i]);
        mx.setMax(c.points[i]);
    }
#endif
    c.pointsMin = mn;
    c.pointsMax = mx;
}

void PhysicsSystem::Impl::BuildShape(ColliderState& c) {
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
            auto cloud = std::make_unique<HullShape>();
            cloud->setMargin(kHullMargin);
            cloud->SetPoints(&c.points[0], c.points.size(), c.pointsMin, c.pointsMax);
            shape = std::move(cloud);
            break;
        }
    }
    if (shape) shape->setUserPointer(&c);
    c.shape = std::move(shape);
}

bool PhysicsSystem::Impl::Rehull(ColliderState& c, Mesh* mesh) {
    if (!mesh || !c.shape || c.shapeDirty || c.placeDirty) return false;
    BuildHullPoints(c, *mesh, c.bakedScale);
    c.mesh = mesh;
    c.meshVersion = mesh->version();
    if (c.points.size() == 0) return false;
    static_cast<HullShape*>(c.shape.get())->SetPoints(&c.points[0], c.points.size(), c.pointsMin, c.pointsMax);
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

btTransform PhysicsSystem::Impl::ColliderWorldPose(const Collider& c) const {
    const Transform* t = c.transform();
    Quaternion r = t->rotation();
    Vector3 p = t->position() + r * (c.center() * t->lossyScale());
    return Pose(p, r);
}

void PhysicsSystem::Impl::RelativePose(const ColliderState& c, Vector3& pos, Quaternion& rot) const {
    const Transform* bt = c.body->rb->transform();
    const Transform* ct = c.collider->transform();
    Quaternion inv = glm::inverse(bt->rotation());
    Quaternion cr = ct->rotation();
    Vector3 cp = ct->position() + cr * (c.collider->center() * ct->lossyScale());
    pos = inv * (cp - bt->position());
    rot = inv * cr;
}

void PhysicsSystem::Impl::ApplyMaterial(btCollisionObject& o, const Collider& c) {
    const PhysicMaterial def;
    const PhysicMaterial& m = c.material() ? *c.material() : def;
    // Bullet multiplies the two sides' values; square roots make that a geometric mean.
    o.setFriction(std::sqrt(std::max(m.dynamicFriction, 0.f)));
    o.setRestitution(std::sqrt(std::clamp(m.bounciness, 0.f, 1.f)));
}

void PhysicsSystem::Impl::RemoveFromWorld(ColliderState& c) {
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

void PhysicsSystem::Impl::UpdateCollider(ColliderState& c) {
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

void PhysicsSystem::Impl::RebuildBody(BodyState& b, float dt) {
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
    body.setFlags(rb.useGravity() ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                  : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity() ? gravity : btVector3(0, 0, 0));
    ApplyDamping(b, dt);
    uint32_t k = rb.constraints();
    body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                   k & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                    k & kFreezeRotationZ ? 0 : 1));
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

void PhysicsSystem::Impl::ApplyDamping(BodyState& b, float dt) {
    b.appliedDt = dt;
    b.body->setDamping(DragToDamping(b.rb->drag(), dt), DragToDamping(b.rb->angularDrag(), dt));
}

bool PhysicsSystem::Impl::InSync(const ColliderState& c) const {
    if (attachDirty || c.shapeDirty || c.placeDirty || !c.inWorld) return false;
    if (c.syncedVersion != c.collider->transform()->worldVersion()) return false;
    if (c.collider->shapeKind() == Collider::Shape::Mesh) {
        const Mesh* m = static_cast<MeshCollider*>(c.collider)->ResolvedMesh();
        if (m != c.mesh || (m && m->version() != c.meshVersion)) return false;
    }
    return true;
}

void PhysicsSystem::Impl::Prepare() {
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

Vector3 PhysicsSystem::Impl::Sweep(BodyState& b, const btTransform& fromObj, const Vector3& target,
                                   const Quaternion& rot) {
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

void PhysicsSystem::Impl::ApplyMoves() {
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

void PhysicsSystem::Impl::WriteBack() {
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

}  // namespace Engine
