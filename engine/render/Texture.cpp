#include "engine/render/Texture.hpp"
#include <algorithm>
#include <mutex>
#include <set>

namespace Engine {

namespace {
// Textures with a painter, which can give their pixels back (UnpaintAll). Never destroyed:
// textures held in static caches end after it would.
std::mutex& gPaintedMutexRef() {
    static auto* m = new std::mutex;
    return *m;
}
std::set<Texture*>& Painted() {
    static auto* painted = new std::set<Texture*>;
    return *painted;
}
}  // namespace

Texture::Texture(int w, int h, TextureFormat f, std::string name)
    : width_(std::max(0, w)), height_(std::max(0, h)), format_(f), name_(std::move(name)) {}

Texture::~Texture() {
    if (!painter_ && !repaint_) return;
    std::lock_guard lock(gPaintedMutexRef());
    Painted().erase(this);
}

size_t Texture::UnpaintAll() {
    std::lock_guard lock(gPaintedMutexRef());
    size_t freed = 0;
    for (Texture* t : Painted()) {
        if (t->painter_ || !t->repaint_) continue;
        freed += t->pixels_.capacity();
        std::vector<uint8_t>().swap(t->pixels_);
        t->allocated_ = false;
        t->painter_ = t->repaint_;
        t->MarkChanged();
    }
    return freed;
}

void Texture::Allocate() const {
    allocated_ = true;
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
}

int Texture::bytesPerPixel() const {
    switch (format_) {
        case TextureFormat::RGBA8: return 4;
        case TextureFormat::RGB8: return 3;
        case TextureFormat::R8: return 1;
    }
    return 4;
}

void Texture::SetPainter(std::function<void(Texture&)> painter) {
    painter_ = std::move(painter);
    repaint_ = nullptr;
    if (painter_) {
        std::vector<uint8_t>().swap(pixels_);
        allocated_ = false;
        std::lock_guard lock(gPaintedMutexRef());
        Painted().insert(this);
    }
    MarkChanged();
}

void Texture::RunPainter() const {
    // Taken first: the painter reads and writes the pixels through the public accessors.
    auto painter = std::move(painter_);
    painter_ = nullptr;
    Allocate();
    painter(const_cast<Texture&>(*this));
    repaint_ = std::move(painter);
}

void Texture::Resize(int w, int h) {
    painter_ = nullptr;
    repaint_ = nullptr;
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    std::vector<uint8_t>().swap(pixels_);
    allocated_ = false;
    MarkChanged();
}

static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Paint();
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    switch (format_) {
        case TextureFormat::RGBA8: p[3] = ToByte(c.a); [[fallthrough]];
        case TextureFormat::RGB8:
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            break;
        case TextureFormat::R8: p[0] = ToByte(c.r); break;
    }
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    Paint();
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    switch (format_) {
        case TextureFormat::RGBA8: return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
        case TextureFormat::RGB8: return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
        case TextureFormat::R8: return {p[0] / 255.f, p[0] / 255.f, p[0] / 255.f, 1.f};
    }
    return Color::Clear();
}

void Texture::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
    MarkChanged();
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> t, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = name.empty() && t ? t->name() : std::move(name);
    s->width = t ? float(t->width()) : 0.f;
    s->height = t ? float(t->height()) : 0.f;
    s->texture = std::move(t);
    return s;
}

}  // namespace Engine
