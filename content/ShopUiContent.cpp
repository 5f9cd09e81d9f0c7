#include "content/UiKit.hpp"
#include "content/PopupFlowContent.hpp"
#include "content/PopupArt.hpp"
#include "content/ShopUiContent.hpp"
#include <algorithm>
#include <string>
#include <vector>
#include "engine/ui/FillsScreen.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ui/LanguageText.hpp"
#include "game/ui/ResultPanel.hpp"
#include "game/ui/ShopPanel.hpp"
#include "game/ui/SkinShopUIItem.hpp"
#include "game/ui/UIButton.hpp"
#include "content/SkinContent.hpp"
#include "toolkit/ui/CoinAnimation.hpp"

namespace Wyrmpath::Content {
using namespace Engine;
using Kind = SpriteFactory::IconKind;

namespace {
using namespace UiKit;

Image* Card(Transform* parent, Vector2 pos, Vector2 size, Color header, const std::string& en, const std::string& zh) {
    Image* shadow = UiBuilder::CreateImage("Shadow", parent, SpriteFactory::SoftShadow(160, 160, 56.f, 28.f),
                                           Color(1, 1, 1, 0.35f));
    shadow->raycastTarget = false;
    Place(shadow, {0.5f, 0.5f}, pos - Vector2(0.f, 16.f), size + Vector2(60.f, 60.f));
    Image* card = UiBuilder::CreateImage("Card", parent, Rounded(56.f), Ui::kWhite);
    Place(card, {0.5f, 0.5f}, pos, size);
    Image* head = UiBuilder::CreateImage("Header", card->transform(), Rounded(56.f), header);
    head->raycastTarget = false;
    Place(head, {0.5f, 1.f}, {0.f, 0.f}, {size.x, 170.f});
    Image* base = UiBuilder::CreateImage("HeaderBase", head->transform(), nullptr, header);
    base->raycastTarget = false;
    Place(base, {0.5f, 0.f}, {0.f, 0.f}, {size.x, 60.f});
    Text* title = Label(head->transform(), "Title", en, zh, 80.f, Ui::kWhite);
    title->rectTransform()->Stretch(20.f, 10.f, 20.f, 0.f);
    Outline(title, Color(0.f, 0.f, 0.f, 0.18f), 3.f);
    return card;
}

// A coin count: the coin icon beside a large number.
Text* CoinAmount(Transform* parent, const std::string& name, Vector2 pos, float size, Color color) {
    RectTransform* row = UiBuilder::CreateRect(name + "Row", parent);
    row->Place({0.5f, 0.5f}, pos, {600.f, size * 1.4f});
    Image* coin = CoinIcon(row, "CoinIcon", size * 1.1f);
    Place(coin, {0.5f, 0.5f}, {-size * 1.1f, 0.f}, {size * 1.1f, size * 1.1f});
    Text* t = UiBuilder::CreateText(name, row, "0", size, color, TextAnchor::MiddleLeft);
    Place(t, {0.5f, 0.5f}, {size * 1.2f, 0.f}, {size * 3.2f, size * 1.3f});
    t->raycastTarget = false;
    return t;
}

// A round badge on a tile's top right corner with a white icon in it; it takes no taps.
GameObject* Badge(Transform* tile, const std::string& name, Color color, Kind kind, float iconSize) {
    Image* badge = UiBuilder::CreateImage(name, tile, SpriteFactory::Circle(128), color);
    badge->raycastTarget = false;
    Place(badge, {1.f, 1.f}, {6.f, 6.f}, {72.f, 72.f});
    Image* icon = Icon(badge->transform(), "Icon", kind, iconSize, Ui::kWhite);
    Place(icon, {0.5f, 0.5f}, {0.f, 0.f}, {iconSize, iconSize});
    return badge->gameObject();
}

void BuildResultPanel(GameObject& root) {
    Rect(root)->Stretch();
    auto* panel = root.AddComponent<ResultPanel>();
    auto* under = root.AddComponent<CardUnderPopup>();
    Transform* t = root.transform();
    Image* dim = UiBuilder::CreateImage("Dim", t, nullptr, Color(0.1f, 0.07f, 0.2f, 0.62f));
    dim->gameObject()->AddComponent<FillsScreen>();
    under->parts.emplace_back(dim->gameObject());

    // Win page.
    GameObject* win = UiBuilder::CreateRect("WinPanelGO", t)->gameObject();
    dynamic_cast<RectTransform*>(win->transform())->Stretch();
    panel->WinPanelGO = win;
    Image* wc = Card(win->transform(), {0.f, 80.f}, {900.f, 1180.f}, Ui::kGreen, "Level complete!", "闯关成功！");
    under->parts.emplace_back(wc->gameObject());
    if (Transform* shadow = win->transform()->Find("Shadow")) under->parts.emplace_back(shadow->gameObject());
    Transform* w = wc->transform();
    for (int i = 0; i < 3; ++i) {
        Image* star = Icon(w, "Star", Kind::Star, i == 1 ? 170.f : 130.f, Ui::kGold);
        Place(star, {0.5f, 1.f}, {(i - 1) * 190.f, i == 1 ? -210.f : -230.f},
              {i == 1 ? 170.f : 130.f, i == 1 ? 170.f : 130.f});
    }
    // Top to bottom without overlaps: stars, label, amount, then the two buttons.
    Text* reward = Label(w, "RewardLabel", "Reward", "奖励", 54.f, Ui::kInkSoft);
    Place(reward, {0.5f, 1.f}, {0.f, -400.f}, {700.f, 70.f});
    panel->NormalMoneyText = CoinAmount(w, "NormalMoneyText", {0.f, 40.f}, 110.f, Ui::kInk);

    Button* ads = ChunkyButton(w, "BtnEvent_AdsNextLevel", Ui::kGreen, Ui::kGreenEdge, {0.5f, 0.f}, {0.f, 330.f},
                               {700.f, 200.f}, Call(panel, &ResultPanel::BtnEvent_AdsNextLevel));
    Image* badge = UiBuilder::CreateImage("VideoBadge", ads->transform(), SpriteFactory::Circle(128), Ui::kWhite);
    badge->raycastTarget = false;
    Place(badge, {0.f, 0.5f}, {40.f, 5.f}, {120.f, 120.f});
    Image* play = Icon(badge->transform(), "PlayIcon", Kind::Play, 64.f, Ui::kGreen);
    Place(play, {0.5f, 0.5f}, {6.f, 0.f}, {64.f, 64.f});
    Text* x3 = Label(ads->transform(), "Label", "Collect x3", "三倍领取", 56.f, Ui::kWhite);
    Place(x3, {0.5f, 0.5f}, {70.f, 38.f}, {460.f, 70.f});
    Outline(x3, Ui::kGreenEdge, 3.f);
    RectTransform* adsRow = UiBuilder::CreateRect("AdsAmount", ads->transform());
    adsRow->Place({0.5f, 0.5f}, {70.f, -38.f}, {460.f, 70.f});
    Image* coin = CoinIcon(adsRow, "CoinIcon", 60.f);
    Place(coin, {0.5f, 0.5f}, {-70.f, 0.f}, {60.f, 60.f});
    Text* adsMoney = UiBuilder::CreateText("AdsMoneyText", adsRow, "0", 58.f, Ui::kWhite, TextAnchor::MiddleLeft);
    Place(adsMoney, {0.5f, 0.5f}, {80.f, 0.f}, {220.f, 70.f});
    Outline(adsMoney, Ui::kGreenEdge, 3.f);
    panel->AdsMoneyText = adsMoney;

    Button* next = ChunkyButton(w, "BtnEvent_NextLevel", Ui::kPrimary, Ui::kPrimaryEdge, {0.5f, 0.f}, {0.f, 130.f},
                                {560.f, 160.f}, Call(panel, &ResultPanel::BtnEvent_NextLevel));
    Text* nl = Label(next->transform(), "Label", "Collect", "领取", 64.f, Ui::kWhite);
    nl->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
    Outline(nl, Ui::kPrimaryEdge, 3.f);

    Button* share = ChunkyButton(win->transform(), "ShareBtnGO", Ui::kBlue, Ui::kBlueEdge, {0.5f, 0.f}, {0.f, 180.f},
                                 {420.f, 140.f}, Call(panel, &ResultPanel::BtnEvent_Share));
    Text* sl = Label(share->transform(), "Label", "Share", "分享", 56.f, Ui::kWhite);
    sl->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
    panel->ShareBtnGO = share->gameObject();

    // Fail page.
    GameObject* fail = UiBuilder::CreateRect("FailPanelGO", t)->gameObject();
    dynamic_cast<RectTransform*>(fail->transform())->Stretch();
    panel->FailPanelGO = fail;
    Image* fc = Card(fail->transform(), {0.f, 60.f}, {900.f, 1000.f}, Ui::kRed, "Cut short!", "挑战失败");
    under->parts.emplace_back(fc->gameObject());
    if (Transform* shadow = fail->transform()->Find("Shadow")) under->parts.emplace_back(shadow->gameObject());
    Transform* f = fc->transform();
    Image* heart = UiBuilder::CreateImage("ReviveBadge", f, SpriteFactory::Circle(256), Ui::kLilac);
    heart->raycastTarget = false;
    // Top to bottom without overlaps: badge, question, then the two buttons.
    Place(heart, {0.5f, 1.f}, {0.f, -210.f}, {220.f, 220.f});
    Image* plus = Icon(heart->transform(), "PlayIcon", Kind::Play, 120.f, Ui::kGreen);
    Place(plus, {0.5f, 0.5f}, {10.f, 0.f}, {120.f, 120.f});
    Text* ask = Label(f, "AskLabel", "Watch a video to keep going", "看视频原地复活", 54.f, Ui::kInk);
    Place(ask, {0.5f, 0.5f}, {0.f, 10.f}, {800.f, 80.f});
    Button* revive = ChunkyButton(f, "BtnEvent_Resurgence", Ui::kGreen, Ui::kGreenEdge, {0.5f, 0.f}, {0.f, 250.f},
                                  {700.f, 200.f}, Call(panel, &ResultPanel::BtnEvent_Resurgence));
    Text* rl = Label(revive->transform(), "Label", "Revive", "复活", 72.f, Ui::kWhite);
    rl->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
    Outline(rl, Ui::kGreenEdge, 3.f);
    Button* back = ChunkyButton(f, "BtnEvent_BackMain", Ui::kTrack, Color::Hex(0xB9B0DA), {0.5f, 0.f}, {0.f, 70.f},
                                {520.f, 140.f}, Call(panel, &ResultPanel::BtnEvent_BackMain));
    Text* bl = Label(back->transform(), "Label", "Try again", "重新开始", 56.f, Ui::kInk);
    bl->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
}

// Lays the tiles under it out as a grid, three to a row, the rows centred in the page.
class TileGrid : public Component {
public:
    Vector2 cell{250.f, 250.f};
    int columns = 3;
    void LateUpdate() override {
        auto* self = dynamic_cast<RectTransform*>(transform());
        if (!self) return;
        std::vector<RectTransform*> tiles;
        for (int i = 0; i < self->childCount(); ++i)
            if (auto* r = dynamic_cast<RectTransform*>(self->GetChild(i)); r && !r->gameObject()->destroying())
                tiles.push_back(r);
        const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
        const float top = std::max(0.f, (self->size().y - rows * cell.y) * 0.5f);
        for (size_t k = 0; k < tiles.size(); ++k) {
            const int row = static_cast<int>(k) / columns, col = static_cast<int>(k) % columns;
            tiles[k]->Place({0.5f, 1.f}, {(col - (columns - 1) * 0.5f) * cell.x, -top - 12.f - row * cell.y},
                            cell - Vector2(24.f));
        }
    }
};

// A tile's three looks, kept apart: locked (a muted card, the skin's dim silhouette, a padlock
// badge and the tab's price), owned (a white card and the skin in colour) and worn (the gold
// frame and a check badge). The tile itself swaps the picture when the skin is bought.
class SkinTileLook : public Component {
public:
    static constexpr Color kLockedCard = Color::Hex(0xE6E0F7);
    static constexpr Color kSilhouette = Color(0.24f, 0.2f, 0.42f, 0.42f);
    Ref<SkinShopUIItem> tile;
    Ref<Image> card, picture;
    Ref<GameObject> lockBadge, priceTag, wornBadge, selected;
    Ref<Text> Price;
    void LateUpdate() override {
        SkinShopUIItem* item = tile.get();
        if (!item || !item->skinCfg()) return;
        const bool owned = item->isUnlock();
        if (Image* pic = picture.get(); pic && !owned && !silhouette_) {
            if (auto sprite = Resources::Load<Sprite>(item->skinCfg()->SpriteItem)) {
                pic->sprite = sprite;
                pic->color = kSilhouette;
                pic->rectTransform()->SetSizeDelta({SkinShopUIItem::kOwnedIconSize, SkinShopUIItem::kOwnedIconSize});
                silhouette_ = true;
            }
        }
        if (Image* cardImage = card.get()) cardImage->color = owned ? Ui::kWhite : kLockedCard;
        Show(lockBadge, !owned);
        Show(priceTag, !owned);
        Show(wornBadge, owned && selected && selected->activeSelf());
        if (Text* price = Price.get(); price && !owned && price->text.empty())
            if (auto* shop = GetComponentInParent<ShopPanel>())
                price->text = std::to_string(shop->PriceOf(item->skinCfg()->Quality));
    }

private:
    static void Show(const Ref<GameObject>& g, bool on) {
        if (GameObject* o = g.get(); o && o->activeSelf() != on) o->SetActive(on);
    }
    bool silhouette_ = false;
};

// The open tab stands out: full colour, raised, with a notch pointing at its page; the other
// tabs are pale with a dark label in their colour.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.f};
}

class TabLook : public Component {
public:
    struct Tab {
        Ref<Image> base, faceImage, notch;
        Ref<Text> label;
        Color face, edge;
    };
    Ref<ShopPanel> panel;
    std::vector<Tab> tabs;
    void LateUpdate() override {
        ShopPanel* shop = panel.get();
        if (!shop) return;
        const int open = shop->openPanelIndex();
        for (size_t i = 0; i < tabs.size(); ++i) {
            Tab& t = tabs[i];
            const bool on = static_cast<int>(i) == open;
            const Color pale = Mix(t.face, Ui::kWhite, 0.8f);
            if (Image* b = t.base.get()) b->color = on ? t.edge : Mix(t.face, Ui::kWhite, 0.55f);
            if (Image* f = t.faceImage.get()) f->color = on ? t.face : pale;
            if (Image* n = t.notch.get()) n->gameObject()->SetActive(on);
            if (Text* l = t.label.get()) {
                l->color = on ? Ui::kWhite : t.edge;
                l->effectColor = on ? t.edge : pale;
            }
        }
    }
};

void BuildSkinTile(GameObject& root) {
    Rect(root)->SetSizeDelta({226.f, 226.f});
    auto* tile = root.AddComponent<SkinShopUIItem>();
    auto* look = root.AddComponent<SkinTileLook>();
    look->tile = Ref<SkinShopUIItem>(tile);
    Transform* t = root.transform();
    Image* sel = UiBuilder::CreateImage("SelectedBg", t, Rounded(40.f), Ui::kGold);
    sel->raycastTarget = false;
    sel->rectTransform()->Stretch(-12.f, -12.f, -12.f, -12.f);
    tile->SelectedBg = sel->gameObject();
    look->selected = Ref<GameObject>(sel->gameObject());
    Button* b = UiBuilder::CreateButton("CurBtn", t, Rounded(36.f, 6.f, Ui::kTrack), Ui::kWhite);
    // The look tints the card; a locked tile is not greyed on top of that.
    b->colors.disabledColor = Color::White();
    b->gameObject()->AddComponent<UIButton>();
    b->rectTransform()->Stretch();
    b->onClick.AddListener(Call(tile, &SkinShopUIItem::BtnEvent_Selected));
    tile->CurBtn = b;
    look->card = Ref<Image>(b->gameObject()->GetComponent<Image>());
    // Until the tile knows its skin: a padlock, which the look turns into the skin's silhouette.
    Image* icon = Icon(b->transform(), "Icon", Kind::Lock, 100.f, Ui::kInkSoft);
    Place(icon, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 100.f});
    tile->Icon = icon;
    look->picture = Ref<Image>(icon);

    look->lockBadge = Ref<GameObject>(Badge(b->transform(), "LockBadge", Ui::kInk, Kind::Lock, 42.f));

    Image* tag = UiBuilder::CreateImage("PriceTag", b->transform(), Rounded(26.f), Ui::kInk);
    tag->raycastTarget = false;
    Place(tag, {0.5f, 0.f}, {0.f, 12.f}, {150.f, 54.f});
    Image* coin = CoinIcon(tag->transform(), "CoinIcon", 38.f);
    Place(coin, {0.f, 0.5f}, {10.f, 0.f}, {38.f, 38.f});
    Text* price = UiBuilder::CreateText("PriceText", tag->transform(), "", 38.f, Ui::kWhite, TextAnchor::MiddleCenter);
    price->raycastTarget = false;
    price->wrap = false;
    price->rectTransform()->Stretch(48.f, 0.f, 8.f, 0.f);
    look->priceTag = Ref<GameObject>(tag->gameObject());
    look->Price = Ref<Text>(price);

    GameObject* worn = Badge(b->transform(), "WornBadge", Ui::kGreen, Kind::Check, 44.f);
    look->wornBadge = Ref<GameObject>(worn);
    worn->SetActive(false);
}

void BuildShopPanel(GameObject& root) {
    Rect(root)->Stretch();
    auto* panel = root.AddComponent<ShopPanel>();
    panel->SkinShopUIItem = Resources::LoadTemplate(kSkinTilePath);
    Transform* t = root.transform();
    Image* bg = UiBuilder::CreateImage("Backdrop", t, nullptr, Color::Hex(0xF6F2FF));
    bg->gameObject()->AddComponent<FillsScreen>();

    // The showcase of the selected skin, standing on a stage (its picture has a clear
    // background).
    Image* stage = UiBuilder::CreateImage("Stage", t, Rounded(64.f, 8.f, Ui::kTrack), Ui::kLilac);
    stage->raycastTarget = false;
    Place(stage, {0.5f, 1.f}, {0.f, -200.f}, {600.f, 560.f});
    Image* floor = UiBuilder::CreateImage("Floor", stage->transform(), SpriteFactory::Circle(256),
                                          Color(0.48f, 0.36f, 1.f, 0.12f));
    floor->raycastTarget = false;
    Place(floor, {0.5f, 0.5f}, {10.f, -60.f}, {440.f, 200.f});
    RectTransform* showRect = UiBuilder::CreateRect("SkinShow", t);
    RawImage* show = showRect->gameObject()->AddComponent<RawImage>();
    show->texture = Resources::Load<Texture>(kShopShowTexturePath);
    show->raycastTarget = false;
    Place(show, {0.5f, 1.f}, {0.f, -200.f}, {560.f, 560.f});

    struct Tab {
        const char* en;
        const char* zh;
        Color face, edge;
    };
    const Tab tabs[] = {{"Common", "普通", Ui::kBlue, Ui::kBlueEdge},
                        {"Rare", "稀有", Ui::kPurple, Ui::kPurpleEdge},
                        {"Legend", "传说", Ui::kPrimary, Ui::kPrimaryEdge}};
    RectTransform* tabBar = UiBuilder::CreateRect("TabBar", t);
    tabBar->Place({0.5f, 1.f}, {0.f, -760.f}, {960.f, 140.f});
    auto* look = tabBar->gameObject()->AddComponent<TabLook>();
    look->panel = Ref<ShopPanel>(panel);
    RectTransform* pages = UiBuilder::CreateRect("Pages", t);
    pages->Place({0.5f, 0.5f}, {0.f, -290.f}, {960.f, 660.f});
    for (int i = 0; i < 3; ++i) {
        RectTransform* slot = UiBuilder::CreateRect("Tab" + std::to_string(i), tabBar);
        slot->Place({0.5f, 0.5f}, {(i - 1) * 320.f, 0.f}, {300.f, 130.f});
        Button* b = ChunkyButton(slot, "BtnEvent_ShowPanel", tabs[i].face, tabs[i].edge, {0.5f, 0.5f}, {0.f, 0.f},
                                 {300.f, 130.f}, [p = Ref<ShopPanel>(panel), i] {
                                     if (ShopPanel* s = p.get()) s->BtnEvent_ShowPanel(i);
                                 });
        Text* l = Label(b->transform(), "Label", tabs[i].en, tabs[i].zh, 52.f, Ui::kWhite);
        l->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
        Outline(l, tabs[i].edge, 3.f);
        // Drawn before the face, so the face's lower edge covers the notch's base.
        Image* notch = Icon(b->transform(), "Notch", Kind::Play, 56.f, tabs[i].edge);
        Place(notch, {0.5f, 0.f}, {0.f, -14.f}, {56.f, 56.f});
        notch->transform()->SetLocalEulerAngles({0.f, 0.f, -90.f});
        notch->transform()->SetSiblingIndex(0);
        look->tabs.push_back({Ref<Image>(b->gameObject()->GetComponent<Image>()),
                              Ref<Image>(b->transform()->Find("Face")->gameObject()->GetComponent<Image>()),
                              Ref<Image>(notch), Ref<Text>(l), tabs[i].face, tabs[i].edge});

        Image* page = UiBuilder::CreateImage("SkinPanel" + std::to_string(i), pages, Rounded(48.f, 10.f, tabs[i].face),
                                             Ui::kWhite);
        page->rectTransform()->Stretch();
        GameObject* list = UiBuilder::CreateRect("ListPanel", page->transform())->gameObject();
        dynamic_cast<RectTransform*>(list->transform())->Stretch(40.f, 30.f, 40.f, 30.f);
        list->AddComponent<TileGrid>();
        panel->SkinPanels.push_back(page->gameObject());
    }

    Button* buy = ChunkyButton(t, "BtnEvent_BuySkinByMoney", Ui::kPrimary, Ui::kPrimaryEdge, {0.5f, 0.f}, {-230.f, 175.f},
                               {440.f, 150.f}, Call(panel, &ShopPanel::BtnEvent_BuySkinByMoney));
    Image* coin = CoinIcon(buy->transform(), "CoinIcon", 84.f);
    Place(coin, {0.5f, 0.5f}, {-110.f, 5.f}, {84.f, 84.f});
    Text* price = UiBuilder::CreateText("PriceText", buy->transform(), "300", 72.f, Ui::kWhite, TextAnchor::MiddleLeft);
    Place(price, {0.5f, 0.5f}, {60.f, 5.f}, {220.f, 90.f});
    Outline(price, Ui::kPrimaryEdge, 3.f);
    price->raycastTarget = false;
    panel->PriceText = price;

    Button* ad = ChunkyButton(t, "BtnEvent_BuySkinByAds", Ui::kGreen, Ui::kGreenEdge, {0.5f, 0.f}, {230.f, 175.f},
                              {440.f, 150.f}, Call(panel, &ShopPanel::BtnEvent_BuySkinByAds));
    Image* play = Icon(ad->transform(), "PlayIcon", Kind::Play, 70.f, Ui::kWhite);
    Place(play, {0.5f, 0.5f}, {-130.f, 5.f}, {70.f, 70.f});
    Text* al = Label(ad->transform(), "Label", "Free", "免费", 64.f, Ui::kWhite);
    Place(al, {0.5f, 0.5f}, {40.f, 5.f}, {260.f, 90.f});
    Outline(al, Ui::kGreenEdge, 3.f);

    Button* close = UiBuilder::CreateButton("BtnEvent_Close", t, SpriteFactory::Circle(128), Ui::kWhite);
    close->gameObject()->AddComponent<UIButton>();
    close->onClick.AddListener(Call(panel, &ShopPanel::BtnEvent_Close));
    Place(close, {1.f, 1.f}, {-36.f, -36.f}, {126.f, 126.f});
    Image* x = Icon(close->transform(), "Icon", Kind::Close, 70.f, Ui::kInk);
    Place(x, {0.5f, 0.5f}, {0.f, 0.f}, {70.f, 70.f});
}

void BuildCoin(GameObject& root) {
    Rect(root)->SetSizeDelta({100.f, 100.f});
    Image* img = root.AddComponent<Image>();
    img->sprite = PopupArt::Coin(128);
    img->color = Ui::kWhite;
    img->raycastTarget = false;
}

}  // namespace

void RegisterShopUiContent(Runtime& rt) {
    rt.resources().RegisterTemplate(kSkinTilePath, BuildSkinTile);
    rt.resources().RegisterTemplate(kCoinPath, BuildCoin);
    rt.resources().RegisterTemplate(ResultPanel::ResourcePath, BuildResultPanel);
    rt.resources().RegisterTemplate(ShopPanel::ResourcePath, BuildShopPanel);
}

GameObject* BuildCoinLayer(Transform* canvas, Transform* coinIcon) {
    RectTransform* root = UiBuilder::CreateRect("CoinAnimation", canvas);
    root->Stretch();
    RectTransform* layer = UiBuilder::CreateRect("AnimGO", root);
    layer->Stretch();
    RectTransform* start = UiBuilder::CreateRect("StartTarget", root);
    start->Place({0.5f, 0.5f}, {0.f, 150.f}, {10.f, 10.f});
    auto* anim = root->gameObject()->AddComponent<TarnTools::CoinAnimation>();
    anim->AnimGO = layer->gameObject();
    anim->coin_template = {Resources::LoadTemplate(kCoinPath)};
    anim->move_speed_curve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // Flat coins: a slow flip reads as a coin turning; the default speed shows mostly slivers.
    anim->rotate_speed = 1.f;
    anim->StartTarget = start;
    anim->FinishedTarget = coinIcon ? coinIcon : start;
    return root->gameObject();
}

}  // namespace Wyrmpath::Content
