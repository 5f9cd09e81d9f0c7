#pragma once
#include "engine/core/Component.hpp"

namespace Engine {

class Spline;

// Recomputes node directions from the neighbours so the curves pass through the nodes smoothly:
// each handle points along the line from the previous to the next node (the chord at the ends),
// `curvature` times the distance to the next node (the previous one for the last node) long.
// Works on the Spline of its own object unless `spline` is set.
class SplineSmoother : public Component {
public:
    float curvature = 0.3f;
    Spline* spline = nullptr;  // held during calls only; found on the object when null

    void SmoothAll();
    void SmoothNode(int index);

private:
    void SmoothNode(int index, bool onlyIfChanged);
    Spline* Target();
};

}  // namespace Engine
