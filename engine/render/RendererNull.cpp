#include <algorithm>
#include "engine/render/Renderer.hpp"

namespace Engine {
namespace {

// Headless: draws nothing; a capture is a blank frame of the screen's size.
class NullBackend final : public RendererBackend {
public:
    NullBackend(int w, int h) { Resize(w, h); }
    const char* name() const override { return "null"; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void Resize(int w, int h) override {
        width_ = std::max(1, w);
        height_ = std::max(1, h);
    }
    void DrawFrame(const FrameData&) override {}
    bool takesCurveBends() const override { return true; }  // nothing is drawn, so nothing is bent
    std::shared_ptr<Texture> Capture() override {
        return std::make_shared<Texture>(width_, height_, TextureFormat::RGB8, "Screen");
    }

private:
    int width_ = 1, height_ = 1;
};

}  // namespace

std::unique_ptr<RendererBackend> CreateNullBackend(int width, int height) {
    return std::make_unique<NullBackend>(width, height);
}

}  // namespace Engine
