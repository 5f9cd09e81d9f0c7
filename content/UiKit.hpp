#pragma once
// Small builders shared by the panel and popup layouts.
#include <memory>
#include <string>
#include "engine/ui/Ui.hpp"
#include "game/ui/UIButton.hpp"

namespace Wyrmpath::Content::UiKit {

inline constexpr int kUiLayer = 5;

// One palette for every panel (button faces dark enough for white labels at 3:1 or more): deep
// ink for text on light cards, warm orange for the main
// action, green for rewards, and a soft lilac for tracks and rows.
struct Ui {
    static constexpr Engine::Color kInk = Engine::Color::Hex(0x2B2350);
    static constexpr Engine::Color kInkSoft = Engine::Color::Hex(0x6E6790);
    static constexpr Engine::Color kPrimary = Engine::Color::Hex(0xE2600A);
    static constexpr Engine::Color kPrimaryEdge = Engine::Color::Hex(0xB04800);
    static constexpr Engine::Color kGreen = Engine::Color::Hex(0x1C9A47);
    static constexpr Engine::Color kGreenEdge = Engine::Color::Hex(0x127634);
    static constexpr Engine::Color kBlue = Engine::Color::Hex(0x2F7FE0);
    static constexpr Engine::Color kBlueEdge = Engine::Color::Hex(0x2162B8);
    static constexpr Engine::Color kPurple = Engine::Color::Hex(0x7A5CFF);
    static constexpr Engine::Color kPurpleEdge = Engine::Color::Hex(0x5A3FD6);
    static constexpr Engine::Color kPink = Engine::Color::Hex(0xE8407F);
    static constexpr Engine::Color kRed = Engine::Color::Hex(0xFF4D5E);
    static constexpr Engine::Color kLilac = Engine::Color::Hex(0xEFEAFF);
    static constexpr Engine::Color kTrack = Engine::Color::Hex(0xDCD5F5);
    static constexpr Engine::Color kWhite = Engine::Color::Hex(0xFFFFFF);
    static constexpr Engine::Color kGold = Engine::Color::Hex(0xFFC83A);
    static constexpr Engine::Color kGoldEdge = Engine::Color::Hex(0xE89B00);
    static constexpr Engine::Color kNight = Engine::Color::Hex(0x1B1433);    // the advert strip
    static constexpr Engine::Color kWaiting = Engine::Color::Hex(0x8E88A8);  // a control not ready yet
    static constexpr Engine::Color kWaitingEdge = Engine::Color::Hex(0x6A6486);
    static constexpr Engine::Color kDim = Engine::Color(0.1f, 0.07f, 0.2f, 0.66f);  // behind popups
    // The ink and the dim at another opacity: plates, discs and veils laid over art and cards.
    static constexpr Engine::Color InkAt(float alpha) { return {kInk.r, kInk.g, kInk.b, alpha}; }
    static constexpr Engine::Color DimAt(float alpha) { return {kDim.r, kDim.g, kDim.b, alpha}; }
};


// The object's RectTransform, made (on the UI layer) when it has a plain Transform.
Engine::RectTransform* Rect(Engine::GameObject& go);
void Place(Engine::Component* c, Engine::Vector2 anchor, Engine::Vector2 pos, Engine::Vector2 size);
// A small rounded sprite that slices to any size.
std::shared_ptr<Engine::Sprite> Rounded(float radius, float border = 0.f,
                                        Engine::Color borderColor = Engine::Color::White(),
                                        Engine::Color fill = Engine::Color::White());
// A label whose text the code sets, shrinking to fit its box.
Engine::Text* FitText(Engine::Transform* parent, const std::string& name, const std::string& text, float size,
                      Engine::Color color, Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter);
// A label showing English or Chinese by the device language, shrinking to fit its box.
Engine::Text* Label(Engine::Transform* parent, const std::string& name, const std::string& en, const std::string& zh,
                    float size, Engine::Color color, Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter);
void Outline(Engine::Text* t, Engine::Color c, float width = 3.f);
// A horizontal fill from the left, inset in its track; starts empty.
Engine::Image* FillBar(Engine::Transform* track, const std::string& name, Engine::Color color);
Engine::Image* Icon(Engine::Transform* parent, const std::string& name, Engine::SpriteFactory::IconKind kind, float size,
                    Engine::Color color);
// The game's one coin (the shaded one of the popups), `size` canvas units across.
Engine::Image* CoinIcon(Engine::Transform* parent, const std::string& name, float size);

// The click sound and a handler on a button.
template <class Fn>
Engine::Button* Clicks(Engine::Button* b, Fn&& onClick) {
    b->gameObject()->AddComponent<UIButton>();
    b->onClick.AddListener(std::forward<Fn>(onClick));
    return b;
}

// A button named after its handler, with the click sound.
template <class Fn>
Engine::Button* MakeButton(Engine::Transform* parent, const std::string& name, std::shared_ptr<Engine::Sprite> sprite,
                           Engine::Color color, Fn&& onClick) {
    return Clicks(Engine::UiBuilder::CreateButton(name, parent, std::move(sprite), color), std::forward<Fn>(onClick));
}

// A chunky button's look, silent and with no handler: a darker base (the button's own image)
// showing `depth` below the face, so it looks pressable.
Engine::Button* ChunkyBase(Engine::Transform* parent, const std::string& name, Engine::Color face, Engine::Color edge,
                           Engine::Vector2 anchor, Engine::Vector2 pos, Engine::Vector2 size, float radius = 40.f,
                           float depth = 10.f);
// The face of a chunky button, where its label sits.
Engine::Image* ChunkyFace(Engine::Button* b);

// A chunky button with the click sound.
template <class Fn>
Engine::Button* ChunkyButton(Engine::Transform* parent, const std::string& name, Engine::Color face, Engine::Color edge,
                             Engine::Vector2 anchor, Engine::Vector2 pos, Engine::Vector2 size, Fn&& onClick) {
    return Clicks(ChunkyBase(parent, name, face, edge, anchor, pos, size), std::forward<Fn>(onClick));
}

// Moves `part` of a popup (its title) onto the canvas just above the top bar, laid out as before,
// shown and hidden with the popup: coins that fly from the popup to the top bar's counter then pass
// beneath it. `part` is a child of the popup or of one of the popup's children; nothing happens
// when it is missing.
void RaiseOverTopBar(Engine::GameObject& popup, Engine::Transform* part, Engine::Transform* canvas);

// A click handler that calls a panel's method while the panel lives.
template <class T>
auto Call(T* panel, void (T::*handler)()) {
    return [p = Engine::Ref<T>(panel), handler] {
        if (T* t = p.get()) (t->*handler)();
    };
}

}  // namespace Wyrmpath::Content::UiKit
