#include "content/HostStandInContent.hpp"
#include "content/UiKit.hpp"
#include "engine/ui/FillsScreen.hpp"
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/HostStandIn.hpp"

namespace Wyrmpath {
using namespace Engine;
using Kind = SpriteFactory::IconKind;

namespace {

using Look = Content::UiKit::Ui;
using Content::UiKit::Call;
using Content::UiKit::ChunkyBase;
using Content::UiKit::ChunkyFace;
using Content::UiKit::FitText;
using Content::UiKit::Icon;
using Content::UiKit::Label;
using Content::UiKit::Place;
using Content::UiKit::Rounded;

Image* Panel(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Color color,
             bool catches = false) {
    Image* i = UiBuilder::CreateImage(name, parent, std::move(sprite), color);
    i->raycastTarget = catches;
    return i;
}

// The small "AD" tag a player knows adverts by.
void AdTag(Transform* parent, Vector2 anchor, Vector2 pos) {
    Image* tag = Panel(parent, "AdTag", Rounded(22.f), Look::kGold);
    Place(tag, anchor, pos, {104.f, 60.f});
    Label(tag->transform(), "Text", "AD", "广告", 36.f, Look::kInk)->rectTransform()->Stretch();
}

// The host's own buttons: rounder and deeper than the game's, and silent.
Button* Chunky(Transform* parent, const std::string& name, Color face, Color edge, Vector2 pos, Vector2 size) {
    Button* b = ChunkyBase(parent, name, face, edge, {0.5f, 0.5f}, pos, size, 44.f, 12.f);
    b->pressedScale = 0.96f;
    return b;
}

Text* ButtonLabel(Button* b, const std::string& en, const std::string& zh, float size, Color color) {
    Text* l = Label(ChunkyFace(b)->transform(), "Label", en, zh, size, color);
    l->rectTransform()->Stretch(24.f, 0.f, 24.f, 0.f);
    return l;
}

GameObject* Layer(Transform* parent, const std::string& name) {
    RectTransform* r = UiBuilder::CreateRect(name, parent);
    r->Stretch();
    return r->gameObject();
}

}  // namespace

// Builds the stand-in's look; a friend of HostStandIn, which keeps only the behaviour.
struct HostStandInBuilder {
    static void Banner(HostStandIn& s, Transform* root) {
        GameObject* g = Layer(root, "Banner");
        auto* strip = Panel(g->transform(), "Strip", nullptr, Look::kNight);
        // The bottom of the window, full width, like the host's banner.
        auto* r = strip->rectTransform();
        r->SetAnchors({0.f, 0.f}, {1.f, 0.f});
        r->SetPivot({0.5f, 0.f});
        r->SetSizeDelta({0.f, 150.f});
        r->SetAnchoredPosition({0.f, 0.f});
        Image* line = Panel(strip->transform(), "Edge", nullptr, Look::kGold);
        line->rectTransform()->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        line->rectTransform()->SetPivot({0.5f, 1.f});
        line->rectTransform()->SetSizeDelta({0.f, 6.f});
        AdTag(strip->transform(), {0.f, 0.5f}, {40.f, -3.f});
        s.bannerText_ = FitText(strip->transform(), "Text", "", 44.f, Look::kWhite, TextAnchor::MiddleLeft);
        s.bannerText_->rectTransform()->Stretch(176.f, 0.f, 40.f, 6.f);
        g->SetActive(false);
        s.banner_ = g;
    }

    static void Interstitial(HostStandIn& s, Transform* root) {
        GameObject* g = Layer(root, "Interstitial");
        Transform* t = g->transform();
        Panel(t, "Dim", nullptr, Look::DimAt(0.78f), true)->gameObject()->AddComponent<FillsScreen>();
        Image* shadow = Panel(t, "Shadow", SpriteFactory::SoftShadow(160, 160, 56.f, 28.f), Color(1, 1, 1, 0.35f));
        Place(shadow, {0.5f, 0.5f}, {0.f, 16.f}, {920.f, 1260.f});
        Image* card = Panel(t, "Card", Rounded(56.f), Look::kWhite, true);
        Place(card, {0.5f, 0.5f}, {0.f, 30.f}, {860.f, 1200.f});
        Transform* c = card->transform();

        Image* art = Panel(c, "Art", Rounded(44.f), Look::kBlue);
        Place(art, {0.5f, 1.f}, {0.f, -40.f}, {780.f, 640.f});
        Image* glow = Panel(art->transform(), "Glow", SpriteFactory::Circle(256), Color(1, 1, 1, 0.18f));
        Place(glow, {0.5f, 0.5f}, {0.f, 0.f}, {440.f, 440.f});
        Icon(art->transform(), "Icon", Kind::Star, 260.f, Look::kGold);
        AdTag(art->transform(), {0.f, 1.f}, {28.f, -28.f});

        Label(c, "Title", "Advert", "插屏广告", 76.f, Look::kInk)
            ->rectTransform()
            ->Place({0.5f, 1.f}, {0.f, -720.f}, {760.f, 100.f});
        Label(c, "Hint", "An interstitial advert would play here.", "这里将显示一则插屏广告。", 44.f, Look::kInkSoft)
            ->rectTransform()
            ->Place({0.5f, 1.f}, {0.f, -820.f}, {760.f, 70.f});
        Button* close = Chunky(c, "BtnEvent_CloseInterstitial", Look::kPurple, Look::kPurpleEdge, {0.f, -460.f},
                               {600.f, 150.f});
        ButtonLabel(close, "Close", "关闭", 60.f, Look::kWhite);
        close->onClick.AddListener(Call(&s, &HostStandIn::CloseInterstitial));
        g->SetActive(false);
        s.interstitial_ = g;
    }

    static void Video(HostStandIn& s, Transform* root) {
        GameObject* g = Layer(root, "Video");
        Transform* t = g->transform();
        Panel(t, "Backdrop", nullptr, Look::kNight, true)->gameObject()->AddComponent<FillsScreen>();

        AdTag(t, {0.5f, 1.f}, {-300.f, -180.f});
        Label(t, "Title", "Rewarded video", "激励视频", 76.f, Look::kWhite, TextAnchor::MiddleLeft)
            ->rectTransform()
            ->Place({0.5f, 1.f}, {80.f, -180.f}, {600.f, 100.f});

        // The "video": a screen with a play mark.
        Image* screen = Panel(t, "Screen", Rounded(48.f), Look::kPurple);
        Place(screen, {0.5f, 0.5f}, {0.f, 380.f}, {900.f, 560.f});
        Image* glow = Panel(screen->transform(), "Glow", SpriteFactory::Circle(256), Color(1, 1, 1, 0.16f));
        Place(glow, {0.5f, 0.5f}, {0.f, 0.f}, {380.f, 380.f});
        Icon(screen->transform(), "Play", Kind::Play, 200.f, Look::kWhite);

        // Countdown ring: the track, the remaining time as a radial fill, the seconds inside.
        Image* track = Panel(t, "CountdownTrack", SpriteFactory::Ring(256, 26.f), Color(1, 1, 1, 0.18f));
        Place(track, {0.5f, 0.5f}, {0.f, -60.f}, {230.f, 230.f});
        Image* ring = Panel(track->transform(), "CountdownRing", SpriteFactory::Ring(256, 26.f), Look::kGold);
        ring->type = Image::Type::Filled;
        ring->fillMethod = Image::FillMethod::Radial360;
        ring->rectTransform()->Stretch();
        s.countdownRing_ = ring;
        s.countdownText_ = FitText(track->transform(), "CountdownText", "3", 96.f, Look::kWhite);
        s.countdownText_->rectTransform()->Stretch();
        Image* check = Icon(track->transform(), "Ready", Kind::Check, 120.f, Look::kGreen);
        check->gameObject()->SetActive(false);
        s.readyMark_ = check;
        s.hintText_ = FitText(t, "Hint", "", 46.f, Look::kTrack);
        s.hintText_->rectTransform()->Place({0.5f, 0.5f}, {0.f, -240.f}, {900.f, 70.f});

        Button* take = Chunky(t, "BtnEvent_TakeReward", Look::kGreen, Look::kGreenEdge, {0.f, -440.f}, {780.f, 180.f});
        s.takeLabel_ = ButtonLabel(take, "Take reward", "领取奖励", 66.f, Look::kWhite);
        take->onClick.AddListener(Call(&s, &HostStandIn::TakeReward));
        s.take_ = take;
        s.takeFace_ = ChunkyFace(take);
        s.takeEdge_ = take->GetComponent<Image>();

        Button* close = Chunky(t, "BtnEvent_CloseVideo", Look::kLilac, Look::kTrack, {0.f, -650.f}, {600.f, 130.f});
        ButtonLabel(close, "Close without reward", "关闭，不要奖励", 48.f, Look::kInk);
        close->onClick.AddListener(Call(&s, &HostStandIn::CloseVideo));

        Label(t, "Keys", "Keys: R reward  ·  F fail  ·  C channel info", "按键：R 奖励 · F 失败 · C 渠道信息", 34.f,
              Look::kInkSoft)
            ->rectTransform()
            ->Place({0.5f, 0.f}, {0.f, 70.f}, {900.f, 56.f});
        g->SetActive(false);
        s.video_ = g;
    }

    static HostStandIn* Install(Runtime& rt) {
        for (auto& root : rt.scene().roots())
            if (root && root->name() == HostStandIn::kObjectName)
                if (auto* s = root->GetComponent<HostStandIn>()) return s;
        UiSystem::Get(rt);
        Canvas* canvas = UiBuilder::CreateCanvas(HostStandIn::kObjectName);
        canvas->sortingOrder = HostStandIn::kSortingOrder;
        canvas->GetComponent<CanvasScaler>()->expand = true;
        GameObject* go = canvas->gameObject();
        go->SetDontDestroyOnLoad(true);
        auto* s = go->AddComponent<HostStandIn>();
        Transform* t = go->transform();
        // Sibling order is draw order: a video covers an interstitial, which covers the banner.
        HostStandInBuilder::Banner(*s, t);
        HostStandInBuilder::Interstitial(*s, t);
        HostStandInBuilder::Video(*s, t);
        s->readyColor_ = Look::kGreen;
        s->readyEdge_ = Look::kGreenEdge;
        s->waitingColor_ = Look::kWaiting;
        s->waitingEdge_ = Look::kWaitingEdge;
        s->ringColor_ = Look::kGold;
        // Only what is asked for from now on is shown.
        if (SubstituteHost* host = s->Host()) {
            s->seenInterstitials_ = host->interstitialCount();
        }
        s->Sync();
        return s;
    }
};

namespace Content {

HostStandIn* InstallHostStandIn(Runtime& rt) { return HostStandInBuilder::Install(rt); }

}  // namespace Content
}  // namespace Wyrmpath
