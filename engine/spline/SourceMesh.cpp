#include "engine/spline/SourceMesh.hpp"
#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

namespace Engine {

SourceMesh::SourceMesh(std::shared_ptr<const Mesh> mesh, const Vector3& translation, const Vector3& rotationEuler,
                       const Vector3& scale)
    : mesh_(std::move(mesh)), translation_(translation), rotation_(rotationEuler), scale_(scale) {
    if (!mesh_) return;
    Quaternion q = Euler(rotationEuler);
    vertices_.reserve(mesh_->vertices.size());
    for (const Vector3& v : mesh_->vertices) vertices_.push_back(scale * (q * (v + translation)));
    // Normals take the inverse scale, so they stay perpendicular to scaled surfaces.
    Vector3 inv(scale.x != 0.f ? 1.f / scale.x : 0.f, scale.y != 0.f ? 1.f / scale.y : 0.f,
                scale.z != 0.f ? 1.f / scale.z : 0.f);
    normals_.reserve(mesh_->normals.size());
    for (const Vector3& n : mesh_->normals) normals_.push_back(Normalized(inv * (q * n)));
    if (!vertices_.empty()) {
        float mn = vertices_[0].x, mx = vertices_[0].x;
        for (const Vector3& v : vertices_) {
            mn = std::min(mn, v.x);
            mx = std::max(mx, v.x);
        }
        minX_ = mn;
        length_ = mx - mn;
        yzMin_ = yzMax_ = Vector2(vertices_[0].y, vertices_[0].z);
        for (const Vector3& v : vertices_) {
            yzMin_ = glm::min(yzMin_, Vector2(v.y, v.z));
            yzMax_ = glm::max(yzMax_, Vector2(v.y, v.z));
        }
    }
    xOffsets_.reserve(vertices_.size());
    xFractions_.reserve(vertices_.size());
    for (const Vector3& v : vertices_) {
        xOffsets_.push_back(v.x - minX_);
        xFractions_.push_back(length_ > 0.f ? (v.x - minX_) / length_ : 0.f);
    }
    placed_ = std::make_shared<Mesh>(mesh_->name() + " placed");
    placed_->vertices = vertices_;
    placed_->normals = normals_;
    placed_->uv = mesh_->uv;
    placed_->colors = mesh_->colors;
    placed_->submeshes = mesh_->submeshes;
    placed_->MarkChanged();
    // Grouped by the offset's bits: equal bits give the very same frame, whatever the mode.
    const size_t n = xOffsets_.size();
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    auto bits = [this](uint32_t i) { return std::bit_cast<uint32_t>(xOffsets_[i]); };
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return bits(a) < bits(b); });
    stationOf_.assign(n, 0u);
    for (size_t k = 0; k < n; ++k) {
        if (k == 0 || bits(order[k]) != bits(order[k - 1])) stationVertices_.push_back(order[k]);
        stationOf_[order[k]] = uint32_t(stationVertices_.size() - 1);
    }
    // Grouped by the position's bits: equal bits give an equal offset, so the same frame, and the
    // same point on the curve.
    using Key = std::array<uint32_t, 3>;
    auto key = [this](uint32_t i) {
        const Vector3& v = vertices_[i];
        return Key{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)};
    };
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    auto distinct = std::make_shared<std::vector<uint32_t>>();
    for (size_t k = 0; k < n; ++k)
        if (k == 0 || key(order[k]) != key(order[k - 1])) distinct->push_back(order[k]);
    std::sort(distinct->begin(), distinct->end());
    distinctVertices_ = std::move(distinct);
}

}  // namespace Engine
