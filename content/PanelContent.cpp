#include "content/UiKit.hpp"
#include "content/PanelContent.hpp"
#include "content/HudContent.hpp"
#include <string>
#include "content/MainScene.hpp"
#include "content/ShopUiContent.hpp"
#include "game/ui/ResultPanel.hpp"
#include "game/ui/ShopPanel.hpp"
#include "engine/ui/FillsScreen.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/AppNetwork.hpp"
#include "game/ui/AboutCo.hpp"
#include "game/ui/DebugPanel.hpp"
#include "game/ui/GamePanel.hpp"
#include "game/ui/LanguageText.hpp"
#include "game/ui/LoadingCover.hpp"
#include "game/ui/MainPanel.hpp"
#include "game/ui/SettingPanel.hpp"
#include "game/ui/TopPanel.hpp"
#include "game/ui/TouchCo.hpp"
#include "game/ui/UIButton.hpp"
#include "game/ui/UIManager.hpp"
#include "game/data/DataManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;
using Kind = SpriteFactory::IconKind;

namespace {
using namespace UiKit;

// Draws the ladder node of the level about to be played apart from the passed and later ones:
// the panel gives it the not-passed picture like the later nodes, so the mark is a tint, a larger
// node and a light number on top of that picture.
class LadderCurrentMark : public Component {
public:
    Ref<MainPanel> panel;
    void LateUpdate() override {
        MainPanel* mainPanel = panel.get();
        if (!mainPanel) return;
        const int level = DataManager::PlayerData->Level;
        const int current = level % 5;
        for (size_t i = 0; i < mainPanel->LevelNodeImages.size(); ++i) {
            Image* node = mainPanel->LevelNodeImages[i].get();
            if (!node) continue;
            const bool isCurrent = static_cast<int>(i) == current;
            const bool passed = static_cast<int>(i) < current;
            node->color = isCurrent ? Ui::kPrimary : Ui::kWhite;
            node->transform()->SetLocalScale(Vector3(isCurrent ? 1.18f : 1.f));
            if (auto* label = node->GetComponentInChildren<Text>(true))
                label->color = isCurrent || passed ? Ui::kWhite : Ui::kInk;
        }
    }
};

GameObject* Stretched(Transform* parent, const std::string& name) {
    RectTransform* r = UiBuilder::CreateRect(name, parent);
    r->Stretch();
    return r->gameObject();
}

// ---- panels ----

void BuildMainPanel(GameObject& root) {
    Rect(root)->Stretch();
    auto* panel = root.AddComponent<MainPanel>();
    Transform* t = root.transform();

    // Level ladder: the group of five, the bar filling toward the level about to be played.
    RectTransform* ladder = UiBuilder::CreateRect("LevelLadder", t);
    ladder->Place({0.5f, 1.f}, {0.f, -230.f}, {900.f, 200.f});
    Image* track = UiBuilder::CreateImage("LadderTrack", ladder, Rounded(16.f), Ui::kTrack);
    track->raycastTarget = false;
    Place(track, {0.5f, 0.5f}, {0.f, 0.f}, {736.f, 36.f});
    Image* fill = UiBuilder::CreateImage("LevelProgressImg", ladder, nullptr, Ui::kGreen);
    fill->raycastTarget = false;
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    Place(fill, {0.5f, 0.5f}, {0.f, 0.f}, {720.f, 20.f});
    panel->LevelProgressImg = fill;
    panel->PassLevelSprite = SpriteFactory::RoundedRect(136, 136, 68.f, 8.f, Ui::kGreenEdge, Ui::kGreen);
    panel->NoPassLevelSprite = SpriteFactory::RoundedRect(136, 136, 68.f, 8.f, Ui::kTrack, Ui::kWhite);
    for (int i = 0; i < 5; ++i) {
        Image* node = UiBuilder::CreateImage("LevelNode" + std::to_string(i + 1), ladder, panel->NoPassLevelSprite);
        node->type = Image::Type::Simple;
        node->raycastTarget = false;
        Place(node, {0.5f, 0.5f}, {-360.f + 180.f * i, 0.f}, {136.f, 136.f});
        Text* n = UiBuilder::CreateText("Text", node->transform(), std::to_string(i + 1), 60.f, Ui::kInk);
        n->rectTransform()->Stretch();
        panel->LevelNodeImages.push_back(node);
    }
    ladder->gameObject()->AddComponent<LadderCurrentMark>()->panel = Ref<MainPanel>(panel);

    // Start hint above the snake's track.
    RectTransform* hint = UiBuilder::CreateRect("StartHint", t);
    hint->Place({0.5f, 1.f}, {0.f, -1040.f}, {900.f, 160.f});
    Text* hintText = Label(hint, "HintText", "Drag to start", "滑动屏幕开始", 64.f, Ui::kWhite);
    hintText->rectTransform()->Stretch(0.f, 50.f, 0.f, 0.f);
    Outline(hintText, Ui::kInk, 4.f);
    Text* subText = Label(hint, "HintSub", "Steer left and right", "左右拖动控制方向", 46.f, Ui::kWhite);
    subText->rectTransform()->Place({0.5f, 0.f}, {0.f, 0.f}, {900.f, 64.f});
    Outline(subText, Ui::kInk, 3.f);
    Image* left = Icon(hint, "ArrowLeft", Kind::Arrow, 90.f, Ui::kPrimary);
    // The arrows sit inside the side entries' columns, clear of the Daily button.
    Place(left, {0.5f, 0.5f}, {-275.f, 25.f}, {90.f, 90.f});
    left->transform()->SetLocalEulerAngles({0.f, 0.f, 180.f});
    Image* right = Icon(hint, "ArrowRight", Kind::Arrow, 90.f, Ui::kPrimary);
    Place(right, {0.5f, 0.5f}, {275.f, 25.f}, {90.f, 90.f});

    // The extra-segment offer, at the right edge under the entries so the snake stays in view.
    Button* add = ChunkyButton(t, "BtnEvent_AdsAddNode", Ui::kGreen, Ui::kGreenEdge, {1.f, 0.5f}, {-40.f, -370.f},
                               {180.f, 270.f}, Call(panel, &MainPanel::BtnEvent_AdsAddNode));
    Image* videoBadge = UiBuilder::CreateImage("VideoBadge", add->transform(), SpriteFactory::Circle(128), Ui::kWhite);
    videoBadge->raycastTarget = false;
    Place(videoBadge, {0.5f, 1.f}, {0.f, -16.f}, {84.f, 84.f});
    Image* play = Icon(videoBadge->transform(), "PlayIcon", Kind::Play, 48.f, Ui::kGreen);
    Place(play, {0.5f, 0.5f}, {4.f, 0.f}, {48.f, 48.f});
    Text* plus = UiBuilder::CreateText("Plus", add->transform(), "+", 56.f, Ui::kWhite, TextAnchor::MiddleRight);
    plus->wrap = false;
    Place(plus, {0.5f, 0.5f}, {-36.f, -5.f}, {54.f, 64.f});
    Outline(plus, Ui::kGreenEdge, 3.f);
    Text* num = UiBuilder::CreateText("AddNodeText", add->transform(), std::to_string(MainPanel::kAddNodeOffer), 56.f,
                                      Ui::kWhite, TextAnchor::MiddleLeft);
    num->wrap = false;
    Place(num, {0.5f, 0.5f}, {46.f, -5.f}, {110.f, 64.f});
    Outline(num, Ui::kGreenEdge, 3.f);
    panel->AddNodeText = num;
    Text* addLabel = Label(add->transform(), "Label", "Longer", "加长", 40.f, Ui::kWhite);
    Place(addLabel, {0.5f, 0.f}, {0.f, 28.f}, {170.f, 52.f});

    // Side entries.
    struct Side {
        const char* name;
        Kind icon;
        Color face, edge;
        Vector2 anchor, pos;
        const char* en;
        const char* zh;
        void (MainPanel::*handler)();
    };
    const Side sides[] = {
        {"BtnEvent_OpenShopPanel",
         Kind::Snake,
         Ui::kPink,
         Color::Hex(0xB82A62),
         {0.f, 0.5f},
         {40.f, 160.f},
         "Skins",
         "皮肤",
         &MainPanel::BtnEvent_OpenShopPanel},
        {"BtnEvent_Sign",
         Kind::Calendar,
         Ui::kBlue,
         Ui::kBlueEdge,
         {0.f, 0.5f},
         {40.f, -80.f},
         "Daily",
         "签到",
         &MainPanel::BtnEvent_Sign},
        {"BtnEvent_Roulette",
         Kind::Wheel,
         Ui::kPurple,
         Color::Hex(0x5A3FD6),
         {1.f, 0.5f},
         {-40.f, 160.f},
         "Spin",
         "转盘",
         &MainPanel::BtnEvent_Roulette},
    };
    for (const Side& s : sides) {
        Button* b = ChunkyButton(t, s.name, s.face, s.edge, s.anchor, s.pos, {180.f, 200.f}, Call(panel, s.handler));
        Image* icon = Icon(b->transform(), "Icon", s.icon, 96.f, Ui::kWhite);
        Place(icon, {0.5f, 0.5f}, {0.f, 28.f}, {96.f, 96.f});
        Text* l = Label(b->transform(), "Label", s.en, s.zh, 42.f, Ui::kWhite);
        Place(l, {0.5f, 0.f}, {0.f, 26.f}, {170.f, 56.f});
    }

    // The hidden tap area of the about box.
    Image* touch = UiBuilder::CreateImage("TouchCo", t, nullptr, Color::White());
    Place(touch, {0.f, 0.f}, {0.f, 170.f}, {180.f, 180.f});
    touch->gameObject()->AddComponent<Button>()->targetGraphic = touch;
    auto* tc = touch->gameObject()->AddComponent<TouchCo>();
    tc->_aboutTemplate = Resources::LoadTemplate(kAboutBoxPath);
}

void BuildTopPanel(GameObject& root) {
    Rect(root)->Stretch();
    auto* panel = root.AddComponent<TopPanel>();
    Transform* t = root.transform();

    Image* pill = UiBuilder::CreateImage("CoinPill", t, Rounded(48.f), Color(0.17f, 0.14f, 0.31f, 0.55f));
    pill->raycastTarget = false;
    Place(pill, {0.f, 1.f}, {36.f, -44.f}, {360.f, 110.f});
    Image* coin = CoinIcon(pill->transform(), "CoinIcon", 92.f);
    Place(coin, {0.f, 0.5f}, {10.f, 0.f}, {92.f, 92.f});
    Text* money = UiBuilder::CreateText("MoneyText", pill->transform(), "0", 58.f, Ui::kWhite, TextAnchor::MiddleLeft);
    money->rectTransform()->Stretch(118.f, 0.f, 20.f, 0.f);
    money->resizeTextForBestFit = true;
    money->resizeTextMinSize = 30.f;
    money->resizeTextMaxSize = 58.f;
    panel->MoneyText = money;

    Button* gear = MakeButton(t, "SettingBtnGO", SpriteFactory::Circle(128), Ui::kWhite,
                              Call(panel, &TopPanel::BtnEvent_OpenSetting));
    Place(gear, {1.f, 1.f}, {-36.f, -36.f}, {126.f, 126.f});
    Image* gearIcon = Icon(gear->transform(), "Icon", Kind::Gear, 84.f, Ui::kInk);
    Place(gearIcon, {0.5f, 0.5f}, {0.f, 0.f}, {84.f, 84.f});
    panel->SettingBtnGO = gear->gameObject();
}

void BuildGamePanel(GameObject& root) {
    Rect(root)->Stretch();
    auto* panel = root.AddComponent<GamePanel>();
    Transform* t = root.transform();

    // First child, so everything else on the panel sits above the steering area.
    FloatingJoystick* stick = FloatingJoystick::Create(t, "Joystick", 300.f);
    panel->Joystick = stick;
    DressStick(*stick);

    // The in-play group: level progress and the length read-out, shown only while playing (the
    // main panel's ladder tells the level before that).
    RectTransform* playingRect = UiBuilder::CreateRect("GamePlayingGO", t);
    playingRect->Stretch();
    GameObject* playing = playingRect->gameObject();
    t = playingRect;
    // The panel's own read-outs, which the game sets; the look below draws them.
    HudPieces rule = BuildHudPieces(t);
    for (Graphic* g : playing->GetComponentsInChildren<Graphic>(true)) g->color.a = 0.f;
    for (Text* x : playing->GetComponentsInChildren<Text>(true)) x->effect = Text::Effect::None;
    panel->LevelText = rule.levelText;
    panel->LevelProgresImg = rule.progress;
    panel->NumText = rule.lengthText;
    panel->GamePlayingGO = playing;

    RectTransform* look = UiBuilder::CreateRect("PlayHud", root.transform());
    look->Stretch();
    RectTransform* strip = UiBuilder::CreateRect("Strip", look);
    strip->Stretch();
    strip->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.f;
    auto* hud = look->gameObject()->AddComponent<PlayHud>();
    hud->Playing = playing;
    hud->levelSource = rule.levelText;
    hud->progressSource = rule.progress;
    hud->strip = strip;
    hud->shown = BuildHudPieces(strip);
    strip->gameObject()->SetActive(false);
}

void BuildSettingPanel(GameObject& root) {
    Rect(root)->Stretch();
    auto* panel = root.AddComponent<SettingPanel>();
    Transform* t = root.transform();

    Image* dim = UiBuilder::CreateImage("Dim", t, nullptr, Color(0.1f, 0.07f, 0.2f, 0.62f));
    dim->gameObject()->AddComponent<FillsScreen>();

    Image* shadow = UiBuilder::CreateImage("Shadow", t, SpriteFactory::SoftShadow(160, 160, 56.f, 28.f),
                                           Color(1, 1, 1, 0.35f));
    shadow->raycastTarget = false;
    Place(shadow, {0.5f, 0.5f}, {0.f, 24.f}, {920.f, 980.f});
    Image* card = UiBuilder::CreateImage("Card", t, Rounded(56.f), Ui::kWhite);
    Place(card, {0.5f, 0.5f}, {0.f, 40.f}, {860.f, 920.f});
    Transform* c = card->transform();

    Image* header = UiBuilder::CreateImage("Header", c, Rounded(56.f), Ui::kPurple);
    header->raycastTarget = false;
    Place(header, {0.5f, 1.f}, {0.f, 0.f}, {860.f, 170.f});
    // Square lower corners where the header meets the card.
    Image* headerBase = UiBuilder::CreateImage("HeaderBase", header->transform(), nullptr, Ui::kPurple);
    headerBase->raycastTarget = false;
    Place(headerBase, {0.5f, 0.f}, {0.f, 0.f}, {860.f, 60.f});
    Text* title = Label(header->transform(), "Title", "Settings", "设置", 76.f, Ui::kWhite);
    title->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);

    struct Row {
        const char* name;
        const char* en;
        const char* zh;
        float y;
        Ref<Toggle> SettingPanel::*field;
        void (SettingPanel::*handler)();
    };
    const Row rows[] = {
        {"AudioToggle", "Sound", "音效", 170.f, &SettingPanel::AudioToggle, &SettingPanel::ToggleEvent_Audio},
        {"VibrationToggle", "Vibration", "震动", -40.f, &SettingPanel::VibrationToggle,
         &SettingPanel::ToggleEvent_Vibration},
    };
    for (const Row& r : rows) {
        Image* row = UiBuilder::CreateImage(std::string(r.name) + "Row", c, Rounded(36.f), Ui::kLilac);
        row->raycastTarget = false;
        Place(row, {0.5f, 0.5f}, {0.f, r.y}, {740.f, 170.f});
        Text* l = Label(row->transform(), "Label", r.en, r.zh, 60.f, Ui::kInk, TextAnchor::MiddleLeft);
        l->rectTransform()->Stretch(50.f, 0.f, 240.f, 0.f);
        Toggle* tg = UiBuilder::CreateToggle(r.name, row->transform(), {130.f, 130.f});
        Place(tg, {1.f, 0.5f}, {-30.f, 0.f}, {130.f, 130.f});
        if (auto* bg = dynamic_cast<Image*>(tg->targetGraphic.get())) {
            bg->sprite = SpriteFactory::RoundedRect(96, 96, 28.f, 6.f, Ui::kTrack, Ui::kWhite);
            bg->type = Image::Type::Sliced;
            bg->color = Ui::kWhite;
        }
        if (auto* mark = dynamic_cast<Image*>(tg->graphic.get())) mark->color = Ui::kGreen;
        tg->gameObject()->AddComponent<UIButton>();
        tg->onValueChanged.AddListener([p = Ref<SettingPanel>(panel), h = r.handler](bool) {
            if (SettingPanel* s = p.get()) (s->*h)();
        });
        panel->*(r.field) = tg;
    }

    Button* close = ChunkyButton(c, "BtnEvent_Close", Ui::kPrimary, Ui::kPrimaryEdge, {0.5f, 0.f}, {0.f, 70.f},
                                 {540.f, 160.f}, Call(panel, &SettingPanel::BtnEvent_Close));
    Text* cl = Label(close->transform(), "Label", "Continue", "继续游戏", 62.f, Ui::kWhite);
    cl->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
    Outline(cl, Ui::kPrimaryEdge, 3.f);
}

void BuildDebugPanel(GameObject& root) {
    Rect(root)->Stretch();
    auto* panel = root.AddComponent<DebugPanel>();
    Transform* t = root.transform();

    Button* open = MakeButton(t, "BtnEvent_OpenOrClosePanel", Rounded(30.f), Color(0.17f, 0.14f, 0.31f, 0.7f),
                              Call(panel, &DebugPanel::BtnEvent_OpenOrClosePanel));
    // Bottom left, above the banner strip; the plan simulator's button takes the right.
    Place(open, {0.f, 0.f}, {30.f, 200.f}, {180.f, 100.f});
    Text* ol = Label(open->transform(), "Label", "Debug", "调试", 40.f, Ui::kWhite);
    ol->rectTransform()->Stretch();

    Image* card = UiBuilder::CreateImage("PanelGO", t, Rounded(48.f, 6.f, Ui::kPurple), Ui::kWhite);
    Place(card, {0.5f, 0.5f}, {0.f, 0.f}, {820.f, 860.f});
    panel->PanelGO = card->gameObject();
    Transform* c = card->transform();
    Text* title = Label(c, "Title", "Debug tools", "调试工具", 64.f, Ui::kInk);
    Place(title, {0.5f, 1.f}, {0.f, -40.f}, {700.f, 90.f});
    InputField* input = UiBuilder::CreateInputField("LevelInput", c, "Level number", {560.f, 120.f}, 52.f);
    input->contentType = InputField::ContentType::IntegerNumber;
    Place(input, {0.5f, 1.f}, {0.f, -160.f}, {560.f, 120.f});
    if (auto* ph = dynamic_cast<Text*>(input->placeholder.get())) {
        auto* lang = ph->gameObject()->AddComponent<LanguageText>();
        lang->EnglishStr = "Level number";
        lang->ChineseStr = "关卡编号";
    }
    panel->LevelInput = input;

    struct Tool {
        const char* name;
        const char* en;
        const char* zh;
        Color face, edge;
        float y;
        void (DebugPanel::*handler)();
    };
    const Tool tools[] = {
        {"BtnEvent_JumpLevel", "Jump to level", "跳转关卡", Ui::kBlue, Ui::kBlueEdge, -320.f,
         &DebugPanel::BtnEvent_JumpLevel},
        {"BtnEvent_GetMoney", "+10000 coins", "+10000 金币", Ui::kPrimary, Ui::kPrimaryEdge, -480.f,
         &DebugPanel::BtnEvent_GetMoney},
        {"BtnEvent_ClearData", "Clear data", "清除数据", Ui::kRed, Color::Hex(0xC83040), -640.f,
         &DebugPanel::BtnEvent_ClearData},
    };
    for (const Tool& tool : tools) {
        Button* b = ChunkyButton(c, tool.name, tool.face, tool.edge, {0.5f, 1.f}, {0.f, tool.y}, {560.f, 130.f},
                                 Call(panel, tool.handler));
        Text* l = Label(b->transform(), "Label", tool.en, tool.zh, 50.f, Ui::kWhite);
        l->rectTransform()->Stretch(10.f, 10.f, 10.f, 0.f);
    }
}

void BuildLoadingPanel(GameObject& root) {
    Rect(root)->Stretch();
    Transform* t = root.transform();
    Image* bg = root.AddComponent<Image>();
    bg->color = Ui::kPurple;
    auto* cover = root.AddComponent<LoadingCover>();

    // Soft rings for texture behind the title.
    const struct {
        Vector2 pos;
        float size, alpha;
    } rings[] = {{{-300.f, 520.f}, 520.f, 0.10f}, {{360.f, 260.f}, 380.f, 0.08f}, {{-200.f, -560.f}, 640.f, 0.07f}};
    for (auto& r : rings) {
        Image* ring = UiBuilder::CreateImage("Ring", t, SpriteFactory::Circle(256), Color(1.f, 1.f, 1.f, r.alpha));
        ring->raycastTarget = false;
        Place(ring, {0.5f, 0.5f}, r.pos, {r.size, r.size});
    }
    Text* title = UiBuilder::CreateText("Title", t, "Wyrmpath", 150.f, Ui::kWhite);
    Place(title, {0.5f, 0.5f}, {0.f, 220.f}, {1000.f, 200.f});
    Outline(title, Color::Hex(0x4A2FC0), 6.f);
    Text* sub = Label(t, "Subtitle", "Grow long. Dodge blades.", "越长越强，躲开刀锋", 52.f, Color(1, 1, 1, 0.9f));
    Place(sub, {0.5f, 0.5f}, {0.f, 80.f}, {1000.f, 80.f});

    Image* track = UiBuilder::CreateImage("ProgressTrack", t, Rounded(24.f), Color(1.f, 1.f, 1.f, 0.28f));
    track->raycastTarget = false;
    Place(track, {0.5f, 0.f}, {0.f, 380.f}, {720.f, 56.f});
    Image* fill = FillBar(track->transform(), "ProgressImg", Ui::kGold);
    cover->progressImg = fill;
    Text* pct = UiBuilder::CreateText("PercentText", t, "0%", 50.f, Ui::kWhite);
    Place(pct, {0.5f, 0.f}, {0.f, 460.f}, {300.f, 70.f});
    cover->percentText = pct;
    Text* loading = Label(t, "LoadingLabel", "Loading level...", "关卡加载中…", 46.f, Color(1, 1, 1, 0.85f));
    Place(loading, {0.5f, 0.f}, {0.f, 290.f}, {800.f, 70.f});
}

void BuildAboutBox(GameObject& root) {
    Rect(root)->Stretch();
    Transform* t = root.transform();
    Image* dim = root.AddComponent<Image>();
    dim->color = Color(0.1f, 0.07f, 0.2f, 0.62f);
    root.AddComponent<Button>()->targetGraphic = dim;
    auto* about = root.AddComponent<AboutCo>();
    Image* card = UiBuilder::CreateImage("Card", t, Rounded(48.f), Ui::kWhite);
    card->raycastTarget = false;
    Place(card, {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 520.f});
    Text* title = Label(card->transform(), "Title", "About", "关于", 70.f, Ui::kInk);
    Place(title, {0.5f, 1.f}, {0.f, -50.f}, {700.f, 100.f});
    Text* ver = UiBuilder::CreateText("_verText", card->transform(), "", 50.f, Ui::kInkSoft);
    Place(ver, {0.5f, 0.5f}, {0.f, 0.f}, {700.f, 80.f});
    about->_verText = ver;
    Text* hint = Label(card->transform(), "Hint", "Tap to close", "点击关闭", 42.f, Ui::kInkSoft);
    Place(hint, {0.5f, 0.f}, {0.f, 50.f}, {700.f, 70.f});
}

template <class T>
void RegisterPanel(Runtime& rt, void (*build)(GameObject&)) {
    rt.resources().RegisterTemplate(T::ResourcePath, build);
}

GameObject* PanelFrom(const std::string& path, const std::string& name, Transform* parent) {
    Prefab t = Resources::LoadTemplate(path);
    if (!t) {
        Log::Error("No panel template at " + path);
        return nullptr;
    }
    GameObject* g = Instantiate(t, parent, false);
    g->SetName(name);
    return g;
}

}  // namespace

void RegisterPanelContent(Runtime& rt) {
    RegisterPanel<MainPanel>(rt, BuildMainPanel);
    RegisterPanel<TopPanel>(rt, BuildTopPanel);
    RegisterPanel<GamePanel>(rt, BuildGamePanel);
    RegisterPanel<SettingPanel>(rt, BuildSettingPanel);
    RegisterPanel<DebugPanel>(rt, BuildDebugPanel);
    rt.resources().RegisterTemplate(kLoadingPanelPath, BuildLoadingPanel);
    rt.resources().RegisterTemplate(kAboutBoxPath, BuildAboutBox);
}

GameObject* BuildUi() {
    return SpawnWired("Canvas", [](GameObject& go) {
        go.SetLayer(kUiLayer);
        go.AddComponent<RectTransform>();
        // Every screen shape shows the whole reference layout.
        go.AddComponent<CanvasScaler>()->expand = true;
        auto* canvas = go.AddComponent<Canvas>();
        Transform* t = go.transform();
        // Sibling order is draw order: the game panel at the back, the loading cover on top.
        PanelFrom(GamePanel::ResourcePath, "GamePanel", t);
        GameObject* main = PanelFrom(MainPanel::ResourcePath, "MainPanel", t);
        PanelFrom(ResultPanel::ResourcePath, "ResultPanel", t);
        PanelFrom(ShopPanel::ResourcePath, "ShopPanel", t);
        GameObject* top = PanelFrom(TopPanel::ResourcePath, "TopPanel", t);
        PanelFrom(SettingPanel::ResourcePath, "SettingPanel", t);
        GameObject* debug = PanelFrom(DebugPanel::ResourcePath, "DebugPanel", t);
        GameObject* loading = PanelFrom(kLoadingPanelPath, "LoadingPanel", t);
        // Coins fly over every panel into the top bar's coin icon.
        BuildCoinLayer(t, top->transform()->Find("CoinPill/CoinIcon"));
        if (auto* touch = main->GetComponentInChildren<TouchCo>(true)) touch->targetCanvas = canvas;
        auto* ui = go.AddComponent<UIManager>();
        ui->DebugPanelGO = debug;
        ui->LoadingPanelGO = loading;
    });
}

GameObject* BuildCoinNoHint(Transform* canvas) {
    // Built with hooks held, so its label takes the device language's text when it wakes.
    GameObject* hint = SpawnWired("objui", [canvas](GameObject& go) {
        go.transform()->SetParent(canvas, false);
        Place(Rect(go), {0.5f, 0.5f}, {0.f, -80.f}, {760.f, 150.f});
        Image* back = go.AddComponent<Image>();
        back->sprite = Rounded(48.f);
        back->type = Image::Type::Sliced;
        back->color = Color(0.17f, 0.14f, 0.31f, 0.92f);
        back->raycastTarget = false;
        Image* coin = CoinIcon(go.transform(), "CoinIcon", 90.f);
        Place(coin, {0.f, 0.5f}, {40.f, 0.f}, {90.f, 90.f});
        Text* text = Label(go.transform(), "Text", "Not enough coins", "金币不足", 56.f, Ui::kWhite);
        text->rectTransform()->Stretch(150.f, 10.f, 40.f, 10.f);
    });
    if (Transform* cover = canvas->Find("LoadingPanel")) hint->transform()->SetSiblingIndex(cover->GetSiblingIndex());
    hint->SetActive(false);
    return hint;
}

GameObject* BuildAppNetwork(Transform* canvas) {
    return SpawnWired("AppNetwork", [canvas](GameObject& go) {
        go.transform()->SetParent(canvas, false);
        Rect(go)->Stretch();
        auto* watcher = go.AddComponent<AppNetwork>();
        GameObject* popup = Stretched(go.transform(), "_Popup");
        // The backdrop takes every tap: the game is frozen behind it.
        Image* dim = UiBuilder::CreateImage("Backdrop", popup->transform(), nullptr, Color(0.1f, 0.07f, 0.2f, 0.72f));
        dim->gameObject()->AddComponent<FillsScreen>();
        Image* card = UiBuilder::CreateImage("Card", popup->transform(), Rounded(56.f), Ui::kWhite);
        card->raycastTarget = false;
        Place(card, {0.5f, 0.5f}, {0.f, 0.f}, {860.f, 560.f});
        Image* icon = Icon(card->transform(), "Icon", Kind::Close, 120.f, Ui::kRed);
        Place(icon, {0.5f, 1.f}, {0.f, -60.f}, {120.f, 120.f});
        Text* title = Label(card->transform(), "Title", "No network", "网络连接失败", 70.f, Ui::kInk);
        Place(title, {0.5f, 1.f}, {0.f, -230.f}, {780.f, 100.f});
        Text* hint = Label(card->transform(), "Hint", "The game goes on when you are back online",
                           "请检查网络，恢复后自动继续", 44.f, Ui::kInkSoft);
        Place(hint, {0.5f, 1.f}, {0.f, -350.f}, {780.f, 120.f});
        watcher->_Popup = popup;
    });
}

}  // namespace Wyrmpath::Content
