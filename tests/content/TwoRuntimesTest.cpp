// Two games side by side in one process: each runtime has its own managers, records, game state,
// pools, event bus, joystick and painted pictures, and one ending leaves the other playing.
#include <gtest/gtest.h>
#include <memory>
#include "content/MainScene.hpp"
#include "content/PopupArt.hpp"
#include "engine/core/Core.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/ui/SpriteFactory.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/EnumEvent.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/ResManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeJoystick.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIShowController.hpp"
#include "toolkit/EventUtil.hpp"
#include "toolkit/pool/GOPoolManager.hpp"
#include "toolkit/ui/CoinAnimation.hpp"

using namespace Wyrmpath;
using namespace Engine;

namespace {

struct Game {
    std::unique_ptr<Runtime> rt;
    GameConfigs configs;

    Game() {
        rt = std::make_unique<Runtime>();  // current from here
        rt->SetClock(std::make_unique<ManualClock>(int64_t(1798020000) * 1000000000LL), true);
        rt->SetTimeZone(TimeZone::Utc());
        rt->random().Seed(12345);
        Content::RegisterContent(*rt);
        configs = LoadGameConfigs(WYRM_DEFAULT_ASSETS_DIR);
        Content::BuildMainScene(configs);
    }
    void Frames(int n) { rt->StepFrames(n, 1.f / 60.f); }
    // Makes this game's runtime current for the statics read after it.
    Game& Use() {
        rt->MakeCurrent();
        return *this;
    }
};

// Every manager a Part reaches through its Instance slot, as components of the current runtime.
std::vector<Component*> Managers() {
    return {GameManager::Instance(),
            DataManager::Instance(),
            LevelManager::Instance(),
            UIManager::Instance(),
            AudioManager::Instance(),
            CameraManager::Instance(),
            ResManager::Instance(),
            AdsManager::Instance(),
            PlanManager::Instance(),
            UIShowController::Instance(),
            TarnTools::CoinAnimation::Instance(),
            PeloraAdsManager::Instance()};
}

void PlayUntilLoaded(Game& a, Game& b) {
    for (int i = 0; i < 600; ++i) {
        a.Frames(1);
        b.Frames(1);
        if (a.Use(), GameManager::GameState != EnumGameState::LoadedLevel) continue;
        if (b.Use(), GameManager::GameState == EnumGameState::LoadedLevel) return;
    }
}

TEST(TwoRuntimes, EachGameSeesOnlyItsOwnManagersRecordsStatePoolsBusAndPictures) {
    Log::SetEchoToStderr(false);
    LogCapture log;
    Game a;
    Game b;
    PlayUntilLoaded(a, b);

    a.Use();
    const std::vector<Component*> managersA = Managers();
    b.Use();
    const std::vector<Component*> managersB = Managers();
    ASSERT_EQ(managersA.size(), managersB.size());
    for (size_t i = 0; i < managersA.size(); ++i) {
        ASSERT_NE(managersA[i], nullptr) << "manager " << i;
        ASSERT_NE(managersB[i], nullptr) << "manager " << i;
        EXPECT_EQ(&managersA[i]->runtime(), a.rt.get()) << "manager " << i;
        EXPECT_EQ(&managersB[i]->runtime(), b.rt.get()) << "manager " << i;
    }

    // Records and their store.
    a.Use();
    DataManager::Instance()->UpdateGold(500);
    DataManager::Instance()->UpdateLevel(6);
    EXPECT_EQ(DataManager::PlayerData->Gold, 500);
    b.Use();
    EXPECT_EQ(DataManager::PlayerData->Gold, 0);
    EXPECT_EQ(DataManager::PlayerData->Level, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Wyrmpath_PlayerData"));

    // The game state and the snake.
    a.Use();
    GameManager::Instance()->ChangeGameProcedure(EnumGameState::Playing);
    SnakeJoystick::Shared().Set(1.f, 0.f);
    b.Use();
    EXPECT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    EXPECT_EQ(SnakeJoystick::Shared().Horizontal(), 0.f);
    PlayerController* snakeB = LevelManager::Instance()->PlayerController.get();
    ASSERT_NE(snakeB, nullptr);
    const Vector3 restingB = snakeB->transform()->position();
    a.Frames(30);
    b.Frames(30);
    b.Use();
    EXPECT_EQ(snakeB->transform()->position(), restingB) << "B's snake waits for its own first touch";
    a.Use();
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_GT(LevelManager::Instance()->PlayerController->transform()->position().x, 0.f);

    // Pools: warmed in each runtime, each handing out its own objects.
    a.Use();
    TarnTools::BaseObjectPool* fogA = TarnTools::GOPoolManager::Find("EF_CutFog");
    GameObject* puffA = TarnTools::GOPoolManager::GetGO("EF_CutFog", 2.f);
    b.Use();
    TarnTools::BaseObjectPool* fogB = TarnTools::GOPoolManager::Find("EF_CutFog");
    ASSERT_NE(fogA, nullptr);
    ASSERT_NE(fogB, nullptr);
    EXPECT_NE(fogA, fogB);
    ASSERT_NE(puffA, nullptr);
    EXPECT_EQ(puffA->scene(), &a.rt->scene());

    // The event bus.
    int heardInA = 0;
    a.Use();
    Subscription sub = TarnTools::EventUtil::Subscribe(EnumEvent::InitLevelScene, [&](const std::any&) { ++heardInA; });
    b.Use();
    TarnTools::EventUtil::SendMessage(EnumEvent::InitLevelScene);
    EXPECT_EQ(heardInA, 0);
    a.Use();
    TarnTools::EventUtil::SendMessage(EnumEvent::InitLevelScene);
    EXPECT_EQ(heardInA, 1);

    // Painted pictures: one per runtime, made again by the other.
    a.Use();
    auto coinA = Content::PopupArt::Coin();
    auto circleA = SpriteFactory::Circle(40);
    EXPECT_EQ(Content::PopupArt::Coin(), coinA);
    EXPECT_EQ(SpriteFactory::Circle(40), circleA);
    b.Use();
    EXPECT_NE(Content::PopupArt::Coin(), coinA);
    EXPECT_NE(SpriteFactory::Circle(40), circleA);

    // B ends; A plays on with its own managers, pools and pictures.
    b.rt.reset();
    a.Use();
    a.Frames(60);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_EQ(Managers(), managersA);
    EXPECT_EQ(TarnTools::GOPoolManager::Find("EF_CutFog"), fogA);
    EXPECT_EQ(Content::PopupArt::Coin(), coinA);
}

}  // namespace
