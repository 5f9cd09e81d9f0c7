#include "engine/render/RenderSystem.hpp"
#include <algorithm>
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Light.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace Engine {

RenderSystem::RenderSystem(std::unique_ptr<RendererBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = CreateNullBackend(540, 960);
}
RenderSystem::~RenderSystem() = default;

std::unique_ptr<RenderSystem> RenderSystem::CreateNull(int width, int height) {
    return std::make_unique<RenderSystem>(CreateNullBackend(width, height));
}

std::unique_ptr<RenderSystem> RenderSystem::CreateGl(Window& window, const GlRendererOptions& options) {
    auto backend = CreateGlWindowBackend(window, options);
    return backend ? std::make_unique<RenderSystem>(std::move(backend)) : nullptr;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateGlOffscreen(int width, int height, bool gles,
                                                              const GlRendererOptions& options) {
    auto backend = CreateGlOffscreenBackend(width, height, gles, options);
    return backend ? std::make_unique<RenderSystem>(std::move(backend)) : nullptr;
}

int RenderSystem::AddOverlay(OverlaySource source) {
    int id = nextOverlayId_++;
    overlays_.push_back({id, std::move(source)});
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.source.order < b.source.order; });
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

namespace {

// The mesh a filter is drawn with: a bent mesh as its source, with the curve's frames in `bend`,
// where the backend bends on the GPU; otherwise its bent vertices.
std::shared_ptr<Mesh> DrawnMesh(MeshFilter& filter, bool gpuBend, std::shared_ptr<const CurveDeformation>& bend) {
    const auto& d = filter.deformation;
    if (!d) return filter.mesh;
    if (gpuBend && d->source && d->copies == 1 && !d->frames.empty() && d->frames.size() <= size_t(kMaxGpuBendFrames)) {
        bend = d;
        return d->source;
    }
    return filter.Read();
}
const Material& DefaultMaterial() {
    static const Material m("Default", Color::White(), ShaderKind::Lit);
    return m;
}

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            float r = glm::dot(b.extents, glm::abs(n));
            if (glm::dot(n, b.center) + p.w + r < 0.f) return false;
        }
        return true;
    }
};

bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

// A stable sort by depth that moves each item once: the order is worked out on indices, since an
// item (a matrix and two shared pointers) costs far more to move than to compare.
template <class Item, class Before>
void SortByDepth(std::vector<Item>& items, Before before) {
    if (items.size() < 2) return;
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return before(items[a].depth, items[b].depth); });
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (uint32_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
}

// The light's orthographic view over a square of `distance` units centred ahead of the camera,
// deep enough to take in casters well above and below it. The square moves in whole texels, so
// shadow edges stand still while the camera glides.
void PlaceShadowMap(CameraPass& pass, const Vector3& forward, const Vector3& towardsLight, const RenderSettings& s) {
    const float half = std::max(1.f, s.shadowDistance * 0.5f);
    const float depth = half + 60.f;
    const int size = std::clamp(s.shadowResolution, 64, 4096);
    const Vector3 focus = pass.position + forward * half;
    const Vector3 dir = -Normalized(towardsLight);
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0.f, 0.f, 1.f) : Vector3(0.f, 1.f, 0.f);
    const Matrix4x4 view = glm::lookAtLH(Vector3(0.f), dir, up);
    Vector3 c = Vector3(view * Vector4(focus, 1.f));
    const float texel = 2.f * half / float(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const Matrix4x4 proj = glm::orthoLH_NO(c.x - half, c.x + half, c.y - half, c.y + half, c.z - depth, c.z + depth);
    pass.shadowMap = true;
    pass.shadowViewProj = proj * view;
    pass.shadowTexelWorld = texel;
}
}  // namespace

FrameData RenderSystem::BuildFrame() {
    FrameData f;
    Runtime* rt = Runtime::CurrentOrNull();
    f.width = width();
    f.height = height();
    f.settings = settings_;
    f.targetFrameRate = rt ? rt->time().targetFrameRate : -1;
    if (!rt) return f;

    if (Light* light = Light::main()) {
        f.light.towardsLight = -Normalized(light->direction());
        float k = std::max(0.f, light->intensity);
        f.light.color = Color(light->color.r * k, light->color.g * k, light->color.b * k);
    }

    const bool gpuBend = backend_->takesCurveBends();
    Camera* mainCamera = Camera::main();
    const bool lightCasts = settings_.shadows && Light::main() && f.light.color != Color::Black();
    std::vector<Camera*> cameras = RenderRegistry<Camera>::Of(rt);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });

    // Every renderer a camera may draw, looked at once for all the passes: its filter prepared
    // (a bent mesh describes its bend), its bounds, and the mesh it is drawn with when first asked.
    struct Candidate {
        MeshRenderer* r;
        MeshFilter* filter;
        int layer;
        Bounds world;  // as drawn
        Matrix4x4 model;  // as drawn: interpolated transforms glide between fixed steps
        bool hasVertices;
        bool drawnKnown = false;
        std::shared_ptr<Mesh> drawn;
        std::shared_ptr<const CurveDeformation> bend;
    };
    uint32_t anyMask = 0;
    for (Camera* cam : cameras) anyMask |= cam->cullingMask;
    std::vector<Candidate> candidates;
    candidates.reserve(candidates_);
    RenderRegistry<MeshRenderer>::ForEach(rt, [&](MeshRenderer* r) {
        const int layer = r->gameObject()->layer();
        if (!InMask(anyMask, layer)) return;
        auto* filter = r->filter();
        if (!filter) return;
        filter->Prepare();
        if (!filter->mesh) return;
        const Matrix4x4 model = r->transform()->drawnMatrix();
        Bounds world = r->worldBounds();
        const Matrix4x4& plain = r->transform()->localToWorldMatrix();
        if (model != plain) world.center += Vector3(model[3]) - Vector3(plain[3]);
        candidates.push_back({r, filter, layer, world, model, !filter->mesh->vertices.empty()});
    });
    candidates_ = candidates.size();
    auto drawnMesh = [&](Candidate& c) -> const std::shared_ptr<Mesh>& {
        if (!c.drawnKnown) {
            c.drawnKnown = true;
            c.drawn = DrawnMesh(*c.filter, gpuBend, c.bend);
        }
        return c.drawn;
    };
    // add(submesh, material) for each drawn submesh of the candidate's mesh.
    auto eachSubmesh = [](const Candidate& c, const Mesh& mesh, auto&& add) {
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            if (mesh.submeshes[size_t(s)].empty()) continue;
            const Material* m = c.r->materialFor(s);
            add(s, m ? m : &DefaultMaterial());
        }
    };

    for (Camera* cam : cameras) {
        CameraPass pass;
        int tw = f.width, th = f.height;
        if (cam->targetTexture) {
            cam->targetTexture->isRenderTarget = true;
            tw = cam->targetTexture->width();
            th = cam->targetTexture->height();
            pass.target = cam->targetTexture;
            pass.flipY = true;
        }
        if (tw <= 0 || th <= 0) continue;
        pass.viewportX = int(std::lround(cam->rect.x * float(tw)));
        pass.viewportY = int(std::lround(cam->rect.y * float(th)));
        pass.viewportW = std::max(1, int(std::lround(cam->rect.z * float(tw))));
        pass.viewportH = std::max(1, int(std::lround(cam->rect.w * float(th))));
        pass.clear = cam->clearFlags;
        pass.clearColor = cam->backgroundColor;
        pass.view = cam->worldToCameraMatrix();
        pass.projection = cam->projectionMatrix();
        Frustum frustum(pass.projection * pass.view);
        if (pass.flipY) pass.projection = glm::scale(Matrix4x4(1.f), Vector3(1.f, -1.f, 1.f)) * pass.projection;
        pass.position = cam->transform()->position();
        Vector3 forward = cam->transform()->forward();
        uint32_t mask = cam->cullingMask;

        for (Candidate& c : candidates) {
            if (!c.hasVertices || !InMask(mask, c.layer) || !frustum.Intersects(c.world)) continue;
            const std::shared_ptr<Mesh>& mesh = drawnMesh(c);
            float depth = glm::dot(c.world.center - pass.position, forward);
            const Matrix4x4& model = c.model;
            eachSubmesh(c, *mesh, [&](int s, const Material* m) {
                (m->transparent ? pass.transparent : pass.opaque).push_back(DrawItem{mesh, s, m, model, depth, c.bend});
            });
        }
        SortByDepth(pass.opaque, std::less<float>());
        SortByDepth(pass.transparent, std::greater<float>());

        RenderRegistry<ParticleSystem>::ForEach(rt, [&](ParticleSystem* ps) {
            if (ps->particleCount() == 0 || !InMask(mask, ps->gameObject()->layer())) return;
            ParticleDraw d;
            d.system = ps;
            if (ps->simulationSpace == ParticleSpace::Local) d.toWorld = ps->transform()->drawnMatrix();
            d.depth = glm::dot(ps->transform()->drawnPosition() - pass.position, forward);
            pass.particles.push_back(d);
        });
        SortByDepth(pass.particles, std::greater<float>());

        if (lightCasts && cam == mainCamera && !cam->targetTexture) {
            PlaceShadowMap(pass, forward, f.light.towardsLight, settings_);
            Frustum lightView(pass.shadowViewProj);
            for (Candidate& c : candidates) {
                if (!c.r->castShadows || !InMask(mask, c.layer) || !lightView.Intersects(c.world)) continue;
                // A bent mesh casts its bent shape, bent the same way as it is drawn.
                const std::shared_ptr<Mesh>& mesh = drawnMesh(c);
                if (!mesh || mesh->vertices.empty()) continue;
                const Matrix4x4& model = c.model;
                eachSubmesh(c, *mesh, [&](int s, const Material* m) {
                    if (!m->transparent) pass.shadowCasters.push_back({mesh, s, m, model, 0.f, c.bend});
                });
            }
        }


        RenderRegistry<BlobShadow>::ForEach(rt, [&](BlobShadow* s) {
            if (!InMask(mask, s->gameObject()->layer())) return;
            Vector3 p = s->transform()->drawnPosition();
            float h = std::max(0.f, p.y - s->groundHeight);
            float fade = std::max(1e-3f, s->fadeHeight);
            if (h >= fade) return;
            float k = h / fade;
            pass.shadows.push_back({Vector3(p.x, s->groundHeight, p.z), s->radius * (1.f + 0.5f * k),
                                    s->opacity * (1.f - k)});
        });
        f.passes.push_back(std::move(pass));
    }

    // Sources may add or remove sources while they draw.
    std::vector<Overlay> overlays = overlays_;
    for (auto& o : overlays)
        if (o.source.draw) o.source.draw(f.overlay, f.width, f.height);
    return f;
}

void RenderSystem::Render() {
    if (skipDrawList_) {
        stats_ = {};
        return;
    }
    // Built afresh each frame: it points at components that may be gone by the next one.
    FrameData frame = BuildFrame();
    RenderStats s;
    s.cameras = int(frame.passes.size());
    for (const CameraPass& p : frame.passes) {
        s.drawCalls += int(p.opaque.size() + p.transparent.size() + p.particles.size() + p.shadows.size());
        for (const auto* list : {&p.opaque, &p.transparent})
            for (const DrawItem& d : *list) s.triangles += d.mesh->submeshes[size_t(d.submesh)].size() / 3;
        for (const ParticleDraw& d : p.particles) s.particles += d.system->particleCount();
    }
    s.overlayBatches = int(frame.overlay.batches.size());
    stats_ = s;
    backend_->DrawFrame(frame);
}

}  // namespace Engine
