#include "engine/render/GlResources.hpp"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include "engine/core/Log.hpp"
#include "engine/render/UiDrawData.hpp"

namespace Engine {

uint8_t ToColorByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

namespace {

// A white disc with a soft rim (particles), or a soft falloff all the way (shadows).
std::vector<uint8_t> SpritePixels(int size, bool shadow) {
    std::vector<uint8_t> px(size_t(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2.f - 1.f, dy = (y + 0.5f) / size * 2.f - 1.f;
            float r = std::sqrt(dx * dx + dy * dy);
            float t = shadow ? std::clamp(1.f - r, 0.f, 1.f) : std::clamp((1.f - r) / 0.45f, 0.f, 1.f);
            px[(size_t(y) * size + x) * 4 + 3] = ToColorByte(t * t * (3.f - 2.f * t));
        }
    return px;
}

GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool bilinear) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

void GlResources::SetupMeshAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

void GlResources::Init() {
    uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, white, false);
    auto sprite = SpritePixels(64, false);
    sprite_ = MakeTexture(64, 64, sprite.data(), true);
    auto shadow = SpritePixels(64, true);
    shadow_ = MakeTexture(64, 64, shadow.data(), true);

    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynIbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    SetupMeshAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, edge)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBindVertexArray(0);
}

GlResources::~GlResources() {
    for (auto& [k, m] : meshes_) FreeMesh(m);
    for (auto& [k, t] : textures_) FreeTexture(t);
    FreeShadowMap();
    GLuint texs[] = {white_, sprite_, shadow_};
    glDeleteTextures(3, texs);
    GLuint bufs[] = {dynVbo_, dynIbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(4, bufs);
    GLuint vaos[] = {dynVao_, uiVao_};
    glDeleteVertexArrays(2, vaos);
}

void GlResources::FreeMesh(MeshGpu& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

void GlResources::FreeTexture(TextureGpu& t) {
    if (t.tex) glDeleteTextures(1, &t.tex);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.tex = t.fbo = t.depth = 0;
}

void GlResources::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            FreeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            FreeTexture(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

MeshGpu& GlResources::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    MeshGpu& g = meshes_[mesh.get()];
    if (g.owner.lock() != mesh) {  // a new mesh, possibly at a freed one's address
        FreeMesh(g);
        g = MeshGpu{};
        g.owner = mesh;
    }
    if (g.version == mesh->version() && g.vao) return g;
    g.version = mesh->version();
    const Mesh& m = *mesh;
    size_t n = m.vertices.size();
    std::vector<GpuVertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
        GpuVertex& v = verts[i];
        std::memcpy(v.position, &m.vertices[i].x, sizeof v.position);
        Vector3 nrm = m.normals.size() == n ? m.normals[i] : Vector3(0.f, 1.f, 0.f);
        std::memcpy(v.normal, &nrm.x, sizeof v.normal);
        Vector2 uv = m.uv.size() == n ? m.uv[i] : Vector2(0.f);
        std::memcpy(v.uv, &uv.x, sizeof v.uv);
        Color c = m.colors.size() == n ? m.colors[i] : Color::White();
        v.color[0] = ToColorByte(c.r);
        v.color[1] = ToColorByte(c.g);
        v.color[2] = ToColorByte(c.b);
        v.color[3] = ToColorByte(c.a);
    }
    // Triangles that point past the vertices are dropped rather than read out of bounds.
    std::vector<uint32_t> indices;
    g.ranges.clear();
    for (const auto& sub : m.submeshes) {
        uint32_t first = uint32_t(indices.size());
        for (size_t i = 0; i + 2 < sub.size(); i += 3)
            if (sub[i] < n && sub[i + 1] < n && sub[i + 2] < n) indices.insert(indices.end(), &sub[i], &sub[i] + 3);
        g.ranges.emplace_back(first, uint32_t(indices.size()) - first);
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    SetupMeshAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    return g;
}

TextureGpu& GlResources::Entry(const std::shared_ptr<Texture>& t) {
    TextureGpu& g = textures_[t.get()];
    if (g.owner.lock() != t) {
        FreeTexture(g);
        g = TextureGpu{};
        g.owner = t;
    }
    return g;
}

TextureGpu& GlResources::TargetFor(const std::shared_ptr<Texture>& t) {
    TextureGpu& g = Entry(t);
    int w = std::max(1, t->width()), h = std::max(1, t->height());
    if (g.fbo && g.w == w && g.h == h) return g;
    FreeTexture(g);
    g.w = w;
    g.h = h;
    glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("RendererGl: render texture '" + t->name() + "' is incomplete");
    // Cleared once so a target that no camera has drawn yet is not garbage.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    t->gpuHandle = g.tex;
    return g;
}

int GlResources::CoverageMode(bool coverage, const std::shared_ptr<Texture>& t) {
    if (!coverage || !t) return 0;
    return t->distanceField() ? 2 : 1;
}

GLuint GlResources::TextureFor(const std::shared_ptr<Texture>& t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return white_;
    if (t->beforeUpload) t->beforeUpload();
    if (t->isRenderTarget) return TargetFor(t).tex;
    TextureGpu& g = Entry(t);
    if (g.tex && g.version == t->version() && g.w == t->width() && g.h == t->height()) return g.tex;
    size_t need = size_t(t->width()) * t->height() * t->bytesPerPixel();
    if (t->pixels().size() < need) return white_;  // pixels edited out of shape
    if (!g.tex) glGenTextures(1, &g.tex);
    g.version = t->version();
    g.w = t->width();
    g.h = t->height();
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum internal = GL_RGBA8, format = GL_RGBA;
    if (t->format() == TextureFormat::RGB8) {
        internal = GL_RGB8;
        format = GL_RGB;
    } else if (t->format() == TextureFormat::R8) {
        internal = GL_R8;
        format = GL_RED;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), g.w, g.h, 0, format, GL_UNSIGNED_BYTE, t->pixels().data());
    // One-channel textures read as grey (coverage reads .r either way).
    if (t->format() == TextureFormat::R8) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    GLint filter = t->filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t->gpuHandle = g.tex;
    t->gpuVersion = g.version;
    return g.tex;
}

void GlResources::FreeShadowMap() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
}

// A depth texture read with comparison (filtered: each tap is itself a 2 x 2 blend). Float depth:
// a software renderer writes and compares it without packing it into 24 bits.
bool GlResources::ShadowMapOfSize(int size) {
    if (shadowFbo_ && shadowSize_ == size) return true;
    FreeShadowMap();
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("RendererGl: the shadow map's framebuffer is incomplete; shadows are off");
        FreeShadowMap();
        return false;
    }
    shadowSize_ = size;
    return true;
}

}  // namespace Engine
