// Contact bookkeeping: which pairs touch after a step, and the enter and exit callbacks.
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

namespace Engine {

Vector3 PhysicsSystem::Impl::VelocityOf(const ColliderState& c) const {
    return c.body && c.body->body ? ToV(c.body->body->getLinearVelocity()) : Vector3(0.f);
}

std::vector<PairRecord> PhysicsSystem::Impl::CollectTouching() {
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

void PhysicsSystem::Impl::DeliverContacts() {
    std::vector<PairRecord> now = CollectTouching();
    std::vector<ContactEvent> events;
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
    std::stable_partition(events.begin(), events.end(), [](const ContactEvent& e) { return !e.enter; });
    for (auto& e : events) {
        Deliver(e, e.pair.ca, e.pair.cb, false);
        Deliver(e, e.pair.cb, e.pair.ca, true);
    }
}

void PhysicsSystem::Impl::Deliver(const ContactEvent& e, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
                                  bool flip) {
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

void PhysicsSystem::Impl::DropPairs(uint64_t id) {
    std::erase_if(touching, [id](const PairRecord& p) { return p.a == id || p.b == id; });
}

}  // namespace Engine
