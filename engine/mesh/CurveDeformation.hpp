#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include "engine/math/Math.hpp"
#include "engine/mesh/Bounds.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

// A frame on a curve: the place and the axes a source vertex is carried into.
struct CurveFrame {
    Vector3 location{0.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f}, forward{0.f, 0.f, 1.f};
};

// A source mesh bent along a curve, described by frames sampled evenly over the curve, so a
// renderer can bend it in its vertex shader. A source vertex at distance d along the curve (its x
// minus sourceMinX, spread over the length when stretched) takes the frame interpolated at d,
// or the end frame carried on straight past either end, and lands at
// location + up * y - right * z; its normal is forward * nx + up * ny - right * nz, normalised.
// The frame at parameter t (0..1) of the cubic Bezier curve p0..p3 with ups blended from ups[0]
// to ups[1]: forward along its tangent, up made square to it (see CurveDeformation::exact).
CurveFrame BezierFrame(const std::array<Vector3, 4>& p, const std::array<Vector3, 2>& ups, float t);

struct CurveDeformation {
    std::shared_ptr<Mesh> source;  // placed: x runs along the curve, y along its up, z across it
    std::vector<CurveFrame> frames;
    float length = 0.f;  // of the interval the frames cover
    float sourceMinX = 0.f, sourceLength = 0.f;
    bool stretch = true;  // x spread over the interval; otherwise at its own length from the start
    int copies = 1;       // whole copies laid one after another (repeat mode)
    Bounds bounds;        // holds every bent vertex
    // Set: the source follows one cubic Bezier curve exactly, stretched over it (frames stay
    // empty): a vertex at fraction t of the source's length takes ExactFrameAt(t). A renderer
    // draws it from the control points and the ends' ups alone.
    bool exact = false;
    std::array<Vector3, 4> controls{};
    std::array<Vector3, 2> ups{};
    // Set by the owner while it lives: brings the frames, the bounds and the mesh's topology up
    // to date; and bends the CPU copy of the mesh too.
    std::function<void()> describe;
    std::function<void()> makeVertices;

    // The frame at distance d, as the shader and the CPU bending both compute it.
    CurveFrame FrameAt(float d) const;
    // The frame at parameter t (0..1) of the exact curve: forward along its tangent, up blended
    // between the ends' and made square to it. The vertex shader computes the same.
    CurveFrame ExactFrameAt(float t) const { return BezierFrame(controls, ups, t); }
};

}  // namespace Engine
