#include <gtest/gtest.h>
#include "engine/ui/UiFixture.hpp"
#include "engine/core/Automation.hpp"

using namespace Engine;

namespace {

// A small panel tree as the game's layouts build it.
class UiAutomationTest : public WyrmTest::UiFixture {
protected:
    UiAutomationTest() {
        UiAutomation::Register(rt());
        automation = rt().GetSystem<Automation>();

        main = UiBuilder::CreateRect("MainPanel", canvas());
        main->Stretch();
        shop = UiBuilder::CreateButton("BtnEvent_OpenShopPanel", main, nullptr, Color::White(), "Shop");
        shop->rectTransform()->SetAnchoredPosition({0, -500});
        shop->onClick.AddListener([this] { ++shopClicks; });
        Image* progress = UiBuilder::CreateImage("LevelProgressImg", main);
        progress->type = Image::Type::Filled;
        progress->fillMethod = Image::FillMethod::Horizontal;
        progress->fillAmount = 0.4f;
        progress->rectTransform()->SetAnchoredPosition({0, 500});
        audio = UiBuilder::CreateToggle("AudioToggle", main);
        audio->rectTransform()->SetAnchoredPosition({-300, 0});
        audio->onValueChanged.AddListener([this](bool on) { audioEvents.push_back(on); });
        level = UiBuilder::CreateInputField("LevelInput", main, "Level");
        level->rectTransform()->SetAnchoredPosition({200, 0});
        level->onEndEdit.AddListener([this](const std::string& s) { ended = s; });

        hidden = UiBuilder::CreateRect("ResultPanel", canvas());
        hidden->Stretch();
        Button* next = UiBuilder::CreateButton("BtnEvent_NextLevel", hidden, nullptr, Color::White(), "Next");
        next->onClick.AddListener([this] { ++nextClicks; });
        hidden->gameObject()->SetActive(false);
    }

    void Run(const char* script) {
        automation->LoadScript(Json::parse(script));
        Seconds(1.0);
    }

    Automation* automation;
    RectTransform* main;
    RectTransform* hidden;
    Button* shop;
    Toggle* audio;
    InputField* level;
    int shopClicks = 0, nextClicks = 0;
    std::vector<bool> audioEvents;
    std::string ended;
};

TEST_F(UiAutomationTest, ClickStepPressesTheNamedButtonByFullOrLastPart) {
    Run(R"([{"at": 0.1, "click": "Canvas/MainPanel/BtnEvent_OpenShopPanel"},
            {"at": 0.2, "click": "BtnEvent_OpenShopPanel"}])");
    EXPECT_EQ(shopClicks, 2);
    EXPECT_FALSE(log_.HasErrors());
}

TEST_F(UiAutomationTest, ClickStepGoesThroughTheEventSystem) {
    shop->interactable = false;
    Run(R"([{"at": 0.1, "click": "BtnEvent_OpenShopPanel"}])");
    EXPECT_EQ(shopClicks, 0);

    shop->interactable = true;
    Image* cover = Box("Cover", canvas(), {0, 0}, {1080, 1920});
    Run(R"([{"at": 0.1, "click": "BtnEvent_OpenShopPanel"}])");
    EXPECT_EQ(shopClicks, 0);
    EXPECT_TRUE(log_.Contains("landed on 'Canvas/Cover'"));
    cover->gameObject()->SetActive(false);
}

TEST_F(UiAutomationTest, StepsOnHiddenOrMissingObjectsFailWithTheirPath) {
    Run(R"([{"at": 0.1, "click": "BtnEvent_NextLevel"}, {"at": 0.2, "type": "Nowhere", "text": "1"}])");
    EXPECT_EQ(nextClicks, 0);
    EXPECT_TRUE(log_.Contains("no active UI object 'BtnEvent_NextLevel'"));
    EXPECT_TRUE(log_.Contains("no active UI object 'Nowhere'"));

    hidden->gameObject()->SetActive(true);
    Run(R"([{"at": 0.1, "click": "ResultPanel/BtnEvent_NextLevel"}])");
    EXPECT_EQ(nextClicks, 1);
}

TEST_F(UiAutomationTest, ToggleAndTypeStepsFireTheControlsEvents) {
    Run(R"([{"at": 0.1, "toggle": "AudioToggle", "value": true},
            {"at": 0.2, "toggle": "AudioToggle", "value": false},
            {"at": 0.3, "type": "LevelInput", "text": "7"}])");
    EXPECT_EQ(audioEvents, (std::vector<bool>{false}));
    EXPECT_EQ(level->text(), "7");
    EXPECT_EQ(ended, "7");
    EXPECT_FALSE(level->isFocused());
}

TEST_F(UiAutomationTest, DragStepSteersTheJoystickInCanvasUnits) {
    main->gameObject()->SetActive(false);
    auto* stick = FloatingJoystick::Create(canvas(), "Joystick", 300.f);
    Run(R"([{"at": 0.1, "drag": "Joystick", "from": [0, 0], "to": [75, -75], "seconds": 0.1, "hold": true}])");
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-3f);
    Run(R"([{"at": 0.1, "release": true}])");
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

TEST_F(UiAutomationTest, DumpListsOpenPanelsAndWhatEachElementShows) {
    audio->SetIsOn(false);
    level->SetText("12");
    shop->interactable = false;
    Json dump = automation->Dump();
    EXPECT_EQ(dump["panels"], Json::parse(R"(["Canvas/MainPanel"])"));
    const Json& ui = dump["ui"];
    EXPECT_EQ(ui["Canvas/MainPanel/BtnEvent_OpenShopPanel"]["interactable"], false);
    EXPECT_EQ(ui["Canvas/MainPanel/BtnEvent_OpenShopPanel/Text"]["text"], "Shop");
    EXPECT_NEAR(ui["Canvas/MainPanel/LevelProgressImg"]["fill"].get<float>(), 0.4f, 1e-6f);
    EXPECT_EQ(ui["Canvas/MainPanel/AudioToggle"]["isOn"], false);
    EXPECT_EQ(ui["Canvas/MainPanel/AudioToggle/Checkmark"]["sprite"], "IconCheck");
    EXPECT_EQ(ui["Canvas/MainPanel/LevelInput"]["input"], "12");
    EXPECT_FALSE(ui.contains("Canvas/ResultPanel/BtnEvent_NextLevel"));

    hidden->gameObject()->SetActive(true);
    dump = automation->Dump();
    EXPECT_EQ(dump["panels"], Json::parse(R"(["Canvas/MainPanel", "Canvas/ResultPanel"])"));
    EXPECT_EQ(dump["ui"]["Canvas/ResultPanel/BtnEvent_NextLevel"]["interactable"], true);
}

TEST_F(UiAutomationTest, DuplicatePathsAreNumbered) {
    UiBuilder::CreateText("Label", main, "a");
    UiBuilder::CreateText("Label", main, "b");
    Json ui = UiAutomation::UiSection(rt());
    EXPECT_EQ(ui["Canvas/MainPanel/Label"]["text"], "a");
    EXPECT_EQ(ui["Canvas/MainPanel/Label[1]"]["text"], "b");
}

}  // namespace
