#include "PhysicsFixture.hpp"

using namespace Engine;
using namespace WyrmTest;

namespace {

struct RuleCase {
    const char* name;
    BodyKind a;
    bool aTrigger;
    BodyKind b;
    bool bTrigger;
    const char* expected;  // "", "Trigger" or "Collision"
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

const RuleCase kRuleCases[] = {
    {"StaticVsStatic", BodyKind::Static, false, BodyKind::Static, false, ""},
    {"StaticTriggerVsStatic", BodyKind::Static, true, BodyKind::Static, false, ""},
    {"StaticTriggerVsStaticTrigger", BodyKind::Static, true, BodyKind::Static, true, ""},
    {"KinematicVsStatic", BodyKind::Kinematic, false, BodyKind::Static, false, ""},
    {"KinematicVsKinematic", BodyKind::Kinematic, false, BodyKind::Kinematic, false, ""},
    {"KinematicVsStaticTrigger", BodyKind::Kinematic, false, BodyKind::Static, true, "Trigger"},
    {"KinematicTriggerVsStatic", BodyKind::Kinematic, true, BodyKind::Static, false, "Trigger"},
    {"KinematicTriggerVsStaticTrigger", BodyKind::Kinematic, true, BodyKind::Static, true, "Trigger"},
    {"KinematicVsKinematicTrigger", BodyKind::Kinematic, false, BodyKind::Kinematic, true, "Trigger"},
    {"DynamicVsStatic", BodyKind::Dynamic, false, BodyKind::Static, false, "Collision"},
    {"DynamicVsKinematic", BodyKind::Dynamic, false, BodyKind::Kinematic, false, "Collision"},
    {"DynamicVsDynamic", BodyKind::Dynamic, false, BodyKind::Dynamic, false, "Collision"},
    {"DynamicVsStaticTrigger", BodyKind::Dynamic, false, BodyKind::Static, true, "Trigger"},
    {"DynamicTriggerVsStatic", BodyKind::Dynamic, true, BodyKind::Static, false, "Trigger"},
    {"DynamicTriggerVsDynamicTrigger", BodyKind::Dynamic, true, BodyKind::Dynamic, true, "Trigger"},
};

class ContactRules : public PhysicsFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRules, OverlapNotifiesBothSidesOnceWithTheRightKind) {
    const RuleCase& c = GetParam();
    Body("A", c.a, {0, 0, 0}, c.aTrigger);
    Body("B", c.b, {0.9f, 0, 0}, c.bTrigger);
    Steps(3);
    std::vector<std::string> expected;
    if (*c.expected) {
        std::string kind = c.expected;
        expected = {"A." + kind + "Enter(B)", "B." + kind + "Enter(A)"};
    }
    EXPECT_EQ(Sorted(Take()), expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ContactRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, KinematicBodyMovedByItsTransformEntersAndLeavesAStaticTrigger) {
    auto* piece = Body("Piece", BodyKind::Kinematic, {-3, 0, 0});
    Body("Gate", BodyKind::Static, {0, 0, 0}, true);
    Steps(2);
    EXPECT_TRUE(Take().empty());
    piece->transform()->SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(Sorted(Take()), (std::vector<std::string>{"Gate.TriggerEnter(Piece)", "Piece.TriggerEnter(Gate)"}));
    Steps(5);
    EXPECT_TRUE(Take().empty()) << "staying inside reports nothing more";
    piece->transform()->SetPosition({3, 0, 0});
    Steps(1);
    EXPECT_EQ(Sorted(Take()), (std::vector<std::string>{"Gate.TriggerExit(Piece)", "Piece.TriggerExit(Gate)"}));
}

TEST_F(ContactTest, ColliderOnAChildReachesTheChildAndTheBodyObject) {
    auto* snake = Make("Snake");
    snake->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Log(snake);
    auto* head = Make("Head", snake->transform());
    head->AddComponent<SphereCollider>();
    Log(head);
    Body("Wall", BodyKind::Static, {0.5f, 0, 0}, true);
    Steps(2);
    EXPECT_EQ(Sorted(Take()), (std::vector<std::string>{"Head.TriggerEnter(Wall)", "Snake.TriggerEnter(Wall)",
                                                        "Wall.TriggerEnter(Head)"}));
    auto* rb = snake->GetComponent<Rigidbody>();
    EXPECT_EQ(head->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
}

TEST_F(ContactTest, CollisionCarriesTheOtherSideAndContactNormal) {
    auto* ball = Make("Ball");
    ball->transform()->SetPosition({0, 0.45f, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>();
    struct Probe : Component {
        Collision seen;
        int count = 0;
        void OnCollisionEnter(const Collision& c) override {
            seen = c;
            ++count;
        }
    };
    auto* probe = ball->AddComponent<Probe>();
    auto* ground = Body("Ground", BodyKind::Static, {0, -0.5f, 0}, false, {10, 1, 10});
    Steps(2);
    ASSERT_EQ(probe->count, 1);
    EXPECT_EQ(probe->seen.collider, ground->GetComponent<BoxCollider>());
    EXPECT_EQ(probe->seen.gameObject, ground);
    EXPECT_EQ(probe->seen.rigidbody, nullptr);
    ASSERT_FALSE(probe->seen.contacts.empty());
    EXPECT_GT(probe->seen.contacts[0].normal.y, 0.9f) << "normal points from the ground to the ball";
}

// Ways of taking one side away while it touches; none of them may report an exit.
struct RemovalCase {
    const char* name;
    void (*remove)(GameObject* gate);
    bool comesBack;  // re-enabling it reports a fresh enter
    void (*restore)(GameObject* gate);
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

const RemovalCase kRemovals[] = {
    {"DisableCollider", [](GameObject* g) { g->GetComponent<BoxCollider>()->SetEnabled(false); }, true,
     [](GameObject* g) { g->GetComponent<BoxCollider>()->SetEnabled(true); }},
    {"DeactivateObject", [](GameObject* g) { g->SetActive(false); }, true, [](GameObject* g) { g->SetActive(true); }},
    {"DestroyObjectAtFrameEnd", [](GameObject* g) { Destroy(g); }, false, nullptr},
    {"DestroyObjectNow", [](GameObject* g) { DestroyImmediate(g); }, false, nullptr},
    {"DestroyColliderNow", [](GameObject* g) { DestroyImmediate(g->GetComponent<BoxCollider>()); }, false, nullptr},
};

class ColliderRemoval : public PhysicsFixture, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ColliderRemoval, EndsContactsSilently) {
    const RemovalCase& c = GetParam();
    Body("Piece", BodyKind::Kinematic, {0, 0, 0});
    auto* gate = Body("Gate", BodyKind::Static, {0.5f, 0, 0}, true);
    Steps(2);
    ASSERT_EQ(Take().size(), 2u);
    c.remove(gate);
    Steps(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(PhysicsSystem::Get(rt()).touchingPairCount(), 0u);
    if (c.comesBack) {
        c.restore(gate);
        Steps(1);
        EXPECT_EQ(Sorted(Take()), (std::vector<std::string>{"Gate.TriggerEnter(Piece)", "Piece.TriggerEnter(Gate)"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ColliderRemoval, ::testing::ValuesIn(kRemovals),
                         [](const auto& info) { return std::string(info.param.name); });

// Callbacks that tear down objects, their own or the other side, in the middle of delivery.
struct Wrecker : Component {
    enum class Act { DestroyOtherNow, DeactivateOther, DestroySelfNow, DestroyOtherDeferred } act;
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider& other) override {
        out->push_back(gameObject()->name() + " hit " + other.gameObject()->name());
        switch (act) {
            case Act::DestroyOtherNow: DestroyImmediate(other.gameObject()); break;
            case Act::DeactivateOther: other.gameObject()->SetActive(false); break;
            case Act::DestroySelfNow: DestroyImmediate(gameObject()); break;
            case Act::DestroyOtherDeferred: Destroy(other.gameObject()); break;
        }
    }
};

struct WreckCase {
    const char* name;
    Wrecker::Act act;
    std::vector<std::string> expected;
};
void PrintTo(const WreckCase& c, std::ostream* os) { *os << c.name; }

class CallbackTeardown : public PhysicsFixture, public ::testing::WithParamInterface<WreckCase> {};

TEST_P(CallbackTeardown, IsSafeAndSkipsCallsToTheDeadSide) {
    // One kinematic blade touching three static triggers; every object wrecks on contact.
    const WreckCase& c = GetParam();
    auto* blade = Body("Blade", BodyKind::Kinematic, {0, 0, 0}, false, {3, 1, 1});
    for (const char* n : {"T1", "T2", "T3"}) {
        float x = n[1] == '1' ? -1.f : n[1] == '2' ? 0.f : 1.f;
        auto* t = Body(n, BodyKind::Static, {x, 0, 0}, true, {0.5f, 0.5f, 0.5f});
        auto* w = t->AddComponent<Wrecker>();
        w->act = c.act;
        w->out = &events_;
    }
    auto* w = blade->AddComponent<Wrecker>();
    w->act = c.act;
    w->out = &events_;
    Steps(1);
    Frames(2);
    std::vector<std::string> got;
    for (auto& e : Take())
        if (e.find(" hit ") != std::string::npos) got.push_back(e);
    EXPECT_EQ(Sorted(got), Sorted(c.expected));
}

const WreckCase kWrecks[] = {
    // The blade (created first, so heard first) removes each trigger before it hears the blade.
    {"DestroyOtherNow", Wrecker::Act::DestroyOtherNow, {"Blade hit T1", "Blade hit T2", "Blade hit T3"}},
    {"DeactivateOther", Wrecker::Act::DeactivateOther, {"Blade hit T1", "Blade hit T2", "Blade hit T3"}},
    // The blade destroys itself on its first contact; nobody hears of it afterwards.
    {"DestroySelfNow", Wrecker::Act::DestroySelfNow, {"Blade hit T1"}},
    // Deferred destruction keeps both sides alive for the rest of the step.
    {"DestroyOtherDeferred",
     Wrecker::Act::DestroyOtherDeferred,
     {"Blade hit T1", "T1 hit Blade", "Blade hit T2", "T2 hit Blade", "Blade hit T3", "T3 hit Blade"}},
};

INSTANTIATE_TEST_SUITE_P(Acts, CallbackTeardown, ::testing::ValuesIn(kWrecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, IgnoredLayerPairNeitherCollidesNorReports) {
    Physics::IgnoreLayerCollision(14, 13);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(13, 14));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(11, 12));
    struct Lane {
        int groundLayer, crateLayer;
        float x;
        bool ignored;
    };
    const Lane lanes[] = {{11, 12, 0.f, false}, {13, 14, 20.f, true}};
    std::vector<GameObject*> crates;
    for (const Lane& l : lanes) {
        std::string n = std::to_string(l.groundLayer);
        Body("Ground" + n, BodyKind::Static, {l.x, -0.5f, 0}, false, {10, 1, 10})->SetLayer(l.groundLayer);
        auto* crate = Body("Crate" + n, BodyKind::Dynamic, {l.x, 1, 0}, false, {1, 1, 1}, true);
        crate->SetLayer(l.crateLayer);
        crates.push_back(crate);
    }
    Steps(100);
    EXPECT_EQ(Sorted(Take()),
              (std::vector<std::string>{"Crate11.CollisionEnter(Ground11)", "Ground11.CollisionEnter(Crate11)"}));
    EXPECT_NEAR(crates[0]->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(crates[1]->transform()->position().y, -5.f) << "falls through the ignored ground";
}

}  // namespace
