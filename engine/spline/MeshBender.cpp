#include "engine/spline/MeshBender.hpp"
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "engine/core/GameObject.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/spline/CubicBezierCurve.hpp"
#include "engine/spline/Spline.hpp"

namespace Engine {

namespace {

// Squared lengths in, the factors that normalize them out: 1 / sqrt(x), or 1 for x <= 1e-20.
// The packed square root and division round exactly as the scalar ones do.
void NormalScales(float* x, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 tiny = _mm_set1_ps(1e-20f), one = _mm_set1_ps(1.f);
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128 keep = _mm_cmpgt_ps(v, tiny);
        const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(_mm_and_ps(keep, v)));
        _mm_storeu_ps(x + i, _mm_or_ps(_mm_and_ps(keep, inv), _mm_andnot_ps(keep, one)));
    }
#endif
    for (; i < n; ++i) x[i] = x[i] > 1e-20f ? 1.f / std::sqrt(x[i]) : 1.f;
}

}  // namespace

MeshBender::~MeshBender() {
    Unsubscribe();
    if (deformation_) deformation_->makeVertices = deformation_->describe = nullptr;
}

void MeshBender::OnDestroy() {
    Unsubscribe();
    if (deformation_) deformation_->makeVertices = deformation_->describe = nullptr;
}

void MeshBender::SetDeferVertices(bool defer) {
    if (defer == deferVertices_) return;
    deferVertices_ = defer;
    if (defer && !deformation_) {
        deformation_ = std::make_shared<CurveDeformation>();
        deformation_->makeVertices = [this] { MakeVertices(); };
        deformation_->describe = [this] { Prepare(); };
    }
    if (auto* filter = gameObject() ? GetComponent<MeshFilter>() : nullptr)
        if (filter->mesh == result_) filter->deformation = defer ? deformation_ : nullptr;
    if (!defer) MakeVertices();
    describePending_ = false;
    MarkDirty();
}

void MeshBender::Prepare() {
    if (!describePending_) return;
    describePending_ = false;
    Bend();
}

void MeshBender::MakeVertices() {
    Prepare();
    if (!verticesPending_) return;
    verticesPending_ = false;
    BendVertices(pendingLength_, pendingCopies_);
}

void MeshBender::Unsubscribe() {
    curveSub_.Reset();
    splineCurveSub_.Reset();
    splineListSub_.Reset();
    curve_.reset();
    spline_.reset();
}

void MeshBender::MarkDirty() {
    if (dirty_) return;
    dirty_ = true;
    if (gameObject()) SplineSystem::Get(runtime()).Queue(this);
}

void MeshBender::SetSource(SourceMesh source) {
    source_ = std::move(source);
    builtCopies_ = -1;
    MarkDirty();
}

void MeshBender::SetMode(FillingMode mode) {
    mode_ = mode;
    MarkDirty();
}

void MeshBender::SetExactCurve(bool exact) {
    if (exact == exact_) return;
    exact_ = exact;
    MarkDirty();
}

void MeshBender::SetSamplesPerCurve(int samples) {
    samplesPerCurve_ = std::max(1, samples);
    MarkDirty();
}

void MeshBender::SetInterval(const std::shared_ptr<CubicBezierCurve>& curve) {
    Unsubscribe();
    curve_ = curve;
    if (curve) curveSub_ = curve->Changed.Add([this] { MarkDirty(); });
    MarkDirty();
}

void MeshBender::SetInterval(Spline* spline, float startDistance, float endDistance) {
    Unsubscribe();
    spline_ = spline;
    intervalStart_ = std::max(0.f, startDistance);
    intervalEnd_ = endDistance;
    if (spline) {
        splineCurveSub_ = spline->CurveChanged.Add([this] { MarkDirty(); });
        splineListSub_ = spline->NodeListChanged.Add([this](const NodeListChangedArgs&) { MarkDirty(); });
    }
    MarkDirty();
}

bool MeshBender::BuildFrames(float& length) {
    auto toFrame = [](const CurveSample& s) {
        return Frame{s.location, s.rotation * Vec3::right, s.rotation * Vec3::up, s.rotation * Vec3::forward};
    };
    if (auto c = curve_.lock()) {
        length = c->Length();
        int k = samplesPerCurve_;
        frames_.resize(size_t(k) + 1);
        // Each distance is asked once per change of the curve: the curve's cache would not serve.
        for (int i = 0; i <= k; ++i) frames_[size_t(i)] = toFrame(c->SampleAtDistanceOnce(length * float(i) / float(k)));
        return true;
    }
    Spline* s = spline_.get();
    if (!s || s->curves().empty()) {
        frames_.clear();
        return false;
    }
    float total = s->Length();
    float start = std::min(intervalStart_, total);
    float end = intervalEnd_ > 0.f ? std::min(intervalEnd_, total) : total;
    length = std::max(0.f, end - start);
    // About samplesPerCurve frames per curve that the interval covers.
    float perCurve = total / float(s->curves().size());
    int spanned = perCurve > 0.f ? std::max(1, int(std::ceil(length / perCurve))) : 1;
    int k = samplesPerCurve_ * spanned;
    frames_.resize(size_t(k) + 1);
    for (int i = 0; i <= k; ++i)
        frames_[size_t(i)] = toFrame(s->GetSampleAtDistance(start + length * float(i) / float(k)));
    return true;
}

MeshBender::Frame MeshBender::FrameAt(float d, float length) const {
    const int k = int(frames_.size()) - 1;
    if (length <= 0.f || k <= 0) {
        Frame f = frames_.front();
        f.location += f.forward * d;
        return f;
    }
    float u = d / length * float(k);
    if (u <= 0.f) {
        Frame f = frames_.front();
        f.location += f.forward * d;
        return f;
    }
    if (u >= float(k)) {
        // Past the interval's end (a copy longer than its curve): carry on straight.
        Frame f = frames_.back();
        f.location += f.forward * (d - length);
        return f;
    }
    int i = int(u);
    float t = u - float(i);
    const Frame& a = frames_[size_t(i)];
    const Frame& b = frames_[size_t(i) + 1];
    return Frame{a.location + (b.location - a.location) * t, a.right + (b.right - a.right) * t, a.up + (b.up - a.up) * t,
                 a.forward + (b.forward - a.forward) * t};
}

void MeshBender::Compute() {
    if (!deferVertices_) {
        Bend();
        return;
    }
    // Deferred: sampled when first asked for (a renderer, a reader), so a run that draws
    // nothing samples nothing.
    dirty_ = false;
    if (!source_.mesh()) return;
    ++computeCount_;
    describePending_ = true;
    MeshFilter* filter = Filter();
    if (filter->mesh != result_) filter->mesh = result_;
    if (filter->deformation != deformation_) filter->deformation = deformation_;
}

void MeshBender::Bend() {
    const Mesh* src = source_.mesh().get();
    float length = 0.f;
    auto curve = exact_ && mode_ == FillingMode::StretchToInterval ? curve_.lock() : nullptr;
    bentExactly_ = curve != nullptr;
    if (curve) {
        controls_ = curve->controlPoints();
        ups_ = {curve->n1() ? curve->n1()->up() : Vec3::up, curve->n2() ? curve->n2()->up() : Vec3::up};
    }
    if (!src || (!curve && !BuildFrames(length))) {
        dirty_ = false;
        return;
    }
    dirty_ = false;
    if (!deferVertices_) ++computeCount_;
    const float srcLength = source_.length();
    int copies = 1;
    if (mode_ == FillingMode::Repeat) copies = srcLength > 0.f ? int(std::floor(length / srcLength + 1e-4f)) : 0;

    const size_t nv = src->vertices.size();
    const bool hasNormals = source_.normals().size() == nv;
    Mesh& out = *result_;
    if (builtCopies_ != copies || builtFrom_ != src) {
        out.vertices.assign(nv * size_t(copies), Vector3(0.f));
        out.normals.assign(hasNormals ? nv * size_t(copies) : 0, Vector3(0.f));
        out.uv.clear();
        out.colors.clear();
        out.submeshes.assign(src->submeshes.size(), {});
        for (int r = 0; r < copies; ++r) {
            if (src->uv.size() == nv) out.uv.insert(out.uv.end(), src->uv.begin(), src->uv.end());
            if (src->colors.size() == nv) out.colors.insert(out.colors.end(), src->colors.begin(), src->colors.end());
            uint32_t base = uint32_t(nv * size_t(r));
            for (size_t s = 0; s < src->submeshes.size(); ++s)
                for (uint32_t idx : src->submeshes[s]) out.submeshes[s].push_back(idx + base);
        }
        builtCopies_ = copies;
        builtFrom_ = src;
    }

    if (deferVertices_) {
        Describe(length, copies);
        pendingLength_ = length;
        pendingCopies_ = copies;
        verticesPending_ = true;
        if (out.vertices.empty())
            out.MarkChanged();
        else
            out.MarkChanged(deformation_->bounds);
    } else {
        verticesPending_ = false;
        BendVertices(length, copies);
    }

    MeshFilter* filter = Filter();
    if (filter->mesh != result_) filter->mesh = result_;
    const auto& deformation = deferVertices_ ? deformation_ : nullptr;
    if (filter->deformation != deformation) filter->deformation = deformation;
}

// The filter on this object, added when missing; looked up again only after it is gone.
MeshFilter* MeshBender::Filter() {
    if (MeshFilter* f = filter_.get()) return f;
    MeshFilter* f = GetComponent<MeshFilter>();
    if (!f) f = gameObject()->AddComponent<MeshFilter>();
    filter_ = f;
    return f;
}

// The frames and the bounds of the bend, without its vertices: every bent vertex lies between its
// bends by the two frames around it, and a bend by one frame maps the source's y-z box onto a
// parallelogram, so the corners bent by every frame (and by the frames past the ends) hold them all.
void MeshBender::Describe(float length, int copies) {
    CurveDeformation& d = *deformation_;
    d.source = source_.placed();
    d.exact = bentExactly_;
    if (bentExactly_) {
        // The curve lies within its control points' box; the source's cross-section reaches at
        // most its corner's distance from it.
        d.controls = controls_;
        d.ups = ups_;
        d.frames.clear();
        d.length = 0.f;
        d.sourceMinX = source_.minX();
        d.sourceLength = source_.length();
        d.stretch = true;
        d.copies = 1;
        const Vector2 reach = glm::max(glm::abs(source_.yzMin()), glm::abs(source_.yzMax()));
        const float r = glm::length(reach);
        Vector3 mn = controls_[0], mx = controls_[0];
        for (const Vector3& p : controls_) {
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
        }
        d.bounds = source_.vertices().empty() ? Bounds{} : Bounds::FromMinMax(mn - Vector3(r), mx + Vector3(r));
        return;
    }
    d.frames = frames_;
    d.length = length;
    d.sourceMinX = source_.minX();
    d.sourceLength = source_.length();
    d.stretch = mode_ == FillingMode::StretchToInterval;
    d.copies = copies;
    if (source_.vertices().empty() || frames_.empty()) {
        d.bounds = Bounds{};
        return;
    }
    const float y0 = source_.yzMin().x, y1 = source_.yzMax().x, z0 = source_.yzMin().y, z1 = source_.yzMax().y;
    Vector3 mn(0.f), mx(0.f);
    bool first = true;
    auto add = [&](const CurveFrame& f) {
        for (float y : {y0, y1})
            for (float z : {z0, z1}) {
                const Vector3 p = f.location + f.up * y - f.right * z;
                if (first) mn = mx = p;
                first = false;
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
    };
    for (const CurveFrame& f : frames_) add(f);
    const float dMax = d.stretch ? length : float(copies) * d.sourceLength;
    if (dMax > length || length <= 0.f) add(d.FrameAt(dMax));
    d.bounds = Bounds::FromMinMax(mn, mx);
}

void MeshBender::BendVertices(float length, int copies) {
    const Mesh* src = source_.mesh().get();
    if (!src) return;
    const size_t nv = src->vertices.size();
    const bool hasNormals = source_.normals().size() == nv;
    Mesh& out = *result_;
    const float srcLength = source_.length();
    const auto& verts = source_.vertices();
    const auto& norms = source_.normals();
    const auto& offsets = source_.xOffsets();
    const auto& fractions = source_.xFractions();
    const auto& stationOf = source_.stationOf();
    const auto& stationVertices = source_.stationVertices();
    const int k = int(frames_.size()) - 1;
    const float toFrame = length > 0.f && k > 0 ? float(k) / length : 0.f;
    const bool stretch = mode_ == FillingMode::StretchToInterval;
    stationFrames_.resize(stationVertices.size());
    if (hasNormals) scales_.resize(nv);
    Vector3* outV = out.vertices.data();
    Vector3* outN = hasNormals ? out.normals.data() : nullptr;
    Vector3 mn(0.f), mx(0.f);
    for (int r = 0; r < copies; ++r) {
        const size_t base = nv * size_t(r);
        const float shift = float(r) * srcLength;
        // Vertices at one x share their frame: interpolate it once per station.
        for (size_t st = 0; st < stationVertices.size(); ++st) {
            const size_t i = stationVertices[st];
            if (bentExactly_) {
                stationFrames_[st] = BezierFrame(controls_, ups_, fractions[i]);
                continue;
            }
            const float d = stretch ? fractions[i] * length : shift + offsets[i];
            const float u = d * toFrame;
            Frame& f = stationFrames_[st];
            if (u > 0.f && u < float(k)) {
                const int j = int(u);
                const float t = u - float(j);
                const Frame& a = frames_[size_t(j)];
                const Frame& b = frames_[size_t(j) + 1];
                f.location = a.location + (b.location - a.location) * t;
                f.right = a.right + (b.right - a.right) * t;
                f.up = a.up + (b.up - a.up) * t;
                f.forward = a.forward + (b.forward - a.forward) * t;
            } else {
                f = FrameAt(d, length);
            }
        }
        for (size_t i = 0; i < nv; ++i) {
            const Frame& f = stationFrames_[stationOf[i]];
            const Vector3& v = verts[i];
            // Source x runs along the curve, y along its up, z across it (left of the curve).
            const Vector3 p = f.location + f.up * v.y - f.right * v.z;
            outV[base + i] = p;
            if (base + i == 0) mn = mx = p;
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
            if (outN) {
                const Vector3& n = norms[i];
                const Vector3 bent = f.forward * n.x + f.up * n.y - f.right * n.z;
                outN[base + i] = bent;
                scales_[i] = glm::dot(bent, bent);
            }
        }
        if (outN) {
            // In a pass of their own the square roots and divisions overlap instead of waiting
            // on each other; multiplying by 1 leaves a too short normal as it was.
            NormalScales(scales_.data(), nv);
            for (size_t i = 0; i < nv; ++i) outN[base + i] *= scales_[i];
        }
    }
    // Bounds folded in vertex order while writing, as RecalculateBounds would.
    if (out.vertices.empty()) {
        out.MarkChanged();
        return;
    }
    out.MarkChanged(Bounds::FromMinMax(mn, mx));
    out.TellDistinctVertices(DistinctVertices(copies));
}

// The source's distinct vertices in each copy (copies may meet at their joints: that a reader
// finds out itself).
std::shared_ptr<const std::vector<uint32_t>> MeshBender::DistinctVertices(int copies) {
    const auto& one = source_.distinctVertices();
    if (copies == 1 || !one) return one;
    if (distinctOne_ != one || distinctCopies_ != copies) {
        const size_t nv = source_.vertices().size();
        auto all = std::make_shared<std::vector<uint32_t>>();
        all->reserve(one->size() * size_t(copies));
        for (int r = 0; r < copies; ++r)
            for (uint32_t i : *one) all->push_back(uint32_t(nv * size_t(r)) + i);
        distinct_ = std::move(all);
        distinctOne_ = one;
        distinctCopies_ = copies;
    }
    return distinct_;
}

// ---- system ----

SplineSystem& SplineSystem::Get(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<SplineSystem>()) return *s;
    return *runtime.AddSystem(std::unique_ptr<SplineSystem>(new SplineSystem()));
}

void SplineSystem::Queue(MeshBender* bender) { dirty_.emplace_back(bender); }

void SplineSystem::Render() {
    auto list = std::move(dirty_);
    dirty_.clear();
    for (auto& r : list)
        if (MeshBender* b = r.get(); b && b->dirty()) b->Compute();
}

}  // namespace Engine
