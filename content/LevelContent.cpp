#include "content/LevelContent.hpp"
#include "content/Palette.hpp"
#include "content/Shapes.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/io/JsonFile.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/flow/LevelEnums.hpp"
#include "game/flow/LevelManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {

struct Looks {
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Material> track = PaletteMaterial("Track", Palette::Track);
    std::shared_ptr<Material> stripe = PaletteMaterial("TrackStripe", Palette::TrackStripe);
    std::shared_ptr<Material> lane = PaletteMaterial("TrackLane", Palette::TrackLane);
    std::shared_ptr<Material> edge = PaletteMaterial("Edge", Palette::Edge);
};

// Flat boxes (centre, size) merged into one sub-mesh of `mesh`: many marks, one draw.
void AppendBoxes(Mesh& mesh, const std::vector<std::pair<Vector3, Vector3>>& boxes) {
    static const std::shared_ptr<Mesh> unit = Mesh::Box();
    std::vector<uint32_t> tris;
    for (const auto& [centre, size] : boxes) {
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        for (size_t i = 0; i < unit->vertices.size(); ++i) {
            mesh.vertices.push_back(centre + unit->vertices[i] * size);
            mesh.normals.push_back(unit->normals[i]);
            mesh.uv.push_back(unit->uv[i]);
        }
        for (uint32_t index : unit->submeshes.front()) tris.push_back(base + index);
    }
    mesh.submeshes.push_back(std::move(tris));
}

// The marks of a straight: a cross stripe every 5 units and dashed lines between three lanes, so
// the eye reads speed and the snake's place across the track.
std::shared_ptr<Mesh> MarksMesh(float length) {
    const float w = kTrackHalfWidth * 2.f;
    std::vector<std::pair<Vector3, Vector3>> stripes, dashes;
    for (float z = 2.5f; z < length; z += 5.f) stripes.push_back({{0.f, 0.005f, z}, {w, 0.01f, 0.6f}});
    for (float z = 1.25f; z + 1.f <= length; z += 2.5f)
        for (float x : {-w / 6.f, w / 6.f}) dashes.push_back({{x, 0.008f, z}, {0.14f, 0.01f, 1.4f}});
    // A bright line just inside each rail marks the edge against the deck.
    for (float side : {-1.f, 1.f}) dashes.push_back({{side * (kTrackHalfWidth - 0.12f), 0.008f, length * 0.5f}, {0.12f, 0.01f, length}});
    auto mesh = std::make_shared<Mesh>("TrackMarks");
    AppendBoxes(*mesh, stripes);
    AppendBoxes(*mesh, dashes);
    mesh->MarkChanged();
    return mesh;
}

// A straight run from local z = 0 to length: the deck, its marks and a rounded edge rail on each
// side that marks the track's width. The deck is solid for what falls on it (a broken tower's
// pieces); the snake, driven along it, does not meet it.
void BuildStraight(GameObject& root, const Looks& l, float length) {
    const int ground = static_cast<int>(EnumGameLayer::Ground);
    root.SetLayer(ground);
    Physics::IgnoreLayerCollision(ground, static_cast<int>(EnumGameLayer::Player));
    Transform* t = root.transform();
    const float w = kTrackHalfWidth * 2.f;
    AddShape(t, "Deck", l.box, l.track, {0, -0.25f, length * 0.5f}, {w, 0.5f, length});
    auto* deck = root.AddComponent<BoxCollider>();
    deck->SetCenter({0, -0.25f, length * 0.5f});
    deck->SetSize({w, 0.5f, length});
    GameObject* marks = AddShape(t, "Marks", MarksMesh(length), l.stripe, Vector3(0.f), Vector3(1.f));
    auto* renderer = marks->GetComponent<MeshRenderer>();
    renderer->materials = {l.stripe, l.lane};
    renderer->castShadows = false;
    for (float side : {-1.f, 1.f}) {
        AddShape(t, side < 0 ? "EdgeLeft" : "EdgeRight", l.box, l.edge,
                 {side * (kTrackHalfWidth + 0.2f), 0.15f, length * 0.5f}, {0.4f, 0.5f, length});
    }
}

}  // namespace

void RegisterLevelContent(Runtime& rt) {
    auto looks = std::make_shared<Looks>();
    auto& res = rt.resources();
    for (int len : kStraightLengths) {
        res.RegisterTemplate(std::string(LevelManager::kGroundPath) + "Ground_Straight_" + std::to_string(len),
                             [looks, len](GameObject& root) { BuildStraight(root, *looks, static_cast<float>(len)); });
    }
    res.RegisterTemplate(std::string(LevelManager::kGroundPath) + "Ground_Start",
                         [looks](GameObject& root) { BuildStraight(root, *looks, kStartRunLength); });
}

void CheckLevelTemplates(const GameDataConfig& game, const ResourceRegistry& resources) {
    for (const auto& level : game.LevelCfgDatas) {
        auto check = [&](const std::vector<LevelItemCfg>& list, const char* field, const char* base) {
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string path = base + list[i].ItemName;
                if (!resources.LoadTemplate(path))
                    throw ConfigError(level->name + ": field '" + field + "[" + std::to_string(i) + "].ItemName': no template '" +
                                      path + "'");
            }
        };
        check(level->LevelGroundCfgs, "LevelGroundCfgs", LevelManager::kGroundPath);
        check(level->LevelItemCfgs, "LevelItemCfgs", LevelManager::kItemPath);
    }
}

}  // namespace Wyrmpath::Content
