// OpenGL 3.3 core / OpenGL ES 3.0 backend. Everything is drawn into a framebuffer object of the
// screen's size (multisampled when asked, then resolved), so a capture can read the last frame at
// any time; a window backend then copies it to the window and presents. The programs, the GPU
// copies of meshes and textures, and the drawing of passes live beside it (GlPrograms,
// GlResources, GlPasses).
#include <epoxy/gl.h>
#include <algorithm>
#include "engine/core/Log.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/GlPasses.hpp"
#include "engine/render/GlPrograms.hpp"
#include "engine/render/GlResources.hpp"
#include "engine/render/Renderer.hpp"

namespace Engine {
namespace {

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
        DeleteFramebuffers();
        passes_.reset();
        resources_.reset();
        programs_.reset();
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
        programs_ = std::make_unique<GlPrograms>(gles_, options_.programCacheDir);
        // The overlay's program now, as a check that this driver takes our shaders; the scene's
        // programs when something first draws with them, so a frame of overlay alone waits for
        // no other.
        if (!programs_->ui()) return false;

        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
        samples_ = SamplesFor(RenderSettings{}.msaaSamples);

        resources_ = std::make_unique<GlResources>();
        resources_->Init();
        passes_ = std::make_unique<GlPasses>(*programs_, *resources_);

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

    void ReleaseCaches() override {
        window_->MakeCurrent();
        resources_->CollectGarbage();
        programs_->ReleaseScenePrograms();
    }

    void DrawFrame(const FrameData& frame) override {
        window_->MakeCurrent();
        const int samples = SamplesFor(frame.settings.msaaSamples);
        if (samples != samples_ ||
            (!owned_ && (window_->drawableWidth() != width_ || window_->drawableHeight() != height_))) {
            if (!owned_) {
                width_ = std::max(1, window_->drawableWidth());
                height_ = std::max(1, window_->drawableHeight());
            }
            DeleteFramebuffers();
            samples_ = samples;
            CreateFramebuffers();
        }
        if (++frames_ % 120 == 0) resources_->CollectGarbage();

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
            passes_->DrawOverlay(frame.overlay, 0, width_, height_);
            window_->Swap();
        }
        for (const CameraPass& pass : frame.passes) passes_->DrawPass(frame, pass, sceneFbo_);
        passes_->DrawOverlay(frame.overlay, sceneFbo_, width_, height_);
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
    // What the driver gives of the samples asked for; 0: none.
    int SamplesFor(int asked) const {
        const int n = std::min(asked, int(maxSamples_));
        return n >= 2 ? n : 0;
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

    Window* window_;
    std::unique_ptr<Window> owned_;  // offscreen: the hidden window that holds the context
    GlRendererOptions options_;
    bool gles_ = false;
    std::unique_ptr<GlPrograms> programs_;
    std::unique_ptr<GlResources> resources_;
    std::unique_ptr<GlPasses> passes_;
    int width_ = 1, height_ = 1;
    int samples_ = 0;
    GLint maxSamples_ = 0;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    uint64_t frames_ = 0;
    bool drewFrame_ = false;
    bool reportedError_ = false;
};

}  // namespace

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
