#include "content/UiKit.hpp"
#include "content/DailyRewardContent.hpp"
#include "game/data/DataManager.hpp"
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "content/MainScene.hpp"
#include "content/PopupArt.hpp"
#include "content/SkinContent.hpp"
#include "engine/render/DistancePainter.hpp"
#include "engine/ui/FillsScreen.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/PeloraTest.hpp"
#include "game/ads/Test.hpp"
#include "game/rewards/Day7.hpp"
#include "game/rewards/Roulette.hpp"
#include "game/ui/LanguageText.hpp"
#include "game/ui/UIButton.hpp"
#include "toolkit/CommTools.hpp"
#include <algorithm>

namespace Wyrmpath::Content {
using namespace Engine;
using Kind = SpriteFactory::IconKind;

namespace {
using namespace UiKit;

using Pal = UiKit::Ui;


// ---- painted pictures: layers of signed-distance shapes, each over the ones before it.
using Layer = DistancePainter::Layer;
float RoundBox(float x, float y, float hw, float hh, float r) {
    float qx = std::fabs(x) - hw + r, qy = std::fabs(y) - hh + r;
    float ox = std::fmax(qx, 0.f), oy = std::fmax(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::fmin(std::fmax(qx, qy), 0.f) - r;
}
float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float h = std::fmin(std::fmax((px * dx + py * dy) / (dx * dx + dy * dy), 0.f), 1.f);
    return std::hypot(px - dx * h, py - dy * h) - r;
}
// Distance to a five-pointed star as the distance to its outline polygon, signed by inside.
struct StarShape {
    float cx, cy;
    float vx[10], vy[10];
    StarShape(float cx, float cy, float R, float rin) : cx(cx), cy(cy) {
        const float pi = 3.14159265f;
        for (int i = 0; i < 10; ++i) {
            float a = pi / 2 + i * pi / 5;
            float r = i % 2 ? rin : R;
            vx[i] = std::cos(a) * r;
            vy[i] = std::sin(a) * r;
        }
    }
    float operator()(float x, float y) const {
        float px = x - cx, py = y - cy;
        float best = 1e9f;
        bool inside = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            float d = Segment(px, py, vx[j], vy[j], vx[i], vy[i], 0.f);
            best = std::fmin(best, d);
            if (((vy[i] > py) != (vy[j] > py)) && (px < (vx[j] - vx[i]) * (py - vy[i]) / (vy[j] - vy[i]) + vx[i]))
                inside = !inside;
        }
        return inside ? -best : best;
    }
};

// Pictures are made once per runtime (a name stands for one picture) and painted when first drawn.
RuntimeLocal<std::map<std::string, std::shared_ptr<Sprite>>> paintedPictures;

std::shared_ptr<Sprite> Paint(const std::string& name, int w, int h, std::vector<Layer> layers, float border = 0.f) {
    auto& painted = *paintedPictures;
    if (auto it = painted.find(name); it != painted.end()) return it->second;
    auto s = DistancePainter::Paint(name, w, h, std::move(layers));
    s->borderL = s->borderR = s->borderT = s->borderB = border;
    painted[name] = s;
    return s;
}

std::vector<Layer> Card(int w, int h, Color fill, Color edge) {
    float hw = w * 0.5f, hh = h * 0.5f;
    return {{[=](float x, float y) { return RoundBox(x - hw, y - hh, hw, hh, 36.f); }, edge},
            {[=](float x, float y) { return RoundBox(x - hw, y - hh + 4.f, hw - 8.f, hh - 12.f, 30.f); }, fill}};
}

void AddCoin(std::vector<Layer>& l, float cx, float cy, float r) {
    l.push_back({[=](float x, float y) { return Disc(x, y, cx, cy - 6.f, r); }, Pal::kGoldEdge});
    l.push_back({[=](float x, float y) { return Disc(x, y, cx, cy, r); }, Pal::kGold});
    l.push_back({[=](float x, float y) { return std::fabs(Disc(x, y, cx, cy, r * 0.68f)) - 4.f; }, Pal::kGoldEdge});
    l.push_back({StarShape(cx, cy, r * 0.42f, r * 0.2f), Pal::kGoldEdge});
}

std::shared_ptr<Sprite> CoinCard(int w, int h, int coins, const std::string& name) {
    auto l = Card(w, h, Pal::kLilac, Pal::kTrack);
    const float r = 52.f;
    if (coins == 1) AddCoin(l, w * 0.5f, h * 0.55f, r + 10.f);
    if (coins == 2) {
        AddCoin(l, w * 0.5f - 34.f, h * 0.5f, r);
        AddCoin(l, w * 0.5f + 34.f, h * 0.6f, r);
    }
    if (coins >= 3) {
        for (int i = 0; i < coins; ++i)
            AddCoin(l, w * 0.5f + (i - (coins - 1) * 0.5f) * 80.f, h * 0.52f + (i % 2) * 24.f, r);
    }
    return Paint(name, w, h, l);
}

std::shared_ptr<Sprite> SkinCard(int w, int h) {
    auto l = Card(w, h, Color::Hex(0xFFE3F0), Pal::kPink);  // painted as "Day7SkinCard"
    float cx = w * 0.5f, cy = h * 0.55f;
    l.push_back({StarShape(cx, cy - 5.f, 78.f, 36.f), Color::Hex(0xD83C7A)});
    l.push_back({StarShape(cx, cy, 78.f, 36.f), Pal::kPink});
    return Paint("Day7SkinCard", w, h, l);
}

std::shared_ptr<Sprite> OpenCard(int w, int h, const std::string& name) {
    auto l = Card(w, h, Color::Hex(0xD9F7E4), Pal::kGreen);
    float cx = w * 0.5f, cy = h * 0.55f;
    l.push_back({[=](float x, float y) { return Disc(x, y, cx, cy, 62.f); }, Pal::kGreen});
    l.push_back({[=](float x, float y) {
                     return std::fmin(Segment(x, y, cx - 30.f, cy + 2.f, cx - 8.f, cy - 22.f, 9.f),
                                      Segment(x, y, cx - 8.f, cy - 22.f, cx + 32.f, cy + 24.f, 9.f));
                 },
                 Pal::kWhite});
    return Paint(name, w, h, l);
}

std::shared_ptr<Sprite> Pill(int w, int h, Color fill) {
    return SpriteFactory::RoundedRect(w, h, h * 0.5f - 1.f, 0.f, Color::White(), fill);
}


// A chunky button: its own image is the darker base; the face and label are children, so the
// label stays when the plan platform switches the button's own picture off.
Button* Chunky(Transform* parent, const std::string& name, Color face, Color edge, Vector2 anchor, Vector2 pos,
               Vector2 size, const std::string& en, const std::string& zh, Kind icon, bool withIcon) {
    Button* b = UiBuilder::CreateButton(name, parent, SpriteFactory::RoundedRect(88, 88, 40.f), edge);
    b->gameObject()->AddComponent<UIButton>();
    Place(b, anchor, pos, size);
    Image* top = UiBuilder::CreateImage("Face", b->transform(), SpriteFactory::RoundedRect(88, 88, 40.f), face);
    top->raycastTarget = false;
    top->type = Image::Type::Sliced;
    top->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
    float textLeft = 0.f;
    if (withIcon) {
        Image* badge = UiBuilder::CreateImage("VideoBadge", b->transform(), SpriteFactory::Circle(128), Pal::kWhite);
        badge->raycastTarget = false;
        Place(badge, {0.f, 0.5f}, {22.f, 5.f}, {size.y - 56.f, size.y - 56.f});
        Image* play = Icon(badge->transform(), "PlayIcon", icon, (size.y - 56.f) * 0.55f, edge);
        Place(play, {0.5f, 0.5f}, {4.f, 0.f}, {(size.y - 56.f) * 0.55f, (size.y - 56.f) * 0.55f});
        textLeft = size.y - 30.f;
    }
    Text* l = Label(b->transform(), "Label", en, zh, 58.f, Pal::kWhite);
    l->rectTransform()->Stretch(textLeft + 10.f, 14.f, 10.f, 0.f);
    Outline(l, edge, 3.f);
    return b;
}

Button* CloseCross(Transform* parent, Vector2 pos) {
    Button* b = UiBuilder::CreateButton("_ButtonClose", parent, SpriteFactory::Circle(128), Pal::InkAt(0.55f));
    b->gameObject()->AddComponent<UIButton>();
    Place(b, {1.f, 1.f}, pos, {120.f, 120.f});
    Image* x = Icon(b->transform(), "Icon", Kind::Close, 64.f, Pal::kWhite);
    Place(x, {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 64.f});
    return b;
}

// The popup's dim, under everything the popup adds; it also catches taps meant for the panels below.
Image* Popup(GameObject& root) {
    Rect(root)->Stretch();
    Image* dim = UiBuilder::CreateImage("Dim", root.transform(), nullptr, Pal::DimAt(0.72f));
    dim->gameObject()->AddComponent<FillsScreen>();
    return dim;
}

Text* Header(Transform* parent, Vector2 pos, Vector2 size, const std::string& en, const std::string& zh, Color color) {
    Image* ribbon = UiBuilder::CreateImage("Header", parent, SpriteFactory::RoundedRect(120, 120, 56.f), color);
    ribbon->raycastTarget = false;
    ribbon->type = Image::Type::Sliced;
    Place(ribbon, {0.5f, 1.f}, pos, size);
    Text* title = Label(ribbon->transform(), "Title", en, zh, 80.f, Pal::kWhite);
    title->rectTransform()->Stretch(20.f, 10.f, 20.f, 0.f);
    Outline(title, Pal::kInk, 4.f);
    return title;
}

// ---- the seven-day sign-in
void BuildDay7(GameObject& root) {
    Popup(root);
    auto* day7 = root.AddComponent<Day7>();
    Transform* t = root.transform();

    Image* card = UiBuilder::CreateImage("Card", t, SpriteFactory::RoundedRect(120, 120, 56.f), Pal::kWhite);
    card->type = Image::Type::Sliced;
    Place(card, {0.5f, 0.5f}, {0.f, -20.f}, {980.f, 1500.f});
    Transform* c = card->transform();
    Header(c, {0.f, 60.f}, {760.f, 170.f}, "Daily Rewards", "七日签到", Pal::kPurple);
    Text* sub = Label(c, "Subtitle", "Come back every day for bigger prizes", "每天回来，奖励更丰厚", 44.f, Pal::kInkSoft);
    Place(sub, {0.5f, 1.f}, {0.f, -140.f}, {880.f, 70.f});

    day7->_OpenSprite = OpenCard(280, 320, "Day7Open");
    day7->_7OpenSprite = OpenCard(860, 300, "Day7OpenWide");
    day7->_TodaySprite = Pill(220, 70, Pal::kPrimary);
    day7->_DefaultSprite = Pill(220, 70, Pal::kInkSoft);
    const std::shared_ptr<Sprite> coinSprites[] = {
        CoinCard(280, 320, 1, "Day7Coin1"), CoinCard(280, 320, 2, "Day7Coin2"), SkinCard(280, 320),
        CoinCard(280, 320, 2, "Day7Coin2"), CoinCard(280, 320, 3, "Day7Coin3"), CoinCard(280, 320, 3, "Day7Coin3"),
        CoinCard(860, 300, 5, "Day7Coin5")};
    for (int i = 0; i < 7; ++i) day7->_RewardTypes[i]._Sprite = coinSprites[i];
    // What each slot says under its picture; the amounts follow config/rewards.json's defaults
    // and are rewritten from the plan's table when the popup is placed.
    RectTransform* grid = UiBuilder::CreateRect("ContentObject", c);
    grid->Place({0.5f, 1.f}, {0.f, -230.f}, {900.f, 700.f});
    day7->ContentObject = grid->gameObject();
    auto slot = [&](Transform* parent, const std::string& name, int day, Vector2 anchor, Vector2 pos, Vector2 size) {
        Image* s = UiBuilder::CreateImage(name, parent, day7->_RewardTypes[day - 1]._Sprite);
        s->raycastTarget = false;
        Place(s, anchor, pos, size);
        Image* badge = UiBuilder::CreateImage("Badge", s->transform(), day7->_DefaultSprite);
        badge->raycastTarget = false;
        Place(badge, {0.5f, 1.f}, {0.f, 26.f}, {200.f, 66.f});
        Text* dl = Label(badge->transform(), "DayText", "Day " + std::to_string(day), "第" + std::to_string(day) + "天",
                         42.f, Pal::kWhite);
        dl->rectTransform()->Stretch(6.f, 4.f, 6.f, 4.f);
        Text* amount = UiBuilder::CreateText("Amount", s->transform(), "", 50.f, Pal::kInk);
        amount->raycastTarget = false;
        Place(amount, {0.5f, 0.f}, {0.f, 22.f}, {size.x - 20.f, 66.f});
        return s;
    };
    for (int i = 0; i < 6; ++i) {
        int col = i % 3, row = i / 3;
        slot(grid, "Day" + std::to_string(i + 1), i + 1, {0.5f, 1.f}, {-300.f + 300.f * col, -30.f - 360.f * row},
             {280.f, 320.f});
    }
    // A little short of the buttons under it, so they stand apart from the card.
    Image* seventh = slot(c, "Day7Object", 7, {0.5f, 1.f}, {0.f, -985.f}, {860.f, 290.f});
    day7->Day7Object = seventh->gameObject();

    // The showcase of the skin on offer sits on the skin day's card.
    RawImage* show = UiBuilder::CreateRect("_RawImage", grid->GetChild(2))->gameObject()->AddComponent<RawImage>();
    show->raycastTarget = false;
    Place(show, {0.5f, 0.5f}, {0.f, 20.f}, {200.f, 200.f});
    show->color = Color(1, 1, 1, 0.f);  // shown only when the showcase renders a picture
    day7->_RawImage = show;

    day7->_ButtonGet = Chunky(c, "_ButtonGet", Pal::kPrimary, Pal::kPrimaryEdge, {0.5f, 0.f}, {-220.f, 50.f},
                              {400.f, 150.f}, "Claim", "领取", Kind::Check, false);
    day7->_ButtonDouble = Chunky(c, "_ButtonDouble", Pal::kGreen, Pal::kGreenEdge, {0.5f, 0.f}, {220.f, 50.f},
                                 {420.f, 150.f}, "Double", "双倍领取", Kind::Play, true);
    day7->_ButtonClose = Chunky(c, "_ButtonClose", Pal::kBlue, Pal::kBlueEdge, {0.5f, 0.f}, {0.f, 50.f}, {520.f, 150.f},
                                "Close", "关闭", Kind::Close, false);
}

// ---- the roulette
constexpr Color kSectorColors[8] = {Color::Hex(0xFF6B6B), Color::Hex(0xFFC83A), Color::Hex(0x3E9BFF),
                                    Color::Hex(0x27C964), Color::Hex(0xFF8A3D), Color::Hex(0x7A5CFF),
                                    Color::Hex(0x2EC4D6), Color::Hex(0xFF5F9E)};

// Degrees clockwise from the top of the wheel's own picture where sector i sits: the wheel
// turned by i x 45 degrees (counter-clockwise on screen) brings it under the pointer.
float SectorBearing(int i) { return i * 45.f; }

std::shared_ptr<Sprite> WheelSprite(int size) {
    const float R = size * 0.5f;
    std::vector<Layer> l;
    l.push_back({[=](float x, float y) { return Disc(x, y, R, R - 8.f, R - 4.f); }, Pal::DimAt(0.35f)});
    l.push_back({[=](float x, float y) { return Disc(x, y, R, R, R - 4.f); }, Pal::kGoldEdge});
    l.push_back({[=](float x, float y) { return Disc(x, y, R, R, R - 16.f); }, Pal::kGold});
    for (int k = 0; k < 8; ++k) {
        const float b0 = (SectorBearing(k) - 22.5f) * 3.14159265f / 180.f;
        l.push_back({[=](float x, float y) {
                         float dx = x - R, dy = y - R;
                         float d = std::hypot(dx, dy) - (R - 48.f);
                         // bearing clockwise from the top
                         float a = std::atan2(dx, dy) - b0;
                         while (a < 0) a += 2 * 3.14159265f;
                         while (a >= 2 * 3.14159265f) a -= 2 * 3.14159265f;
                         float span = 3.14159265f / 4;
                         float r = std::hypot(dx, dy);
                         float edge = a < span ? -std::fmin(a, span - a) * r
                                               : std::fmin(a - span, 2 * 3.14159265f - a) * r;
                         return std::fmax(d, edge + 2.f);
                     },
                     kSectorColors[k]});
    }
    // Bulbs on the rim.
    for (int k = 0; k < 16; ++k) {
        float a = k * 3.14159265f / 8 + 3.14159265f / 16;
        float cx = R + std::sin(a) * (R - 30.f), cy = R + std::cos(a) * (R - 30.f);
        l.push_back({[=](float x, float y) { return Disc(x, y, cx, cy, 9.f); }, Pal::kWhite});
    }
    l.push_back({[=](float x, float y) { return Disc(x, y, R, R, 96.f); }, Pal::kWhite});
    l.push_back({StarShape(R, R, 64.f, 28.f), Pal::kGold});
    return Paint("RouletteWheel", size, size, l);
}

std::shared_ptr<Sprite> PointerSprite() {
    const int w = 120, h = 150;
    std::vector<Layer> l;
    auto tri = [=](float x, float y, float grow) {
        // a drop shape pointing down: a disc on top joined to the tip
        float cx = w * 0.5f, cy = h - 55.f;
        float d1 = Disc(x, y, cx, cy, 44.f + grow);
        float d2 = std::fmax(Segment(x, y, cx, cy, cx, 14.f, 0.f) - (y - 14.f) * 0.42f - grow, -1e9f);
        return std::fmin(d1, d2);
    };
    l.push_back({[=](float x, float y) { return tri(x, y, 6.f); }, Pal::kInk});
    l.push_back({[=](float x, float y) { return tri(x, y, 0.f); }, Pal::kRed});
    l.push_back({[=](float x, float y) { return Disc(x, y, w * 0.5f, h - 55.f, 16.f); }, Pal::kWhite});
    return Paint("RoulettePointer", w, h, l);
}

// Keeps every prize label level on screen while the wheel turns and where it comes to rest: a
// label turned with its sector reads sideways at the wheel's sides.
class UprightPrizes : public Component {
public:
    void LateUpdate() override {
        const float wheel = transform()->localEulerAngles().z;
        for (int i = 0; i < 8; ++i)
            if (Transform* prize = transform()->Find("Prize" + std::to_string(i)))
                prize->SetLocalEulerAngles({0.f, 0.f, -wheel});
    }
};

void BuildRoulette(GameObject& root) {
    // No card of its own: a deeper dim keeps the result card it opens over from showing round the wheel.
    Popup(root)->color = Color(0.1f, 0.07f, 0.2f, 0.86f);
    auto* roulette = root.AddComponent<Roulette>();
    Transform* t = root.transform();

    // The subtitle sits on its own plate, tucked under the header: the popup has no card, and the
    // dimmed result page's header would show through the bare backdrop. Header and plate are one
    // title, which the popups' placement lifts over the top bar (see RaiseOverTopBar).
    RectTransform* title = UiBuilder::CreateRect("Title", t);
    title->Stretch();
    Image* plate = UiBuilder::CreateImage("SubtitlePlate", title, Rounded(40.f), Pal::kPurpleEdge);
    plate->raycastTarget = false;
    Place(plate, {0.5f, 1.f}, {0.f, -290.f}, {700.f, 170.f});
    Header(title, {0.f, -170.f}, {760.f, 170.f}, "Lucky Spin", "幸运转盘", Pal::kPurple);
    Text* sub = Label(title, "Subtitle", "Every prize once a day", "每天每个奖励都能抽一次", 44.f, Pal::kWhite);
    Place(sub, {0.5f, 1.f}, {0.f, -370.f}, {640.f, 70.f});

    const float size = 900.f;
    Image* wheel = UiBuilder::CreateImage("_PanBg", t, WheelSprite(900));
    wheel->raycastTarget = false;
    Place(wheel, {0.5f, 0.5f}, {0.f, -40.f}, {size, size});
    roulette->_PanBg = wheel->transform();
    // Turned in the physics steps: drawn between them.
    wheel->transform()->SetInterpolated(true);
    // Children 0 to 7: the won marks; then the prize labels, which the plan's table fills.
    const float pi = 3.14159265f;
    for (int i = 0; i < 8; ++i) {
        const float b = SectorBearing(i) * pi / 180.f;
        Image* mark = UiBuilder::CreateImage("Won" + std::to_string(i), wheel->transform(), SpriteFactory::Circle(128),
                                             Pal::DimAt(0.55f));
        mark->raycastTarget = false;
        Place(mark, {0.5f, 0.5f}, {std::sin(b) * 270.f, std::cos(b) * 270.f}, {170.f, 170.f});
        mark->transform()->SetLocalEulerAngles({0.f, 0.f, -SectorBearing(i)});
        Image* check = Icon(mark->transform(), "Check", Kind::Check, 64.f, Pal::kWhite);
        Place(check, {0.5f, 0.f}, {0.f, 4.f}, {64.f, 64.f});
    }
    for (int i = 0; i < 8; ++i) {
        const float b = SectorBearing(i) * pi / 180.f;
        RectTransform* prize = UiBuilder::CreateRect("Prize" + std::to_string(i), wheel->transform());
        prize->Place({0.5f, 0.5f}, {std::sin(b) * 300.f, std::cos(b) * 300.f}, {200.f, 190.f});
        // The painted coin, whose dark rim keeps it apart from the yellow sectors.
        Image* icon = UiBuilder::CreateImage("Icon", prize, PopupArt::Coin(), Pal::kWhite);
        icon->raycastTarget = false;
        icon->preserveAspect = true;
        Place(icon, {0.5f, 1.f}, {0.f, 0.f}, {70.f, 70.f});
        Text* v = UiBuilder::CreateText("Value", prize, "", 62.f, Pal::kWhite);
        v->raycastTarget = false;
        Place(v, {0.5f, 0.f}, {0.f, 20.f}, {200.f, 80.f});
        Outline(v, Pal::kInk, 4.f);
    }
    wheel->gameObject()->AddComponent<UprightPrizes>();
    Image* pointer = UiBuilder::CreateImage("Pointer", t, PointerSprite());
    pointer->raycastTarget = false;
    Place(pointer, {0.5f, 0.5f}, {0.f, -40.f + size * 0.5f - 10.f}, {120.f, 150.f});

    roulette->_ButtonLuck = Chunky(t, "_ButtonLuck", Pal::kPrimary, Pal::kPrimaryEdge, {0.5f, 0.f}, {0.f, 300.f},
                                   {560.f, 170.f}, "Free spin", "免费抽奖", Kind::Play, false);
    roulette->_ButtonVideo = Chunky(t, "_ButtonVideo", Pal::kGreen, Pal::kGreenEdge, {0.5f, 0.f}, {0.f, 300.f},
                                    {560.f, 170.f}, "Spin again", "再抽一次", Kind::Play, true);
    roulette->_ButtonTomorrow = Chunky(t, "_ButtonTomorrow", Pal::kBlue, Pal::kBlueEdge, {0.5f, 0.f}, {0.f, 300.f},
                                       {640.f, 170.f}, "Come back tomorrow", "明天再来", Kind::Check, false);
    roulette->_ButtonClose = CloseCross(t, {-50.f, -210.f});
}

// ---- the simulator's canvas
// A debug canvas over the game's: the activity buttons of the plan simulator and the bridge
// requests of the host test panel. Opening an activity folds the panel away, so the popup it
// opens (on the game's canvas, below this one) takes the taps; the open/close button is drawn
// last, so the panel never covers it.
void BuildPlanTest(GameObject& root) {
    Rect(root);
    root.AddComponent<CanvasScaler>()->expand = true;
    root.AddComponent<Canvas>()->sortingOrder = 10;
    auto* test = root.AddComponent<Test>();
    auto* bridge = root.AddComponent<Wyrmpath::PeloraTest>();
    Transform* t = root.transform();
    Image* panel = UiBuilder::CreateImage("PanelGO", t, SpriteFactory::RoundedRect(100, 100, 40.f), Pal::kWhite);
    panel->type = Image::Type::Sliced;
    Place(panel, {0.5f, 0.5f}, {0.f, 0.f}, {900.f, 1240.f});
    panel->gameObject()->SetActive(false);
    Ref<GameObject> panelGo(panel->gameObject());

    struct Entry {
        std::string name, label;
        std::function<void()> run;
    };
    std::vector<Entry> entries;
    for (const char* s :
         {"模拟开始", "模拟结束", "签到", "转盘", "翻牌", "新宝箱", "在线", "推荐", "点击", "插屏", "截屏", "分享"})
        entries.push_back({std::string("Show_") + s, s, [test = Ref<Test>(test), state = std::string(s)] {
                               if (test) test->Show(state);
                           }});
    Ref<Wyrmpath::PeloraTest> host(bridge);
    entries.push_back({"BtnEvent_ShowBanner", "横幅", [host] {
                           if (host) host->BtnEvent_ShowBanner(0);
                       }});
    entries.push_back({"BtnEvent_CloseBanner", "关横幅", [host] {
                           if (host) host->BtnEvent_CloseBanner(0);
                       }});
    entries.push_back({"BtnEvent_ShowChaPing", "插屏广告", [host] {
                           if (host) host->BtnEvent_ShowChaPing();
                       }});
    entries.push_back({"BtnEvent_ShowVideo", "激励视频", [host] {
                           if (host) host->BtnEvent_ShowVideo();
                       }});
    for (size_t i = 0; i < entries.size(); ++i) {
        const int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        // The bridge's requests in a colour of their own, under the activities.
        const bool isBridge = i >= 12;
        Button* b = UiBuilder::CreateButton(entries[i].name, panel->transform(), SpriteFactory::RoundedRect(60, 60, 26.f),
                                            isBridge ? Pal::kBlue : Pal::kPurple);
        Place(b, {0.5f, 1.f}, {-210.f + 420.f * col, -80.f - 150.f * row}, {380.f, 125.f});
        Text* l = UiBuilder::CreateText("Label", b->transform(), entries[i].label, 48.f, Pal::kWhite);
        l->raycastTarget = false;
        l->rectTransform()->Stretch();
        b->onClick.AddListener([run = entries[i].run, panelGo] {
            if (panelGo) panelGo->SetActive(false);
            run();
        });
    }

    Button* open = UiBuilder::CreateButton("BtnEvent_OpenOrClosePanel", t, SpriteFactory::RoundedRect(60, 60, 26.f),
                                           Pal::InkAt(0.7f));
    // Under the panel's lower edge, above the banner strip.
    Place(open, {1.f, 0.f}, {-40.f, 200.f}, {180.f, 100.f});
    Text* ol = Label(open->transform(), "Label", "Plan", "模拟", 40.f, Pal::kWhite);
    ol->rectTransform()->Stretch();
    open->onClick.AddListener([panelGo] {
        if (panelGo) panelGo->SetActive(!panelGo->activeSelf());
    });
}

}  // namespace

void RegisterDailyRewardContent(Runtime& rt) {
    rt.resources().RegisterTemplate(kDay7Path, BuildDay7);
    rt.resources().RegisterTemplate(kRoulettePath, BuildRoulette);
    rt.resources().RegisterTemplate(kPlanTestPath, BuildPlanTest);
}

RewardPopups BuildRewardPopups(Transform* canvas) {
    RewardPopups out;
    int below = canvas->childCount();
    if (Transform* top = canvas->Find("TopPanel")) below = top->GetSiblingIndex();
    auto make = [&](const char* path, const char* name) {
        GameObject* g = Instantiate(Resources::LoadTemplate(path), canvas, false);
        g->SetName(name);
        g->SetActive(false);
        g->transform()->SetSiblingIndex(below++);
        return g;
    };
    GameObject* day7 = make(kDay7Path, "Day7");
    GameObject* roulette = make(kRoulettePath, "Roulette");
    // Their prizes' coins fly to the top bar's counter across the titles.
    RaiseOverTopBar(*day7, day7->transform()->Find("Card/Header"), canvas);
    RaiseOverTopBar(*roulette, roulette->transform()->Find("Title"), canvas);
    out.day7 = day7->GetComponent<Day7>();
    out.roulette = roulette->GetComponent<Roulette>();
    return out;
}

void ShowRewardTables(const RewardPopups& popups, const std::vector<PlanManager::_Day7RewardType>& days,
                      const std::vector<int32_t>& sectors, const std::vector<int32_t>& skinIds) {
    const bool zh = TarnTools::CommTools::LanguageIsChinese();
    if (Day7* d = popups.day7) {
        for (int i = 0; i < 7 && i < static_cast<int>(days.size()); ++i) {
            Transform* slot = i < 6 ? (d->ContentObject ? d->ContentObject->transform()->GetChild(i) : nullptr)
                                    : (d->Day7Object ? d->Day7Object->transform() : nullptr);
            Transform* amount = slot ? slot->Find("Amount") : nullptr;
            Text* text = amount ? amount->gameObject()->GetComponent<Text>() : nullptr;
            if (!text) continue;
            std::string s;
            if (days[i]._PropID > 0) s = zh ? "皮肤" : "Skin";
            if (days[i]._Gold > 0) s += (s.empty() ? "+" : " +") + std::to_string(days[i]._Gold);
            text->text = s;
        }
    }
    if (Roulette* r = popups.roulette; r && r->_PanBg) {
        for (int i = 0; i < 8 && i < static_cast<int>(sectors.size()); ++i) {
            Transform* prize = r->_PanBg->Find("Prize" + std::to_string(i));
            if (!prize) continue;
            const bool skin = std::find(skinIds.begin(), skinIds.end(), sectors[i]) != skinIds.end();
            if (auto* v = prize->Find("Value"))
                v->gameObject()->GetComponent<Text>()->text = skin ? (zh ? "皮肤" : "Skin") : std::to_string(sectors[i]);
            // A skin prize shows that skin's own picture, larger than a coin and untinted.
            Image* icon = prize->Find("Icon") ? prize->Find("Icon")->gameObject()->GetComponent<Image>() : nullptr;
            if (!icon) continue;
            const DataManager* dm = DataManager::Instance();
            const SkinCfg* cfg = skin && dm ? dm->GetSkinCfg(sectors[i]) : nullptr;
            auto picture = cfg ? Resources::Load<Sprite>(cfg->SpriteItem) : nullptr;
            icon->sprite = picture ? picture : skin ? SpriteFactory::Icon(Kind::Snake, 128) : PopupArt::Coin();
            icon->color = picture || !skin ? Pal::kWhite : Pal::kGold;
            icon->rectTransform()->SetSizeDelta(picture ? Vector2(96.f, 96.f) : Vector2(70.f, 70.f));
        }
    }
}

void ShowSkinDay(Day7& day7, const std::vector<PlanManager::_Day7RewardType>& days, std::shared_ptr<Texture> picture) {
    RawImage* show = day7._RawImage.get();
    if (!show) return;
    Transform* slot = nullptr;
    for (int i = 0; i < 7 && i < static_cast<int>(days.size()) && !slot; ++i) {
        if (days[i]._PropID <= 0) continue;
        slot = i < 6 ? (day7.ContentObject && day7.ContentObject->transform()->childCount() > i
                            ? day7.ContentObject->transform()->GetChild(i)
                            : nullptr)
                     : (day7.Day7Object ? day7.Day7Object->transform() : nullptr);
    }
    show->gameObject()->SetActive(slot && picture);
    if (!slot || !picture) return;
    show->transform()->SetParent(slot, false);
    show->texture = std::move(picture);
    show->color = Color::White();
}

GameObject* BuildPlanTestCanvas(bool isDebug) {
    GameObject* g = Instantiate(Resources::LoadTemplate(kPlanTestPath), nullptr, false);
    g->SetName("PlanTestCanvas");
    g->SetActive(isDebug);
    return g;
}

}  // namespace Wyrmpath::Content
