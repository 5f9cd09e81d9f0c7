#pragma once
// Small builders shared by the panel and popup layouts.
#include <memory>
#include <string>
#include "engine/ui/Ui.hpp"

namespace Wyrmpath::Content::UiKit {

inline constexpr int kUiLayer = 5;

// The object's RectTransform, made (on the UI layer) when it has a plain Transform.
Engine::RectTransform* Rect(Engine::GameObject& go);
void Place(Engine::Component* c, Engine::Vector2 anchor, Engine::Vector2 pos, Engine::Vector2 size);
// A small rounded sprite that slices to any size.
std::shared_ptr<Engine::Sprite> Rounded(float radius, float border = 0.f, Engine::Color borderColor = Engine::Color::White(),
                                        Engine::Color fill = Engine::Color::White());
// A label showing English or Chinese by the device language, shrinking to fit its box.
Engine::Text* Label(Engine::Transform* parent, const std::string& name, const std::string& en, const std::string& zh,
                    float size, Engine::Color color, Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter);
void Outline(Engine::Text* t, Engine::Color c, float width = 3.f);
Engine::Image* Icon(Engine::Transform* parent, const std::string& name, Engine::SpriteFactory::IconKind kind, float size,
                    Engine::Color color);

}  // namespace Wyrmpath::Content::UiKit
