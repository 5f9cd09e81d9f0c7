#pragma once
// The GL backend's shader programs. Their sources are the files under engine/render/shaders/,
// embedded at build time; each is composed with the context's version line (GLSL 3.30 or GLSL ES
// 3.00) and linked when first used, through the program cache.
#include <epoxy/gl.h>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/render/GlProgramCache.hpp"

namespace Engine {

// An embedded shader file by name ("mesh.vert"); empty when there is none.
std::string_view GlShaderFile(std::string_view name);
std::vector<std::string_view> GlShaderFileNames();
// What the driver is handed for a shader file: the version line and precisions, the defines,
// then for a fragment shader (".frag") the shared fragment helpers (common.glsl), then the file.
std::string GlComposeShader(bool gles, std::string_view name, std::string_view defines = {});

// What one mesh draw asks of mesh.vert and mesh.frag. Each combination drawn with is a program
// of its own, so a pixel (under software GL, every branch of a shader costs each pixel) pays only
// for the lighting, texture, shadow and fog of its own surface.
enum MeshFeature : uint32_t {
    kMeshLit = 1u << 0,       // ambient, sun and highlight; else the colour as it is
    kMeshShadowed = 1u << 1,  // lit, in a pass with a shadow map
    kMeshFog = 1u << 2,
    kMeshTextured = 1u << 3,       // colour times the texture
    kMeshCoverage = 1u << 4,       // alpha times an R8 mask
    kMeshDistanceField = 1u << 5,  // alpha by a distance field's edge
    kMeshCurves = 1u << 6,         // bent along each instance's curve
    kMeshFrames = 1u << 7,         // bent along the frames of one curve
};
inline constexpr int kMeshFeatureBits = 8;
inline constexpr uint32_t kMeshBendFeatures = kMeshCurves | kMeshFrames;
// The #define lines of a combination.
std::string GlMeshDefines(uint32_t features);
// Every combination a draw can ask for: at most one texture use, one bend, shadows only when lit.
std::vector<uint32_t> GlMeshFeatureSets();

// Vertex attributes of mesh.vert: 0-3 the mesh's, 4-13 the instance's (DrawInstance), 14 the edge.
inline constexpr GLuint kInstanceAttribute = 4, kInstanceAttributeCount = 10, kEdgeAttribute = 14;

struct MeshProgram {
    GLuint id = 0;
    bool failed = false;  // linked once and did not: not tried again
    // -1 where the combination has no such uniform (setting it then does nothing).
    GLint viewProj, color, emission, tex, lightDir, lightColor, ambientSky, ambientGround, cameraPos, smoothness,
        fogColor, fog, shadowMap, shadowMatrix, shadowParams, bendCount, bendShape, bend;
    uint64_t pass = 0;  // the pass whose uniforms it holds (GlPasses)
    void Locate();
};

// The shadow map's: mesh.vert with the bend features only.
struct DepthProgram {
    GLuint id = 0;
    bool failed = false;
    GLint viewProj, bendCount, bendShape, bend;
    uint64_t pass = 0;
    void Locate();
};

struct SkyProgram {
    GLuint id = 0;
    bool failed = false;
    GLint inverseViewProj, top, horizon;
    void Locate();
};

struct UiProgram {
    GLuint id = 0;
    bool failed = false;
    GLint screen, tex, coverage;
    void Locate();
};

// The programs of one context. Each accessor links its program on first use and returns null
// when it does not link (logged once, not tried again). Needs the context current.
class GlPrograms {
public:
    GlPrograms(bool gles, const std::string& cacheDir);
    ~GlPrograms();
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;

    MeshProgram* mesh(uint32_t features);
    DepthProgram* depth(uint32_t features);  // of a draw's features, only the bend counts
    const SkyProgram* sky() { return Ready(sky_, "sky.vert", "sky.frag", {}); }
    const UiProgram* ui() { return Ready(ui_, "ui.vert", "ui.frag", {}); }
    // Memory is short: deletes the scene's programs, linked again (from the cache on disk) when
    // next drawn with. The UI's stays: the loading cover needs it at once.
    void ReleaseScenePrograms();

private:
    template <class Program>
    Program* Ready(Program& p, const char* vertex, const char* fragment, const std::string& defines) {
        if (p.id) return &p;
        if (p.failed) return nullptr;
        p.id = Link(vertex, fragment, defines);
        p.failed = !p.id;
        if (p.id) p.Locate();
        return p.id ? &p : nullptr;
    }
    GLuint Link(const char* vertexFile, const char* fragmentFile, const std::string& defines);

    bool gles_;
    std::unique_ptr<GlProgramCache> cache_;
    std::array<MeshProgram, size_t(1) << kMeshFeatureBits> meshes_;
    std::array<DepthProgram, 4> depths_;
    SkyProgram sky_;
    UiProgram ui_;
};

}  // namespace Engine
