#include "game/items/ItemFixture.hpp"
#include "game/items/ItemRecord.hpp"
#include "game/items/NumWallItem.hpp"

using namespace Engine;
using namespace Wyrmpath;
using WyrmTest::ItemFixture;

namespace {
class NumWallItemTest : public ItemFixture {
protected:
    NumWallItemTest() { MakeWorld(12); }
    std::vector<NumWallItem*> Walls(GameObject* item) { return item->GetComponentsInChildren<NumWallItem>(); }
    GameObject* Group(std::vector<int> nums, std::vector<EnumDoorNumType> ops) {
        GameObject* item = Item(nums.size() == 3 ? "Wall_Three" : "Wall_Two", {0, 0, 10});
        LevelItemCfg cfg;
        cfg.WallNumList = std::move(nums);
        cfg.WallCalTypeList = std::move(ops);
        ApplyItemRecord(*item, cfg);
        Frames(1);  // the item's Start gives its walls one group id
        return item;
    }
};
}  // namespace

TEST_F(NumWallItemTest, AGroupActsOnceThroughTheWallTheHeadPasses) {
    auto walls = Walls(Group({5, 2}, {EnumDoorNumType::Add, EnumDoorNumType::Mult}));
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0]->_randomId, walls[1]->_randomId);
    walls[0]->OnTriggerEnter(HeadCollider());
    EXPECT_EQ(pc->GetLength(), 17);
    EXPECT_EQ(pc->NumWallRandomId(), walls[0]->_randomId);
    EXPECT_EQ(Played(), std::vector<std::string>{"Door"});
    EXPECT_EQ(Vibrations(), 1);
    walls[1]->OnTriggerEnter(HeadCollider());  // the other wall of the group is inert
    walls[0]->OnTriggerEnter(HeadCollider());  // and the first does not act twice
    EXPECT_EQ(pc->GetLength(), 17);
    EXPECT_FALSE(walls[1]->_isTrigger);
    EXPECT_TRUE(Played().empty());
}

TEST_F(NumWallItemTest, AnActedWallStaysSpentAfterAnotherGroupWasPassed) {
    auto first = Walls(Group({3, 1}, {EnumDoorNumType::Add, EnumDoorNumType::Sub}));
    auto second = Walls(Group({2, 1}, {EnumDoorNumType::Mult, EnumDoorNumType::Sub}));
    ASSERT_NE(first[0]->_randomId, second[0]->_randomId);
    first[0]->OnTriggerEnter(HeadCollider());   // 15
    second[0]->OnTriggerEnter(HeadCollider());  // 30
    first[0]->OnTriggerEnter(HeadCollider());   // spent
    EXPECT_EQ(pc->GetLength(), 30);
    first[1]->OnTriggerEnter(HeadCollider());  // still waiting, and the memory moved on: it acts
    EXPECT_EQ(pc->GetLength(), 29);
}

TEST_F(NumWallItemTest, OnlyTheHeadCounts) {
    auto walls = Walls(Group({5, 2}, {EnumDoorNumType::Add, EnumDoorNumType::Mult}));
    GameObject* piece = Make("BodyPiece");
    auto* col = piece->AddComponent<SphereCollider>();
    walls[0]->OnTriggerEnter(*col);
    EXPECT_EQ(pc->GetLength(), 12);
    EXPECT_FALSE(walls[0]->_isTrigger);
    EXPECT_EQ(Vibrations(), 0);
}

TEST_F(NumWallItemTest, LabelsShowSignAndNumber) {
    struct Case {
        EnumDoorNumType op;
        int num;
        const char* text;
    };
    const Case cases[] = {{EnumDoorNumType::Sub, 3, "-3"},
                          {EnumDoorNumType::Add, -4, "+-4"},
                          {EnumDoorNumType::Mult, 2,
                           "\xC3\x97"
                           "2"},
                          {EnumDoorNumType::Div, 10,
                           "\xC3\xB7"
                           "10"},
                          {EnumDoorNumType::Add, 0, "+0"}};
    NumWallItem* wall = Walls(Item("Wall_Single"))[0];
    for (const Case& c : cases) {
        wall->DoorNumType = c.op;
        wall->Num = c.num;
        wall->UpdateText();
        EXPECT_EQ(wall->NumTextPro->text, c.text);
    }
    wall->DoorNumType = static_cast<EnumDoorNumType>(7);  // no such operation: the text stays
    wall->Num = 99;
    wall->UpdateText();
    EXPECT_EQ(wall->NumTextPro->text, "+0");
}

TEST_F(NumWallItemTest, RecordsSetWallsInOrderAndLeaveTheRestAsAuthored) {
    GameObject* item = Item("Wall_Three");
    auto walls = Walls(item);
    const EnumDoorNumType third = walls[2]->DoorNumType;
    const int thirdNum = walls[2]->Num;
    LevelItemCfg cfg;
    cfg.WallNumList = {7, 3};
    cfg.WallCalTypeList = {EnumDoorNumType::Mult};
    ApplyItemRecord(*item, cfg);
    EXPECT_EQ(walls[0]->Num, 7);
    EXPECT_EQ(walls[0]->DoorNumType, EnumDoorNumType::Mult);
    EXPECT_EQ(walls[1]->Num, 3);
    EXPECT_EQ(walls[1]->DoorNumType, EnumDoorNumType::Sub);  // the template's operation
    EXPECT_EQ(walls[2]->Num, thirdNum);
    EXPECT_EQ(walls[2]->DoorNumType, third);
}
