#pragma once
// The GL backend's drawing: one camera's pass (shadow map, clear and sky, opaque meshes, blob
// shadows, transparent meshes, particles) and the overlay, with the programs and resources given.
#include <epoxy/gl.h>
#include <vector>
#include "engine/render/GlPrograms.hpp"
#include "engine/render/GlResources.hpp"
#include "engine/render/Renderer.hpp"

namespace Engine {

class GlPasses {
public:
    GlPasses(GlPrograms& programs, GlResources& resources) : programs_(programs), resources_(resources) {}

    // Into the pass's target texture, or into sceneFbo for the screen.
    void DrawPass(const FrameData& frame, const CameraPass& pass, GLuint sceneFbo);
    void DrawOverlay(const UiDrawData& ui, GLuint fbo, int width, int height);

private:
    bool DrawShadowMap(const CameraPass& pass, int size);
    void DrawSky(const CameraPass& pass, const RenderSettings& s);
    void DrawMesh(const MeshProgram& p, const DrawItem& item);
    void SetBend(const MeshProgram& p, const CurveDeformation* bend);
    void AddQuad(const Vector3& c, const Vector3& a, const Vector3& b, const Color& col);
    void DrawQuads(const MeshProgram& p, GLuint texture);
    void DrawShadows(const MeshProgram& p, const CameraPass& pass);
    void DrawParticles(const MeshProgram& p, const CameraPass& pass, const ParticleDraw& draw);

    GlPrograms& programs_;
    GlResources& resources_;
    int bendCount_ = -1;  // uBendCount as last set, -1: unknown
    size_t quadCapacity_ = 0;
    std::vector<GpuVertex> quadVerts_;
};

}  // namespace Engine
