#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "engine/core/Component.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/mesh/MeshFilter.hpp"

namespace Engine {

// A text label in the world (numbers on walls, towers and pads). It builds glyph quads from the
// font's distance-field atlas into the MeshFilter of its object when the filter is first prepared
// or read after a change (a run that draws nothing builds nothing), drawn by its MeshRenderer with
// unlit materials: an outline sub-mesh (0, when outlineWidth > 0; the same quads cut wider)
// under the text sub-mesh, so the label reads at a distance over any background and stays crisp
// up close. The text lies in the object's xy plane, facing -z
// (towards a camera that looks along +z); with faceCamera it turns to the camera every frame.
class TextMesh3D : public Component {
public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    float characterSize = 1.f;                     // world height of one em
    TextAnchor anchor = TextAnchor::MiddleCenter;  // the point of the block at the object's origin
    Alignment alignment = Alignment::Center;       // lines within the block
    float lineSpacing = 1.f;
    Color color = Color::White();
    Color outlineColor = Color::Black();
    float outlineWidth = 0.06f;  // in ems; 0: none
    bool faceCamera = false;
    std::shared_ptr<Font> font;  // null: Font::Default()

    // Where faceCamera takes the camera's rotation from, in the current runtime (the game sets it to
    // the main camera).
    using CameraRotationSource = std::function<std::optional<Quaternion>()>;
    static void SetCameraRotationSource(CameraRotationSource source);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // Rebuilds the mesh now if the text or its settings changed (the filter does it before its
    // mesh is drawn or read).
    void Refresh();
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    // Extent of the text in local coordinates (x, y) after the last build.
    const Bounds& textBounds() const { return bounds_; }

private:
    void Build();
    struct Key {
        std::string text;
        float characterSize = 0, lineSpacing = 0, outlineWidth = 0;
        TextAnchor anchor{};
        Alignment alignment{};
        const Font* font = nullptr;
        uint64_t fontVersion = 0;
        bool operator==(const Key&) const = default;
    };
    Key built_;
    bool hasBuilt_ = false;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> fill_, outline_;
    Ref<MeshFilter> filter_;
    Bounds bounds_;
};

}  // namespace Engine
