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
    ~GlPasses();
    GlPasses(const GlPasses&) = delete;
    GlPasses& operator=(const GlPasses&) = delete;

    // Into the pass's target texture, or into sceneFbo for the screen.
    void DrawPass(const FrameData& frame, const CameraPass& pass, GLuint sceneFbo);
    void DrawOverlay(const UiDrawData& ui, GLuint fbo, int width, int height);

private:
    bool DrawShadowMap(const CameraPass& pass, int size);
    void DrawSky(const CameraPass& pass, const RenderSettings& s);
    void DrawMesh(const MeshProgram& p, const DrawItem& item);
    void DrawMerged(const MeshProgram& p, const DrawItem& item);
    // Bend uniforms of an item: frames along one curve, curves per instance, or none.
    template <class Program>
    void SetBend(const Program& p, const DrawItem* item, int& lastCount);
    void UploadPass(const CameraPass& pass);
    // The pass's instances from `first` on as the instance attributes of a mesh's vertex array.
    void BindInstances(GLuint vao, uint32_t first);
    // Attributes that no array feeds: one identity instance, an unbent curve, this edge.
    static void DefaultAttributes(float edge);
    void AddQuad(const Vector3& c, const Vector3& a, const Vector3& b, const Color& col);
    void DrawQuads(const MeshProgram& p, GLuint texture);
    void DrawShadows(const MeshProgram& p, const CameraPass& pass);
    void DrawParticles(const MeshProgram& p, const CameraPass& pass, const ParticleDraw& draw);

    GlPrograms& programs_;
    GlResources& resources_;
    int bendCount_ = -1, depthBendCount_ = -1;  // uBendCount as last set, -1: unknown
    GLuint instanceVbo_ = 0;
    GLuint mergedVao_ = 0, mergedVbo_ = 0, mergedIbo_ = 0;
    size_t quadCapacity_ = 0;
    std::vector<GpuVertex> quadVerts_;
};

}  // namespace Engine
