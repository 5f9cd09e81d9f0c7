#pragma once
// Splines: nodes joined by cubic Bezier curves, a smoother of node directions, and a mesh bender
// that deforms a source mesh along a curve or a distance interval of a spline.
#include "engine/spline/CubicBezierCurve.hpp"
#include "engine/spline/MeshBender.hpp"
#include "engine/spline/SourceMesh.hpp"
#include "engine/spline/Spline.hpp"
#include "engine/spline/SplineNode.hpp"
#include "engine/spline/SplineSmoother.hpp"
