#pragma once
#include <memory>
#include <string>
#include "engine/core/Transform.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

class Button;
class Canvas;
class Image;
class InputField;
class RectTransform;
class Text;
class Toggle;

// Shorthands for building UI in code. Every element is a new object with a RectTransform,
// centred on its parent (anchors and pivot 0.5); place it with the RectTransform afterwards.
struct UiBuilder {
    // A root canvas with a scaler (portrait reference 1080 x 1920 by default).
    static Canvas* CreateCanvas(const std::string& name = "Canvas", Vector2 referenceResolution = {1080.f, 1920.f},
                                float matchWidthOrHeight = 0.5f);
    static RectTransform* CreateRect(const std::string& name, Transform* parent, Vector2 size = {100.f, 100.f});
    // A sprite with borders is drawn sliced.
    static Image* CreateImage(const std::string& name, Transform* parent, std::shared_ptr<Sprite> sprite = nullptr,
                              Color color = Color::White());
    static Text* CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize = 40.f,
                            Color color = Color::White(), TextAnchor alignment = TextAnchor::MiddleCenter);
    // An image with a button and a stretched label child named "Text" (omitted for an empty label).
    static Button* CreateButton(const std::string& name, Transform* parent, std::shared_ptr<Sprite> sprite, Color color,
                                const std::string& label = {}, float fontSize = 44.f, Color labelColor = Color::White());
    // A background image with a check mark child named "Checkmark".
    static Toggle* CreateToggle(const std::string& name, Transform* parent, Vector2 size = {120.f, 120.f});
    // A box with children "Placeholder" and "Text".
    static InputField* CreateInputField(const std::string& name, Transform* parent, const std::string& placeholder,
                                        Vector2 size = {480.f, 110.f}, float fontSize = 44.f);
};

}  // namespace Engine
