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

void RenderSystem::ReplaceBackend(const std::function<std::unique_ptr<RendererBackend>()>& make) {
    const int w = backend_->width(), h = backend_->height();
    backend_.reset();
    backend_ = make();
    if (!backend_) {
        Log::Error("Renderer: no new backend could be made; nothing is drawn from now on");
        backend_ = CreateNullBackend(w, h);
    }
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

// The view volume of a camera or of the light: a box is outside when it lies wholly beyond a plane.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // Near first: along a track, most of what a camera does not see lies behind it.
        planes[0] = r3 + r2;
        planes[1] = r3 + r0;
        planes[2] = r3 - r0;
        planes[3] = r3 + r1;
        planes[4] = r3 - r1;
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

namespace {

// The mesh a filter is drawn with where the backend bends on the GPU: a mesh bent along an exact
// curve as its source (`exact`), one bent along sampled frames as its source with the frames in
// `bend`; otherwise its bent vertices.
std::shared_ptr<Mesh> DrawnMesh(MeshFilter& filter, bool gpuBend, std::shared_ptr<const CurveDeformation>& bend,
                                const CurveDeformation*& exact) {
    const auto& d = filter.deformation;
    if (!d) return filter.mesh;
    if (gpuBend && d->source && d->exact) {
        exact = d.get();
        return d->source;
    }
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

bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

// A stable sort by depth that moves each item once: the order is worked out on indices, since an
// item (a matrix and two shared pointers) costs far more to move than to compare.
template <class Item, class Before>
void SortByDepth(std::vector<Item>& items, Before before) {
    if (items.size() < 2) return;
    std::vector<uint32_t> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return before(items[a].depth, items[b].depth); });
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

// Every renderer some camera may draw, looked at once for all the passes: its filter prepared
// (a bent mesh describes its bend), its bounds, and the mesh it is drawn with when first asked.
struct RenderSystem::Candidate {
    MeshRenderer* r = nullptr;
    MeshFilter* filter = nullptr;
    int layer = 0;
    Bounds world;     // as drawn
    Matrix4x4 model;  // as drawn: interpolated transforms glide between fixed steps
    bool hasVertices = false;
    bool drawnKnown = false;
    std::shared_ptr<Mesh> drawn;
    std::shared_ptr<const CurveDeformation> bend;
    const CurveDeformation* exact = nullptr;
};

// A sub-mesh a pass sees, before the draws are made of them.
struct RenderSystem::Visible {
    Candidate* c;
    int submesh;
    const Material* material;
    float depth;
};

FrameData RenderSystem::BuildFrame() {
    FrameData f;
    if (++frameNumber_ % 120 == 0)
        std::erase_if(mergedPieces_, [&](const auto& e) { return e.second.usedFrame < frameNumber_ - 120; });
    Runtime* rt = Runtime::CurrentOrNull();
    f.width = width();
    f.height = height();
    f.settings = settings_;
    f.targetFrameRate = rt ? rt->time().targetFrameRate : -1;
    RenderLists* lists = RenderLists::Find(rt);
    if (!rt) return f;
    if (lists) {
        PlaceLight(f);
        const std::vector<Camera*> cameras = SortedCameras(*lists);
        std::vector<Candidate>& candidates = GatherCandidates(*lists, cameras);
        const bool lightCasts = settings_.shadows && Light::main() && f.light.color != Color::Black();
        Camera* mainCamera = Camera::main();
        // The overlay first: it tells which camera textures this frame shows.
        DrawOverlays(f);
        for (Camera* cam : cameras) {
            if (cam->drawOnlyWhenShown && cam->targetTexture && !Shown(*cam->targetTexture, f, candidates)) continue;
            CameraPass pass;
            if (!PlacePass(*cam, f, pass)) continue;
            const Frustum frustum(pass.projection * pass.view);
            if (pass.flipY) pass.projection = glm::scale(Matrix4x4(1.f), Vector3(1.f, -1.f, 1.f)) * pass.projection;
            const Vector3 forward = cam->transform()->forward();
            AddMeshes(pass, frustum, forward, cam->cullingMask, candidates);
            AddParticles(pass, forward, cam->cullingMask, *lists);
            if (lightCasts && cam == mainCamera && !cam->targetTexture)
                AddShadowCasters(pass, forward, f.light.towardsLight, cam->cullingMask, candidates);
            AddBlobShadows(pass, cam->cullingMask, *lists);
            if (pass.target) drawnTargets_[pass.target.get()] = pass.target;
            f.passes.push_back(std::move(pass));
        }
    } else {
        DrawOverlays(f);
    }
    return f;
}

// Whether this frame's overlay or a renderer's material samples the texture, or it was never drawn.
bool RenderSystem::Shown(const Texture& t, const FrameData& f, const std::vector<Candidate>& candidates) const {
    auto it = drawnTargets_.find(&t);
    if (it == drawnTargets_.end() || it->second.expired()) return true;
    for (const UiBatch& b : f.overlay.batches)
        if (b.texture.get() == &t) return true;
    for (const Candidate& c : candidates)
        for (const auto& m : c.r->materials)
            if (m && m->mainTexture.get() == &t) return true;
    return false;
}

void RenderSystem::PlaceLight(FrameData& f) const {
    if (Light* light = Light::main()) {
        f.light.towardsLight = -Normalized(light->direction());
        float k = std::max(0.f, light->intensity);
        f.light.color = Color(light->color.r * k, light->color.g * k, light->color.b * k);
    }
}

// Cameras into textures first, then by depth.
std::vector<Camera*> RenderSystem::SortedCameras(RenderLists& lists) {
    std::vector<Camera*> cameras = lists.Of<Camera>().entries();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    return cameras;
}

// The list is kept from frame to frame (refilled in place); a filter without a builder or a bend
// has nothing to prepare.
std::vector<RenderSystem::Candidate>& RenderSystem::GatherCandidates(RenderLists& lists,
                                                                     const std::vector<Camera*>& cameras) {
    uint32_t anyMask = 0;
    for (Camera* cam : cameras) anyMask |= cam->cullingMask;
    candidates_.clear();
    for (MeshRenderer* r : lists.Of<MeshRenderer>().entries()) {
        const int layer = r->gameObject()->layer();
        if (!InMask(anyMask, layer)) continue;
        auto* filter = r->filter();
        if (!filter) continue;
        if (filter->builder || filter->deformation) filter->Prepare();
        if (!filter->mesh) continue;
        Candidate& c = candidates_.emplace_back();
        c.r = r;
        c.filter = filter;
        c.layer = layer;
        c.world = r->preparedWorldBounds();
        c.model = r->transform()->drawnMatrix();
        const Matrix4x4& plain = r->transform()->localToWorldMatrix();
        if (c.model != plain) c.world.center += Vector3(c.model[3]) - Vector3(plain[3]);
        c.hasVertices = !filter->mesh->vertices.empty();
    }
    return candidates_;
}

// The pass's target, viewport, clearing and matrices; false when its target has no pixels.
bool RenderSystem::PlacePass(Camera& cam, const FrameData& f, CameraPass& pass) {
    int tw = f.width, th = f.height;
    if (cam.targetTexture) {
        cam.targetTexture->isRenderTarget = true;
        tw = cam.targetTexture->width();
        th = cam.targetTexture->height();
        pass.target = cam.targetTexture;
        pass.flipY = true;
    }
    if (tw <= 0 || th <= 0) return false;
    pass.viewportX = int(std::lround(cam.rect.x * float(tw)));
    pass.viewportY = int(std::lround(cam.rect.y * float(th)));
    pass.viewportW = std::max(1, int(std::lround(cam.rect.z * float(tw))));
    pass.viewportH = std::max(1, int(std::lround(cam.rect.w * float(th))));
    pass.clear = cam.clearFlags;
    pass.clearColor = cam.backgroundColor;
    pass.view = cam.worldToCameraMatrix();
    pass.projection = cam.projectionMatrix();
    pass.position = cam.transform()->position();
    return true;
}

const std::shared_ptr<Mesh>& RenderSystem::DrawnMeshOf(Candidate& c) {
    if (!c.drawnKnown) {
        c.drawnKnown = true;
        c.drawn = DrawnMesh(*c.filter, backend_->takesCurveBends(), c.bend, c.exact);
    }
    return c.drawn;
}

// add(submesh, material) for each drawn submesh of the candidate's mesh.
template <class Add>
void RenderSystem::EachSubmesh(const Candidate& c, const Mesh& mesh, Add&& add) {
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        if (mesh.submeshes[size_t(s)].empty()) continue;
        const Material* m = c.r->materialFor(s);
        add(s, m ? m : &DefaultMaterial());
    }
}

namespace {

void FillInstance(DrawInstance& in, const Matrix4x4& model, const CurveDeformation* exact) {
    in.model = model;
    if (!exact) return;
    for (int i = 0; i < 4; ++i) in.controls[i] = exact->controls[size_t(i)];
    in.ups[0] = exact->ups[0];
    in.ups[1] = exact->ups[1];
}

uint8_t ColorByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Small unlit meshes drawn with a transparent material (scene labels) are merged with their
// neighbours in drawing order when nothing but their colour, edge and placement differs.
bool Mergeable(const RenderSystem::Visible& v, const Mesh& mesh) {
    return !v.c->bend && !v.c->exact && v.material->shader == ShaderKind::Unlit && mesh.vertices.size() <= 2048;
}
bool MergesWith(const Material& a, const Material& b) {
    return a.mainTexture == b.mainTexture && a.coverageTexture == b.coverageTexture && a.doubleSided == b.doubleSided &&
           a.emission == b.emission;
}

}  // namespace

DrawItem RenderSystem::ItemFor(Visible& v, CameraPass& pass) {
    Candidate& c = *v.c;
    DrawItem d{DrawnMeshOf(c), v.submesh, v.material, c.model, v.depth, c.bend};
    d.firstInstance = uint32_t(pass.instances.size());
    d.instanceCount = 1;
    d.curves = c.exact != nullptr;
    if (c.exact) {
        d.sourceMinX = c.exact->sourceMinX;
        d.sourceLength = c.exact->sourceLength;
    }
    FillInstance(pass.instances.emplace_back(), d.model, c.exact);
    return d;
}

// Opaque sub-meshes of one mesh and material become one draw of many instances, the draws in
// the order of their nearest instance; transparent ones keep their order back to front.
void RenderSystem::AddMeshes(CameraPass& pass, const Frustum& frustum, const Vector3& forward, uint32_t mask,
                             std::vector<Candidate>& candidates) {
    visible_.clear();
    for (Candidate& c : candidates) {
        if (!c.hasVertices || !InMask(mask, c.layer) || !frustum.Intersects(c.world)) continue;
        const std::shared_ptr<Mesh>& mesh = DrawnMeshOf(c);
        const float depth = glm::dot(c.world.center - pass.position, forward);
        EachSubmesh(c, *mesh, [&](int s, const Material* m) { visible_.push_back({&c, s, m, depth}); });
    }
    std::vector<Visible> opaque, transparent;
    for (const Visible& v : visible_) (v.material->transparent ? transparent : opaque).push_back(v);
    std::stable_sort(opaque.begin(), opaque.end(), [](const Visible& a, const Visible& b) { return a.depth < b.depth; });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Visible& a, const Visible& b) { return a.depth > b.depth; });
    AddOpaque(pass, opaque);
    AddTransparent(pass, transparent);
}

void RenderSystem::AddOpaque(CameraPass& pass, std::vector<Visible>& items) {
    batchIndex_.Reset(items.size());
    std::vector<uint32_t> batchOf(items.size());
    std::vector<uint32_t> counts;
    for (size_t i = 0; i < items.size(); ++i) {
        Visible& v = items[i];
        const BatchKey key{DrawnMeshOf(*v.c).get(), v.material, v.c->bend ? v.c : nullptr, v.submesh};
        bool added = false;
        const uint32_t b = batchIndex_.Find(key, uint32_t(counts.size()), added);
        if (added) counts.push_back(0);
        batchOf[i] = b;
        ++counts[b];
    }
    // Each draw's instances side by side, nearest first.
    const uint32_t base = uint32_t(pass.instances.size());
    std::vector<uint32_t> next(counts.size());
    uint32_t at = base;
    for (size_t b = 0; b < counts.size(); ++b) {
        next[b] = at;
        at += counts[b];
    }
    pass.instances.resize(at);
    pass.opaque.resize(counts.size());
    for (size_t i = 0; i < items.size(); ++i) {
        Visible& v = items[i];
        Candidate& c = *v.c;
        const uint32_t b = batchOf[i];
        const uint32_t slot = next[b]++;
        DrawItem& d = pass.opaque[b];
        const Matrix4x4& model = c.model;
        if (!d.mesh) {
            d = DrawItem{DrawnMeshOf(c), v.submesh, v.material, model, v.depth, c.bend};
            d.firstInstance = slot;
            d.instanceCount = counts[b];
            d.curves = c.exact != nullptr;
            if (c.exact) {
                d.sourceMinX = c.exact->sourceMinX;
                d.sourceLength = c.exact->sourceLength;
            }
        }
        FillInstance(pass.instances[slot], model, c.exact);
    }
}

void RenderSystem::AddTransparent(CameraPass& pass, std::vector<Visible>& items) {
    for (Visible& v : items) {
        const std::shared_ptr<Mesh>& mesh = DrawnMeshOf(*v.c);
        if (Mergeable(v, *mesh)) {
            DrawItem* last = pass.transparent.empty() ? nullptr : &pass.transparent.back();
            if (!last || !last->merged || !MergesWith(*last->material, *v.material)) {
                DrawItem d;
                d.material = v.material;
                d.depth = v.depth;
                d.merged = true;
                d.instanceCount = 0;
                d.firstIndex = uint32_t(pass.merged.indices.size());
                pass.transparent.push_back(d);
                last = &pass.transparent.back();
            }
            AppendMerged(pass.merged, v, mesh);
            last->indexCount = uint32_t(pass.merged.indices.size()) - last->firstIndex;
            continue;
        }
        DrawItem* last = pass.transparent.empty() ? nullptr : &pass.transparent.back();
        if (last && !last->merged && !last->bend && !v.c->bend && last->mesh == mesh && last->submesh == v.submesh &&
            last->material == v.material && last->curves == (v.c->exact != nullptr)) {
            FillInstance(pass.instances.emplace_back(), v.c->model, v.c->exact);
            ++last->instanceCount;
            continue;
        }
        pass.transparent.push_back(ItemFor(v, pass));
    }
}

// The sub-mesh's triangles in world space with the material's colour and edge in each vertex,
// made again only when something of it changed.
void RenderSystem::AppendMerged(MergedTriangles& out, Visible& v, const std::shared_ptr<Mesh>& meshPtr) {
    MeshRenderer* r = v.c->r;
    const Mesh& mesh = *meshPtr;
    const Material& m = *v.material;
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(r)) * 16u + uint64_t(v.submesh & 15);
    MergedPiece& piece = mergedPieces_[key];
    piece.usedFrame = frameNumber_;
    // Placed where it is drawn, which may move between fixed steps without a new world pose.
    const Matrix4x4& model = v.c->model;
    if (piece.owner.get() != static_cast<Component*>(r) || piece.mesh.lock() != meshPtr ||
        piece.meshVersion != mesh.version() || piece.color != m.color || piece.edge != m.distanceEdge) {
        piece.owner = r;
        piece.mesh = meshPtr;
        piece.meshVersion = mesh.version();
        piece.model = model;
        piece.color = m.color;
        piece.edge = m.distanceEdge;
        piece.local.clear();
        piece.vertices.clear();
        piece.indices.clear();
        const size_t n = mesh.vertices.size();
        const bool hasUv = mesh.uv.size() == n, hasColor = mesh.colors.size() == n;
        std::vector<uint32_t> local(n, UINT32_MAX);
        const auto& tris = mesh.submeshes[size_t(v.submesh)];
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) continue;
            for (int k = 0; k < 3; ++k) {
                const uint32_t src = tris[i + size_t(k)];
                if (local[src] == UINT32_MAX) {
                    local[src] = uint32_t(piece.vertices.size());
                    piece.local.push_back(mesh.vertices[src]);
                    MergedVertex& mv = piece.vertices.emplace_back();
                    mv.position = Vector3(model * Vector4(mesh.vertices[src], 1.f));
                    mv.uv = hasUv ? mesh.uv[src] : Vector2(0.f);
                    const Color mc = hasColor ? mesh.colors[src] : Color::White();
                    mv.color[0] = ColorByte(mc.r * m.color.r);
                    mv.color[1] = ColorByte(mc.g * m.color.g);
                    mv.color[2] = ColorByte(mc.b * m.color.b);
                    mv.color[3] = ColorByte(mc.a * m.color.a);
                    mv.edge = m.distanceEdge;
                }
                piece.indices.push_back(local[src]);
            }
        }
    } else if (piece.model != model) {
        // Only moved (a label turning to the view, or carried along): placed again, nothing else.
        piece.model = model;
        for (size_t i = 0; i < piece.local.size(); ++i)
            piece.vertices[i].position = Vector3(model * Vector4(piece.local[i], 1.f));
    }
    const uint32_t base = uint32_t(out.vertices.size());
    out.vertices.insert(out.vertices.end(), piece.vertices.begin(), piece.vertices.end());
    for (uint32_t i : piece.indices) out.indices.push_back(base + i);
}

void RenderSystem::KeyIndex::Reset(size_t items) {
    size_t size = 64;
    while (size < items * 2) size *= 2;
    if (slots.size() != size) {
        slots.assign(size, {BatchKey{}, UINT32_MAX});
    } else {
        for (uint32_t u : used) slots[u].second = UINT32_MAX;
    }
    used.clear();
}

uint32_t RenderSystem::KeyIndex::Find(const BatchKey& key, uint32_t fresh, bool& added) {
    const size_t mask = slots.size() - 1;
    for (size_t i = BatchKeyHash()(key) & mask;; i = (i + 1) & mask) {
        auto& [k, index] = slots[i];
        if (index == UINT32_MAX) {
            k = key;
            index = fresh;
            used.push_back(uint32_t(i));
            added = true;
            return fresh;
        }
        if (k == key) {
            added = false;
            return index;
        }
    }
}

void RenderSystem::AddParticles(CameraPass& pass, const Vector3& forward, uint32_t mask, RenderLists& lists) {
    for (ParticleSystem* ps : lists.Of<ParticleSystem>().entries()) {
        if (ps->particleCount() == 0 || !InMask(mask, ps->gameObject()->layer())) continue;
        ParticleDraw d;
        d.system = ps;
        if (ps->simulationSpace == ParticleSpace::Local) d.toWorld = ps->transform()->drawnMatrix();
        d.depth = glm::dot(ps->transform()->drawnPosition() - pass.position, forward);
        pass.particles.push_back(d);
    }
    SortByDepth(pass.particles, std::greater<float>());
}

// Casters of one mesh and sub-mesh are one draw whatever their material: the map keeps depth only.
void RenderSystem::AddShadowCasters(CameraPass& pass, const Vector3& forward, const Vector3& towardsLight, uint32_t mask,
                                    std::vector<Candidate>& candidates) {
    PlaceShadowMap(pass, forward, towardsLight, settings_);
    const Frustum lightView(pass.shadowViewProj);
    visible_.clear();
    for (Candidate& c : candidates) {
        if (!c.r->castShadows || !InMask(mask, c.layer) || !lightView.Intersects(c.world)) continue;
        // A bent mesh casts its bent shape, bent the same way as it is drawn.
        const std::shared_ptr<Mesh>& mesh = DrawnMeshOf(c);
        if (!mesh || mesh->vertices.empty()) continue;
        EachSubmesh(c, *mesh, [&](int s, const Material* m) {
            if (!m->transparent) visible_.push_back({&c, s, m, 0.f});
        });
    }
    batchIndex_.Reset(visible_.size());
    std::vector<std::vector<uint32_t>> members;
    for (uint32_t i = 0; i < visible_.size(); ++i) {
        Visible& v = visible_[i];
        const BatchKey key{DrawnMeshOf(*v.c).get(), nullptr, v.c->bend ? v.c : nullptr, v.submesh};
        bool added = false;
        const uint32_t b = batchIndex_.Find(key, uint32_t(members.size()), added);
        if (added) members.emplace_back();
        members[b].push_back(i);
    }
    for (const auto& list : members) {
        DrawItem d = ItemFor(visible_[list[0]], pass);
        for (size_t k = 1; k < list.size(); ++k) {
            Candidate& c = *visible_[list[k]].c;
            FillInstance(pass.instances.emplace_back(), c.model, c.exact);
        }
        d.instanceCount = uint32_t(list.size());
        pass.shadowCasters.push_back(std::move(d));
    }
}

// A blob grows and fades as its object rises above its ground.
void RenderSystem::AddBlobShadows(CameraPass& pass, uint32_t mask, RenderLists& lists) {
    for (BlobShadow* s : lists.Of<BlobShadow>().entries()) {
        if (!InMask(mask, s->gameObject()->layer())) continue;
        Vector3 p = s->transform()->drawnPosition();
        float h = std::max(0.f, p.y - s->groundHeight);
        float fade = std::max(1e-3f, s->fadeHeight);
        if (h >= fade) continue;
        float k = h / fade;
        pass.shadows.push_back({Vector3(p.x, s->groundHeight, p.z), s->radius * (1.f + 0.5f * k), s->opacity * (1.f - k)});
    }
}

// Sources may add or remove sources while they draw.
void RenderSystem::DrawOverlays(FrameData& f) {
    std::vector<Overlay> overlays = overlays_;
    for (auto& o : overlays)
        if (o.source.draw) o.source.draw(f.overlay, f.width, f.height);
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
        // Blob shadows are one draw together; so are a system's particles.
        s.drawCalls += int(p.opaque.size() + p.transparent.size() + p.particles.size() + (p.shadows.empty() ? 0 : 1));
        s.shadowDraws += int(p.shadowCasters.size());
        for (const auto* list : {&p.opaque, &p.transparent})
            for (const DrawItem& d : *list)
                s.triangles += d.merged ? d.indexCount / 3
                                        : d.mesh->submeshes[size_t(d.submesh)].size() / 3 * d.instanceCount;
        for (const ParticleDraw& d : p.particles) s.particles += d.system->particleCount();
    }
    s.overlayBatches = int(frame.overlay.batches.size());
    stats_ = s;
    backend_->DrawFrame(frame);
}

}  // namespace Engine
