// Every shader the renderer compiles passes the reference GLSL compiler as GLSL 3.30 and as
// GLSL ES 3.00, not just the driver at hand: each file under engine/render/shaders/ as the
// renderer composes it, and the shaders as the renderer compiled them for a frame that draws
// every kind of thing. Shader text in the renderer's sources that such a frame did not compile
// fails the check, so a new shader cannot slip past it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/render/BlobShadow.hpp"
#include "engine/render/GlPrograms.hpp"
#include "engine/render/Render.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "engine/ui/Ui.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

struct Context {
    bool gles;
    const char* versionLine;
    friend void PrintTo(const Context& c, std::ostream* os) { *os << c.versionLine; }
};

struct Validation {
    int status = -1;
    std::string output;
};

Validation RunValidator(const fs::path& file) {
    Validation v;
    std::string cmd = std::string(WYRM_GLSLANG_VALIDATOR " '") + file.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return v;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) v.output.append(buf, n);
    int st = pclose(p);
    v.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return v;
}

// The bodies of raw string literals in the renderer's sources that hold a shader's main.
std::vector<std::pair<std::string, std::string>> ShaderTextsInSources() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(WYRM_SOURCE_DIR) / "engine/render")) {
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".hpp" && ext != ".glsl" && ext != ".vert" && ext != ".frag") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string src = ss.str();
        if (ext != ".cpp" && ext != ".hpp") {
            out.push_back({e.path().filename().string(), src});
            continue;
        }
        for (size_t at = src.find("R\""); at != std::string::npos; at = src.find("R\"", at + 2)) {
            size_t open = src.find('(', at);
            if (open == std::string::npos) break;
            std::string close = ")" + src.substr(at + 2, open - at - 2) + "\"";
            size_t end = src.find(close, open);
            if (end == std::string::npos) break;
            std::string body = src.substr(open + 1, end - open - 1);
            if (body.find("void main(") != std::string::npos) out.push_back({e.path().filename().string(), body});
            at = end;
        }
    }
    return out;
}

class ShaderValidatorGlTest : public WyrmTest::EngineFixture, public testing::WithParamInterface<Context> {
protected:
    // One frame with a gradient sky, lit, unlit and transparent meshes, a camera target,
    // particles, a shadow, a scene label and canvas text and images.
    void DrawEverything(RenderSystem* render) {
        render->settings().skyGradient = true;
        auto* cam = Make("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 2, -6});
        cam->AddComponent<Camera>();
        auto* sun = Make("Sun");
        sun->transform()->SetRotation(LookRotation(Vector3(0.3f, -1.f, 0.5f)));
        sun->AddComponent<Light>();
        int i = 0;
        for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Unlit}) {
            for (float alpha : {1.f, 0.5f}) {
                auto* go = Make("Box");
                go->transform()->SetPosition({float(i++) - 1.5f, 0, 0});
                go->AddComponent<MeshFilter>()->SetMesh(Mesh::Box(Vector3(0.8f)));
                auto mat = std::make_shared<Material>("M", Color(0.9f, 0.4f, 0.2f, alpha), kind);
                mat->transparent = alpha < 1.f;
                go->AddComponent<MeshRenderer>()->SetMaterial(mat);
            }
        }
        auto* rig = Make("TargetCamera");
        rig->transform()->SetPosition({50, 0, -5});
        rig->AddComponent<Camera>()->targetTexture = std::make_shared<Texture>(16, 16, TextureFormat::RGBA8, "T");
        auto* fx = Make("Sparks");
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->bursts = {{0.f, 4, 4, 0.f}};
        Make("Shadowed")->AddComponent<BlobShadow>()->radius = 1.f;
        auto* label = Make("Label");
        label->transform()->SetPosition({0, 1.5f, 0});
        label->AddComponent<TextMesh3D>()->text = "12";
        Canvas* canvas = UiBuilder::CreateCanvas("Canvas", {540.f, 960.f});
        UiBuilder::CreateText("Text", canvas->transform(), "Wyrm", 40.f, Color::Black());
        UiBuilder::CreateImage("Image", canvas->transform(), nullptr, Color(0.2f, 0.6f, 1.f));
        for (auto& src : UiSystem::Get(rt()).OverlaySources()) render->AddOverlay(src);
        Frames(2);
    }
};

TEST_P(ShaderValidatorGlTest, EveryCompiledShaderPassesTheReferenceCompiler) {
    const Context ctx = GetParam();
    auto rs = RenderSystem::CreateGlOffscreen(96, 128, ctx.gles);
    // Shaders that the driver refused are still checked below, for the reference compiler's word.
    const bool drew = rs != nullptr;
    if (rs) DrawEverything(rt().AddSystem(std::move(rs)));
    std::vector<GlShaderSource> shaders;
    for (auto& s : GlCompiledShaders())
        if (s.source.rfind(ctx.versionLine, 0) == 0) shaders.push_back(s);
    if (!drew && shaders.empty() && std::getenv("WYRM_REQUIRE_GL")) FAIL() << "no OpenGL context";
    if (!drew && shaders.empty())
        GTEST_SKIP() << "no OpenGL " << (ctx.gles ? "ES 3.0" : "3.3") << " context can be made here";
    EXPECT_TRUE(drew) << "the driver refused the renderer";
    EXPECT_FALSE(log_.HasErrors()) << log_.lines().back().text;
    ASSERT_GE(shaders.size(), 2u);

    fs::path dir = fs::path(testing::TempDir()) /
                   (std::string("shaders-") + (ctx.gles ? "es" : "gl") + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int vert = 0, frag = 0;
    for (size_t i = 0; i < shaders.size(); ++i) {
        vert += shaders[i].stage == "vert";
        frag += shaders[i].stage == "frag";
        fs::path file = dir / ("shader" + std::to_string(i) + "." + shaders[i].stage);
        std::ofstream(file) << shaders[i].source;
        Validation v = RunValidator(file);
        EXPECT_EQ(v.status, 0) << file << "\n" << v.output << "\n" << shaders[i].source;
    }
    EXPECT_GT(vert, 0);
    EXPECT_GT(frag, 0);
    fs::remove_all(dir);

    for (const auto& [file, body] : ShaderTextsInSources()) {
        bool compiled = std::any_of(shaders.begin(), shaders.end(),
                                    [&](const GlShaderSource& s) { return s.source.find(body) != std::string::npos; });
        EXPECT_TRUE(compiled) << "a shader in " << file
                              << " was not compiled by the frame above; draw what needs it there:\n"
                              << body.substr(0, 400);
    }
}

// No context needed: the files as embedded, composed for each language, and the folder and the
// embedded set the same.
TEST_P(ShaderValidatorGlTest, EveryShaderFilePassesTheReferenceCompiler) {
    const Context ctx = GetParam();
    std::vector<std::string> onDisk, embedded;
    for (const auto& e : fs::directory_iterator(fs::path(WYRM_SOURCE_DIR) / "engine/render/shaders"))
        onDisk.push_back(e.path().filename().string());
    for (std::string_view n : GlShaderFileNames()) embedded.emplace_back(n);
    std::sort(onDisk.begin(), onDisk.end());
    std::sort(embedded.begin(), embedded.end());
    EXPECT_EQ(onDisk, embedded) << "the build embeds another set of shader files than the folder holds";

    fs::path dir = fs::path(testing::TempDir()) /
                   (std::string("shader-files-") + (ctx.gles ? "es" : "gl") + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int checked = 0;
    for (const std::string& name : embedded) {
        if (!name.ends_with(".vert") && !name.ends_with(".frag")) continue;  // included by the others
        const std::string source = GlComposeShader(ctx.gles, name);
        EXPECT_EQ(source.rfind(ctx.versionLine, 0), 0u) << name;
        fs::path file = dir / name;
        std::ofstream(file) << source;
        Validation v = RunValidator(file);
        EXPECT_EQ(v.status, 0) << name << "\n" << v.output << "\n" << source;
        ++checked;
    }
    EXPECT_GE(checked, 6);
    fs::remove_all(dir);
}

// The meshes' programs are made per feature combination, only as draws ask for them: every
// combination a draw can ask for compiles, not just those the frame above happened to use.
TEST_P(ShaderValidatorGlTest, EveryMeshFeatureCombinationPassesTheReferenceCompiler) {
    const Context ctx = GetParam();
    fs::path dir = fs::path(testing::TempDir()) /
                   (std::string("mesh-features-") + (ctx.gles ? "es" : "gl") + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<uint32_t> sets = GlMeshFeatureSets();
    EXPECT_GE(sets.size(), size_t(1) << 5);
    for (uint32_t features : sets)
        for (const char* name : {"mesh.vert", "mesh.frag"}) {
            const std::string source = GlComposeShader(ctx.gles, name, GlMeshDefines(features));
            fs::path file = dir / (std::to_string(features) + "-" + name);
            std::ofstream(file) << source;
            Validation v = RunValidator(file);
            EXPECT_EQ(v.status, 0) << name << " with features " << features << "\n" << v.output << "\n" << source;
        }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ShaderValidatorGlTest,
                         testing::Values(Context{false, "#version 330"}, Context{true, "#version 300 es"}),
                         [](const testing::TestParamInfo<Context>& i) { return i.param.gles ? "GLSL_ES300" : "GLSL330"; });

}  // namespace
