#pragma once
#include <functional>
#include <memory>
#include <string>
#include "engine/render/Texture.hpp"

namespace Engine {

// Sprites drawn in code, so panels look finished without image files: anti-aliased shapes
// rendered from signed distances into RGBA textures by the DistancePainter. Shapes are white unless a colour is given,
// so one sprite serves every tint (the image's colour multiplies it). Results are cached by their
// parameters in the current runtime. PNG art goes through Texture::LoadPng and Sprite::Whole instead.
struct SpriteFactory {
    // Wheel: a prize wheel of eight sectors under a pointer; Calendar: a page with a check; Snake: a
    // coiled snake with its head up (a skin).
    enum class IconKind { Gear, Coin, Star, Lock, Close, Play, Check, Arrow, Wheel, Calendar, Snake };

    // A rounded rectangle with slicing borders at its corners, so one small sprite scales to any
    // button or panel; an optional border band in its own colour.
    static std::shared_ptr<Sprite> RoundedRect(int width, int height, float radius, float border = 0.f,
                                               Color borderColor = Color::White(), Color fill = Color::White());
    static std::shared_ptr<Sprite> Circle(int diameter);
    static std::shared_ptr<Sprite> Ring(int diameter, float thickness);
    // A black blurred rounded rectangle (sliced) to lay under a panel, larger than it by blur on
    // every side.
    static std::shared_ptr<Sprite> SoftShadow(int width, int height, float radius, float blur);
    static std::shared_ptr<Sprite> Icon(IconKind kind, int size);
    static const char* IconName(IconKind kind);

    // Any shape: sdf(x, y) is the signed distance in pixels (negative inside) at a point given in
    // pixels from the bottom-left corner.
    static std::shared_ptr<Sprite> FromDistance(const std::string& name, int width, int height,
                                                const std::function<float(float, float)>& sdf,
                                                Color color = Color::White());
};

}  // namespace Engine
