#pragma once
#include <memory>
#include <vector>
#include "engine/core/Runtime.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/UiDrawData.hpp"

namespace Engine {

class Camera;
class RenderLists;
class Window;
struct Frustum;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // mesh draws (one per visible sub-mesh), particle systems and shadows
    size_t triangles = 0;
    int particles = 0;
    int overlayBatches = 0;
};

// Draws the scene each frame in the Render phase (after LateUpdate and OnGUI): every enabled
// camera in order, then the overlay sources. The backend (OpenGL or null) is chosen at creation;
// game code sees the same behaviour from both, except pixels.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(std::unique_ptr<RendererBackend> backend);
    ~RenderSystem() override;

    // Headless: nothing is drawn; captures are blank frames of this size.
    static std::unique_ptr<RenderSystem> CreateNull(int width = 540, int height = 960);
    // Draws into the window (which must outlive the renderer) and presents each frame, capped at
    // the target frame rate. Null with a log line when GL is unusable.
    static std::unique_ptr<RenderSystem> CreateGl(Window& window, const GlRendererOptions& options = {});
    // Draws into a framebuffer of the given size with a hidden context: no window is shown.
    static std::unique_ptr<RenderSystem> CreateGlOffscreen(int width, int height, bool gles = false,
                                                           const GlRendererOptions& options = {});

    void Render() override;
    SystemOrder order() const override { return SystemOrder::Present; }

    const char* backendName() const { return backend_->name(); }
    int width() const { return backend_->width(); }
    int height() const { return backend_->height(); }
    void Resize(int width, int height) { backend_->Resize(width, height); }
    RenderSettings& settings() { return settings_; }

    // Overlay sources draw after the scene in ascending order (equal orders: in adding order).
    int AddOverlay(OverlaySource source);
    void RemoveOverlay(int id);

    // The last rendered frame as an RGB8 texture of the screen's size, rows top to bottom.
    std::shared_ptr<Texture> CaptureScreen() { return backend_->Capture(); }

    // A run that draws nothing and captures blank frames (the null backend) can skip building
    // the draw list each frame; stats then stay at zero. Off by default.
    void SetSkipDrawList(bool skip) { skipDrawList_ = skip; }
    bool skipDrawList() const { return skipDrawList_; }

    // What the last Render() drew.
    const RenderStats& stats() const { return stats_; }
    // The frame as it would be drawn now, without drawing it.
    FrameData BuildFrame();

private:
    // The steps of BuildFrame.
    struct Candidate;
    void PlaceLight(FrameData& f) const;
    static std::vector<Camera*> SortedCameras(RenderLists& lists);
    std::vector<Candidate> GatherCandidates(RenderLists& lists, const std::vector<Camera*>& cameras);
    static bool PlacePass(Camera& cam, const FrameData& f, CameraPass& pass);
    const std::shared_ptr<Mesh>& DrawnMeshOf(Candidate& c);
    template <class Add>
    static void EachSubmesh(const Candidate& c, const Mesh& mesh, Add&& add);
    void AddMeshes(CameraPass& pass, const Frustum& frustum, const Vector3& forward, uint32_t mask,
                   std::vector<Candidate>& candidates);
    static void AddParticles(CameraPass& pass, const Vector3& forward, uint32_t mask, RenderLists& lists);
    void AddShadowCasters(CameraPass& pass, const Vector3& forward, const Vector3& towardsLight, uint32_t mask,
                          std::vector<Candidate>& candidates);
    static void AddBlobShadows(CameraPass& pass, uint32_t mask, RenderLists& lists);
    void DrawOverlays(FrameData& f);

    std::unique_ptr<RendererBackend> backend_;
    RenderSettings settings_;
    struct Overlay {
        int id;
        OverlaySource source;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    RenderStats stats_;
    size_t candidates_ = 0;  // renderers looked at last frame, to size the next frame's list
    bool skipDrawList_ = false;
};

}  // namespace Engine
