#include "engine/physics/Physics.hpp"
#include "engine/core/GameObject.hpp"

namespace Engine {

namespace {
PhysicsSystem& World() { return PhysicsSystem::Get(Runtime::Current()); }
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Vector3 Physics::gravity() { return World().gravity(); }
void Physics::SetGravity(const Vector3& g) { World().SetGravity(g); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { World().SetQueriesHitTriggers(hit); }

int Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, std::span<Collider*> results) {
    return World().OverlapSphere(center, radius, layerMask, results);
}
int Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, Collider** results, int size) {
    if (!results || size <= 0) return 0;
    return World().OverlapSphere(center, radius, layerMask, std::span<Collider*>(results, size_t(size)));
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask) {
    std::vector<Collider*> all(64);
    for (;;) {
        int n = World().OverlapSphere(center, radius, layerMask, all);
        if (size_t(n) < all.size()) {
            all.resize(size_t(n));
            return all;
        }
        all.resize(all.size() * 2);
    }
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask) {
    return World().Raycast(origin, direction, maxDistance, layerMask, &hit);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask) {
    return World().Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

}  // namespace Engine
