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
    // The program of these features in use, holding this pass's uniforms; null when it does not link.
    const MeshProgram* UseMesh(uint32_t features);
    // The features of a draw: its material's, its bend's and the pass's.
    uint32_t FeaturesOf(const Material& m, bool lit, const DrawItem* item) const;
    void UseMaterial(const MeshProgram& p, const Material& m, const Color& color);
    void DrawMesh(const DrawItem& item);
    void DrawMerged(const DrawItem& item);
    // Bend uniforms of an item: frames along one curve, or the source's extent for curves.
    template <class Program>
    static void SetBend(const Program& p, const DrawItem& item);
    void UploadPass(const CameraPass& pass);
    // The pass's instances from `first` on as the instance attributes of a mesh's vertex array.
    void BindInstances(GLuint vao, uint32_t first);
    // Attributes that no array feeds: one identity instance, an unbent curve, this edge.
    static void DefaultAttributes(float edge);
    void AddQuad(const Vector3& c, const Vector3& a, const Vector3& b, const Color& col);
    void DrawQuads(GLuint texture);
    void DrawShadows(const CameraPass& pass);
    void DrawParticles(const CameraPass& pass, const ParticleDraw& draw);

    GlPrograms& programs_;
    GlResources& resources_;
    // The pass being drawn: its uniforms go to each program as it is first used in it.
    const FrameData* frame_ = nullptr;
    const CameraPass* pass_ = nullptr;
    uint64_t passSerial_ = 0;
    uint32_t passFeatures_ = 0;  // fog, shadows
    int shadowSize_ = 0;
    GLuint current_ = 0;  // the program in use
    GLuint instanceVbo_ = 0;
    GLuint mergedVao_ = 0, mergedVbo_ = 0, mergedIbo_ = 0;
    size_t quadCapacity_ = 0;
    std::vector<GpuVertex> quadVerts_;
};

}  // namespace Engine
