#include "engine/render/GlPasses.hpp"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include "engine/render/ParticleSystem.hpp"

namespace Engine {

GlPasses::~GlPasses() {
    GLuint bufs[] = {instanceVbo_, mergedVbo_, mergedIbo_};
    glDeleteBuffers(3, bufs);
    if (mergedVao_) glDeleteVertexArrays(1, &mergedVao_);
}

void GlPasses::DefaultAttributes(float edge) {
    glVertexAttrib4f(kInstanceAttribute + 0, 1.f, 0.f, 0.f, 0.f);
    glVertexAttrib4f(kInstanceAttribute + 1, 0.f, 1.f, 0.f, 0.f);
    glVertexAttrib4f(kInstanceAttribute + 2, 0.f, 0.f, 1.f, 0.f);
    glVertexAttrib4f(kInstanceAttribute + 3, 0.f, 0.f, 0.f, 1.f);
    glVertexAttrib1f(kEdgeAttribute, edge);
}

// The pass's instances and merged triangles, once for all its draws.
void GlPasses::UploadPass(const CameraPass& pass) {
    if (!instanceVbo_) glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pass.instances.size() * sizeof(DrawInstance)), pass.instances.data(),
                 GL_STREAM_DRAW);
    if (pass.merged.indices.empty()) return;
    if (!mergedVao_) {
        glGenVertexArrays(1, &mergedVao_);
        glGenBuffers(1, &mergedVbo_);
        glGenBuffers(1, &mergedIbo_);
        glBindVertexArray(mergedVao_);
        glBindBuffer(GL_ARRAY_BUFFER, mergedVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MergedVertex),
                              reinterpret_cast<void*>(offsetof(MergedVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MergedVertex),
                              reinterpret_cast<void*>(offsetof(MergedVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MergedVertex),
                              reinterpret_cast<void*>(offsetof(MergedVertex, color)));
        glEnableVertexAttribArray(kEdgeAttribute);
        glVertexAttribPointer(kEdgeAttribute, 1, GL_FLOAT, GL_FALSE, sizeof(MergedVertex),
                              reinterpret_cast<void*>(offsetof(MergedVertex, edge)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergedIbo_);
    }
    glBindVertexArray(mergedVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergedVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pass.merged.vertices.size() * sizeof(MergedVertex)),
                 pass.merged.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pass.merged.indices.size() * sizeof(uint32_t)),
                 pass.merged.indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
}

void GlPasses::BindInstances(GLuint vao, uint32_t first) {
    static_assert(sizeof(DrawInstance) == 34 * sizeof(float), "an instance is 34 floats");
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const uintptr_t base = uintptr_t(first) * sizeof(DrawInstance);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceAttribute + i);
        glVertexAttribPointer(kInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + i * sizeof(Vector4)));
        glVertexAttribDivisor(kInstanceAttribute + i, 1);
    }
    for (GLuint i = 0; i < 6; ++i) {
        const uintptr_t at = i < 4 ? offsetof(DrawInstance, controls) + i * sizeof(Vector3)
                                   : offsetof(DrawInstance, ups) + (i - 4) * sizeof(Vector3);
        glEnableVertexAttribArray(kInstanceAttribute + 4 + i);
        glVertexAttribPointer(kInstanceAttribute + 4 + i, 3, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                              reinterpret_cast<void*>(base + at));
        glVertexAttribDivisor(kInstanceAttribute + 4 + i, 1);
    }
}

template <class Program>
void GlPasses::SetBend(const Program& p, const DrawItem& item) {
    if (item.curves) {
        glUniform4f(p.bendShape, 0.f, item.sourceMinX, item.sourceLength, 1.f);
        return;
    }
    const CurveDeformation* bend = item.bend.get();
    if (!bend || bend->frames.empty()) return;
    glUniform1i(p.bendCount, GLint(bend->frames.size()));
    glUniform4f(p.bendShape, bend->length, bend->sourceMinX, bend->sourceLength, bend->stretch ? 1.f : 0.f);
    static_assert(sizeof(CurveFrame) == 4 * sizeof(Vector3), "frames upload as four vec3 each");
    glUniform3fv(p.bend, GLsizei(4 * bend->frames.size()), &bend->frames[0].location.x);
}

namespace {
uint32_t BendFeatures(const DrawItem* item) {
    if (!item) return 0;
    if (item->curves) return kMeshCurves;
    return item->bend && !item->bend->frames.empty() ? uint32_t(kMeshFrames) : 0u;
}
}  // namespace

uint32_t GlPasses::FeaturesOf(const Material& m, bool lit, const DrawItem* item) const {
    uint32_t f = passFeatures_ | BendFeatures(item);
    if (lit)
        f |= kMeshLit;
    else
        f &= ~uint32_t(kMeshShadowed);
    switch (GlResources::CoverageMode(m.coverageTexture, m.mainTexture)) {
        case 2: return f | kMeshDistanceField;
        case 1: return f | kMeshCoverage;
        default: return m.mainTexture ? f | kMeshTextured : f;
    }
}

const MeshProgram* GlPasses::UseMesh(uint32_t features) {
    MeshProgram* mp = programs_.mesh(features);
    if (!mp) return nullptr;
    MeshProgram& p = *mp;
    if (current_ != p.id) {
        glUseProgram(p.id);
        current_ = p.id;
    }
    if (p.pass == passSerial_) return &p;
    p.pass = passSerial_;
    const CameraPass& pass = *pass_;
    const RenderSettings& s = frame_->settings;
    Matrix4x4 viewProj = pass.projection * pass.view;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.cameraPos, 1, &pass.position.x);
    glUniform3fv(p.lightDir, 1, &frame_->light.towardsLight.x);
    glUniform3f(p.lightColor, frame_->light.color.r, frame_->light.color.g, frame_->light.color.b);
    glUniform3f(p.ambientSky, s.ambientSkyColor.r, s.ambientSkyColor.g, s.ambientSkyColor.b);
    glUniform3f(p.ambientGround, s.ambientGroundColor.r, s.ambientGroundColor.g, s.ambientGroundColor.b);
    glUniform3f(p.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    glUniform2f(p.fog, s.fogStartDistance, s.fogEndDistance);
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadowMap, 1);
    if (features & kMeshShadowed) {
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(pass.shadowViewProj));
        const float texel = 1.f / float(shadowSize_);
        glUniform4f(p.shadowParams, std::clamp(s.shadowStrength, 0.f, 1.f), texel * std::max(0.f, s.shadowSoftness),
                    pass.shadowTexelWorld * 1.5f, 0.0005f);
    }
    return &p;
}

void GlPasses::DrawPass(const FrameData& frame, const CameraPass& pass, GLuint sceneFbo) {
    const RenderSettings& s = frame.settings;
    const int shadowSize = std::clamp(s.shadowResolution, 64, 4096);
    UploadPass(pass);
    const bool shadowed = pass.shadowMap && DrawShadowMap(pass, shadowSize);
    GLuint fbo = pass.target ? resources_.TargetFor(pass.target).fbo : sceneFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
    const bool sky = pass.clear == CameraClearFlags::SolidColor && s.skyGradient && !pass.target;
    if (pass.clear != CameraClearFlags::Nothing) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.viewportX, pass.viewportY, pass.viewportW, pass.viewportH);
        glDepthMask(GL_TRUE);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (sky) {
            // What the sky paints at and below the horizon: it is drawn over the rest only.
            glClearColor(s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b, 1.f);
            bits |= GL_COLOR_BUFFER_BIT;
        } else if (pass.clear == CameraClearFlags::SolidColor) {
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in the engine's left-handed space; a flipped target mirrors that.
    glFrontFace(pass.flipY ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);
    frame_ = &frame;
    pass_ = &pass;
    ++passSerial_;
    shadowSize_ = shadowSize;
    passFeatures_ = (s.fog ? uint32_t(kMeshFog) : 0u) | (shadowed ? uint32_t(kMeshShadowed) : 0u);
    current_ = 0;
    // Only the shadowed programs have a shadow sampler.
    if (shadowed) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, resources_.shadowTexture());
    }
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawItem& item : pass.opaque) DrawMesh(item);
    // The sky after the opaque scene, behind it: only the pixels it shows are shaded.
    if (sky) {
        DrawSky(pass, s);
        current_ = 0;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (!pass.shadows.empty()) DrawShadows(pass);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const DrawItem& item : pass.transparent) DrawMesh(item);
    for (const ParticleDraw& d : pass.particles) DrawParticles(pass, d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    frame_ = nullptr;
    pass_ = nullptr;
}

// What a material sets for any mesh program: its faces, colour, emission and texture.
void GlPasses::UseMaterial(const MeshProgram& p, const Material& m, const Color& color) {
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    glUniform4f(p.color, color.r, color.g, color.b, color.a);
    glUniform3f(p.emission, m.emission.r, m.emission.g, m.emission.b);
    glBindTexture(GL_TEXTURE_2D, resources_.TextureFor(m.mainTexture));
}

void GlPasses::DrawMesh(const DrawItem& item) {
    if (item.merged) return DrawMerged(item);
    if (!item.instanceCount) return;
    MeshGpu& g = resources_.MeshFor(item.mesh);
    if (size_t(item.submesh) >= g.ranges.size()) return;
    auto [first, count] = g.ranges[size_t(item.submesh)];
    if (!count) return;
    const Material& m = *item.material;
    const MeshProgram* mp = UseMesh(FeaturesOf(m, m.shader == ShaderKind::Lit, &item));
    if (!mp) return;
    const MeshProgram& p = *mp;
    UseMaterial(p, m, m.color);
    glUniform1f(p.smoothness, std::clamp(m.smoothness, 0.f, 1.f));
    glVertexAttrib1f(kEdgeAttribute, m.distanceEdge);
    SetBend(p, item);
    BindInstances(g.vao, item.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)), GLsizei(item.instanceCount));
}

// Triangles already in world space, their colour and edge in their vertices.
void GlPasses::DrawMerged(const DrawItem& item) {
    if (!item.indexCount || !mergedVao_) return;
    const Material& m = *item.material;
    // Unlit whatever the material says: the triangles carry no normals.
    const MeshProgram* mp = UseMesh(FeaturesOf(m, false, nullptr));
    if (!mp) return;
    UseMaterial(*mp, m, Color::White());
    glBindVertexArray(mergedVao_);
    DefaultAttributes(m.distanceEdge);
    glVertexAttrib3f(1, 0.f, 1.f, 0.f);
    glDrawElements(GL_TRIANGLES, GLsizei(item.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(item.firstIndex) * sizeof(uint32_t)));
}

// Unlit textured quads from the dynamic buffer: uModel identity, colour from the vertices.
void GlPasses::DrawQuads(GLuint texture) {
    if (quadVerts_.empty()) return;
    const MeshProgram* mp = UseMesh((passFeatures_ & kMeshFog) | kMeshTextured);
    if (!mp) {
        quadVerts_.clear();
        return;
    }
    const MeshProgram& p = *mp;
    size_t quads = quadVerts_.size() / 4;
    glBindVertexArray(resources_.dynamicVao());
    glBindBuffer(GL_ARRAY_BUFFER, resources_.dynamicVbo());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVerts_.size() * sizeof(GpuVertex)), quadVerts_.data(), GL_STREAM_DRAW);
    if (quads > quadCapacity_) {
        quadCapacity_ = std::max(quads, quadCapacity_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(quadCapacity_ * 6);
        for (uint32_t q = 0; q < quadCapacity_; ++q) {
            uint32_t b = q * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    }
    DefaultAttributes(0.5f);
    glUniform4f(p.color, 1.f, 1.f, 1.f, 1.f);
    glUniform3f(p.emission, 0.f, 0.f, 0.f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    quadVerts_.clear();
}

void GlPasses::AddQuad(const Vector3& c, const Vector3& a, const Vector3& b, const Color& col) {
    uint8_t rgba[4] = {ToColorByte(col.r), ToColorByte(col.g), ToColorByte(col.b), ToColorByte(col.a)};
    const Vector3 corners[4] = {c - a - b, c - a + b, c + a + b, c + a - b};
    const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        GpuVertex v{};
        std::memcpy(v.position, &corners[i].x, sizeof v.position);
        v.normal[1] = 1.f;
        v.uv[0] = uvs[i][0];
        v.uv[1] = uvs[i][1];
        std::memcpy(v.color, rgba, 4);
        quadVerts_.push_back(v);
    }
}

void GlPasses::DrawShadows(const CameraPass& pass) {
    // Darkens what is under it; a small offset keeps it above the ground it lies on.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    for (const ShadowDraw& s : pass.shadows)
        AddQuad(s.center + Vector3(0.f, 0.01f, 0.f), Vector3(s.radius, 0.f, 0.f), Vector3(0.f, 0.f, s.radius),
                Color(0.f, 0.f, 0.f, std::clamp(s.opacity, 0.f, 1.f)));
    DrawQuads(resources_.blobShadow());
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlPasses::DrawParticles(const CameraPass& pass, const ParticleDraw& draw) {
    const ParticleSystem& ps = *draw.system;
    // Camera-facing: the view's right and up axes in world space.
    Vector3 right(pass.view[0][0], pass.view[1][0], pass.view[2][0]);
    Vector3 up(pass.view[0][1], pass.view[1][1], pass.view[2][1]);
    for (const Particle& q : ps.particles()) {
        Vector3 c = Vector3(draw.toWorld * Vector4(q.position, 1.f));
        float h = q.size * 0.5f;
        AddQuad(c, right * h, up * h, q.color);
    }
    if (ps.additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawQuads(resources_.sprite());
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Depth of every caster seen from the light. Both faces are drawn (thin and open meshes cast
// too); slope-scaled offset keeps lit faces from shadowing themselves.
bool GlPasses::DrawShadowMap(const CameraPass& pass, int size) {
    // Nothing casts: every point is lit, as an empty map would tell.
    if (pass.shadowCasters.empty() || !resources_.ShadowMapOfSize(size)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, resources_.shadowFbo());
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    ++passSerial_;
    bool drew = false;
    for (const DrawItem& item : pass.shadowCasters) {
        MeshGpu& g = resources_.MeshFor(item.mesh);
        if (size_t(item.submesh) >= g.ranges.size() || !item.instanceCount) continue;
        auto [first, count] = g.ranges[size_t(item.submesh)];
        if (!count) continue;
        DepthProgram* dp = programs_.depth(BendFeatures(&item));
        if (!dp) continue;
        DepthProgram& p = *dp;
        glUseProgram(p.id);
        if (p.pass != passSerial_) {
            p.pass = passSerial_;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.shadowViewProj));
        }
        drew = true;
        SetBend(p, item);
        BindInstances(g.vao, item.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)), GLsizei(item.instanceCount));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    return drew;
}

// At the far plane, where the depth buffer still holds its clear value, and only over the part of
// the view that looks up: below the horizon the sky is its horizon colour, which the pass was
// cleared to. A camera looking down at the track draws no sky at all.
void GlPasses::DrawSky(const CameraPass& pass, const RenderSettings& s) {
    const Matrix4x4 inverse = glm::inverse(pass.projection * pass.view);
    // The view ray's height at a point of the screen, as the sky's vertex stage finds it: affine
    // across the screen, so the part above the horizon is the screen cut along one line. The cut
    // is made a little below the line (the sky there is its horizon colour too).
    auto rise = [&](const Vector2& ndc) {
        const Vector4 far = inverse * Vector4(ndc, 1.f, 1.f), near = inverse * Vector4(ndc, -1.f, 1.f);
        return far.y / far.w - near.y / near.w;
    };
    const Vector2 corners[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    float heights[4], reach = 0.f;
    for (int i = 0; i < 4; ++i) {
        heights[i] = rise(corners[i]);
        reach = std::max(reach, std::fabs(heights[i]));
    }
    if (!(reach > 0.f)) reach = 1.f;  // a degenerate view: the whole screen, as before
    const float below = -0.05f * reach;
    Vector2 shape[6];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const float a = heights[i] - below, b = heights[j] - below;
        if (!(a < 0.f)) shape[n++] = corners[i];
        if ((a < 0.f) != (b < 0.f)) shape[n++] = corners[i] + (corners[j] - corners[i]) * (a / (a - b));
    }
    if (n < 3) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const SkyProgram* sp = programs_.sky();
    if (!sp) return;
    glUseProgram(sp->id);
    glUniformMatrix4fv(sp->inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(sp->top, s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
    glUniform3f(sp->horizon, s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
    GpuVertex verts[6] = {};
    for (int i = 0; i < n; ++i) {
        verts[i].position[0] = shape[i].x;
        verts[i].position[1] = shape[i].y;
    }
    glBindVertexArray(resources_.dynamicVao());
    glBindBuffer(GL_ARRAY_BUFFER, resources_.dynamicVbo());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(GpuVertex) * size_t(n)), verts, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_FAN, 0, n);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlPasses::DrawOverlay(const UiDrawData& ui, GLuint fbo, int width, int height) {
    if (ui.batches.empty() || ui.vertices.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const UiProgram* up = programs_.ui();
    if (!up) return;
    glUseProgram(up->id);
    glUniform2f(up->screen, float(width), float(height));
    glUniform1i(up->tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(resources_.uiVao());
    glBindBuffer(GL_ARRAY_BUFFER, resources_.uiVbo());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui.vertices.size() * sizeof(UiVertex)), ui.vertices.data(), GL_STREAM_DRAW);
    // Indices past the vertices would read out of bounds: such batches are skipped.
    uint32_t vcount = uint32_t(ui.vertices.size());
    bool indicesOk = std::all_of(ui.indices.begin(), ui.indices.end(), [&](uint32_t i) { return i < vcount; });
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ui.indices.size() * sizeof(uint32_t)), ui.indices.data(),
                 GL_STREAM_DRAW);
    for (const UiBatch& b : ui.batches) {
        if (!indicesOk || !b.indexCount || size_t(b.firstIndex) + b.indexCount > ui.indices.size()) continue;
        if (b.hasClip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(int(std::floor(b.clipX)), int(std::floor(b.clipY)), std::max(0, int(std::ceil(b.clipW))),
                      std::max(0, int(std::ceil(b.clipH))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glUniform1i(up->coverage, GlResources::CoverageMode(b.alphaTexture, b.texture));
        glBindTexture(GL_TEXTURE_2D, resources_.TextureFor(b.texture));
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(b.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace Engine
