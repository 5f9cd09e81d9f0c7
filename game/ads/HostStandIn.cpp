#include "game/ads/HostStandIn.hpp"
#include <algorithm>
#include <cmath>
#include "engine/platform/Input.hpp"
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ui/LanguageText.hpp"

namespace Wyrmpath {
using namespace Engine;
using Kind = SpriteFactory::IconKind;

namespace {

constexpr const char* kRewarded = "VideoRewardCallBack";
constexpr const char* kFailed = "VideoRewardFail";
constexpr const char* kChannelInfo = "SendChannelInfo";

// The panels' colours, so the stand-in reads as part of the game.
struct Look {
    static constexpr Color Ink = Color::Hex(0x2B2350);
    static constexpr Color InkSoft = Color::Hex(0x6E6790);
    static constexpr Color Night = Color::Hex(0x1B1433);
    static constexpr Color Green = Color::Hex(0x27C964);
    static constexpr Color GreenEdge = Color::Hex(0x17A04A);
    static constexpr Color Waiting = Color::Hex(0x8E88A8);
    static constexpr Color WaitingEdge = Color::Hex(0x6A6486);
    static constexpr Color Blue = Color::Hex(0x3E9BFF);
    static constexpr Color Purple = Color::Hex(0x7A5CFF);
    static constexpr Color Gold = Color::Hex(0xFFC83A);
    static constexpr Color Lilac = Color::Hex(0xEFEAFF);
    static constexpr Color Track = Color::Hex(0xDCD5F5);
    static constexpr Color White = Color::Hex(0xFFFFFF);
};

bool Chinese() { return LanguageText::LanguageIsChinese(); }
const char* Pick(const char* en, const char* zh) { return Chinese() ? zh : en; }

std::shared_ptr<Sprite> Rounded(float radius) {
    const int size = static_cast<int>(radius * 2.f + 8.f);
    return SpriteFactory::RoundedRect(size, size, radius);
}

void Place(Component* c, Vector2 anchor, Vector2 pos, Vector2 size) {
    dynamic_cast<RectTransform*>(c->transform())->Place(anchor, pos, size);
}

Image* Panel(Transform* parent, const std::string& name, std::shared_ptr<Sprite> sprite, Color color, bool catches = false) {
    Image* i = UiBuilder::CreateImage(name, parent, std::move(sprite), color);
    i->raycastTarget = catches;
    return i;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, Color color,
            TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = UiBuilder::CreateText(name, parent, text, size, color, align);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = size * 0.6f;
    t->resizeTextMaxSize = size;
    return t;
}

Image* IconImage(Transform* parent, const std::string& name, Kind kind, float size, Color color) {
    Image* i = Panel(parent, name, SpriteFactory::Icon(kind, 128), color);
    i->preserveAspect = true;
    i->rectTransform()->SetSizeDelta({size, size});
    return i;
}

// The small "AD" tag a player knows adverts by.
void AdTag(Transform* parent, Vector2 anchor, Vector2 pos) {
    Image* tag = Panel(parent, "AdTag", Rounded(22.f), Look::Gold);
    Place(tag, anchor, pos, {104.f, 60.f});
    Label(tag->transform(), "Text", Pick("AD", "广告"), 36.f, Look::Ink)->rectTransform()->Stretch();
}

// A chunky button: a darker base under the face, as on the game's panels.
Button* Chunky(Transform* parent, const std::string& name, Color face, Color edge, Vector2 pos, Vector2 size,
               const std::string& text, float fontSize, Color textColor, Image** faceOut = nullptr,
               Text** labelOut = nullptr) {
    Button* b = UiBuilder::CreateButton(name, parent, Rounded(44.f), edge);
    b->pressedScale = 0.96f;
    Place(b, {0.5f, 0.5f}, pos, size);
    Image* top = Panel(b->transform(), "Face", Rounded(44.f), face);
    top->rectTransform()->Stretch(0.f, 12.f, 0.f, 0.f);
    Text* l = Label(top->transform(), "Label", text, fontSize, textColor);
    l->rectTransform()->Stretch(24.f, 0.f, 24.f, 0.f);
    if (faceOut) *faceOut = top;
    if (labelOut) *labelOut = l;
    return b;
}

template <class Fn>
void OnClick(Button* b, HostStandIn* owner, Fn fn) {
    b->onClick.AddListener([ref = Ref<HostStandIn>(owner), fn] {
        if (HostStandIn* s = ref.get()) (s->*fn)();
    });
}

GameObject* Layer(Transform* parent, const std::string& name) {
    RectTransform* r = UiBuilder::CreateRect(name, parent);
    r->Stretch();
    return r->gameObject();
}

}  // namespace

struct HostStandInBuilder {
    static void Banner(HostStandIn& s, Transform* root) {
        GameObject* g = Layer(root, "Banner");
        auto* strip = Panel(g->transform(), "Strip", nullptr, Look::Night);
        // The bottom of the window, full width, like the host's banner.
        auto* r = strip->rectTransform();
        r->SetAnchors({0.f, 0.f}, {1.f, 0.f});
        r->SetPivot({0.5f, 0.f});
        r->SetSizeDelta({0.f, 150.f});
        r->SetAnchoredPosition({0.f, 0.f});
        Image* line = Panel(strip->transform(), "Edge", nullptr, Look::Gold);
        line->rectTransform()->SetAnchors({0.f, 1.f}, {1.f, 1.f});
        line->rectTransform()->SetPivot({0.5f, 1.f});
        line->rectTransform()->SetSizeDelta({0.f, 6.f});
        AdTag(strip->transform(), {0.f, 0.5f}, {40.f, -3.f});
        s.bannerText_ = Label(strip->transform(), "Text", "", 44.f, Look::White, TextAnchor::MiddleLeft);
        s.bannerText_->rectTransform()->Stretch(176.f, 0.f, 40.f, 6.f);
        g->SetActive(false);
        s.banner_ = g;
    }

    static void Interstitial(HostStandIn& s, Transform* root) {
        GameObject* g = Layer(root, "Interstitial");
        Transform* t = g->transform();
        Panel(t, "Dim", nullptr, Color(0.1f, 0.07f, 0.2f, 0.78f), true)->rectTransform()->Stretch();
        Image* shadow = Panel(t, "Shadow", SpriteFactory::SoftShadow(160, 160, 56.f, 28.f), Color(1, 1, 1, 0.35f));
        Place(shadow, {0.5f, 0.5f}, {0.f, 16.f}, {920.f, 1260.f});
        Image* card = Panel(t, "Card", Rounded(56.f), Look::White, true);
        Place(card, {0.5f, 0.5f}, {0.f, 30.f}, {860.f, 1200.f});
        Transform* c = card->transform();

        Image* art = Panel(c, "Art", Rounded(44.f), Look::Blue);
        Place(art, {0.5f, 1.f}, {0.f, -40.f}, {780.f, 640.f});
        Image* glow = Panel(art->transform(), "Glow", SpriteFactory::Circle(256), Color(1, 1, 1, 0.18f));
        Place(glow, {0.5f, 0.5f}, {0.f, 0.f}, {440.f, 440.f});
        IconImage(art->transform(), "Icon", Kind::Star, 260.f, Look::Gold);
        AdTag(art->transform(), {0.f, 1.f}, {28.f, -28.f});

        Label(c, "Title", Pick("Advert", "插屏广告"), 76.f, Look::Ink)->rectTransform()->Place({0.5f, 1.f}, {0.f, -720.f}, {760.f, 100.f});
        Label(c, "Hint", Pick("An interstitial advert would play here.", "这里将显示一则插屏广告。"), 44.f, Look::InkSoft)
            ->rectTransform()
            ->Place({0.5f, 1.f}, {0.f, -820.f}, {760.f, 70.f});
        Button* close = Chunky(c, "BtnEvent_CloseInterstitial", Look::Purple, Color::Hex(0x5A3FD6), {0.f, -460.f},
                               {600.f, 150.f}, Pick("Close", "关闭"), 60.f, Look::White);
        OnClick(close, &s, &HostStandIn::CloseInterstitial);
        g->SetActive(false);
        s.interstitial_ = g;
    }

    static void Video(HostStandIn& s, Transform* root) {
        GameObject* g = Layer(root, "Video");
        Transform* t = g->transform();
        Panel(t, "Backdrop", nullptr, Look::Night, true)->rectTransform()->Stretch();

        AdTag(t, {0.5f, 1.f}, {-300.f, -180.f});
        Label(t, "Title", Pick("Rewarded video", "激励视频"), 76.f, Look::White, TextAnchor::MiddleLeft)
            ->rectTransform()
            ->Place({0.5f, 1.f}, {80.f, -180.f}, {600.f, 100.f});

        // The "video": a screen with a play mark.
        Image* screen = Panel(t, "Screen", Rounded(48.f), Look::Purple);
        Place(screen, {0.5f, 0.5f}, {0.f, 380.f}, {900.f, 560.f});
        Image* glow = Panel(screen->transform(), "Glow", SpriteFactory::Circle(256), Color(1, 1, 1, 0.16f));
        Place(glow, {0.5f, 0.5f}, {0.f, 0.f}, {380.f, 380.f});
        IconImage(screen->transform(), "Play", Kind::Play, 200.f, Look::White);

        // Countdown ring: the track, the remaining time as a radial fill, the seconds inside.
        Image* track = Panel(t, "CountdownTrack", SpriteFactory::Ring(256, 26.f), Color(1, 1, 1, 0.18f));
        Place(track, {0.5f, 0.5f}, {0.f, -60.f}, {230.f, 230.f});
        Image* ring = Panel(track->transform(), "CountdownRing", SpriteFactory::Ring(256, 26.f), Look::Gold);
        ring->type = Image::Type::Filled;
        ring->fillMethod = Image::FillMethod::Radial360;
        ring->rectTransform()->Stretch();
        s.countdownRing_ = ring;
        s.countdownText_ = Label(track->transform(), "CountdownText", "3", 96.f, Look::White);
        s.countdownText_->rectTransform()->Stretch();
        Image* check = IconImage(track->transform(), "Ready", Kind::Check, 120.f, Look::Green);
        check->gameObject()->SetActive(false);
        s.readyMark_ = check;
        s.hintText_ = Label(t, "Hint", "", 46.f, Look::Track);
        s.hintText_->rectTransform()->Place({0.5f, 0.5f}, {0.f, -240.f}, {900.f, 70.f});

        Image* face = nullptr;
        Text* label = nullptr;
        Button* take = Chunky(t, "BtnEvent_TakeReward", Look::Green, Look::GreenEdge, {0.f, -440.f}, {780.f, 180.f},
                              Pick("Take reward", "领取奖励"), 66.f, Look::White, &face, &label);
        OnClick(take, &s, &HostStandIn::TakeReward);
        s.take_ = take;
        s.takeFace_ = face;
        s.takeEdge_ = take->GetComponent<Image>();
        s.takeLabel_ = label;

        Button* close = Chunky(t, "BtnEvent_CloseVideo", Look::Lilac, Look::Track, {0.f, -650.f}, {600.f, 130.f},
                               Pick("Close without reward", "关闭，不要奖励"), 48.f, Look::Ink);
        OnClick(close, &s, &HostStandIn::CloseVideo);

        Label(t, "Keys", Pick("Keys: R reward  ·  F fail  ·  C channel info", "按键：R 奖励 · F 失败 · C 渠道信息"), 34.f,
              Look::InkSoft)
            ->rectTransform()
            ->Place({0.5f, 0.f}, {0.f, 70.f}, {900.f, 56.f});
        g->SetActive(false);
        s.video_ = g;
    }
};

HostStandIn* HostStandIn::Install(Runtime& rt) {
    for (auto& root : rt.scene().roots())
        if (root && root->name() == kObjectName)
            if (auto* s = root->GetComponent<HostStandIn>()) return s;
    UiSystem::Get(rt);
    Canvas* canvas = UiBuilder::CreateCanvas(kObjectName);
    canvas->sortingOrder = kSortingOrder;
    GameObject* go = canvas->gameObject();
    go->SetDontDestroyOnLoad(true);
    auto* s = go->AddComponent<HostStandIn>();
    Transform* t = go->transform();
    // Sibling order is draw order: a video covers an interstitial, which covers the banner.
    HostStandInBuilder::Banner(*s, t);
    HostStandInBuilder::Interstitial(*s, t);
    HostStandInBuilder::Video(*s, t);
    // Only what is asked for from now on is shown.
    if (SubstituteHost* host = s->Host()) {
        s->seenInterstitials_ = host->interstitialCount();
    }
    s->Sync();
    return s;
}

SubstituteHost* HostStandIn::Host() const { return NativeHostBridge::Get(runtime()).hostAs<SubstituteHost>(); }

bool HostStandIn::bannerShown() const { return banner_ && banner_->activeSelf(); }
bool HostStandIn::interstitialShown() const { return interstitial_ && interstitial_->activeSelf(); }
bool HostStandIn::videoShown() const { return shownVideo_ != 0; }

double HostStandIn::videoSecondsLeft() const {
    if (!videoShown()) return 0;
    return std::max(0.0, videoEndsAt_ - runtime().time().unscaledTime);
}

bool HostStandIn::rewardTakeable() const { return videoShown() && videoSecondsLeft() <= 1e-9; }

void HostStandIn::TakeReward() {
    if (!rewardTakeable()) return;
    SubstituteHost* host = Host();
    shownVideo_ = 0;
    if (video_) video_->SetActive(false);
    if (host) host->Respond(kRewarded);
}

void HostStandIn::CloseVideo() {
    if (!videoShown()) return;
    SubstituteHost* host = Host();
    shownVideo_ = 0;
    if (video_) video_->SetActive(false);
    if (host) host->Respond(kFailed);
}

void HostStandIn::CloseInterstitial() {
    if (interstitial_) interstitial_->SetActive(false);
}

void HostStandIn::Update() {
    SubstituteHost* host = Host();
    if (!host || EventSystem::Get(runtime()).wantsTextInput()) return;
    // By hand, whatever is on screen: the host's messages as a tester would send them.
    if (Input::GetKeyDown(KeyCode::R)) host->Respond(kRewarded);
    if (Input::GetKeyDown(KeyCode::F)) host->Respond(kFailed);
    if (Input::GetKeyDown(KeyCode::C)) host->Respond(kChannelInfo, kChannel);
}

// After the game's updates, so what was asked for this frame is drawn this frame.
void HostStandIn::LateUpdate() { Sync(); }

void HostStandIn::Sync() {
    SubstituteHost* host = Host();
    const bool banner = host && host->bannerVisible();
    if (banner_ && banner_->activeSelf() != banner) banner_->SetActive(banner);
    if (banner && bannerText_) {
        std::string text = Pick("Banner advert", "横幅广告");
        if (host->bannerNumber() != 0) text += "  #" + std::to_string(host->bannerNumber());
        bannerText_->text = text;
    }

    if (host) {
        if (host->interstitialCount() < seenInterstitials_) seenInterstitials_ = host->interstitialCount();
        if (host->interstitialCount() > seenInterstitials_) {
            seenInterstitials_ = host->interstitialCount();
            if (interstitial_) interstitial_->SetActive(true);
        }
    }

    if (host && host->videoPending()) {
        // A new video replaces the one on screen and starts its countdown afresh.
        if (host->videoNumber() != shownVideo_) {
            shownVideo_ = host->videoNumber();
            const double now = runtime().time().unscaledTime;
            // A host that rewards on its own is shown counting down to its own answer.
            auto own = host->videoSecondsLeft();
            videoEndsAt_ = own ? now + *own : host->videoStartedAt() + kVideoSeconds;
            videoLength_ = std::max(0.0, videoEndsAt_ - host->videoStartedAt());
            shownSeconds_ = -1;
            if (video_) video_->SetActive(true);
        }
    } else if (shownVideo_ != 0) {
        shownVideo_ = 0;
        if (video_) video_->SetActive(false);
    }
    if (videoShown()) ShowCountdown(videoSecondsLeft());
}

void HostStandIn::ShowCountdown(double left) {
    const double total = std::max(videoLength_, 1e-6);
    // The ring fills as the video plays and turns green when the reward is earned.
    if (Image* ring = countdownRing_.get()) ring->fillAmount = static_cast<float>(std::clamp(1.0 - left / total, 0.0, 1.0));
    const int seconds = static_cast<int>(std::ceil(left - 1e-9));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    const bool ready = seconds <= 0;
    if (Text* t = countdownText_.get()) {
        t->text = std::to_string(seconds);
        t->gameObject()->SetActive(!ready);
    }
    if (Image* m = readyMark_.get()) m->gameObject()->SetActive(ready);
    if (Image* ring = countdownRing_.get()) ring->color = ready ? Look::Green : Look::Gold;
    if (Text* h = hintText_.get())
        h->text = ready ? Pick("Reward earned: take it or close", "奖励已就绪：领取或关闭")
                        : Pick("Watch to the end to earn the reward", "看完视频即可获得奖励");
    if (Button* b = take_.get()) b->interactable = ready;
    if (Image* f = takeFace_.get()) f->color = ready ? Look::Green : Look::Waiting;
    if (Image* e = takeEdge_.get()) e->color = ready ? Look::GreenEdge : Look::WaitingEdge;
    if (Text* l = takeLabel_.get()) {
        l->text = ready ? Pick("Take reward", "领取奖励")
                        : (Chinese() ? std::to_string(seconds) + " 秒后可领取" : "Reward in " + std::to_string(seconds) + " s");
    }
}

}  // namespace Wyrmpath
