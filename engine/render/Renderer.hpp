#pragma once
// The renderer backend interface and the frame description that RenderSystem hands it. Game code
// talks to RenderSystem; only backends and RenderSystem see this.
#include <memory>
#include <string>
#include <vector>
#include "engine/math/Math.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/CurveDeformation.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/UiDrawData.hpp"

namespace Engine {

class ParticleSystem;
class Window;

// Where one instance of a draw is placed and, for a source bent along an exact curve
// (DrawItem::curves), the curve: its control points and the ups at its ends (CurveDeformation).
struct DrawInstance {
    Matrix4x4 model{1.f};
    Vector3 controls[4] = {};
    Vector3 ups[2] = {};
};

// One draw call: a sub-mesh with one material, once per instance (CameraPass::instances), or
// streamed merged triangles.
struct DrawItem {
    std::shared_ptr<Mesh> mesh;
    int submesh = 0;
    const Material* material = nullptr;  // never null (the default material stands in)
    Matrix4x4 model{1.f};                // the first instance's
    float depth = 0.f;                   // along the camera's forward, for sorting (the nearest instance's)
    // Set: mesh is bend->source, to be bent along the curve's frames in the vertex shader (one
    // instance).
    std::shared_ptr<const CurveDeformation> bend;
    uint32_t firstInstance = 0, instanceCount = 1;
    // The instances bend mesh (a placed source of this x extent) along their own curves.
    bool curves = false;
    float sourceMinX = 0.f, sourceLength = 0.f;
    // Set: no mesh; the indices [firstIndex, firstIndex + indexCount) of CameraPass::merged,
    // unlit triangles of several items in world space drawn with this material's texture.
    bool merged = false;
    uint32_t firstIndex = 0, indexCount = 0;
};

// A vertex of merged unlit triangles: the item's colour and distance-field edge baked in.
struct MergedVertex {
    Vector3 position{0.f};
    Vector2 uv{0.f};
    uint8_t color[4] = {255, 255, 255, 255};
    float edge = 0.5f;
};

struct MergedTriangles {
    std::vector<MergedVertex> vertices;
    std::vector<uint32_t> indices;
};

// Curve frames a backend bends with on the GPU; longer curves are bent on the CPU.
inline constexpr int kMaxGpuBendFrames = 16;

struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    Matrix4x4 toWorld{1.f};  // identity for world-space systems
    float depth = 0.f;
};

struct ShadowDraw {
    Vector3 center{0.f};  // on the ground
    float radius = 0.5f;
    float opacity = 0.3f;
};

// One camera's share of the frame, in drawing order.
struct CameraPass {
    Matrix4x4 view{1.f}, projection{1.f};
    Vector3 position{0.f};
    std::shared_ptr<Texture> target;  // null: the screen
    int viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color clearColor;
    bool flipY = false;  // texture targets are drawn upside down so their rows run top to bottom
    // Opaque draws share a mesh, sub-mesh and material among their instances, nearest first;
    // transparent ones stay back to front (neighbours merged where they can be).
    std::vector<DrawItem> opaque;       // front to back by their nearest instance
    std::vector<DrawItem> transparent;  // back to front
    std::vector<DrawInstance> instances;
    MergedTriangles merged;
    std::vector<ParticleDraw> particles;  // back to front
    std::vector<ShadowDraw> shadows;
    // The main light's shadow map for this pass (the main camera's only): what casts into it and
    // the world-to-map transform (clip space of the light's orthographic view).
    bool shadowMap = false;
    Matrix4x4 shadowViewProj{1.f};
    float shadowTexelWorld = 0.f;         // world size of one map texel
    std::vector<DrawItem> shadowCasters;  // instanced by mesh and sub-mesh, whatever the material
};

struct LightData {
    Vector3 towardsLight{0.f, 1.f, 0.f};
    Color color = Color::Black();  // times intensity
};

struct FrameData {
    int width = 0, height = 0;  // the screen, pixels
    std::vector<CameraPass> passes;
    LightData light;
    RenderSettings settings;
    UiDrawData overlay;
    int targetFrameRate = -1;
};

class RendererBackend {
public:
    virtual ~RendererBackend() = default;
    virtual const char* name() const = 0;
    virtual int width() const = 0;  // the screen, pixels
    virtual int height() const = 0;
    virtual void Resize(int width, int height) = 0;  // offscreen and null; a window follows its size
    virtual void DrawFrame(const FrameData& frame) = 0;
    // Whether DrawFrame takes bent items as their source and curve (DrawItem::bend): the GL backend
    // bends them in its vertex shader, the null one draws nothing. Otherwise they come bent.
    virtual bool takesCurveBends() const { return false; }
    // The last drawn frame as RGB8, rows top to bottom.
    virtual std::shared_ptr<Texture> Capture() = 0;
    // Memory is short: frees what the next frame can make again (linked programs, GPU copies of
    // what nothing holds).
    virtual void ReleaseCaches() {}
};

struct GlRendererOptions {
    // Where linked programs are kept between runs (see GlProgramCache); empty: not kept.
    std::string programCacheDir;
};

// Null when no GL context can be had (with a log line).
std::unique_ptr<RendererBackend> CreateGlWindowBackend(Window& window, const GlRendererOptions& options = {});
std::unique_ptr<RendererBackend> CreateGlOffscreenBackend(int width, int height, bool gles = false,
                                                          const GlRendererOptions& options = {});
std::unique_ptr<RendererBackend> CreateNullBackend(int width, int height);

struct GlShaderSource {
    std::string stage;   // "vert", "frag"
    std::string source;  // as handed to the driver, version line first
};
// Every distinct shader the OpenGL backends of this process have compiled so far, GL and GLES
// alike, in the order first compiled; for checks by other compilers.
std::vector<GlShaderSource> GlCompiledShaders();

}  // namespace Engine
