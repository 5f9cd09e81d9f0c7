#include <gtest/gtest.h>
#include "content/MainScene.hpp"
#include "content/SkinContent.hpp"
#include "game/ui/ResultPanel.hpp"
#include "game/ui/ShopPanel.hpp"
#include "game/ui/UIManager.hpp"
#include "support/GameFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
// Skins with real content: quality 0 {2, 1}, quality 1 {3, 8}, quality 2 {4}.
std::shared_ptr<SkinCfgData> ContentSkins() {
    auto s = std::make_shared<SkinCfgData>();
    for (auto [id, q] : {std::pair{2, 0}, {1, 0}, {3, 1}, {8, 1}, {4, 2}}) {
        SkinCfg c;
        c.ID = id;
        c.Quality = q;
        c.HeadPfb = Content::SkinHeadPath(id);
        c.TrailPfb = Content::SkinTailPath(id);
        c.BodyMesh = Content::SkinBodyMeshPath(id);
        c.BodyMat = Content::SkinBodyMatPath(id);
        c.SpriteItem = Content::SkinIconPath(id);
        s->SkinCfgs.push_back(c);
    }
    return s;
}
}  // namespace

class ShopTest : public WyrmTest::GameFixture {
protected:
    void SetUp() override {
        Content::RegisterContent(rt());
        dm = MakeDataManager(ContentSkins());
        DataManager::InitPlayerData();
        GameObject* ui = Content::SpawnWired("Canvas", [](GameObject& go) {
            go.AddComponent<RectTransform>();
            go.AddComponent<Canvas>();
            Instantiate(Resources::LoadTemplate(ShopPanel::ResourcePath), go.transform())->SetName("ShopPanel");
            Instantiate(Resources::LoadTemplate(ResultPanel::ResourcePath), go.transform())->SetName("ResultPanel");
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
    EXPECT_EQ(DataManager::PlayerData.Gold, 0);
    EXPECT_EQ(DataManager::PlayerData.SkinId, 1);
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
    EXPECT_EQ(DataManager::PlayerData.Gold, 399);
    EXPECT_EQ(DataManager::PlayerData.SkinList.size(), 1u);
}

TEST_F(ShopTest, NoUnownedSkinLeftChargesNothing) {
    shop->BtnEvent_ShowPanel(2);
    dm->UpdateGold(1000);
    shop->BtnEvent_BuySkinByMoney();
    EXPECT_EQ(DataManager::PlayerData.Gold, 500);
    shop->BtnEvent_BuySkinByMoney();
    EXPECT_EQ(DataManager::PlayerData.Gold, 500);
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

TEST_F(ShopTest, BackToMainKeepsTheLevel) {
    GameManager::GameState = EnumGameState::Fail;
    auto* result = manager->OpenUI<ResultPanel>();
    EXPECT_FALSE(result->WinPanelGO->activeSelf());
    EXPECT_TRUE(result->FailPanelGO->activeSelf());
    result->BtnEvent_BackMain();
    EXPECT_EQ(DataManager::PlayerData.Level, 0);
    EXPECT_FALSE(result->IsOpened());
}

TEST_F(ShopTest, WinWithoutASnakePaysNothingButAdvances) {
    GameManager::GameState = EnumGameState::Win;
    auto* result = manager->OpenUI<ResultPanel>();
    EXPECT_EQ(result->NormalMoneyText->text, "0");
    EXPECT_EQ(result->AdsMoneyText->text, "0");
    result->BtnEvent_NextLevel();
    result->BtnEvent_NextLevel();
    Seconds(1.2);
    EXPECT_EQ(DataManager::PlayerData.Gold, 0);
    EXPECT_EQ(DataManager::PlayerData.Level, 1);
}
