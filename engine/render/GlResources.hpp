#pragma once
// The GL backend's copies of meshes and textures, the render targets of cameras, the shadow map
// and the backend's own small textures and streaming buffers. Needs the context current.
#include <epoxy/gl.h>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>
#include "engine/mesh/Mesh.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

uint8_t ToColorByte(float v);

struct MeshGpu {
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index, count per sub-mesh
};

struct TextureGpu {
    std::weak_ptr<Texture> owner;
    uint64_t version = 0;
    int w = 0, h = 0;
    GLuint tex = 0, fbo = 0, depth = 0;
};

class GlResources {
public:
    GlResources() = default;
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    void Init();
    // Vertex attributes 0..3 of GpuVertex for the bound array buffer.
    static void SetupMeshAttributes();

    // Uploaded when new or changed since the last call.
    MeshGpu& MeshFor(const std::shared_ptr<Mesh>& mesh);
    // The texture to sample: white for none (or pixels out of shape); uploaded when changed.
    GLuint TextureFor(const std::shared_ptr<Texture>& t);
    // The colour texture and framebuffer of a camera's target texture, sized to it.
    TextureGpu& TargetFor(const std::shared_ptr<Texture>& t);
    // 0: colour times texture; 1: R8 coverage; 2: R8 distance field.
    static int CoverageMode(bool coverage, const std::shared_ptr<Texture>& t);

    // The main light's depth map of this size; false (logged) when its framebuffer is incomplete.
    bool ShadowMapOfSize(int size);
    GLuint shadowFbo() const { return shadowFbo_; }
    GLuint shadowTexture() const { return shadowTex_; }

    // Frees GPU copies of meshes and textures that nothing holds any more.
    void CollectGarbage();

    GLuint white() const { return white_; }
    GLuint sprite() const { return sprite_; }      // a white disc with a soft rim (particles)
    GLuint blobShadow() const { return shadow_; }  // a soft round falloff (blob shadows)
    // Streamed geometry: GpuVertex quads and one-off triangles; the overlay's UiVertex batches.
    GLuint dynamicVao() const { return dynVao_; }
    GLuint dynamicVbo() const { return dynVbo_; }
    GLuint uiVao() const { return uiVao_; }
    GLuint uiVbo() const { return uiVbo_; }

private:
    TextureGpu& Entry(const std::shared_ptr<Texture>& t);
    static void FreeMesh(MeshGpu& m);
    static void FreeTexture(TextureGpu& t);
    void FreeShadowMap();

    std::unordered_map<const Mesh*, MeshGpu> meshes_;
    std::unordered_map<const Texture*, TextureGpu> textures_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    GLuint white_ = 0, sprite_ = 0, shadow_ = 0;
    GLuint dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
};

}  // namespace Engine
