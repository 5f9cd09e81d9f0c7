#pragma once
// Small physics scenes built in code: bodies of three kinds, a contact recorder and exact
// fixed steps.
#include <string>
#include <vector>
#include "engine/physics/Physics.hpp"
#include "support/EngineFixture.hpp"

namespace WyrmTest {

enum class BodyKind { Static, Kinematic, Dynamic };

// Logs every contact callback of its object as "Obj.Kind(Other)".
struct ContactLog : Engine::Component {
    std::vector<std::string>* out = nullptr;
    void Add(const char* what, const Engine::Collider& other) {
        if (out) out->push_back(gameObject()->name() + "." + what + "(" + other.gameObject()->name() + ")");
    }
    void OnTriggerEnter(Engine::Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerExit(Engine::Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Engine::Collision& c) override { Add("CollisionEnter", *c.collider); }
    void OnCollisionExit(const Engine::Collision& c) override { Add("CollisionExit", *c.collider); }
};

class PhysicsFixture : public EngineFixture {
protected:
    // One frame of exactly one fixed step.
    void Steps(int n = 1) {
        for (int i = 0; i < n; ++i) rt().Step(rt().time().fixedDeltaTime);
    }
    std::vector<std::string> Take() { return std::exchange(events_, {}); }

    Engine::GameObject* Body(const std::string& name, BodyKind kind, const Engine::Vector3& pos, bool trigger = false,
                             const Engine::Vector3& size = Engine::Vector3(1.f), bool gravity = false) {
        auto* go = Make(name);
        go->transform()->SetPosition(pos);
        if (kind != BodyKind::Static) {
            auto* rb = go->AddComponent<Engine::Rigidbody>();
            rb->SetIsKinematic(kind == BodyKind::Kinematic);
            rb->SetUseGravity(gravity);
        }
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        Log(go);
        return go;
    }
    ContactLog* Log(Engine::GameObject* go) {
        auto* log = go->AddComponent<ContactLog>();
        log->out = &events_;
        return log;
    }

    std::vector<std::string> events_;
};

inline std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace WyrmTest
