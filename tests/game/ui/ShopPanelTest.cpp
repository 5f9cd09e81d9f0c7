#include <gtest/gtest.h>
#include "content/MainScene.hpp"
#include "game/ui/ResultPanel.hpp"
#include "game/ui/ShopPanel.hpp"
#include "game/ui/TopPanel.hpp"
#include "game/ui/UIManager.hpp"
#include "support/GameFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;


class ShopTest : public WyrmTest::GameFixture {
protected:
    void SetUp() override {
        Content::RegisterContent(rt());
        dm = MakeDataManager(WyrmTest::ContentSkins());
        DataManager::InitPlayerData();
        GameObject* ui = Content::SpawnWired("Canvas", [](GameObject& go) {
            go.AddComponent<RectTransform>();
            go.AddComponent<Canvas>();
            Instantiate(Resources::LoadTemplate(ShopPanel::ResourcePath), go.transform())->SetName("ShopPanel");
            Instantiate(Resources::LoadTemplate(ResultPanel::ResourcePath), go.transform())->SetName("ResultPanel");
            Instantiate(Resources::LoadTemplate(TopPanel::ResourcePath), go.transform())->SetName("TopPanel");
            go.AddComponent<UIManager>();
        });
        manager = ui->GetComponent<UIManager>();
        shop = manager->OpenUI<ShopPanel>();
        Frames(1);
    }
    Button* Btn(const std::string& path) { return shop->transform()->Find(path)->GetComponent<Button>(); }
    DataManager* dm = nullptr;
    UIManager* manager = nullptr;
    ShopPanel* shop = nullptr;
};

TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNothingAndWearsTheSkin) {
    dm->UpdateGold(300);
    shop->BtnEvent_BuySkinByMoney();
    EXPECT_EQ(DataManager::PlayerData->Gold, 0);
    EXPECT_EQ(DataManager::PlayerData->SkinId, 1);
    EXPECT_TRUE(DataManager::IsUnlockSkinById(1));
    for (SkinShopUIItem* tile : shop->Tiles(0)) {
        if (tile->skinCfg()->ID != 1) continue;
        EXPECT_TRUE(tile->SelectedBg->activeSelf());
        EXPECT_EQ(tile->Icon->rectTransform()->sizeDelta(), Vector2(170.f, 170.f));
        EXPECT_TRUE(tile->CurBtn->interactable);
    }
}

TEST_F(ShopTest, OneCoinShortShowsTheHintAndDrawsNothing) {
    shop->BtnEvent_ShowPanel(1);
    dm->UpdateGold(399);
    shop->BtnEvent_BuySkinByMoney();
    EXPECT_EQ(DataManager::PlayerData->Gold, 399);
    EXPECT_EQ(DataManager::PlayerData->SkinList.size(), 1u);
}

TEST_F(ShopTest, NoUnownedSkinLeftChargesNothing) {
    shop->BtnEvent_ShowPanel(2);
    dm->UpdateGold(1000);
    shop->BtnEvent_BuySkinByMoney();
    EXPECT_EQ(DataManager::PlayerData->Gold, 500);
    shop->BtnEvent_BuySkinByMoney();
    EXPECT_EQ(DataManager::PlayerData->Gold, 500);
}

TEST_F(ShopTest, LockedTileCannotBeSelected) {
    for (SkinShopUIItem* tile : shop->Tiles(0))
        EXPECT_EQ(tile->CurBtn->interactable, tile->skinCfg()->ID == 2) << tile->skinCfg()->ID;
}

TEST_F(ShopTest, ReopensOnTheLastTabWithItsPrice) {
    shop->BtnEvent_ShowPanel(2);
    manager->CloseUI<ShopPanel>();
    manager->OpenUI<ShopPanel>();
    EXPECT_EQ(shop->openPanelIndex(), 2);
    EXPECT_EQ(shop->PriceText->text, "500");
}

TEST_F(ShopTest, TheSelectionFrameFollowsTheSkinWornSinceTheLastOpening) {
    // A prize won elsewhere is worn at once; a skin already owned can be put on elsewhere too.
    const struct {
        const char* how;
        void (*change)(DataManager&);
        int worn;
    } cases[] = {
        {"won", [](DataManager& d) { d.UnLockBodySkin(1); }, 1},
        {"selected", [](DataManager& d) { d.SelectedBodySkin(2); }, 2},
        {"won on another tab", [](DataManager& d) { d.UnLockBodySkin(3); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        manager->CloseUI<ShopPanel>();
        c.change(*dm);
        ASSERT_EQ(DataManager::PlayerData->SkinId, c.worn);
        manager->OpenUI<ShopPanel>();
        for (int tab : {0, 1}) {
            shop->BtnEvent_ShowPanel(tab);
            for (SkinShopUIItem* tile : shop->Tiles(tab))
                EXPECT_EQ(tile->SelectedBg->activeSelf(), tile->skinCfg()->ID == c.worn) << "tile " << tile->skinCfg()->ID;
        }
        shop->BtnEvent_ShowPanel(0);
    }
}

TEST_F(ShopTest, TheSettingsButtonHidesWhileTheShopIsOpen) {
    GameObject* settings = manager->GetUI<TopPanel>()->SettingBtnGO.get();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->activeSelf());
    shop->BtnEvent_Close();
    EXPECT_TRUE(settings->activeSelf());
    manager->OpenUI<ShopPanel>();
    EXPECT_FALSE(settings->activeSelf());
}

TEST_F(ShopTest, WinWithoutASnakePaysNothingButAdvances) {
    GameManager::GameState = EnumGameState::Win;
    auto* result = manager->OpenUI<ResultPanel>();
    EXPECT_EQ(result->NormalMoneyText->text, "0");
    EXPECT_EQ(result->AdsMoneyText->text, "0");
    result->BtnEvent_NextLevel();
    result->BtnEvent_NextLevel();
    Seconds(1.2);
    EXPECT_EQ(DataManager::PlayerData->Gold, 0);
    EXPECT_EQ(DataManager::PlayerData->Level, 1);
}
