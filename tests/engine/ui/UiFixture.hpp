#pragma once
// A fresh engine with one portrait canvas (reference 1080 x 1920) on a window of the given size.
#include "support/EngineFixture.hpp"
#include "engine/ui/Ui.hpp"

namespace WyrmTest {

class UiFixture : public EngineFixture {
protected:
    explicit UiFixture(int width = 540, int height = 960) {
        Engine::UiSystem::Get(rt()).SetScreenSize(width, height);
        canvas_ = Engine::UiBuilder::CreateCanvas("Canvas");
    }
    Engine::Transform* canvas() { return canvas_->transform(); }
    Engine::UiSystem& ui() { return Engine::UiSystem::Get(rt()); }
    Engine::EventSystem& events() { return ui().events(); }

    // A plain image placed by centre position and size in canvas units (canvas centre at 0, 0).
    Engine::Image* Box(const std::string& name, Engine::Transform* parent, Engine::Vector2 pos, Engine::Vector2 size) {
        Engine::Image* img = Engine::UiBuilder::CreateImage(name, parent);
        img->rectTransform()->Place({0.5f, 0.5f}, pos, size);
        return img;
    }
    // Window pixel position of a canvas point given from the canvas centre.
    Engine::Vector2 Screen(Engine::Vector2 canvasPos) {
        float s = canvas_->scaleFactor();
        return Engine::Vector2(ui().screenWidth() * 0.5f, ui().screenHeight() * 0.5f) + canvasPos * s;
    }
    void Tap(Engine::Vector2 canvasPos) { events().Click(Screen(canvasPos)); }

    Engine::Canvas* canvas_ = nullptr;
};

}  // namespace WyrmTest
