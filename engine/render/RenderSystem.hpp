#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/core/Object.hpp"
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
    int drawCalls = 0;    // mesh draws (instanced or merged), particle systems and the blob shadows
    int shadowDraws = 0;  // draws into the shadow map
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
    // Draws with another backend from the next frame on: after the GL context was lost, a new one
    // made in the new context uploads every mesh, texture and program again as it first draws
    // them. The old backend goes first, while nothing lives in the new context yet.
    void ReplaceBackend(const std::function<std::unique_ptr<RendererBackend>()>& make);
    void ReleaseCaches() { backend_->ReleaseCaches(); }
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

public:
    struct Visible;  // a sub-mesh a pass sees

private:
    struct BatchKey {
        const void* mesh;
        const void* material;  // null for shadow casters
        const void* single;    // set for a draw of its own (a bend along frames)
        int submesh;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const {
            size_t h = std::hash<const void*>()(k.mesh);
            h = h * 31 + std::hash<const void*>()(k.material);
            h = h * 31 + std::hash<const void*>()(k.single);
            return h * 31 + size_t(k.submesh);
        }
    };
    void PlaceLight(FrameData& f) const;
    static std::vector<Camera*> SortedCameras(RenderLists& lists);
    std::vector<Candidate>& GatherCandidates(RenderLists& lists, const std::vector<Camera*>& cameras);
    static bool PlacePass(Camera& cam, const FrameData& f, CameraPass& pass);
    const std::shared_ptr<Mesh>& DrawnMeshOf(Candidate& c);
    template <class Add>
    static void EachSubmesh(const Candidate& c, const Mesh& mesh, Add&& add);
    void AddMeshes(CameraPass& pass, const Frustum& frustum, const Vector3& forward, uint32_t mask,
                   std::vector<Candidate>& candidates);
    void AddOpaque(CameraPass& pass, std::vector<Visible>& items);
    void AddTransparent(CameraPass& pass, std::vector<Visible>& items);
    DrawItem ItemFor(Visible& v, CameraPass& pass);
    void AppendMerged(MergedTriangles& out, Visible& v, const std::shared_ptr<Mesh>& mesh);
    static void AddParticles(CameraPass& pass, const Vector3& forward, uint32_t mask, RenderLists& lists);
    void AddShadowCasters(CameraPass& pass, const Vector3& forward, const Vector3& towardsLight, uint32_t mask,
                          std::vector<Candidate>& candidates);
    static void AddBlobShadows(CameraPass& pass, uint32_t mask, RenderLists& lists);
    void DrawOverlays(FrameData& f);
    bool Shown(const Texture& t, const FrameData& f, const std::vector<Candidate>& candidates) const;

    std::unique_ptr<RendererBackend> backend_;
    RenderSettings settings_;
    struct Overlay {
        int id;
        OverlaySource source;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    RenderStats stats_;
    // Kept from frame to frame so the lists are refilled, not made afresh.
    std::vector<Candidate> candidates_;
    std::vector<Visible> visible_;
    // Batch keys to batch indices for one list of draws: open addressing, emptied per list.
    struct KeyIndex {
        std::vector<std::pair<BatchKey, uint32_t>> slots;
        std::vector<uint32_t> used;
        void Reset(size_t items);
        // The index of the key, added as `fresh` when new.
        uint32_t Find(const BatchKey& key, uint32_t fresh, bool& added);
    } batchIndex_;
    // A label's triangles in world space, kept while its mesh, placement and material stay.
    struct MergedPiece {
        Ref<Component> owner;
        std::weak_ptr<Mesh> mesh;
        uint64_t meshVersion = 0;
        Matrix4x4 model{0.f};
        Color color;
        float edge = 0.f;
        std::vector<Vector3> local;  // the vertices' positions in the mesh
        std::vector<MergedVertex> vertices;
        std::vector<uint32_t> indices;
        int64_t usedFrame = 0;
    };
    std::unordered_map<uint64_t, MergedPiece> mergedPieces_;
    int64_t frameNumber_ = 0;
    // Camera textures drawn at least once (a texture at a freed one's address is new).
    std::unordered_map<const Texture*, std::weak_ptr<Texture>> drawnTargets_;
    bool skipDrawList_ = false;
};

}  // namespace Engine
