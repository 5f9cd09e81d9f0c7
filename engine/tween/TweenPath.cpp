#include "engine/tween/TweenPath.hpp"
#include <algorithm>

namespace Engine {

Vector3 TweenPath::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.f * p1) + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

void TweenPath::Build(const std::vector<Vector3>& pts, PathType type, int resolution) {
    samples_.clear();
    cumulative_.clear();
    length_ = 0.f;
    if (pts.empty()) return;
    resolution = std::max(1, resolution);
    samples_.push_back(pts.front());
    size_t n = pts.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The ends are extended by reflection so the first and last sections start and end
        // along their chord.
        Vector3 p1 = pts[i], p2 = pts[i + 1];
        Vector3 p0 = i > 0 ? pts[i - 1] : 2.f * p1 - p2;
        Vector3 p3 = i + 2 < n ? pts[i + 2] : 2.f * p2 - p1;
        for (int k = 1; k <= resolution; ++k) {
            float t = float(k) / float(resolution);
            samples_.push_back(type == PathType::Linear ? glm::mix(p1, p2, t) : CatmullRom(p0, p1, p2, p3, t));
        }
    }
    cumulative_.resize(samples_.size());
    cumulative_[0] = 0.f;
    for (size_t i = 1; i < samples_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(samples_[i] - samples_[i - 1]);
    length_ = cumulative_.back();
}

Vector3 TweenPath::PointAt(float fraction) const {
    if (samples_.empty()) return Vector3(0.f);
    if (length_ <= 0.f) return samples_.back();
    float d = Mathf::Clamp01(fraction) * length_;
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    if (it == cumulative_.end()) return samples_.back();
    size_t i = size_t(it - cumulative_.begin());
    if (i == 0) return samples_.front();
    float seg = cumulative_[i] - cumulative_[i - 1];
    float f = seg > 0.f ? (d - cumulative_[i - 1]) / seg : 0.f;
    return glm::mix(samples_[i - 1], samples_[i], f);
}

}  // namespace Engine
