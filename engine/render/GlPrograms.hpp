#pragma once
// The GL backend's shader programs. Their sources are the files under engine/render/shaders/,
// embedded at build time; each is composed with the context's version line (GLSL 3.30 or GLSL ES
// 3.00) and linked when first used, through the program cache.
#include <epoxy/gl.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/render/GlProgramCache.hpp"

namespace Engine {

// An embedded shader file by name ("mesh.vert"); empty when there is none.
std::string_view GlShaderFile(std::string_view name);
std::vector<std::string_view> GlShaderFileNames();
// What the driver is handed for a shader file: the version line and precisions, then for a
// fragment shader (".frag") the shared fragment helpers (common.glsl), then the file.
std::string GlComposeShader(bool gles, std::string_view name);

// Vertex attributes of mesh.vert: 0-3 the mesh's, 4-13 the instance's (DrawInstance), 14 the edge.
inline constexpr GLuint kInstanceAttribute = 4, kInstanceAttributeCount = 10, kEdgeAttribute = 14;

struct MeshProgram {
    GLuint id = 0;
    bool failed = false;  // linked once and did not: not tried again
    GLint viewProj, color, emission, lit, coverage, tex, lightDir, lightColor, ambientSky, ambientGround, cameraPos,
        smoothness, fogColor, fog, shadowOn, shadowMap, shadowMatrix, shadowParams, bendCount, bendShape, bend, curves;
    void Locate();
};

struct DepthProgram {
    GLuint id = 0;
    bool failed = false;
    GLint viewProj, bendCount, bendShape, bend, curves;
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

    const MeshProgram* mesh() { return Ready(mesh_, "mesh.vert", "mesh.frag"); }
    const DepthProgram* depth() { return Ready(depth_, "mesh.vert", "depth.frag"); }
    const SkyProgram* sky() { return Ready(sky_, "sky.vert", "sky.frag"); }
    const UiProgram* ui() { return Ready(ui_, "ui.vert", "ui.frag"); }
    // Memory is short: deletes the scene's programs, linked again (from the cache on disk) when
    // next drawn with. The UI's stays: the loading cover needs it at once.
    void ReleaseScenePrograms();

private:
    template <class Program>
    const Program* Ready(Program& p, const char* vertex, const char* fragment) {
        if (p.id) return &p;
        if (p.failed) return nullptr;
        p.id = Link(vertex, fragment);
        p.failed = !p.id;
        if (p.id) p.Locate();
        return p.id ? &p : nullptr;
    }
    GLuint Link(const char* vertexFile, const char* fragmentFile);

    bool gles_;
    std::unique_ptr<GlProgramCache> cache_;
    MeshProgram mesh_;
    DepthProgram depth_;
    SkyProgram sky_;
    UiProgram ui_;
};

}  // namespace Engine
