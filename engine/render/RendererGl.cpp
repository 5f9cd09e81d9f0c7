// OpenGL 3.3 core / OpenGL ES 3.0 backend. Everything is drawn into a framebuffer object of the
// screen's size (multisampled when asked, then resolved), so a capture can read the last frame at
// any time; a window backend then copies it to the window and presents.
#include <epoxy/gl.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include "engine/core/Log.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/GlProgramCache.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"

namespace Engine {
namespace {

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
// A mesh bent along a curve (uBendCount frames, 0: not bent): frame i is uBend[4i .. 4i+3] =
// location, right, up, forward; uBendShape = (interval length, source min x, source length,
// 1 when the source is stretched over the interval).
uniform int uBendCount;
uniform vec4 uBendShape;
uniform vec3 uBend[64];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void Bend(inout vec3 position, inout vec3 normal) {
    float offset = position.x - uBendShape.y;
    float d = uBendShape.w > 0.5 ? (uBendShape.z > 0.0 ? offset / uBendShape.z : 0.0) * uBendShape.x : offset;
    int k = uBendCount - 1;
    float u = uBendShape.x > 0.0 && k > 0 ? d * (float(k) / uBendShape.x) : 0.0;
    vec3 l, r, up, f;
    if (u > 0.0 && u < float(k)) {
        int j = int(u);
        float t = u - float(j);
        l = uBend[4 * j] + (uBend[4 * j + 4] - uBend[4 * j]) * t;
        r = uBend[4 * j + 1] + (uBend[4 * j + 5] - uBend[4 * j + 1]) * t;
        up = uBend[4 * j + 2] + (uBend[4 * j + 6] - uBend[4 * j + 2]) * t;
        f = uBend[4 * j + 3] + (uBend[4 * j + 7] - uBend[4 * j + 3]) * t;
    } else {
        // Before the start and past the end the curve carries on straight.
        bool past = k > 0 && u >= float(k);
        int j = past ? k : 0;
        r = uBend[4 * j + 1];
        up = uBend[4 * j + 2];
        f = uBend[4 * j + 3];
        l = uBend[4 * j] + f * (past ? d - uBendShape.x : d);
    }
    vec3 n = f * normal.x + up * normal.y - r * normal.z;
    float n2 = dot(n, n);
    position = l + up * position.y - r * position.z;
    normal = n2 > 1e-20 ? n * inversesqrt(n2) : n;
}
void main() {
    vec3 position = aPosition;
    vec3 normal = aNormal;
    if (uBendCount > 0) Bend(position, normal);
    vec4 world = uModel * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * normal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// Lit: wrapped Lambert (a soft terminator), a soft Blinn highlight and a sky/ground ambient.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform int uCoverage;
uniform float uEdge;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uSmoothness;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform int uShadowOn;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;  // strength, filter step (map units), normal offset (world), depth bias
out vec4 fragColor;

// Share of the main light that reaches this point: 3 x 3 filtered taps of the shadow map, so the
// edge is soft. Outside the map everything is lit.
float LightReaching(vec3 world, vec3 n) {
    if (uShadowOn == 0) return 1.0;
    vec4 p = uShadowMatrix * vec4(world + n * uShadowParams.z, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            sum += texture(uShadowMap, vec3(c.xy + vec2(float(i), float(j)) * uShadowParams.y, c.z - uShadowParams.w));
    return 1.0 - uShadowParams.x * (1.0 - sum / 9.0);
}

void main() {
    vec4 tex = texture(uTex, vUv);
    vec4 base = uColor * vColor;
    if (uCoverage == 2) base.a *= EdgeCoverage(tex.r, uEdge);
    else if (uCoverage == 1) base.a *= tex.r;
    else base *= tex;
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCameraPos - vWorld);
        float ndl = dot(n, uLightDir);
        float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(uLightDir + v);
        float shininess = mix(8.0, 96.0, uSmoothness);
        float highlight = pow(max(dot(n, h), 0.0), shininess) * uSmoothness * 0.5 * smoothstep(0.0, 0.25, ndl);
        float reach = LightReaching(vWorld, n);
        rgb = base.rgb * (ambient + uLightColor * diffuse * reach) + uLightColor * highlight * reach;
    }
    rgb += uEmission;
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEdge;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vEdge;
void main() {
    vUv = aUv;
    vColor = aColor;
    vEdge = aEdge;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vEdge;
uniform sampler2D uTex;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    vec4 c = vColor;
    if (uCoverage == 2) c.a *= EdgeCoverage(t.r, vEdge);
    else if (uCoverage == 1) c.a *= t.r;
    else c *= t;
    fragColor = c;
}
)";

// The shadow map's pass writes depth only.
const char* kDepthFragment = R"(
void main() {}
)";

// A full-screen triangle behind everything; the view ray's height picks the sky colour.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uInverseViewProj;
out vec3 vRay;
void main() {
    vec4 far = uInverseViewProj * vec4(aPosition.xy, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(aPosition.xy, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(aPosition.xy, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColor;
void main() {
    float up = normalize(vRay).y;
    // Most of the change close over the horizon, as a real sky has.
    float t = pow(clamp(up / 0.55, 0.0, 1.0), 0.7);
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, t), 1.0);
}
)";

// Fragment helpers shared by the programs that draw glyphs.
const char* kFragmentCommon = R"(
// Coverage of a distance-field texel cut at `edge`, smoothed over about one screen pixel
// whatever the scale.
float EdgeCoverage(float d, float edge) {
    float w = max(fwidth(d) * 0.75, 0.002);
    return smoothstep(edge - w, edge + w, d);
}
)";

struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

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

// A program from the cache when it holds one, else compiled, linked and kept there.
GLuint Link(const std::string& preamble, const char* vs, const char* fs, GlProgramCache& cache) {
    const std::string vertex = preamble + vs, fragment = preamble + kFragmentCommon + fs;
    if (GLuint cached = cache.Load(vertex, fragment)) return cached;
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
    cache.PrepareToStore(p);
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
    cache.Store(p, vertex, fragment);
    return p;
}

struct MeshProgram {
    GLuint id = 0;
    bool failed = false;  // linked once and did not: not tried again
    GLint model, normalMatrix, viewProj, color, emission, lit, coverage, edge, tex, lightDir, lightColor, ambientSky,
        ambientGround, cameraPos, smoothness, fogColor, fog, shadowOn, shadowMap, shadowMatrix, shadowParams, bendCount,
        bendShape, bend;
    void Locate() {
        bendCount = glGetUniformLocation(id, "uBendCount");
        bendShape = glGetUniformLocation(id, "uBendShape");
        bend = glGetUniformLocation(id, "uBend");
        model = glGetUniformLocation(id, "uModel");
        normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
        viewProj = glGetUniformLocation(id, "uViewProj");
        color = glGetUniformLocation(id, "uColor");
        emission = glGetUniformLocation(id, "uEmission");
        lit = glGetUniformLocation(id, "uLit");
        coverage = glGetUniformLocation(id, "uCoverage");
        edge = glGetUniformLocation(id, "uEdge");
        tex = glGetUniformLocation(id, "uTex");
        lightDir = glGetUniformLocation(id, "uLightDir");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambientSky = glGetUniformLocation(id, "uAmbientSky");
        ambientGround = glGetUniformLocation(id, "uAmbientGround");
        cameraPos = glGetUniformLocation(id, "uCameraPos");
        smoothness = glGetUniformLocation(id, "uSmoothness");
        fogColor = glGetUniformLocation(id, "uFogColor");
        fog = glGetUniformLocation(id, "uFog");
        shadowOn = glGetUniformLocation(id, "uShadowOn");
        shadowMap = glGetUniformLocation(id, "uShadowMap");
        shadowMatrix = glGetUniformLocation(id, "uShadowMatrix");
        shadowParams = glGetUniformLocation(id, "uShadowParams");
    }
};

struct DepthProgram {
    GLuint id = 0;
    bool failed = false;  // linked once and did not: not tried again
    GLint model, viewProj, bendCount, bendShape, bend;
    void Locate() {
        model = glGetUniformLocation(id, "uModel");
        viewProj = glGetUniformLocation(id, "uViewProj");
        bendCount = glGetUniformLocation(id, "uBendCount");
        bendShape = glGetUniformLocation(id, "uBendShape");
        bend = glGetUniformLocation(id, "uBend");
    }
};

struct SkyProgram {
    GLuint id = 0;
    bool failed = false;  // linked once and did not: not tried again
    GLint inverseViewProj, top, horizon;
    void Locate() {
        inverseViewProj = glGetUniformLocation(id, "uInverseViewProj");
        top = glGetUniformLocation(id, "uSkyTop");
        horizon = glGetUniformLocation(id, "uSkyHorizon");
    }
};

struct UiProgram {
    GLuint id = 0;
    bool failed = false;  // linked once and did not: not tried again
    GLint screen, tex, coverage;
    void Locate() {
        screen = glGetUniformLocation(id, "uScreen");
        tex = glGetUniformLocation(id, "uTex");
        coverage = glGetUniformLocation(id, "uCoverage");
    }
};

void SetupMeshAttributes() {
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

// A white disc with a soft rim (particles), or a soft falloff all the way (shadows).
std::vector<uint8_t> SpritePixels(int size, bool shadow) {
    std::vector<uint8_t> px(size_t(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2.f - 1.f, dy = (y + 0.5f) / size * 2.f - 1.f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a;
            if (shadow) {
                float t = std::clamp(1.f - r, 0.f, 1.f);
                a = t * t * (3.f - 2.f * t);
            } else {
                float t = std::clamp((1.f - r) / 0.45f, 0.f, 1.f);
                a = t * t * (3.f - 2.f * t);
            }
            px[(size_t(y) * size + x) * 4 + 3] = ToByte(a);
        }
    return px;
}

class GlBackend final : public RendererBackend {
public:
    GlBackend(Window* window, std::unique_ptr<Window> owned, int w, int h, const GlRendererOptions& options)
        : window_(window), owned_(std::move(owned)), options_(options) {
        if (owned_) window_ = owned_.get();
        width_ = std::max(1, w);
        height_ = std::max(1, h);
    }

    ~GlBackend() override {
        if (!window_) return;
        window_->MakeCurrent();
        for (auto& [k, m] : meshes_) FreeMesh(m);
        for (auto& [k, t] : textures_) FreeTexture(t);
        DeleteFramebuffers();
        GLuint texs[] = {white_, sprite_, shadow_};
        glDeleteTextures(3, texs);
        GLuint bufs[] = {dynVbo_, dynIbo_, uiVbo_, uiIbo_};
        glDeleteBuffers(4, bufs);
        GLuint vaos[] = {dynVao_, uiVao_};
        glDeleteVertexArrays(2, vaos);
        FreeShadowMap();
        for (GLuint p : {mesh_.id, ui_.id, depth_.id, sky_.id})
            if (p) glDeleteProgram(p);
    }

    bool Init() {
        window_->MakeCurrent();
        gles_ = !epoxy_is_desktop_gl();
        int version = epoxy_gl_version();
        if (version < (gles_ ? 30 : 33)) {
            Log::Error("RendererGl: OpenGL " + std::string(gles_ ? "ES 3.0" : "3.3") + " needed, the context has " +
                       std::to_string(version / 10) + "." + std::to_string(version % 10));
            return false;
        }
        programCache_ = std::make_unique<GlProgramCache>(options_.programCacheDir);
        preamble_ = gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
        // The overlay's program now, as a check that this driver takes our shaders; the scene's
        // programs when something first draws with them, so a frame of overlay alone waits for
        // no other.
        if (!Ready(ui_, kUiVertex, kUiFragment)) return false;

        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples_ = options_.msaaSamples > 1 ? std::min(options_.msaaSamples, int(maxSamples)) : 0;
        if (samples_ < 2) samples_ = 0;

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
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<void*>(offsetof(UiVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, edge)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        glBindVertexArray(0);

        if (!owned_) {
            width_ = window_->drawableWidth();
            height_ = window_->drawableHeight();
        }
        return CreateFramebuffers();
    }

    const char* name() const override { return gles_ ? "gles3" : "gl33"; }
    bool takesCurveBends() const override { return true; }
    int width() const override { return width_; }
    int height() const override { return height_; }

    void Resize(int w, int h) override {
        if (!owned_) return;  // a window's framebuffer follows the window
        w = std::max(1, w);
        h = std::max(1, h);
        if (w == width_ && h == height_) return;
        window_->MakeCurrent();
        width_ = w;
        height_ = h;
        DeleteFramebuffers();
        CreateFramebuffers();
    }

    void DrawFrame(const FrameData& frame) override {
        window_->MakeCurrent();
        if (!owned_ && (window_->drawableWidth() != width_ || window_->drawableHeight() != height_)) {
            width_ = std::max(1, window_->drawableWidth());
            height_ = std::max(1, window_->drawableHeight());
            DeleteFramebuffers();
            CreateFramebuffers();
        }
        if (++frames_ % 120 == 0) CollectGarbage();

        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // A window's first frame, under a cover (the loading screen), is shown the overlay alone,
        // drawn straight into it, before the cameras draw: start-up does not wait for the scene's
        // shaders, textures and multisampling. The cameras still draw behind it (camera textures
        // fill, the scene is ready when the cover lifts) and the frame kept for captures is the
        // same picture. Later frames draw in order: the overlay drawn twice would cost each one.
        const bool covered = !owned_ && !drewFrame_ && frame.overlay.CoversScreen(width_, height_);
        if (covered) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width_, height_);
            glClear(GL_COLOR_BUFFER_BIT);
            DrawOverlay(frame.overlay, 0);
            window_->Swap();
        }
        for (const CameraPass& pass : frame.passes) DrawPass(frame, pass);
        DrawOverlay(frame.overlay, sceneFbo_);
        if (covered) {
            Resolve();
            window_->WaitForFrame(frame.targetFrameRate);
        } else {
            Show(frame.targetFrameRate);
        }
        drewFrame_ = true;
        GLenum err = glGetError();
        if (err != GL_NO_ERROR && !reportedError_) {
            reportedError_ = true;
            Log::Error("RendererGl: GL error " + std::to_string(err) + " while drawing a frame");
        }
    }

    std::shared_ptr<Texture> Capture() override {
        auto out = std::make_shared<Texture>(width_, height_, TextureFormat::RGB8, "Screen");
        if (!drewFrame_) return out;
        window_->MakeCurrent();
        std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, samples_ ? resolveFbo_ : sceneFbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        auto& px = out->pixels();
        for (int y = 0; y < height_; ++y) {
            const uint8_t* src = &rgba[size_t(height_ - 1 - y) * width_ * 4];
            uint8_t* dst = &px[size_t(y) * width_ * 3];
            for (int x = 0; x < width_; ++x) {
                dst[x * 3 + 0] = src[x * 4 + 0];
                dst[x * 3 + 1] = src[x * 4 + 1];
                dst[x * 3 + 2] = src[x * 4 + 2];
            }
        }
        out->MarkChanged();
        return out;
    }

private:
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

    // The program linked, on its first use; false when it does not link (logged once).
    template <class Program>
    bool Ready(Program& p, const char* vertex, const char* fragment) {
        if (p.id) return true;
        if (p.failed) return false;
        p.id = Link(preamble_, vertex, fragment, *programCache_);
        p.failed = !p.id;
        if (p.id) p.Locate();
        return p.id != 0;
    }

    // The multisampled frame resolved; returns the framebuffer that holds the finished picture.
    GLuint Resolve() {
        if (!samples_) return sceneFbo_;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return resolveFbo_;
    }

    // Resolves and, in a window, copies the picture to it and presents.
    void Show(int targetFrameRate) {
        const GLuint finalFbo = Resolve();
        if (owned_) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window_->Present(targetFrameRate);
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

    bool CreateFramebuffers() {
        auto colorAndDepth = [&](GLuint fbo, GLuint& color, GLuint* depth, int samples) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            if (samples)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
            if (depth) {
                glGenRenderbuffers(1, depth);
                glBindRenderbuffer(GL_RENDERBUFFER, *depth);
                if (samples)
                    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
                else
                    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, *depth);
            }
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        glGenFramebuffers(1, &sceneFbo_);
        bool ok = colorAndDepth(sceneFbo_, sceneColor_, &sceneDepth_, samples_);
        if (samples_) {
            glGenFramebuffers(1, &resolveFbo_);
            ok = colorAndDepth(resolveFbo_, resolveColor_, nullptr, 0) && ok;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) Log::Error("RendererGl: the frame's framebuffer is incomplete");
        return ok;
    }

    void DeleteFramebuffers() {
        GLuint fbos[] = {sceneFbo_, resolveFbo_};
        glDeleteFramebuffers(2, fbos);
        GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
        glDeleteRenderbuffers(3, rbs);
        sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = 0;
    }

    void FreeMesh(MeshGpu& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        m.vao = m.vbo = m.ibo = 0;
    }
    void FreeTexture(TextureGpu& t) {
        if (t.tex) glDeleteTextures(1, &t.tex);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t.tex = t.fbo = t.depth = 0;
    }

    void ReleaseCaches() override {
        window_->MakeCurrent();
        CollectGarbage();
        // Linked again (from the program cache on disk) when next drawn with.
        auto drop = [](auto& program) {
            using P = std::decay_t<decltype(program)>;
            if (program.id) glDeleteProgram(program.id);
            program = P{};
        };
        drop(mesh_);
        drop(depth_);
        drop(sky_);
    }

    // GPU copies of meshes and textures that nothing holds any more.
    void CollectGarbage() {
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

    MeshGpu& MeshFor(const std::shared_ptr<Mesh>& mesh) {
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
            v.color[0] = ToByte(c.r);
            v.color[1] = ToByte(c.g);
            v.color[2] = ToByte(c.b);
            v.color[3] = ToByte(c.a);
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
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        return g;
    }

    TextureGpu& Entry(const std::shared_ptr<Texture>& t) {
        TextureGpu& g = textures_[t.get()];
        if (g.owner.lock() != t) {
            FreeTexture(g);
            g = TextureGpu{};
            g.owner = t;
        }
        return g;
    }

    // The colour texture and framebuffer of a camera's target texture, sized to it.
    TextureGpu& TargetFor(const std::shared_ptr<Texture>& t) {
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

    // 0: colour times texture; 1: R8 coverage; 2: R8 distance field.
    static int CoverageMode(bool coverage, const std::shared_ptr<Texture>& t) {
        if (!coverage || !t) return 0;
        return t->distanceField() ? 2 : 1;
    }

    GLuint TextureFor(const std::shared_ptr<Texture>& t) {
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

    void FreeShadowMap() {
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
        shadowSize_ = 0;
    }

    // A depth texture read with comparison (filtered: each tap is itself a 2 x 2 blend).
    bool ShadowMapOfSize(int size) {
        if (shadowFbo_ && shadowSize_ == size) return true;
        FreeShadowMap();
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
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

    // Depth of every caster seen from the light. Both faces are drawn (thin and open meshes
    // cast too); slope-scaled offset keeps lit faces from shadowing themselves.
    bool DrawShadowMap(const CameraPass& pass, int size) {
        if (!Ready(depth_, kMeshVertex, kDepthFragment) || !ShadowMapOfSize(size)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, size, size);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.f, 4.f);
        glUseProgram(depth_.id);
        glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, glm::value_ptr(pass.shadowViewProj));
        for (const DrawItem& item : pass.shadowCasters) {
            MeshGpu& g = MeshFor(item.mesh);
            if (size_t(item.submesh) >= g.ranges.size()) continue;
            auto [first, count] = g.ranges[size_t(item.submesh)];
            if (!count) continue;
            glUniformMatrix4fv(depth_.model, 1, GL_FALSE, glm::value_ptr(item.model));
            const CurveDeformation* bend = item.bend.get();
            const int frames = bend ? int(bend->frames.size()) : 0;
            glUniform1i(depth_.bendCount, frames);
            if (frames > 0) {
                glUniform4f(depth_.bendShape, bend->length, bend->sourceMinX, bend->sourceLength, bend->stretch ? 1.f : 0.f);
                glUniform3fv(depth_.bend, GLsizei(4 * frames), &bend->frames[0].location.x);
            }
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
        return true;
    }

    void DrawSky(const CameraPass& pass, const RenderSettings& s) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        if (!Ready(sky_, kSkyVertex, kSkyFragment)) return;
        glUseProgram(sky_.id);
        Matrix4x4 inverse = glm::inverse(pass.projection * pass.view);
        glUniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3f(sky_.top, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
        glUniform3f(sky_.horizon, s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
        // One triangle over the whole viewport, from the quad buffer.
        const Vector3 corners[3] = {{-1.f, -1.f, 0.f}, {3.f, -1.f, 0.f}, {-1.f, 3.f, 0.f}};
        std::vector<GpuVertex> verts(3);
        for (int i = 0; i < 3; ++i) std::memcpy(verts[size_t(i)].position, &corners[i].x, sizeof verts[0].position);
        glBindVertexArray(dynVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    void DrawPass(const FrameData& frame, const CameraPass& pass) {
        const RenderSettings& s = frame.settings;
        const int shadowSize = std::clamp(s.shadowResolution, 64, 4096);
        const bool shadowed = pass.shadowMap && DrawShadowMap(pass, shadowSize);
        // Made before the pass's framebuffer is bound (making it binds its own).
        const bool haveShadowMap = ShadowMapOfSize(shadowSize);
        GLuint fbo = pass.target ? TargetFor(pass.target).fbo : sceneFbo_;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
        if (pass.clear != CameraClearFlags::Nothing) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
            glDepthMask(GL_TRUE);
            GLbitfield bits = GL_DEPTH_BUFFER_BIT;
            if (pass.clear == CameraClearFlags::SolidColor) {
                glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
                bits |= GL_COLOR_BUFFER_BIT;
            }
            glClear(bits);
            glDisable(GL_SCISSOR_TEST);
            if (pass.clear == CameraClearFlags::SolidColor && s.skyGradient && !pass.target) DrawSky(pass, s);
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Front faces wind clockwise in the engine's left-handed space; a flipped target mirrors that.
        glFrontFace(pass.flipY ? GL_CCW : GL_CW);
        glCullFace(GL_BACK);
        if (!Ready(mesh_, kMeshVertex, kMeshFragment)) return;
        glUseProgram(mesh_.id);
        bendCount_ = -1;
        Matrix4x4 viewProj = pass.projection * pass.view;
        glUniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(mesh_.cameraPos, 1, &pass.position.x);
        glUniform3fv(mesh_.lightDir, 1, &frame.light.towardsLight.x);
        glUniform3f(mesh_.lightColor, frame.light.color.r, frame.light.color.g, frame.light.color.b);
        glUniform3f(mesh_.ambientSky, s.ambientSkyColor.r, s.ambientSkyColor.g, s.ambientSkyColor.b);
        glUniform3f(mesh_.ambientGround, s.ambientGroundColor.r, s.ambientGroundColor.g, s.ambientGroundColor.b);
        glUniform3f(mesh_.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
        glUniform3f(mesh_.fog, s.fogStartDistance, s.fogEndDistance, s.fog ? 1.f : 0.f);
        glUniform1i(mesh_.tex, 0);
        glUniform1i(mesh_.shadowMap, 1);
        glUniform1i(mesh_.shadowOn, shadowed ? 1 : 0);
        // Bound even when off: a shadow sampler must always see a depth texture.
        if (haveShadowMap) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex_);
        }
        if (shadowed) {
            glUniformMatrix4fv(mesh_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(pass.shadowViewProj));
            const float texel = 1.f / float(shadowSize);
            glUniform4f(mesh_.shadowParams, std::clamp(s.shadowStrength, 0.f, 1.f),
                        texel * std::max(0.f, s.shadowSoftness), pass.shadowTexelWorld * 1.5f, 0.0005f);
        }
        glActiveTexture(GL_TEXTURE0);

        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        for (const DrawItem& item : pass.opaque) DrawMesh(item);

        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        if (!pass.shadows.empty()) DrawShadows(pass);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const DrawItem& item : pass.transparent) DrawMesh(item);
        for (const ParticleDraw& p : pass.particles) DrawParticles(pass, p);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    void DrawMesh(const DrawItem& item) {
        MeshGpu& g = MeshFor(item.mesh);
        if (size_t(item.submesh) >= g.ranges.size()) return;
        auto [first, count] = g.ranges[size_t(item.submesh)];
        if (!count) return;
        const Material& m = *item.material;
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(mesh_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4f(mesh_.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(mesh_.emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform1i(mesh_.lit, m.shader == ShaderKind::Lit ? 1 : 0);
        glUniform1i(mesh_.coverage, CoverageMode(m.coverageTexture, m.mainTexture));
        glUniform1f(mesh_.edge, m.distanceEdge);
        glUniform1f(mesh_.smoothness, std::clamp(m.smoothness, 0.f, 1.f));
        SetBend(item.bend.get());
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
    }

    // The curve a bent item is drawn along; null: the mesh as it is.
    void SetBend(const CurveDeformation* bend) {
        const int count = bend ? int(bend->frames.size()) : 0;
        if (count != bendCount_) {
            glUniform1i(mesh_.bendCount, count);
            bendCount_ = count;
        }
        if (!count) return;
        glUniform4f(mesh_.bendShape, bend->length, bend->sourceMinX, bend->sourceLength, bend->stretch ? 1.f : 0.f);
        static_assert(sizeof(CurveFrame) == 4 * sizeof(Vector3), "frames upload as four vec3 each");
        glUniform3fv(mesh_.bend, GLsizei(4 * count), &bend->frames[0].location.x);
    }

    // Unlit textured quads from the dynamic buffer: uModel identity, colour from the vertices.
    void DrawQuads(GLuint texture) {
        if (quadVerts_.empty()) return;
        size_t quads = quadVerts_.size() / 4;
        glBindVertexArray(dynVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVerts_.size() * sizeof(GpuVertex)), quadVerts_.data(),
                     GL_STREAM_DRAW);
        if (quads > quadCapacity_) {
            quadCapacity_ = std::max(quads, quadCapacity_ * 2);
            std::vector<uint32_t> idx;
            idx.reserve(quadCapacity_ * 6);
            for (uint32_t q = 0; q < quadCapacity_; ++q) {
                uint32_t b = q * 4;
                idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        }
        Matrix4x4 identity(1.f);
        glm::mat3 normal(1.f);
        glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(mesh_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4f(mesh_.color, 1.f, 1.f, 1.f, 1.f);
        glUniform3f(mesh_.emission, 0.f, 0.f, 0.f);
        glUniform1i(mesh_.lit, 0);
        glUniform1i(mesh_.coverage, 0);
        SetBend(nullptr);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
        quadVerts_.clear();
    }

    void AddQuad(const Vector3& c, const Vector3& a, const Vector3& b, const Color& col) {
        uint8_t rgba[4] = {ToByte(col.r), ToByte(col.g), ToByte(col.b), ToByte(col.a)};
        const Vector3 corners[4] = {c - a - b, c - a + b, c + a + b, c + a - b};
        const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            GpuVertex v{};
            std::memcpy(v.position, &corners[i].x, sizeof v.position);
            v.normal[1] = 1.f;
            v.uv[0] = uvs[i][0];
            v.uv[1] = uvs[i][1];
            std::memcpy(v.color, rgba, 4);
            quadVerts_.push_back(v);
        }
    }

    void DrawShadows(const CameraPass& pass) {
        // Darkens what is under it; a small offset keeps it above the ground it lies on.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.f, -2.f);
        for (const ShadowDraw& s : pass.shadows)
            AddQuad(s.center + Vector3(0.f, 0.01f, 0.f), Vector3(s.radius, 0.f, 0.f), Vector3(0.f, 0.f, s.radius),
                    Color(0.f, 0.f, 0.f, std::clamp(s.opacity, 0.f, 1.f)));
        DrawQuads(shadow_);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    void DrawParticles(const CameraPass& pass, const ParticleDraw& draw) {
        const ParticleSystem& ps = *draw.system;
        // Camera-facing: the view's right and up axes in world space.
        Vector3 right(pass.view[0][0], pass.view[1][0], pass.view[2][0]);
        Vector3 up(pass.view[0][1], pass.view[1][1], pass.view[2][1]);
        for (const Particle& p : ps.particles()) {
            Vector3 c = Vector3(draw.toWorld * Vector4(p.position, 1.f));
            float h = p.size * 0.5f;
            AddQuad(c, right * h, up * h, p.color);
        }
        if (ps.additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawQuads(sprite_);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void DrawOverlay(const UiDrawData& ui, GLuint fbo) {
        if (ui.batches.empty() || ui.vertices.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        if (!Ready(ui_, kUiVertex, kUiFragment)) return;
        glUseProgram(ui_.id);
        glUniform2f(ui_.screen, float(width_), float(height_));
        glUniform1i(ui_.tex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui.vertices.size() * sizeof(UiVertex)), ui.vertices.data(),
                     GL_STREAM_DRAW);
        // Indices past the vertices would read out of bounds: such batches are skipped.
        uint32_t vcount = uint32_t(ui.vertices.size());
        bool indicesOk = std::all_of(ui.indices.begin(), ui.indices.end(), [&](uint32_t i) { return i < vcount; });
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ui.indices.size() * sizeof(uint32_t)), ui.indices.data(),
                     GL_STREAM_DRAW);
        for (const UiBatch& b : ui.batches) {
            if (!indicesOk || !b.indexCount || size_t(b.firstIndex) + b.indexCount > ui.indices.size()) continue;
            if (b.hasClip) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(int(std::floor(b.clipX)), int(std::floor(b.clipY)), std::max(0, int(std::ceil(b.clipW))),
                          std::max(0, int(std::ceil(b.clipH))));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glUniform1i(ui_.coverage, CoverageMode(b.alphaTexture, b.texture));
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(b.firstIndex) * sizeof(uint32_t)));
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    Window* window_;
    std::unique_ptr<Window> owned_;  // offscreen: the hidden window that holds the context
    GlRendererOptions options_;
    bool gles_ = false;
    std::string preamble_;  // version line and precisions ahead of every shader
    std::unique_ptr<GlProgramCache> programCache_;
    int width_ = 1, height_ = 1;
    int samples_ = 0;
    int bendCount_ = -1;  // uBendCount as last set, -1: unknown
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    MeshProgram mesh_;
    UiProgram ui_;
    DepthProgram depth_;
    SkyProgram sky_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    GLuint white_ = 0, sprite_ = 0, shadow_ = 0;
    GLuint dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t quadCapacity_ = 0;
    std::vector<GpuVertex> quadVerts_;
    std::unordered_map<const Mesh*, MeshGpu> meshes_;
    std::unordered_map<const Texture*, TextureGpu> textures_;
    uint64_t frames_ = 0;
    bool drewFrame_ = false;
    bool reportedError_ = false;
};

}  // namespace

std::vector<GlShaderSource> GlCompiledShaders() {
    std::lock_guard<std::mutex> lock(gCompiledMutex);
    return gCompiled;
}

std::unique_ptr<RendererBackend> CreateGlWindowBackend(Window& window, const GlRendererOptions& options) {
    auto b = std::make_unique<GlBackend>(&window, nullptr, window.drawableWidth(), window.drawableHeight(), options);
    if (!b->Init()) return nullptr;
    return b;
}

std::unique_ptr<RendererBackend> CreateGlOffscreenBackend(int width, int height, bool gles,
                                                          const GlRendererOptions& options) {
    WindowOptions wo;
    wo.title = "Wyrmpath offscreen";
    wo.width = 64;
    wo.height = 64;
    wo.hidden = true;
    wo.resizable = false;
    wo.highDpi = false;
    wo.vsync = false;
    wo.gles = gles;
    auto window = Window::Create(wo);
    if (!window) return nullptr;
    auto b = std::make_unique<GlBackend>(nullptr, std::move(window), width, height, options);
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace Engine
