// The physics module's API: registration, queries and the bodies' state, on the Bullet world.
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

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
            if (!s || !(LayerBit(s->collider->gameObject()) & mask) || (!triggers && s->trigger))
                return m_closestHitFraction;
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
    if (!impl_->InSync(*s)) impl_->Prepare();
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
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(f) * body.getLinearFactor());
            break;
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
