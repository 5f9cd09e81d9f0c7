// The impact moments: debris, pops, pulses and confetti fly the same at any frame rate; a cut
// throws the cut part off; a death bursts the snake and hides it until it lives again; a broken
// tower's pieces fly ahead of the snake and go.
#include <cmath>
#include "tests/game/snake/SnakeFixture.hpp"
#include "content/ImpactContent.hpp"
#include "content/ItemContent.hpp"
#include "content/LevelContent.hpp"
#include "content/SnakeBodyContent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/TowerItem.hpp"
#include "game/snake/SnakeBody.hpp"

using namespace Wyrmpath;
using namespace Wyrmpath::Content;
using Engine::GameObject;
using Engine::Vector3;

namespace {

// Where each moving thing of one of each kind is after `seconds` at a frame time.
struct Snapshot {
    std::vector<Vector3> debris, flakes;
    Vector3 popPosition{0.f}, popScale{0.f}, pulseScale{0.f};
};

class ImpactMotionTest : public WyrmTest::EngineFixture, public ::testing::WithParamInterface<float> {
protected:
    Snapshot Run(float frameTime, double seconds) {
        auto mesh = Engine::Mesh::Sphere(0.5f, 8, 6);
        auto mat = std::make_shared<Engine::Material>("M", Engine::Color::White());
        auto* debris = Make("Debris")->AddComponent<Debris>();
        debris->lifetime = 10.f;
        debris->Add(mesh, mat, {0, 2, 0}, {1.5f, 3, 2}, {90, 0, 0}, 0.3f);  // lands and bounces on the deck
        debris->Add(mesh, mat, {5, 2, 0}, {1, 1, 0}, {0, 90, 0}, 0.3f);     // beside the track: falls past it
        GameObject* popGo = Make("Pop");
        popGo->transform()->SetPosition({1, 3, 2});
        popGo->AddComponent<Engine::TextMesh3D>()->text = "+5";
        popGo->AddComponent<FloatingPop>()->duration = 5.f;
        GameObject* pulseGo = Make("Pulse");
        auto* pulse = pulseGo->AddComponent<SquashPulse>();
        pulse->duration = 5.f;
        pulse->Play(0.3f);
        auto* confetti = Make("Confetti")->AddComponent<ConfettiShower>();
        confetti->Build(6, {mat});

        std::vector<float> lowest(2, 1e9f);
        const int frames = static_cast<int>(std::lround(seconds / frameTime));
        for (int i = 0; i < frames; ++i) {
            rt().StepFrames(1, frameTime);
            for (size_t k = 0; k < 2; ++k) lowest[k] = std::min(lowest[k], debris->pieces()[k].position.y);
        }
        EXPECT_GE(lowest[0], debris->deckY + 0.3f - 1e-4f) << "a piece over the deck went through it";
        EXPECT_LT(lowest[1], debris->deckY - 1.f) << "a piece beside the track was held up";
        Snapshot s;
        for (const auto& p : debris->pieces()) s.debris.push_back(p.transform->position());
        for (const auto& f : confetti->flakes()) s.flakes.push_back(f.transform->localPosition());
        s.popPosition = popGo->transform()->position();
        s.popScale = popGo->transform()->localScale();
        s.pulseScale = pulseGo->transform()->localScale();
        return s;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 2e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 2e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 2e-3f) << what;
}

}  // namespace

TEST_P(ImpactMotionTest, EverythingIsWhereItIsAtOneHundredTwentyFramesASecond) {
    Snapshot got = Run(GetParam(), 1.0);
    // The reference run, on a cleared scene of the same runtime.
    std::vector<GameObject*> roots;
    for (const auto& go : scene().roots()) roots.push_back(go.get());
    for (GameObject* go : roots) Engine::DestroyImmediate(go);
    Snapshot want = Run(1.f / 120.f, 1.0);
    ASSERT_EQ(got.debris.size(), want.debris.size());
    for (size_t i = 0; i < got.debris.size(); ++i) ExpectNear(got.debris[i], want.debris[i], "debris");
    for (size_t i = 0; i < got.flakes.size(); ++i) ExpectNear(got.flakes[i], want.flakes[i], "confetti");
    ExpectNear(got.popPosition, want.popPosition, "pop position");
    ExpectNear(got.popScale, want.popScale, "pop scale");
    ExpectNear(got.pulseScale, want.pulseScale, "pulse");
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ImpactMotionTest, ::testing::Values(1.f / 20.f, 1.f / 30.f, 1.f / 60.f));

namespace {

class CutShowTest : public WyrmTest::SnakeFixture {
protected:
    int Count(const std::string& name) {
        int n = 0;
        for (const auto& go : scene().roots())
            if (go->name() == name) ++n;
        return n;
    }
    Debris* LastDebris() {
        Debris* last = nullptr;
        for (const auto& go : scene().roots())
            if (go->name() == "CutDebris")
                if (auto* d = go->GetComponent<Debris>()) last = d;
        return last;
    }
    std::vector<Engine::MeshRenderer*> BodyRenderers() {
        return pc->Spline->gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true);
    }
    void Cut(int pieceId) {
        GameObject* go = Make("Hit");
        go->AddComponent<SnakeBody>()->Id = pieceId;
        pc->CutSnakeBody(*go->GetComponent<SnakeBody>());
    }
};

}  // namespace

TEST_F(CutShowTest, ABodyCutThrowsOneBeadPerCutSegmentAndFlashes) {
    MakeSnake(12);
    GameManager::GameState = EnumGameState::Playing;
    Frames(2);
    Cut(8);
    Frames(1);
    EXPECT_EQ(pc->segmentCount(), 8);
    Debris* d = LastDebris();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pieces().size(), 4u + 12u);  // the four cut segments and the chips at the cut
    EXPECT_EQ(Count("Flash"), 1);
    for (auto* r : BodyRenderers()) EXPECT_TRUE(r->enabled());
    Seconds(2.0);
    EXPECT_EQ(Count("CutDebris"), 0) << "the pieces go after their lifetime";
    EXPECT_EQ(Count("Flash"), 0);
}

TEST_F(CutShowTest, ADeathBurstsTheSnakeAndHidesItUntilItLivesAgain) {
    MakeSnake(12);
    GameManager::GameState = EnumGameState::Playing;
    Frames(2);
    Cut(6);
    GameManager::GameState = EnumGameState::Fail;
    Frames(1);
    EXPECT_EQ(Count("CutDebris"), 2) << "the cut part, then the rest of the snake";
    ASSERT_FALSE(BodyRenderers().empty());
    for (auto* r : BodyRenderers()) EXPECT_FALSE(r->enabled());
    GameManager::GameState = EnumGameState::Playing;  // a revive
    Frames(1);
    for (auto* r : BodyRenderers()) EXPECT_TRUE(r->enabled());
}

namespace {
class TowerBreakTest : public WyrmTest::SnakeFixture {};
}  // namespace

TEST_F(TowerBreakTest, PiecesFlyOutOverTheSidesClearOfTheTrackAheadThenGo) {
    MakeSnake(12);
    RegisterLevelContent(rt());
    RegisterItemContent(rt());
    GameObject* tower = Engine::Instantiate(Engine::Resources::LoadTemplate(std::string(LevelManager::kItemPath) +
                                                                            "Tower"));
    Frames(1);
    auto* item = tower->GetComponent<TowerItem>();
    ASSERT_NE(item, nullptr);
    item->Broken();
    Engine::Transform* frags = item->fragmentRootGO->transform();
    ASSERT_GT(frags->childCount(), 10);
    const float speed = DataManager::PlayerCtrlData().SpeedV;
    float top = frags->GetChild(0)->position().y, foot = top;
    for (int i = 0; i < frags->childCount(); ++i) {
        const float y = frags->GetChild(i)->position().y;
        top = std::max(top, y);
        foot = std::min(foot, y);
    }
    int outward = 0, upper = 0;
    for (int i = 0; i < frags->childCount(); ++i) {
        GameObject* piece = frags->GetChild(i)->gameObject();
        const Vector3 v = piece->GetComponent<Engine::Rigidbody>()->velocity();
        EXPECT_GT(v.z, 0.f) << "piece " << i << " flies towards the chase camera";
        // Slower along the track than the snake: none lands among the next walls ahead of it.
        EXPECT_LT(v.z, 0.5f * speed) << "piece " << i << " flies on along the track ahead";
        if (piece->transform()->position().y > (top + foot) * 0.5f) {
            ++upper;
            outward += std::fabs(v.x) > 2.f * v.z;
        }
        // Packed together at the break, they meet nothing until clear of each other.
        EXPECT_FALSE(piece->GetComponent<Engine::Collider>()->enabled());
    }
    EXPECT_GT(upper, 0);
    EXPECT_EQ(outward, upper) << "the upper pieces fly out over the sides";
    Seconds(1.0);  // past the top of every flight
    for (int i = 0; i < frags->childCount(); ++i)
        EXPECT_TRUE(frags->GetChild(i)->gameObject()->GetComponent<Engine::Collider>()->enabled());
    Seconds(4.0);
    EXPECT_EQ(frags->childCount(), 0) << "the pieces sink away";
}

TEST_F(TowerBreakTest, APieceNearTheHeadHoldsStillAndMeetsNothing) {
    MakeSnake(12);
    RegisterLevelContent(rt());
    RegisterItemContent(rt());
    GameObject* tower = Engine::Instantiate(Engine::Resources::LoadTemplate(std::string(LevelManager::kItemPath) +
                                                                            "Tower"));
    Frames(1);
    auto* item = tower->GetComponent<TowerItem>();
    item->Broken();
    Seconds(1.0);
    Engine::Transform* piece = item->fragmentRootGO->transform()->GetChild(0);
    pc->transform()->SetPosition(piece->position());
    Frames(2);
    EXPECT_FALSE(piece->gameObject()->GetComponent<Engine::Collider>()->enabled());
    EXPECT_TRUE(piece->gameObject()->GetComponent<Engine::Rigidbody>()->isKinematic());
    pc->transform()->SetPosition(piece->position() + Vector3(0, 0, -10));
    Frames(2);
    EXPECT_TRUE(piece->gameObject()->GetComponent<Engine::Collider>()->enabled());
    EXPECT_FALSE(piece->gameObject()->GetComponent<Engine::Rigidbody>()->isKinematic());
}
