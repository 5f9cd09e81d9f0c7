#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/math/Math.hpp"

namespace Engine {

enum class TextureFormat { RGBA8, RGB8, R8 };
enum class FilterMode { Point, Bilinear };

// A texture: CPU pixels (rows top to bottom) plus a slot for the GPU copy. Whoever edits the
// pixels calls MarkChanged so the renderer re-uploads. A render-target texture has no pixels of
// its own; the renderer writes it. A painted texture makes its pixels on first read (the renderer's
// upload, a pixel query, a save), so pictures that are never shown cost nothing.
class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const;
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    std::vector<uint8_t>& pixels() {
        Paint();
        return pixels_;
    }
    const std::vector<uint8_t>& pixels() const {
        Paint();
        return pixels_;
    }
    // The painter fills the (zeroed) pixels once, at the first read; until then they take no memory.
    // Resize drops a painter that has not run yet.
    void SetPainter(std::function<void(Texture&)> painter);
    bool painted() const { return !painter_; }
    // Memory is short: every painted texture gives up its pixels and paints them again when next
    // read. Returns the bytes freed.
    static size_t UnpaintAll();
    void Resize(int width, int height);  // clears the pixels
    void Fill(const Color& c);
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    FilterMode filter = FilterMode::Bilinear;
    bool isRenderTarget = false;
    // Above 0: an R8 signed distance field (0.5 on the outline, higher inside) reaching this many
    // texels to each side, rather than coverage: drawn as coverage, it is cut at an edge value and
    // antialiased over one screen pixel.
    float distanceRange = 0.f;
    bool distanceField() const { return distanceRange > 0.f; }
    // Fills pixels that are produced on demand; a renderer calls it before each upload check.
    std::function<void()> beforeUpload;

    // Backend slot: the renderer keeps its GPU object id and the version it uploaded.
    uint32_t gpuHandle = 0;
    uint64_t gpuVersion = 0;

    // PNG out/in through stb. Save writes the pixels as they are; returns false with a log line on failure.
    bool SavePng(const std::string& path) const;
    static std::shared_ptr<Texture> LoadPng(const std::string& path);  // null + log line on failure

private:
    void Paint() const {
        if (painter_)
            RunPainter();
        else if (!allocated_)
            Allocate();
    }
    void Allocate() const;
    void RunPainter() const;

    int width_, height_;
    TextureFormat format_;
    std::string name_;
    mutable std::vector<uint8_t> pixels_;
    mutable std::function<void(Texture&)> painter_;
    mutable std::function<void(Texture&)> repaint_;  // the painter that ran, to paint again
    // The zeroed pixels are made at the first read too: most textures get a painter or are
    // written by the renderer, and a zeroed copy would be thrown away.
    mutable bool allocated_ = false;
    uint64_t version_ = 1;
};

// A region of a texture used as a picture in the UI, with the border widths used for sliced drawing.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    float x = 0, y = 0, width = 0, height = 0;                 // pixel rect in the texture (origin top-left)
    float borderL = 0, borderB = 0, borderR = 0, borderT = 0;  // for sliced images
    float pixelsPerUnit = 100.f;
    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> t, std::string name = {});
};

}  // namespace Engine
