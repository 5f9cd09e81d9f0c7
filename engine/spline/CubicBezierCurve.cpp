#include "engine/spline/CubicBezierCurve.hpp"
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

CubicBezierCurve::CubicBezierCurve(std::shared_ptr<SplineNode> n1, std::shared_ptr<SplineNode> n2) {
    ConnectStart(std::move(n1));
    ConnectEnd(std::move(n2));
}

CubicBezierCurve::~CubicBezierCurve() {
    if (n1_) n1_->Unwatch(this);
    if (n2_) n2_->Unwatch(this);
}

void SplineNode::Watch(CubicBezierCurve* curve) {
    for (auto*& w : watchers_)
        if (!w) {
            w = curve;
            return;
        }
    moreWatchers_.push_back(curve);
}

// One watch undone per call: a curve whose two ends are this node watches it twice.
void SplineNode::Unwatch(CubicBezierCurve* curve) {
    for (auto*& w : watchers_)
        if (w == curve) {
            w = nullptr;
            return;
        }
    if (auto it = std::find(moreWatchers_.begin(), moreWatchers_.end(), curve); it != moreWatchers_.end())
        moreWatchers_.erase(it);
}

void SplineNode::Raise() {
    quiet_ = false;
    // A curve told may not add or drop watchers of this node: it only measures and announces.
    for (CubicBezierCurve* w : watchers_)
        if (w) w->OnNodeChanged();
    for (size_t i = 0; i < moreWatchers_.size(); ++i) moreWatchers_[i]->OnNodeChanged();
    Changed.Invoke();
}

void CubicBezierCurve::ConnectStart(std::shared_ptr<SplineNode> n) {
    if (n1_) n1_->Unwatch(this);
    n1_ = std::move(n);
    if (n1_) n1_->Watch(this);
    OnNodeChanged();
}

void CubicBezierCurve::ConnectEnd(std::shared_ptr<SplineNode> n) {
    if (n2_) n2_->Unwatch(this);
    n2_ = std::move(n);
    if (n2_) n2_->Watch(this);
    OnNodeChanged();
}

// Nodes raise Changed on every set, same value or not (the smoother sets every node each frame):
// the curve passes it on only when its shape did change, so benders and hulls of still parts
// keep what they built.
void CubicBezierCurve::OnNodeChanged() {
    const std::array<Vector3, 4> points = ControlPoints();
    const std::array<Vector3, 2> ups{n1_ ? n1_->up() : Vec3::up, n2_ ? n2_->up() : Vec3::up};
    if (announced_ && points == announcedPoints_ && ups == announcedUps_) return;
    announced_ = true;
    announcedPoints_ = points;
    announcedUps_ = ups;
    dirty_ = true;
    Changed.Invoke();
}

std::array<Vector3, 4> CubicBezierCurve::ControlPoints() const {
    Vector3 p0 = n1_ ? n1_->position() : Vector3(0.f);
    Vector3 p1 = n1_ ? n1_->direction() : p0;
    Vector3 p3 = n2_ ? n2_->position() : p0;
    Vector3 p2 = n2_ ? 2.f * p3 - n2_->direction() : p3;
    return {p0, p1, p2, p3};
}

namespace {

// t already clamped.
inline Vector3 BezierLocation(const std::array<Vector3, 4>& p, float t) {
    const auto& [p0, p1, p2, p3] = p;
    float u = 1.f - t;
    return u * u * u * p0 + 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t * p3;
}

inline Vector3 BezierTangent(const std::array<Vector3, 4>& p, float t) {
    const auto& [p0, p1, p2, p3] = p;
    float u = 1.f - t;
    Vector3 d = 3.f * u * u * (p1 - p0) + 6.f * u * t * (p2 - p1) + 3.f * t * t * (p3 - p2);
    if (glm::dot(d, d) < 1e-12f) {
        // Handles on top of their nodes give a zero derivative at the ends.
        d = p3 - p0;
        if (glm::dot(d, d) < 1e-12f) return Vec3::forward;
    }
    return glm::normalize(d);
}

}  // namespace

Vector3 CubicBezierCurve::GetLocation(float t) const { return BezierLocation(ControlPoints(), Mathf::Clamp01(t)); }

Vector3 CubicBezierCurve::GetTangent(float t) const { return BezierTangent(ControlPoints(), Mathf::Clamp01(t)); }

Vector3 CubicBezierCurve::GetUp(float t) const {
    Vector3 a = n1_ ? n1_->up() : Vec3::up, b = n2_ ? n2_->up() : Vec3::up;
    Vector3 u = glm::mix(a, b, Mathf::Clamp01(t));
    return glm::dot(u, u) < 1e-12f ? Vec3::up : glm::normalize(u);
}

CurveSample CubicBezierCurve::GetSample(float t) const {
    t = Mathf::Clamp01(t);
    const auto points = ControlPoints();
    CurveSample s;
    s.location = BezierLocation(points, t);
    s.tangent = BezierTangent(points, t);
    s.up = GetUp(t);
    s.rotation = LookRotation(s.tangent, s.up);
    s.timeInCurve = t;
    Measure();
    float f = t * kStepCount;
    int i = std::min(int(f), kStepCount - 1);
    s.distanceInCurve = distances_[i] + (distances_[i + 1] - distances_[i]) * (f - float(i));
    return s;
}

CurveSample CubicBezierCurve::GetSampleAtDistance(float d) const {
    Measure();
    d = Mathf::Clamp(d, 0.f, length_);
    // Benders of one curve (a piece and its hull) ask for the same distances every frame. A quiet
    // node move changes the points without an event, so the cache is keyed on them, not on events.
    const auto points = ControlPoints();
    const Vector3 up1 = n1_ ? n1_->up() : Vec3::up, up2 = n2_ ? n2_->up() : Vec3::up;
    if (points != cachePoints_ || up1 != cacheUps_[0] || up2 != cacheUps_[1]) {
        cachePoints_ = points;
        cacheUps_ = {up1, up2};
        cacheCount_ = 0;
    }
    for (int c = 0; c < cacheCount_; ++c)
        if (cache_[size_t(c)].distance == d) {
            CurveSample s = cache_[size_t(c)].sample;
            s.distanceInCurve = d;
            return s;
        }
    CurveSample s = SampleAtDistanceOnce(d);
    if (cacheCount_ < kCacheSize) {
        cache_[size_t(cacheCount_++)] = {d, s};
    } else {
        cache_[size_t(cacheNext_)] = {d, s};
        cacheNext_ = (cacheNext_ + 1) % kCacheSize;
    }
    return s;
}

CurveSample CubicBezierCurve::SampleAtDistanceOnce(float d) const {
    Measure();
    d = Mathf::Clamp(d, 0.f, length_);
    // Few steps: a linear scan is as fast as a search.
    int i = 0;
    while (i < kStepCount - 1 && distances_[i + 1] < d) ++i;
    float seg = distances_[i + 1] - distances_[i];
    float f = seg > 0.f ? (d - distances_[i]) / seg : 0.f;
    CurveSample s = GetSample((float(i) + f) / float(kStepCount));
    s.distanceInCurve = d;
    return s;
}

float CubicBezierCurve::Length() const {
    Measure();
    return length_;
}

namespace {

// The Bernstein weights of the table's steps, made by the very float operations BezierLocation
// does, so a measured location rounds exactly as one evaluated there.
struct StepWeights {
    float w[CubicBezierCurve::kStepCount + 1][4];
    StepWeights() {
        for (int i = 0; i <= CubicBezierCurve::kStepCount; ++i) {
            const float t = float(i) / float(CubicBezierCurve::kStepCount);
            const float u = 1.f - t;
            w[i][0] = u * u * u;
            w[i][1] = 3.f * u * u * t;
            w[i][2] = 3.f * u * t * t;
            w[i][3] = t * t * t;
        }
    }
};
const StepWeights kStepWeights;

}  // namespace

void CubicBezierCurve::Measure() const {
    if (!dirty_) return;
    dirty_ = false;
    ++measureCount_;
    cacheCount_ = 0;
    const auto points = ControlPoints();
    distances_[0] = 0.f;
#if defined(__SSE2__)
    // Four lanes doing per lane what the scalar code does, in the same order: the same bits.
    __m128 p[4];
    for (int k = 0; k < 4; ++k) p[k] = _mm_setr_ps(points[size_t(k)].x, points[size_t(k)].y, points[size_t(k)].z, 0.f);
    auto at = [&](int i) {
        const float* w = kStepWeights.w[i];
        __m128 s = _mm_add_ps(_mm_mul_ps(p[0], _mm_set1_ps(w[0])), _mm_mul_ps(p[1], _mm_set1_ps(w[1])));
        s = _mm_add_ps(s, _mm_mul_ps(p[2], _mm_set1_ps(w[2])));
        return _mm_add_ps(s, _mm_mul_ps(p[3], _mm_set1_ps(w[3])));
    };
    __m128 prev = at(0);
    for (int i = 1; i <= kStepCount; ++i) {
        const __m128 q = at(i);
        const __m128 d = _mm_sub_ps(q, prev);
        alignas(16) float sq[4];
        _mm_store_ps(sq, _mm_mul_ps(d, d));
        distances_[i] = distances_[i - 1] + _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(sq[0] + sq[1] + sq[2])));
        prev = q;
    }
#else
    Vector3 prev = BezierLocation(points, 0.f);
    for (int i = 1; i <= kStepCount; ++i) {
        Vector3 p = BezierLocation(points, float(i) / float(kStepCount));
        distances_[i] = distances_[i - 1] + glm::length(p - prev);
        prev = p;
    }
#endif
    length_ = distances_[kStepCount];
}

}  // namespace Engine
