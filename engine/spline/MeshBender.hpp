#pragma once
#include <memory>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/mesh/CurveDeformation.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/spline/SourceMesh.hpp"

namespace Engine {

class CubicBezierCurve;
class MeshFilter;
class Spline;

enum class FillingMode {
    Once = 0,               // one copy at its own length from the interval's start
    Repeat = 1,             // as many whole copies as fit in the interval
    StretchToInterval = 2,  // one copy stretched over the interval
};

// Bends a source mesh along one curve, or along a distance interval of a spline, into a mesh of
// its own that it puts in the MeshFilter of its object (added if missing). Vertices are written in
// the spline's space, so the bender's object should sit where the spline's object is.
//
// It re-bends by itself: a change of its curve (or of any curve of its spline, or of the spline's
// node list) marks it dirty, and dirty benders are bent once per frame after LateUpdate, before
// rendering. Compute() bends at once.
//
// With deferred vertices a bend only notes that the curve changed: the curve's frames and the
// bounds are sampled when first asked for (MeshFilter::Prepare: a renderer), the vertices when
// something reads them (result(), MeshFilter::Read: a collider, a renderer without GPU bending),
// and a renderer that bends on the GPU draws the source with those frames.
class MeshBender : public Component {
public:
    ~MeshBender() override;

    void SetSource(SourceMesh source);
    const SourceMesh& source() const { return source_; }
    void SetMode(FillingMode mode);
    FillingMode mode() const { return mode_; }
    void SetInterval(const std::shared_ptr<CubicBezierCurve>& curve);
    // From startDistance to endDistance along the spline; endDistance <= 0: to the spline's end.
    void SetInterval(Spline* spline, float startDistance, float endDistance = 0.f);
    // Frames sampled per curve of the interval; vertices are interpolated between them.
    void SetSamplesPerCurve(int samples);

    // Along one curve and stretched over it: follow the curve itself rather than frames sampled
    // on it, so nothing is sampled (CurveDeformation::exact). Off by default.
    void SetExactCurve(bool exact);
    bool exactCurve() const { return exact_; }

    void SetDeferVertices(bool defer);
    bool deferVertices() const { return deferVertices_; }

    void Compute();
    bool dirty() const { return dirty_; }
    // The bent mesh, its vertices up to date.
    const std::shared_ptr<Mesh>& result() {
        MakeVertices();
        return result_;
    }
    // Whether the vertices wait for a reader (deferred vertices only).
    bool verticesPending() const { return verticesPending_ || describePending_; }
    const std::shared_ptr<CurveDeformation>& deformation() const { return deformation_; }
    int computeCount() const { return computeCount_; }

    void OnDestroy() override;

private:
    using Frame = CurveFrame;
    void MarkDirty();
    MeshFilter* Filter();
    void MakeVertices();
    void Prepare();
    void Bend();
    void BendVertices(float length, int copies);
    void Describe(float length, int copies);
    std::shared_ptr<const std::vector<uint32_t>> DistinctVertices(int copies);
    void Unsubscribe();
    bool BuildFrames(float& intervalLength);
    Frame FrameAt(float distance, float intervalLength) const;

    SourceMesh source_;
    FillingMode mode_ = FillingMode::StretchToInterval;
    std::weak_ptr<CubicBezierCurve> curve_;
    Ref<Spline> spline_;
    float intervalStart_ = 0.f, intervalEnd_ = 0.f;
    int samplesPerCurve_ = 8;
    Subscription curveSub_, splineCurveSub_, splineListSub_;
    bool dirty_ = false;
    std::vector<Frame> frames_;
    std::vector<Frame> stationFrames_;  // per station of the source, for the copy being bent
    std::vector<float> scales_;         // per source vertex: its bent normal's squared length, then 1 / length
    std::shared_ptr<Mesh> result_ = std::make_shared<Mesh>("bent");
    int builtCopies_ = -1;  // copies whose topology result_ holds
    const Mesh* builtFrom_ = nullptr;
    // The source's distinct vertices over distinctCopies_ copies.
    std::shared_ptr<const std::vector<uint32_t>> distinct_, distinctOne_;
    int distinctCopies_ = 0;
    int computeCount_ = 0;
    bool deferVertices_ = false, verticesPending_ = false, describePending_ = false;
    bool exact_ = false;
    bool bentExactly_ = false;  // the last bend followed the curve itself
    std::array<Vector3, 4> controls_{};
    std::array<Vector3, 2> ups_{};
    float pendingLength_ = 0.f;
    int pendingCopies_ = 0;
    std::shared_ptr<CurveDeformation> deformation_;
    Ref<MeshFilter> filter_;
};

// Bends the dirty benders of a runtime, after LateUpdate and before the renderer draws.
class SplineSystem final : public EngineSystem {
public:
    static SplineSystem& Get(Runtime& runtime);
    void Render() override;
    SystemOrder order() const override { return SystemOrder::Deformation; }
    void Queue(MeshBender* bender);

private:
    SplineSystem() = default;
    std::vector<Ref<MeshBender>> dirty_;
};

}  // namespace Engine
