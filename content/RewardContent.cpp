#include "content/UiKit.hpp"
#include <map>
#include <set>
#include "content/RewardContent.hpp"
#include <string>
#include "content/PopupArt.hpp"
#include "engine/ui/FillsScreen.hpp"
#include "engine/core/Automation.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/rewards/CaptureScreens.hpp"
#include "game/rewards/Flop.hpp"
#include "game/rewards/GameOnline.hpp"
#include "game/rewards/NewRewardBox.hpp"
#include "game/rewards/QuickClick.hpp"
#include "game/rewards/RewardBox.hpp"
#include "game/rewards/UIEnterExtend.hpp"
#include "game/ui/UIShowController.hpp"
#include "game/ui/LanguageText.hpp"

namespace Wyrmpath::Content {
using namespace Engine;
namespace Art = PopupArt;

namespace {
using namespace UiKit;

RectTransform* RectOf(Component* c) { return dynamic_cast<RectTransform*>(c->transform()); }


Image* Picture(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Color color = Color::White()) {
    Image* i = UiBuilder::CreateImage(name, parent, std::move(sprite), color);
    i->raycastTarget = false;
    if (i->sprite) i->SetNativeSize();
    return i;
}

// A chunky button: a darker base under the face, a label on the face. Its object is named after
// the field that holds it.
Button* ChunkyButton(Transform* parent, const std::string& name, Color face, Color edge, Vector2 anchor, Vector2 pos,
                     Vector2 size, const std::string& en, const std::string& zh, bool video = false) {
    Button* b = UiBuilder::CreateButton(name, parent, Rounded(40.f), edge);
    Place(b, anchor, pos, size);
    Image* top = UiBuilder::CreateImage("Face", b->transform(), Rounded(40.f), face);
    top->raycastTarget = false;
    RectOf(top)->Stretch(0.f, 10.f, 0.f, 0.f);
    Text* t = Label(b->transform(), "Label", en, zh, 54.f, Ui::kWhite);
    RectOf(t)->Stretch(video ? 110.f : 20.f, 14.f, 20.f, 4.f);
    Outline(t, edge);
    if (video) {
        Image* badge = Picture(b->transform(), "VideoIcon", Art::VideoBadge(96));
        Place(badge, {0.f, 0.5f}, {18.f, 5.f}, {96.f, 96.f});
    }
    return b;
}

// A dimmed backdrop that catches every tap behind the popup, and a titled card.
RectTransform* Dialog(Transform* root, Vector2 size, float y, const std::string& en, const std::string& zh) {
    Image* dim = UiBuilder::CreateImage("Backdrop", root, nullptr, Ui::kDim);
    dim->gameObject()->AddComponent<FillsScreen>();
    Image* shadow = UiBuilder::CreateImage("Shadow", root, SpriteFactory::SoftShadow(200, 200, 56.f, 24.f),
                                           Color(0.f, 0.f, 0.f, 0.35f));
    shadow->raycastTarget = false;
    Place(shadow, {0.5f, 0.5f}, {0.f, y - 14.f}, size + Vector2(60.f, 60.f));
    Image* card = UiBuilder::CreateImage("Card", root, Rounded(56.f, 8.f, Ui::kTrack, Ui::kWhite), Ui::kWhite);
    Place(card, {0.5f, 0.5f}, {0.f, y}, size);
    Image* ribbon = UiBuilder::CreateImage("TitleRibbon", card->transform(), Rounded(48.f), Ui::kPurple);
    ribbon->raycastTarget = false;
    Place(ribbon, {0.5f, 1.f}, {0.f, 60.f}, {size.x * 0.78f, 130.f});
    Text* title = Label(ribbon->transform(), "Title", en, zh, 68.f, Ui::kWhite);
    RectOf(title)->Stretch(24.f, 0.f, 24.f, 0.f);
    Outline(title, Ui::kPurpleEdge, 4.f);
    return RectOf(card);
}

// Fills a button row's place while every button of the row is hidden (before the first opening),
// so the card has no empty band at its foot.
class TipWhileHidden : public Component {
public:
    Ref<GameObject> tip;
    std::vector<Ref<GameObject>> buttons;
    void LateUpdate() override {
        GameObject* tipObject = tip.get();
        if (!tipObject) return;
        bool anyShown = false;
        for (auto& b : buttons)
            if (b && b->activeSelf()) anyShown = true;
        if (tipObject->activeSelf() == anyShown) tipObject->SetActive(!anyShown);
    }
};

GameObject* Tip(Transform* parent, Vector2 pos, const std::string& en, const std::string& zh) {
    Image* pill = UiBuilder::CreateImage("Tip", parent, Rounded(44.f), Ui::kLilac);
    pill->raycastTarget = false;
    Place(pill, {0.5f, 0.f}, pos, {760.f, 120.f});
    Image* hand = Icon(pill->transform(), "Icon", SpriteFactory::IconKind::Arrow, 64.f, Ui::kPurple);
    Place(hand, {0.5f, 0.5f}, {-300.f, 0.f}, {64.f, 64.f});  // pivot in the middle, so it turns in place
    hand->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
    Text* t = Label(pill->transform(), "Text", en, zh, 50.f, Ui::kInk);
    RectOf(t)->Stretch(120.f, 0.f, 40.f, 0.f);
    return pill->gameObject();
}

// ---- the card flop

void BuildFlop(GameObject& root) {
    Rect(root)->Stretch();
    auto* flop = root.AddComponent<Flop>();
    Transform* t = root.transform();
    RectTransform* card = Dialog(t, {1000.f, 940.f}, 40.f, "Flip a card", "翻牌有奖");
    Text* hint = Label(card, "Hint", "Every card hides coins", "每张牌下都有金币", 46.f, Ui::kInkSoft);
    Place(hint, {0.5f, 1.f}, {0.f, -130.f}, {860.f, 70.f});

    flop->_ButtonDefautSprite = Art::CardBack();
    flop->_ButtonOpenSprite = Art::FreeBadge();
    flop->_ButtonVideoSprite = Art::VideoBadge();
    flop->_ButtonOkSprite = Art::CardOpened();
    flop->_GoldIcon = Art::ChestOpen();
    flop->_BoxIcon = Art::ChestClosed();

    const float xs[3] = {-310.f, 0.f, 310.f};
    const float rowY = 40.f;
    GameObject* fx = UiBuilder::CreateRect("FxObject", card)->gameObject();
    RectOf(fx->transform())->Stretch();
    GameObject* boxes = UiBuilder::CreateRect("BoxObject", card)->gameObject();
    RectOf(boxes->transform())->Stretch();
    GameObject* cards = UiBuilder::CreateRect("ButtonObject", card)->gameObject();
    RectOf(cards->transform())->Stretch();
    for (int k = 0; k < 3; ++k) {
        Image* glow = Picture(fx->transform(), "Glow" + std::to_string(k), Art::Burst());
        Place(glow, {0.5f, 0.5f}, {xs[k], rowY + 40.f}, {300.f, 300.f});

        Image* box = Picture(boxes->transform(), "Box" + std::to_string(k), flop->_BoxIcon);
        Place(box, {0.5f, 0.5f}, {xs[k], rowY + 40.f}, {240.f, 204.f});
        box->SetNativeSize();
        Image* amount = UiBuilder::CreateImage("AmountDisplay", box->transform(), Rounded(34.f), Ui::kInk);
        amount->raycastTarget = false;
        Place(amount, {0.5f, 0.f}, {0.f, -120.f}, {220.f, 84.f});
        // The text first: the flop writes the amount into the display's child 0.
        Text* num = UiBuilder::CreateText("Text", amount->transform(), "0", 54.f, Ui::kGold);
        RectOf(num)->Stretch(70.f, 0.f, 10.f, 0.f);
        Image* coin = Picture(amount->transform(), "CoinIcon", Art::Coin(56));
        Place(coin, {0.f, 0.5f}, {14.f, 0.f}, {56.f, 56.f});
        amount->gameObject()->SetActive(false);

        Button* c = UiBuilder::CreateButton("Card" + std::to_string(k), cards->transform(), flop->_ButtonDefautSprite,
                                            Ui::kWhite);
        Place(c, {0.5f, 0.5f}, {xs[k], rowY}, {290.f, 400.f});
        c->GetComponent<Image>()->type = Image::Type::Simple;
        c->GetComponent<Image>()->SetNativeSize();
        Image* face = Picture(c->transform(), "Face", flop->_ButtonOpenSprite);
        Place(face, {0.5f, 0.f}, {0.f, 12.f}, {150.f, 150.f});
        face->SetNativeSize();
    }
    Button* next = ChunkyButton(card, "ButtonNext", Ui::kPrimary, Ui::kPrimaryEdge, {0.5f, 0.f}, {0.f, 50.f},
                                {520.f, 150.f}, "Next level", "下一关");
    auto* tip = card->gameObject()->AddComponent<TipWhileHidden>();
    tip->tip = Tip(card, {0.f, 60.f}, "Tap a card to flip it", "点一张牌翻开");
    tip->buttons = {Ref<GameObject>(next->gameObject())};
    flop->FxObject = fx;
    flop->BoxObject = boxes;
    flop->ButtonObject = cards;
    flop->ButtonNext = next;
}

// ---- the reward boxes

template <class Box>
void BuildBoxes(GameObject& root) {
    Rect(root)->Stretch();
    auto* popup = root.AddComponent<Box>();
    Transform* t = root.transform();
    RectTransform* card = Dialog(t, {1000.f, 1320.f}, 40.f, "Lucky chests", "幸运宝箱");
    Text* hint = Label(card, "Hint", "Open two chests for free", "免费打开两个宝箱", 46.f, Ui::kInkSoft);
    Place(hint, {0.5f, 1.f}, {0.f, -130.f}, {860.f, 70.f});

    popup->_CloseSprite = Art::ChestClosed(220);
    popup->_OpenSprite = Art::ChestOpen(220);
    GameObject* content = UiBuilder::CreateRect("ContentObject", card)->gameObject();
    RectOf(content->transform())->Place({0.5f, 1.f}, {0.f, -190.f}, {900.f, 840.f});
    for (int k = 0; k < 9; ++k) {
        const int col = k % 3, row = k / 3;
        Button* b = UiBuilder::CreateButton("Box" + std::to_string(k), content->transform(), Rounded(36.f), Ui::kLilac);
        Place(b, {0.5f, 0.5f}, {-295.f + 295.f * col, 280.f - 280.f * row}, {270.f, 260.f});
        Image* pic = Picture(b->transform(), "Picture", popup->_CloseSprite);
        Place(pic, {0.5f, 0.5f}, {0.f, 14.f}, {220.f, 187.f});
        pic->SetNativeSize();
        Text* amount = UiBuilder::CreateText("Amount", b->transform(), "0", 56.f, Ui::kWhite);
        amount->raycastTarget = false;
        Place(amount, {0.5f, 0.f}, {0.f, 6.f}, {250.f, 70.f});
        Outline(amount, Ui::kPrimaryEdge, 4.f);
        amount->gameObject()->SetActive(false);
        Image* badge = Picture(b->transform(), "VideoBadge", Art::VideoBadge(84));
        Place(badge, {1.f, 1.f}, {-6.f, -6.f}, {84.f, 84.f});
        badge->gameObject()->SetActive(false);
    }
    Text* openings = Label(card, "_TextNum", "More chests for a video", "看视频开更多宝箱", 44.f, Ui::kInkSoft);
    Place(openings, {0.5f, 0.f}, {0.f, 230.f}, {860.f, 64.f});
    popup->_TextNum = openings;
    popup->_ButtonBack = ChunkyButton(card, "_ButtonBack", Ui::kPurple, Ui::kPurpleEdge, {0.5f, 0.f}, {-310.f, 50.f},
                                      {280.f, 150.f}, "Skip", "放弃");
    popup->_ButtonVideo1 = ChunkyButton(card, "_ButtonVideo1", Ui::kGreen, Ui::kGreenEdge, {0.5f, 0.f}, {0.f, 50.f},
                                        {300.f, 150.f}, "+1", "+1", true);
    popup->_ButtonVideo3 = ChunkyButton(card, "_ButtonVideo3", Ui::kPrimary, Ui::kPrimaryEdge, {0.5f, 0.f}, {310.f, 50.f},
                                        {300.f, 150.f}, "+3", "+3", true);
    Image* delog = UiBuilder::CreateImage("_delog", card, Rounded(40.f), Ui::InkAt(0.9f));
    delog->raycastTarget = false;
    Place(delog, {0.5f, 0.5f}, {0.f, 0.f}, {760.f, 140.f});
    Text* delogText = Label(delog->transform(), "Text", "No openings left", "开启次数不足", 52.f, Ui::kWhite);
    RectOf(delogText)->Stretch(20.f, 0.f, 20.f, 0.f);
    delog->gameObject()->SetActive(false);
    popup->_delog = delog->gameObject();
    popup->ContentObject = content;
    auto* tip = card->gameObject()->AddComponent<TipWhileHidden>();
    tip->tip = Tip(card, {0.f, 70.f}, "Tap a chest to open it", "点宝箱打开");
    tip->buttons = {Ref<GameObject>(popup->_ButtonBack->gameObject()), Ref<GameObject>(popup->_ButtonVideo1->gameObject()),
                    Ref<GameObject>(popup->_ButtonVideo3->gameObject())};
}

// ---- the online gift: an icon on screen and a collect dialog

// Shows the gift's icon only over the level itself (the main panel before a run, the HUD during
// it); any other panel or popup on the canvas is a card the icon must not sit on, and from the
// finish line on the view is the end show's. It fades in and out rather than popping; the accrual
// runs on regardless.
class OnlineIconOnHud : public Component {
public:
    Ref<GameObject> icon, dialog;
    float alpha = 1.f;
    static constexpr float kFade = 0.2f;  // seconds
    void LateUpdate() override {
        GameObject* iconObject = icon.get();
        Transform* canvas = transform()->parent();
        if (!iconObject || !canvas) return;
        static const std::set<std::string> kHud = {"GamePanel", "MainPanel", "TopPanel", "CoinAnimation"};
        static const std::map<std::string, std::string> kCards = {{"AppNetwork", "_Popup"}, {"DebugPanel", "PanelGO"}};
        const EnumGameState state = GameManager::GameState;
        const auto* cm = CameraManager::Instance();
        const bool finishing = state == EnumGameState::MoveToFinishPoint || state == EnumGameState::EndShow ||
                               state == EnumGameState::EndShow_Tower || state == EnumGameState::Win ||
                               (cm && cm->curMode() == EnumCameraMode::EndShowTower);
        bool clear = !(dialog && dialog->activeSelf()) && !finishing;
        bool card = false;
        for (auto& ch : canvas->gameObject()->children()) {
            if (ch.get() == gameObject() || !ch->activeSelf() || kHud.count(ch->name())) continue;
            // The network watcher and a debug run's panel stay active; only their cards count.
            if (const auto card = kCards.find(ch->name()); card != kCards.end()) {
                Transform* popup = ch->transform()->Find(card->second);
                if (!popup || !popup->gameObject()->activeSelf()) continue;
            }
            card = true;
        }
        // Under a card it goes at once: the card is drawn over where it was.
        if (card) alpha = 0.f;
        const float dt = runtime().time().unscaledDeltaTime;
        alpha = clear && !card ? std::min(1.f, alpha + dt / kFade) : std::max(0.f, alpha - dt / kFade);
        auto* group = iconObject->GetComponent<CanvasGroup>();
        if (!group) group = iconObject->AddComponent<CanvasGroup>();
        group->alpha = alpha;
        const bool active = alpha > 0.f;
        if (iconObject->activeSelf() != active) iconObject->SetActive(active);
    }
};

void BuildGameOnline(GameObject& root) {
    RectTransform* rr = Rect(root);
    rr->Stretch();
    auto* online = root.AddComponent<GameOnline>();
    Transform* t = root.transform();

    // On the right edge between the level ladder and the roulette entry, clear of the track
    // during play.
    RectTransform* icon = UiBuilder::CreateRect("OnlineIcon", t);
    icon->Place({1.f, 1.f}, {-40.f, -470.f}, {180.f, 210.f});
    // Centred on the ring, so it turns in place behind the gift instead of swinging round a corner
    // over the level bar above.
    Image* fx = Picture(icon, "_FxObject", Art::Burst());
    Place(fx, {0.5f, 0.5f}, {0.f, 25.f}, {210.f, 210.f});
    Image* back = Picture(icon, "RingBack", SpriteFactory::Circle(160), Ui::InkAt(0.55f));
    Place(back, {0.5f, 1.f}, {0.f, 0.f}, {160.f, 160.f});
    Image* ring = Picture(icon, "_CDImage", SpriteFactory::Ring(160, 14.f), Ui::kGold);
    Place(ring, {0.5f, 1.f}, {0.f, 0.f}, {160.f, 160.f});
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = Image::RadialTop;
    ring->fillAmount = 0.f;
    Button* btn = UiBuilder::CreateButton("_BUttonIcon", icon, Art::Gift(), Ui::kWhite);
    Place(btn, {0.5f, 1.f}, {0.f, -22.f}, {116.f, 116.f});
    Image* pill = UiBuilder::CreateImage("AmountPill", icon, Rounded(26.f), Ui::kPrimary);
    pill->raycastTarget = false;
    Place(pill, {0.5f, 0.f}, {0.f, 0.f}, {160.f, 58.f});
    Text* amount = UiBuilder::CreateText("_rewardText", pill->transform(), "0", 44.f, Ui::kWhite);
    RectOf(amount)->Stretch(6.f, 0.f, 6.f, 0.f);
    Outline(amount, Ui::kPrimaryEdge, 3.f);
    auto* onHud = root.AddComponent<OnlineIconOnHud>();
    onHud->icon = icon->gameObject();

    GameObject* dialog = UiBuilder::CreateRect("_RewardDelog", t)->gameObject();
    onHud->dialog = dialog;
    RectOf(dialog->transform())->Stretch();
    RectTransform* card = Dialog(dialog->transform(), {860.f, 760.f}, 0.f, "Online gift", "在线奖励");
    Text* hint = Label(card, "Hint", "Coins for your time in the game", "在线越久金币越多", 44.f, Ui::kInkSoft);
    Place(hint, {0.5f, 1.f}, {0.f, -120.f}, {780.f, 64.f});
    Image* gift = Picture(card, "Gift", Art::Gift());
    Place(gift, {0.5f, 0.5f}, {-120.f, 60.f}, {150.f, 150.f});
    Text* banked = UiBuilder::CreateText("_TextDelog", card, "0", 110.f, Ui::kPrimary, TextAnchor::MiddleLeft);
    Place(banked, {0.5f, 0.5f}, {110.f, 60.f}, {300.f, 140.f});
    Outline(banked, Ui::kPrimaryEdge, 3.f);
    online->_ButtonGet = ChunkyButton(card, "_ButtonGet", Ui::kPurple, Ui::kPurpleEdge, {0.5f, 0.f}, {-200.f, 60.f},
                                      {340.f, 150.f}, "Collect", "领取");
    online->_ButtonVideo = ChunkyButton(card, "_ButtonVideo", Ui::kGreen, Ui::kGreenEdge, {0.5f, 0.f}, {190.f, 60.f},
                                        {400.f, 150.f}, "Double", "双倍领取", true);
    dialog->SetActive(false);

    online->_CDImage = ring;
    online->_BUttonIcon = btn;
    online->_rewardText = amount;
    online->_RewardDelog = dialog;
    online->_TextDelog = banked;
    online->_FxObject = fx->gameObject();
}

// ---- the share capture

void BuildCaptureScreens(GameObject& root) {
    Rect(root)->Stretch();
    auto* share = root.AddComponent<CaptureScreens>();
    RectTransform* card = Dialog(root.transform(), {820.f, 1380.f}, 30.f, "Share your win", "分享胜利");
    // The screenshot in a white frame, at the screen's proportions.
    Image* frame = UiBuilder::CreateImage("PictureFrame", card, Rounded(30.f), Ui::kTrack);
    frame->raycastTarget = false;
    Place(frame, {0.5f, 1.f}, {0.f, -110.f}, {560.f, 980.f});
    RawImage* shot = UiBuilder::CreateRect("_RawImage", frame->transform())->gameObject()->AddComponent<RawImage>();
    shot->raycastTarget = false;
    RectOf(shot)->Stretch(14.f, 14.f, 14.f, 14.f);
    share->_RawImage = shot;
    share->_ButtonBack = ChunkyButton(card, "_ButtonBack", Ui::kPurple, Ui::kPurpleEdge, {0.5f, 0.f}, {-190.f, 60.f},
                                      {320.f, 150.f}, "Back", "返回");
    share->_ButtonVideo = ChunkyButton(card, "_ButtonVideo", Ui::kGreen, Ui::kGreenEdge, {0.5f, 0.f}, {180.f, 60.f},
                                       {340.f, 150.f}, "Share", "分享");
}

// ---- the quick-click

void BuildQuickClick(GameObject& root) {
    Rect(root)->Stretch();
    auto* quick = root.AddComponent<QuickClick>();
    RectTransform* card = Dialog(root.transform(), {940.f, 1000.f}, 40.f, "Tap fast!", "快速点击");
    Text* hint = Label(card, "Hint", "Fill the bar before it drains", "在进度条流失前点满它", 46.f, Ui::kInkSoft);
    Place(hint, {0.5f, 1.f}, {0.f, -130.f}, {840.f, 70.f});
    Image* chest = Picture(card, "Chest", Art::ChestClosed(240));
    Place(chest, {0.5f, 1.f}, {0.f, -220.f}, {240.f, 204.f});
    chest->SetNativeSize();
    Image* track = UiBuilder::CreateImage("BarTrack", card, Rounded(36.f), Ui::kTrack);
    track->raycastTarget = false;
    Place(track, {0.5f, 0.5f}, {0.f, -20.f}, {780.f, 84.f});
    Image* bar = UiBuilder::CreateImage("_Image", track->transform(), SpriteFactory::RoundedRect(760, 64, 30.f),
                                        Ui::kGreen);
    bar->raycastTarget = false;
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillOrigin = Image::Left;
    bar->fillAmount = 0.f;
    RectOf(bar)->Stretch(10.f, 10.f, 10.f, 10.f);
    Image* goal = Picture(track->transform(), "Goal", Art::Coin(110));
    Place(goal, {1.f, 0.5f}, {40.f, 0.f}, {110.f, 110.f});

    Button* tap = UiBuilder::CreateButton("_ButtonClick", card, SpriteFactory::Circle(300), Ui::kPrimaryEdge);
    Place(tap, {0.5f, 0.f}, {0.f, 70.f}, {300.f, 300.f});
    Image* face = UiBuilder::CreateImage("Face", tap->transform(), SpriteFactory::Circle(300), Ui::kPrimary);
    face->raycastTarget = false;
    RectOf(face)->Stretch(0.f, 12.f, 0.f, 0.f);
    Text* label = Label(tap->transform(), "Label", "TAP", "点击", 90.f, Ui::kWhite);
    RectOf(label)->Stretch(20.f, 20.f, 20.f, 0.f);
    Outline(label, Ui::kPrimaryEdge, 5.f);
    quick->_Image = bar;
    quick->_ButtonClick = tap;
}

// ---- the recommendation (skin offer)

void BuildUIEnterExtend(GameObject& root) {
    Rect(root)->Stretch();
    auto* offer = root.AddComponent<UIEnterExtend>();
    RectTransform* card = Dialog(root.transform(), {900.f, 1100.f}, 40.f, "New skin!", "新皮肤");
    Image* stage = UiBuilder::CreateImage("Stage", card, Rounded(44.f), Ui::kLilac);
    stage->raycastTarget = false;
    Place(stage, {0.5f, 1.f}, {0.f, -120.f}, {680.f, 680.f});
    Image* glow = Picture(stage->transform(), "Glow", Art::Burst());
    Place(glow, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 640.f});
    RawImage* picture = UiBuilder::CreateRect("_RawImage", stage->transform())->gameObject()->AddComponent<RawImage>();
    picture->raycastTarget = false;
    RectOf(picture)->Stretch(30.f, 30.f, 30.f, 30.f);
    picture->color = Color::White();
    offer->_RawImage = picture;
    offer->_ButtonBack = ChunkyButton(card, "_ButtonBack", Ui::kPurple, Ui::kPurpleEdge, {0.5f, 0.f}, {-220.f, 60.f},
                                      {340.f, 150.f}, "No thanks", "不要");
    offer->_ButtonVideo = ChunkyButton(card, "_ButtonVideo", Ui::kGreen, Ui::kGreenEdge, {0.5f, 0.f}, {200.f, 60.f},
                                       {380.f, 150.f}, "Get it", "免费领取", true);
}

void BuildCoin(GameObject& root) {
    RectTransform* r = Rect(root);
    auto* img = root.AddComponent<Image>();
    img->sprite = Art::Coin(72);
    img->raycastTarget = false;
    r->SetSizeDelta({72.f, 72.f});
}

GameObject* PlaceOne(const char* path, const char* name, Transform* canvas, int siblingIndex) {
    GameObject* g = Instantiate(Resources::LoadTemplate(path), canvas, false);
    g->SetName(name);
    if (siblingIndex >= 0) g->transform()->SetSiblingIndex(siblingIndex);
    return g;
}

}  // namespace

void RegisterRewardContent(Runtime& rt) {
    auto& res = rt.resources();
    res.RegisterTemplate(kFlopPath, BuildFlop);
    res.RegisterTemplate(kNewRewardBoxPath, BuildBoxes<NewRewardBox>);
    res.RegisterTemplate(kRewardBoxPath, BuildBoxes<RewardBox>);
    res.RegisterTemplate(kGameOnlinePath, BuildGameOnline);
    res.RegisterTemplate(kCaptureScreensPath, BuildCaptureScreens);
    res.RegisterTemplate(kQuickClickPath, BuildQuickClick);
    res.RegisterTemplate(kUIEnterExtendPath, BuildUIEnterExtend);
    res.RegisterTemplate(kPopupCoinPath, BuildCoin);
}

void PlaceRewardPopups(PlanManager& pm, const PopupTables& tables) {
    if (!Resources::LoadTemplate(kFlopPath)) RegisterRewardContent(Runtime::Current());
    GameObject* canvasGo = GameObject::Find("Canvas");
    if (!canvasGo) throw std::logic_error("reward popups: the scene has no Canvas");
    Transform* canvas = canvasGo->transform();
    // Above the panels, under the top bar, so the coin counter stays in sight while coins fly.
    Transform* top = canvas->Find("TopPanel");
    auto index = [&] { return top ? top->GetSiblingIndex() : -1; };
    // The online icon sits lowest: the popups cover it.
    GameObject* online = PlaceOne(kGameOnlinePath, "GameOnline", canvas, index());
    GameObject* flop = PlaceOne(kFlopPath, "Flop", canvas, index());
    GameObject* box = PlaceOne(kNewRewardBoxPath, "NewRewardBox", canvas, index());
    GameObject* quick = PlaceOne(kQuickClickPath, "QuickClick", canvas, index());
    GameObject* extend = PlaceOne(kUIEnterExtendPath, "UIEnterExtend", canvas, index());
    GameObject* capture = PlaceOne(kCaptureScreensPath, "CaptureScreens", canvas, index());
    // Popups placed earlier (the daily ones) must cover the icon too.
    for (const char* first : {"Day7", "Roulette"})
        if (Transform* t = canvas->Find(first); t && t->GetSiblingIndex() < online->transform()->GetSiblingIndex())
            online->transform()->SetSiblingIndex(t->GetSiblingIndex());

    pm._EnterExtend = extend->GetComponent<UIEnterExtend>();
    pm._CaptureScreens = capture->GetComponent<CaptureScreens>();
    pm._RewardBox = box->GetComponent<NewRewardBox>();
    pm._Flop = flop->GetComponent<Flop>();
    pm._GameOnline = online->GetComponent<GameOnline>();
    pm._QuickClick = quick->GetComponent<QuickClick>();
    for (Ref<RewardPopup>* p :
         {&pm._EnterExtend, &pm._CaptureScreens, &pm._RewardBox, &pm._Flop, &pm._GameOnline, &pm._QuickClick})
        if (*p) (*p)->HidePopup();

    pm.GoldArr = tables.GoldArr;
    pm._FlopGoldArr = tables._FlopGoldArr;
    pm._StarReward = tables._StarReward;
    pm._AddReward = tables._AddReward;
    pm._AddTime = tables._AddTime;
    pm._QClickReward = tables._QClickReward;

    if (!pm._CoinTemplate) pm._CoinTemplate = Resources::LoadTemplate(kPopupCoinPath);
    if (!pm._endTran)
        if (Transform* coin = canvas->Find("TopPanel/CoinPill/CoinIcon")) pm._endTran = coin;
}

void RegisterRewardAutomation(Automation& automation) {
    automation.RegisterAction("popup", [](const Json& step) {
        const std::string name = step["popup"].is_string() ? step["popup"].get<std::string>() : "";
        PlanManager* pm = PlanManager::Instance();
        if (!pm) throw ScriptError("'popup': the scene has no plan manager");
        auto logAward = [](int32_t coins, Transform*) { Log::Message("popup award: " + std::to_string(coins)); };
        if (name == "Flop" && pm->_Flop) {
            dynamic_cast<Flop*>(pm->_Flop.get())->Show([] { Log::Message("popup next"); }, logAward);
        } else if (name == "NewRewardBox" && pm->_RewardBox) {
            dynamic_cast<NewRewardBox*>(pm->_RewardBox.get())->Show(logAward);
        } else if (name == "GameOnline" && pm->_GameOnline) {
            auto* online = dynamic_cast<GameOnline*>(pm->_GameOnline.get());
            if (!online->isShown()) online->Show(logAward);
            if (online->_RewardDelog) online->_RewardDelog->SetActive(true);
        } else if (name == "CaptureScreens" && pm->_CaptureScreens) {
            dynamic_cast<CaptureScreens*>(pm->_CaptureScreens.get())
                ->Show([] { Log::Message("popup shared"); }, [] { Log::Message("popup closed"); });
        } else if (name == "QuickClick" && pm->_QuickClick) {
            dynamic_cast<QuickClick*>(pm->_QuickClick.get())->Show([](int32_t coins) {
                Log::Message("popup award: " + std::to_string(coins));
            });
        } else if (name == "UIEnterExtend" && pm->_EnterExtend) {
            // With the showcase's picture, as the game's own offer shows it (the simulator's opens it bare).
            UIShowController* show = UIShowController::Instance();
            dynamic_cast<UIEnterExtend*>(pm->_EnterExtend.get())
                ->Show(
                    show ? show->AdsRawImg : nullptr, [] { Log::Message("popup refused"); },
                    [] { Log::Message("popup video"); });
        } else {
            throw ScriptError("'popup' takes Flop, NewRewardBox, GameOnline, CaptureScreens, QuickClick or UIEnterExtend");
        }
    });
}

}  // namespace Wyrmpath::Content
