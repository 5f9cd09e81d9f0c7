#include "engine/render/TextMesh3D.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RuntimeLocal.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace Engine {

namespace {
// Each runtime's labels turn to its own camera.
RuntimeLocal<TextMesh3D::CameraRotationSource> cameraSource;
TextMesh3D::CameraRotationSource& CameraSource() { return *cameraSource; }
}  // namespace

void TextMesh3D::SetCameraRotationSource(CameraRotationSource source) { CameraSource() = std::move(source); }

void TextMesh3D::Awake() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<MeshFilter>();
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    mesh_ = std::make_shared<Mesh>("TextMesh3D");
    filter->SetMesh(mesh_);
    renderer->castShadows = false;
    auto make = [](const char* name) {
        auto m = std::make_shared<Material>(name, Color::White(), ShaderKind::Unlit);
        m->coverageTexture = true;
        m->transparent = true;
        m->doubleSided = true;
        return m;
    };
    fill_ = make("TextMesh3D");
    outline_ = make("TextMesh3DOutline");
    filter_ = filter;
    // A switched-off label keeps what it last built, as it did when it rebuilt every frame.
    filter->builder = [this] {
        if (!hasBuilt_ || enabled()) Refresh();
    };
}

void TextMesh3D::OnDestroy() {
    if (MeshFilter* f = filter_.get()) f->builder = nullptr;
}

void TextMesh3D::LateUpdate() {
    if (faceCamera && CameraSource())
        if (auto rot = CameraSource()()) transform()->SetRotation(*rot);
}

void TextMesh3D::Refresh() {
    if (!mesh_) return;
    if (!font) font = Font::Default();
    Key k{text, characterSize, lineSpacing, outlineWidth, anchor, alignment, font.get(), font->layoutVersion()};
    if (!hasBuilt_ || !(k == built_)) {
        Build();
        // Building may add glyphs and so move the atlas: key on the version after the build.
        k.fontVersion = font->layoutVersion();
        built_ = k;
        hasBuilt_ = true;
    }
    fill_->color = color;
    outline_->color = outlineColor;
    fill_->mainTexture = outline_->mainTexture = font->atlas();
}

void TextMesh3D::Build() {
    TextLayoutSettings s;
    s.fontSize = characterSize;
    s.lineSpacing = lineSpacing;
    int alignCol = int(alignment);
    int anchorCol = int(anchor) % 3, anchorRow = int(anchor) / 3;
    s.alignment = TextAnchor(anchorRow * 3 + alignCol);
    TextLayout l = font->Layout(Font::DecodeUtf8(text), s);
    // The lines are aligned around x = 0 by their alignment; the block then moves to its anchor.
    float shift = l.contentWidth * float(alignCol - anchorCol) * 0.5f;

    mesh_->Clear();
    std::vector<uint32_t> fillTris, outlineTris;
    auto quad = [&](const LaidOutGlyph& g, float z, std::vector<uint32_t>& tris) {
        uint32_t base = uint32_t(mesh_->vertices.size());
        float x0 = g.qx0() + shift, x1 = g.qx1() + shift, y0 = g.qy0(), y1 = g.qy1();
        mesh_->vertices.insert(mesh_->vertices.end(), {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}});
        mesh_->uv.insert(mesh_->uv.end(), {{g.u0, g.v1}, {g.u0, g.v0}, {g.u1, g.v0}, {g.u1, g.v1}});
        for (int i = 0; i < 4; ++i) mesh_->normals.push_back({0.f, 0.f, -1.f});
        // Clockwise seen from -z, the front in a left-handed frame.
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    if (outlineWidth > 0.f) {
        // The same glyph quads cut further out in the distance field: one even ring per glyph.
        outline_->distanceEdge = font->OutlineEdge(outlineWidth * font->basePixelSize());
        // Slightly behind the text so the two never fight for depth.
        float z = characterSize * 0.002f;
        for (const auto& g : l.glyphs) quad(g, z, outlineTris);
    }
    for (const auto& g : l.glyphs) quad(g, 0.f, fillTris);

    auto* renderer = GetComponent<MeshRenderer>();
    if (!outlineTris.empty()) {
        mesh_->submeshes = {std::move(outlineTris), std::move(fillTris)};
        if (renderer) renderer->materials = {outline_, fill_};
    } else {
        mesh_->submeshes = {std::move(fillTris)};
        if (renderer) renderer->materials = {fill_};
    }
    mesh_->MarkChanged();
    // The ink, not the quads (they reach past it by the distance field's margin).
    Vector3 mn(1e30f), mx(-1e30f);
    for (const auto& g : l.glyphs) {
        mn = glm::min(mn, Vector3(g.x0 + shift, g.y0, 0.f));
        mx = glm::max(mx, Vector3(g.x1 + shift, g.y1, 0.f));
    }
    bounds_ = l.glyphs.empty() ? Bounds{} : Bounds::FromMinMax(mn, mx);
}

}  // namespace Engine
