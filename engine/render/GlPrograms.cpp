#include "engine/render/GlPrograms.hpp"
#include <algorithm>
#include <mutex>
#include <type_traits>
#include <utility>
#include "engine/core/Log.hpp"
#include "engine/render/Renderer.hpp"

namespace Engine {

// GlShaderFiles.cpp, made at build time.
extern const std::pair<std::string_view, std::string_view> kGlShaderFiles[];
extern const int kGlShaderFileCount;

std::string_view GlShaderFile(std::string_view name) {
    for (int i = 0; i < kGlShaderFileCount; ++i)
        if (kGlShaderFiles[i].first == name) return kGlShaderFiles[i].second;
    return {};
}

std::vector<std::string_view> GlShaderFileNames() {
    std::vector<std::string_view> out;
    for (int i = 0; i < kGlShaderFileCount; ++i) out.push_back(kGlShaderFiles[i].first);
    return out;
}

std::string GlComposeShader(bool gles, std::string_view name, std::string_view defines) {
    std::string s = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    s += defines;
    if (name.ends_with(".frag")) s += GlShaderFile("common.glsl");
    s += GlShaderFile(name);
    return s;
}

std::string GlMeshDefines(uint32_t features) {
    static constexpr const char* kNames[kMeshFeatureBits] = {"LIT",      "SHADOWED",       "FOG",         "TEXTURED",
                                                             "COVERAGE", "DISTANCE_FIELD", "BEND_CURVES", "BEND_FRAMES"};
    std::string out;
    for (int i = 0; i < kMeshFeatureBits; ++i)
        if (features & (1u << i)) out += std::string("#define ") + kNames[i] + "\n";
    return out;
}

std::vector<uint32_t> GlMeshFeatureSets() {
    std::vector<uint32_t> out;
    for (uint32_t light : {0u, uint32_t(kMeshLit), uint32_t(kMeshLit | kMeshShadowed)})
        for (uint32_t fog : {0u, uint32_t(kMeshFog)})
            for (uint32_t texture : {0u, uint32_t(kMeshTextured), uint32_t(kMeshCoverage), uint32_t(kMeshDistanceField)})
                for (uint32_t bend : {0u, uint32_t(kMeshCurves), uint32_t(kMeshFrames)})
                    out.push_back(light | fog | texture | bend);
    return out;
}

namespace {

std::mutex gCompiledMutex;
std::vector<GlShaderSource> gCompiled;

GLuint Compile(GLenum type, const std::string& source) {
    {
        std::lock_guard<std::mutex> lock(gCompiledMutex);
        const char* stage = type == GL_VERTEX_SHADER ? "vert" : type == GL_FRAGMENT_SHADER ? "frag" : "comp";
        bool known = std::any_of(gCompiled.begin(), gCompiled.end(),
                                 [&](const GlShaderSource& c) { return c.stage == stage && c.source == source; });
        if (!known) gCompiled.push_back({stage, source});
    }
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::Error(std::string("RendererGl: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::vector<GlShaderSource> GlCompiledShaders() {
    std::lock_guard<std::mutex> lock(gCompiledMutex);
    return gCompiled;
}

void MeshProgram::Locate() {
    bendCount = glGetUniformLocation(id, "uBendCount");
    bendShape = glGetUniformLocation(id, "uBendShape");
    bend = glGetUniformLocation(id, "uBend");
    viewProj = glGetUniformLocation(id, "uViewProj");
    color = glGetUniformLocation(id, "uColor");
    emission = glGetUniformLocation(id, "uEmission");
    tex = glGetUniformLocation(id, "uTex");
    lightDir = glGetUniformLocation(id, "uLightDir");
    lightColor = glGetUniformLocation(id, "uLightColor");
    ambientSky = glGetUniformLocation(id, "uAmbientSky");
    ambientGround = glGetUniformLocation(id, "uAmbientGround");
    cameraPos = glGetUniformLocation(id, "uCameraPos");
    smoothness = glGetUniformLocation(id, "uSmoothness");
    fogColor = glGetUniformLocation(id, "uFogColor");
    fog = glGetUniformLocation(id, "uFog");
    shadowMap = glGetUniformLocation(id, "uShadowMap");
    shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
    shadowParams = glGetUniformLocation(id, "uShadowParams");
}

void DepthProgram::Locate() {
    viewProj = glGetUniformLocation(id, "uViewProj");
    bendCount = glGetUniformLocation(id, "uBendCount");
    bendShape = glGetUniformLocation(id, "uBendShape");
    bend = glGetUniformLocation(id, "uBend");
}

void SkyProgram::Locate() {
    inverseViewProj = glGetUniformLocation(id, "uInverseViewProj");
    top = glGetUniformLocation(id, "uSkyTop");
    horizon = glGetUniformLocation(id, "uSkyHorizon");
}

void UiProgram::Locate() {
    screen = glGetUniformLocation(id, "uScreen");
    tex = glGetUniformLocation(id, "uTex");
    coverage = glGetUniformLocation(id, "uCoverage");
}

GlPrograms::GlPrograms(bool gles, const std::string& cacheDir)
    : gles_(gles), cache_(std::make_unique<GlProgramCache>(cacheDir)) {}

GlPrograms::~GlPrograms() {
    for (const MeshProgram& p : meshes_)
        if (p.id) glDeleteProgram(p.id);
    for (const DepthProgram& p : depths_)
        if (p.id) glDeleteProgram(p.id);
    for (GLuint p : {ui_.id, sky_.id})
        if (p) glDeleteProgram(p);
}

MeshProgram* GlPrograms::mesh(uint32_t features) {
    features &= (1u << kMeshFeatureBits) - 1;
    MeshProgram& p = meshes_[features];
    if (p.id || p.failed) return p.id ? &p : nullptr;
    return Ready(p, "mesh.vert", "mesh.frag", GlMeshDefines(features));
}

DepthProgram* GlPrograms::depth(uint32_t features) {
    const uint32_t bend = features & kMeshBendFeatures;
    DepthProgram& p = depths_[bend & kMeshCurves ? 1 : bend & kMeshFrames ? 2 : 0];
    if (p.id || p.failed) return p.id ? &p : nullptr;
    return Ready(p, "mesh.vert", "depth.frag", GlMeshDefines(bend));
}

// From the cache when it holds the program, else compiled, linked and kept there.
void GlPrograms::ReleaseScenePrograms() {
    auto drop = [](auto& program) {
        using P = std::decay_t<decltype(program)>;
        if (program.id) glDeleteProgram(program.id);
        program = P{};
    };
    for (MeshProgram& p : meshes_) drop(p);
    for (DepthProgram& p : depths_) drop(p);
    drop(sky_);
}

GLuint GlPrograms::Link(const char* vertexFile, const char* fragmentFile, const std::string& defines) {
    const std::string vertex = GlComposeShader(gles_, vertexFile, defines),
                      fragment = GlComposeShader(gles_, fragmentFile, defines);
    if (GLuint cached = cache_->Load(vertex, fragment)) return cached;
    GLuint v = Compile(GL_VERTEX_SHADER, vertex);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    cache_->PrepareToStore(p);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        Log::Error(std::string("RendererGl: program does not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    cache_->Store(p, vertex, fragment);
    return p;
}

}  // namespace Engine
