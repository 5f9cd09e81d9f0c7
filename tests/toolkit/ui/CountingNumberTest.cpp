#include <gtest/gtest.h>
#include "engine/ui/Ui.hpp"
#include "support/EngineFixture.hpp"
#include "toolkit/ui/CoinAnimation.hpp"
#include "toolkit/ui/CountingNumber.hpp"

using namespace Engine;
using namespace TarnTools;

TEST(CountingNumberDuration, ByDifference) {
    struct Case {
        int from, to;
        float seconds;
    } cases[] = {{10, 11, 0.1f}, {10, 15, 0.5f}, {10, 60, 0.5f}, {10, 70, 0.4f},
                 {10, 85, 0.5f}, {0, 225, 1.5f}, {0, 900, 1.5f}, {10, 5, 0.f}};
    for (auto c : cases)
        EXPECT_NEAR(CountingNumber::DurationFor(c.from, c.to), c.seconds, 1e-5f) << c.from << "->" << c.to;
}

TEST(CountingNumberEasing, AtHalfTime) {
    struct Case {
        ChangeType type;
        int value;
    } cases[] = {{ChangeType::Linear, 50}, {ChangeType::Easein, 25}, {ChangeType::Easeout, 70}};
    for (auto c : cases) EXPECT_EQ(CountingNumber::MakeChange(c.type, 0, 100, 1.f)->ChangeText(0.5f), c.value);
}

class CounterTest : public WyrmTest::EngineFixture {
protected:
    CountingNumber* Make() {
        GameObject* go = GameObject::Create("Counter");
        go->AddComponent<RectTransform>();
        text = go->AddComponent<Text>();
        return go->AddComponent<CountingNumber>();
    }
    Text* text = nullptr;
};

TEST_F(CounterTest, CountsUpStepByStepAndEndsOnTheTargetWithAPunch) {
    CountingNumber* c = Make();
    c->ChangeTo(10);
    EXPECT_EQ(text->text, "10");
    c->ChangeTo(15);
    std::vector<std::string> shown;
    for (int i = 0; i < 40 && c->isCounting(); ++i) {
        Frames(1);
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    }
    EXPECT_FALSE(c->isCounting());
    EXPECT_EQ(shown.back(), "15");
    EXPECT_EQ(shown.front(), "10");
    EXPECT_GE(c->punchCount(), 2);
}

TEST_F(CounterTest, LowerValueSettlesAtOnceWithoutPunch) {
    CountingNumber* c = Make();
    c->ChangeTo(50);
    c->ChangeTo(20);
    EXPECT_EQ(text->text, "20");
    EXPECT_FALSE(c->isCounting());
    Frames(3);
    EXPECT_EQ(c->punchCount(), 0);
}

TEST_F(CounterTest, HidesAfterKeepTimeOnceSettled) {
    CountingNumber* c = Make();
    c->KeepTime = 0.5f;
    c->ChangeTo(1);
    Seconds(0.4);
    EXPECT_TRUE(c->gameObject()->activeSelf());
    Seconds(0.3);
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

class CoinShowerTest : public WyrmTest::EngineFixture {
protected:
    CoinAnimation* Make() {
        rt().resources().RegisterTemplate("Test/Coin", [](GameObject& g) { g.AddComponent<RectTransform>(); });
        GameObject* go = GameObject::Create("Coins");
        auto* a = go->AddComponent<CoinAnimation>();
        a->AnimGO = GameObject::Create("AnimGO", go->transform());
        a->coin_template = {Resources::LoadTemplate("Test/Coin")};
        a->StartTarget = GameObject::Create("Start", go->transform())->transform();
        a->FinishedTarget = GameObject::Create("End", go->transform())->transform();
        a->FinishedTarget->SetPosition({0, 500, 0});
        return a;
    }
};

TEST_F(CoinShowerTest, ThirtyCoinsComeInHalvingBatchesAndTheEndActionRunsOnce) {
    CoinAnimation* a = Make();
    int played = 0, ended = 0;
    a->AddPlayEvent([&] { ++played; });
    Frames(1);
    a->PlayAnim(
        nullptr, nullptr, [&] { ++ended; }, 30);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(a->batches(), (std::vector<int>{16}));
    Seconds(3.0);
    EXPECT_EQ(a->batches(), (std::vector<int>{16, 8, 4, 2}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(a->AnimGO->activeSelf());
    EXPECT_EQ(a->idleCoins(), 30);
    // A second shower reuses the pool.
    a->PlayAnim(nullptr, nullptr, nullptr, 30);
    Seconds(3.0);
    EXPECT_EQ(a->coinsCreated(), 30);
}

TEST_F(CoinShowerTest, NoCoinsRaisesTheEventButNeverTheEndAction) {
    CoinAnimation* a = Make();
    int played = 0, ended = 0;
    a->AddPlayEvent([&] { ++played; });
    a->PlayAnim(
        nullptr, nullptr, [&] { ++ended; }, 0);
    Seconds(1.0);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(a->coinsCreated(), 0);
}
