#include <array>
#include "PhysicsFixture.hpp"

using namespace Engine;
using namespace WyrmTest;

namespace {

class OverlapSphereTest : public PhysicsFixture {
protected:
    // Hazards around the origin: three on layer 9 (one a trigger), two on layer 12, one far away
    // on layer 9 and one on layer 9 switched off.
    void SetUp() override {
        auto put = [&](const char* n, Vector3 p, int layer, bool trigger = false) {
            auto* g = Body(n, BodyKind::Static, p, trigger, Vector3(0.5f));
            g->SetLayer(layer);
            return g;
        };
        put("Blade1", {1, 0, 0}, 9);
        put("Blade2", {0, 0, 2}, 9, true);
        put("Blade3", {-3, 0, 0}, 9);
        put("Pad1", {0, 1, 0}, 12);
        put("Pad2", {0, -2, 0}, 12);
        put("Far", {30, 0, 0}, 9);
        put("Off", {0, 0, -1}, 9)->SetActive(false);
    }
    std::vector<std::string> Names(std::span<Collider* const> hits) {
        std::vector<std::string> out;
        for (auto* c : hits) out.push_back(c->gameObject()->name());
        return Sorted(out);
    }
};

struct MaskCase {
    const char* name;
    uint32_t mask;
    size_t buffer;
    int expectedCount;
    std::vector<std::string> pool;  // the hits are drawn from these
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class OverlapSphereMask : public OverlapSphereTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(OverlapSphereMask, WritesOnlyMaskedHitsUpToTheBufferSize) {
    const MaskCase& c = GetParam();
    Steps(1);
    std::array<Collider*, 8> buffer;
    buffer.fill(nullptr);
    int n = Physics::OverlapSphere(Vector3(0.f), 5.f, c.mask, std::span<Collider*>(buffer.data(), c.buffer));
    ASSERT_EQ(n, c.expectedCount);
    for (size_t i = size_t(n); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], nullptr) << "nothing written past the hits";
    for (auto& name : Names(std::span<Collider*>(buffer.data(), size_t(n))))
        EXPECT_NE(std::find(c.pool.begin(), c.pool.end(), name), c.pool.end()) << name;
}

const MaskCase kMasks[] = {
    {"OneLayer", 1u << 9, 8, 3, {"Blade1", "Blade2", "Blade3"}},
    {"OtherLayer", 1u << 12, 8, 2, {"Pad1", "Pad2"}},
    {"BothLayers", (1u << 9) | (1u << 12), 8, 5, {"Blade1", "Blade2", "Blade3", "Pad1", "Pad2"}},
    {"BufferOfThree", (1u << 9) | (1u << 12), 3, 3, {"Blade1", "Blade2", "Blade3", "Pad1", "Pad2"}},
    {"BufferOfOne", 1u << 9, 1, 1, {"Blade1", "Blade2", "Blade3"}},
    {"NoLayer", 1u << 5, 8, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Masks, OverlapSphereMask, ::testing::ValuesIn(kMasks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlapSphereTest, SeesTransformChangesBeforeAnyStepAndHonoursTheTriggerSetting) {
    // No physics step has run: the query still sees the scene as it is now.
    GameObject::Find("Far")->transform()->SetPosition({0, 0, 0.5f});
    Collider* buf[8];
    EXPECT_EQ(Names({buf, size_t(Physics::OverlapSphere(Vector3(0.f), 1.1f, Physics::AllLayers, buf, 8))}),
              (std::vector<std::string>{"Blade1", "Far", "Pad1"}));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 2), 0.1f, Physics::AllLayers).size(), 0u);
    Physics::SetQueriesHitTriggers(true);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 2), 0.1f, Physics::AllLayers).size(), 1u);
}

TEST_F(OverlapSphereTest, FindsCollidersOfBodiesOnTheirOwnLayers) {
    auto* snake = Body("Snake", BodyKind::Kinematic, {0, 0, 5});
    snake->SetLayer(6);
    auto* tail = Make("Tail", snake->transform());
    tail->SetLayer(7);
    tail->transform()->SetLocalPosition({0, 0, -1});
    tail->AddComponent<SphereCollider>()->SetRadius(0.3f);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 4}, 0.2f, 1u << 7)), (std::vector<std::string>{"Tail"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 4.5f}, 0.2f, 1u << 6 | 1u << 7)),
              (std::vector<std::string>{"Snake", "Tail"}));
}

class RaycastTest : public PhysicsFixture {};

TEST_F(RaycastTest, ReportsTheNearestMaskedColliderWithPointNormalAndDistance) {
    auto* near = Body("Near", BodyKind::Static, {0, 0, 5});
    near->SetLayer(3);
    Body("Back", BodyKind::Static, {0, 0, 10});
    auto* snake = Body("Snake", BodyKind::Dynamic, {0, 0, 15});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_TRUE(Approximately(hit.point, {0, 0, 4.5f}, 1e-3f));
    EXPECT_TRUE(Approximately(hit.normal, {0, 0, -1}, 1e-3f));
    EXPECT_EQ(hit.transform(), near->transform());

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, ~(1u << 3)));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Back");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.rigidbody(), snake->GetComponent<Rigidbody>());
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 1}));
}

TEST_F(RaycastTest, GravityStartsDownwardAndCanChange) {
    EXPECT_TRUE(Approximately(Physics::gravity(), {0, -9.81f, 0}));
    auto* ball = Body("Ball", BodyKind::Dynamic, {0, 0, 0}, false, Vector3(1.f), true);
    Steps(50);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.05f);
    Physics::SetGravity({0, 0, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    Steps(50);
    EXPECT_TRUE(Approximately(ball->GetComponent<Rigidbody>()->velocity(), {1, 0, 0}, 1e-4f));
}

}  // namespace
