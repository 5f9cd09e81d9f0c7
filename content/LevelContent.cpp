#include "content/LevelContent.hpp"
#include <algorithm>
#include <cmath>
#include "content/LevelRules.hpp"
#include "content/LevelTemplates.hpp"
#include "content/Palette.hpp"
#include "content/Shapes.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/core/RuntimeLocal.hpp"
#include "engine/io/JsonFile.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "content/WorldTheme.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSettings.hpp"
#include "game/flow/LevelDresser.hpp"
#include "game/flow/LevelEnums.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/items/FinishNumList.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {

// The track's materials, one set per runtime (a look changed in one runtime stays there).
RuntimeLocal<std::shared_ptr<ThemeMaterials>> sharedLooks;

std::shared_ptr<ThemeMaterials> MakeThemeMaterials() {
    auto m = std::make_shared<ThemeMaterials>();
    m->track = PaletteMaterial("Track", Palette::kTrack);
    m->stripe = PaletteMaterial("TrackStripe", Palette::kTrackStripe);
    m->lane = PaletteMaterial("TrackLane", Palette::kTrackLane);
    m->edge = PaletteMaterial("Edge", Palette::kEdge);
    m->shaft = PaletteMaterial("Shaft", Palette::kShaft);
    m->pad = PaletteMaterial("Pad", Palette::kPad);
    m->ground = PaletteMaterial("Land", Color::Hex(0x9BDB7A));
    m->ground->smoothness = 0.05f;
    m->propMain = PaletteMaterial("PropMain", Color::Hex(0x5CC95A));
    m->propAccent = PaletteMaterial("PropAccent", Color::Hex(0xFFD6E8));
    m->propTrunk = PaletteMaterial("PropTrunk", Color::Hex(0x9A6B45));
    m->box = Mesh::Box();
    m->rounded = Mesh::RoundedBox(Vector3(1.f), 0.12f, 3);
    m->cylinder = Mesh::Cylinder(0.5f, 1.f, 16);
    m->sphere = Mesh::Sphere(0.5f, 14, 10);
    m->cone = Mesh::Cylinder(0.5f, 1.f, 6);
    return m;
}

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
    for (float side : {-1.f, 1.f})
        dashes.push_back({{side * (kTrackHalfWidth - 0.12f), 0.008f, length * 0.5f}, {0.12f, 0.01f, length}});
    auto mesh = std::make_shared<Mesh>("TrackMarks");
    AppendBoxes(*mesh, stripes);
    AppendBoxes(*mesh, dashes);
    mesh->MarkChanged();
    return mesh;
}

// A straight run from local z = 0 to length: the deck, its marks and a rounded edge rail on each
// side that marks the track's width. The deck is solid for what falls on it (a broken tower's
// pieces); the snake, driven along it, does not meet it.
void BuildStraight(GameObject& root, const ThemeMaterials& l, float length) {
    const int ground = static_cast<int>(EnumGameLayer::Ground);
    root.SetLayer(ground);
    Physics::IgnoreLayerCollision(ground, static_cast<int>(EnumGameLayer::Player));
    Physics::IgnoreLayerCollision(ground, static_cast<int>(EnumGameLayer::SnakeBody));
    Transform* t = root.transform();
    const float w = kTrackHalfWidth * 2.f;
    // The deck and the land cast nothing anyone sees, and would fill the whole shadow map.
    AddShape(t, "Deck", l.box, l.track, {0, -0.25f, length * 0.5f}, {w, 0.5f, length})
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;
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

void BuildProp(Transform* parent, const ThemeMaterials& m, const PropPlacement& p) {
    GameObject* go = GameObject::Create("Prop", parent);
    Transform* t = go->transform();
    t->SetLocalPosition(p.position);
    t->SetLocalEulerAngles({0.f, p.turn, 0.f});
    t->SetLocalScale(Vector3(p.scale));
    switch (p.kind) {
        case PropKind::Tree:
            AddShape(t, "Trunk", m.cylinder, m.propTrunk, {0, 0.8f, 0}, {0.35f, 1.6f, 0.35f});
            AddShape(t, "Crown", m.sphere, m.propMain, {0, 2.2f, 0}, {1.9f, 1.7f, 1.9f});
            AddShape(t, "Blossom", m.sphere, m.propAccent, {0.5f, 2.7f, -0.4f}, {0.5f, 0.5f, 0.5f});
            break;
        case PropKind::Bush:
            AddShape(t, "Bush", m.sphere, m.propMain, {0, 0.4f, 0}, {1.4f, 0.9f, 1.1f});
            AddShape(t, "Flower", m.sphere, m.propAccent, {0.3f, 0.85f, 0}, {0.3f, 0.3f, 0.3f});
            break;
        case PropKind::Rock: AddShape(t, "Rock", m.rounded, m.propTrunk, {0, 0.35f, 0}, {1.2f, 0.7f, 0.9f}); break;
        case PropKind::Cactus:
            AddShape(t, "Stem", m.rounded, m.propMain, {0, 1.3f, 0}, {0.5f, 2.6f, 0.5f});
            AddShape(t, "Arm", m.rounded, m.propMain, {0.45f, 1.5f, 0}, {0.4f, 1.1f, 0.4f});
            AddShape(t, "Bloom", m.sphere, m.propAccent, {0, 2.7f, 0}, {0.35f, 0.3f, 0.35f});
            break;
        case PropKind::Mesa:
            AddShape(t, "Mesa", m.rounded, m.propAccent, {0, 1.2f, 0}, {2.6f, 2.4f, 2.0f});
            AddShape(t, "Cap", m.rounded, m.propTrunk, {0, 2.5f, 0}, {2.8f, 0.3f, 2.2f});
            break;
        case PropKind::Pine:
            AddShape(t, "Trunk", m.cylinder, m.propTrunk, {0, 0.4f, 0}, {0.3f, 0.8f, 0.3f});
            AddShape(t, "Low", m.cone, m.propMain, {0, 1.2f, 0}, {1.8f, 1.0f, 1.8f});
            AddShape(t, "High", m.cone, m.propMain, {0, 2.1f, 0}, {1.2f, 1.0f, 1.2f});
            AddShape(t, "Snow", m.cone, m.ground, {0, 2.75f, 0}, {0.6f, 0.4f, 0.6f});
            break;
        case PropKind::Crystal:
            for (int i = 0; i < 3; ++i) {
                GameObject* c = AddShape(t, "Crystal", m.box, m.propAccent, {0.3f * static_cast<float>(i - 1), 0.7f, 0.f},
                                         {0.35f, 1.4f - 0.3f * static_cast<float>(i % 2), 0.35f});
                c->transform()->SetLocalEulerAngles({0.f, 45.f, 12.f * static_cast<float>(i - 1)});
            }
            break;
        case PropKind::Pillar:
            AddShape(t, "Pillar", m.cylinder, m.propMain, {0, 1.6f, 0}, {0.9f, 3.2f, 0.9f});
            AddShape(t, "Glow", m.cylinder, m.propAccent, {0, 3.25f, 0}, {0.7f, 0.1f, 0.7f});
            break;
        case PropKind::Ember:
            AddShape(t, "Base", m.rounded, m.propTrunk, {0, 0.25f, 0}, {1.2f, 0.5f, 1.0f});
            AddShape(t, "Coal", m.sphere, m.propAccent, {0, 0.55f, 0}, {0.6f, 0.4f, 0.6f});
            break;
    }
}

// The finish's column of pads and its shaft reach at least `pads` pads.
void SizeFinish(int pads) {
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->FinishArea || !lm->FinishArea->DownGO) return;
    Transform* shaft = lm->FinishArea->DownGO->transform()->Find("Shaft");
    if (!shaft) return;
    if (Transform* column = shaft->Find("FinishNumList"))
        if (auto* list = column->gameObject()->GetComponent<FinishNumList>()) {
            pads = std::max(pads, list->Count);
            list->Extend(pads);
        }
    const float depth = static_cast<float>(pads) * kPadInterval + 6.f;
    for (int i = 0; i < shaft->childCount(); ++i) {
        Transform* part = shaft->GetChild(i);
        const std::string& name = part->gameObject()->name();
        if (name != "Wall" && name != "Back") continue;
        Vector3 s = part->localScale(), p = part->localPosition();
        part->SetLocalScale({s.x, depth, s.z});
        part->SetLocalPosition({p.x, -depth * 0.5f, p.z});
    }
}

// The dresser on every level root: the world's look, the scenery and the finish's size.
class LevelScenery : public LevelDresser {
public:
    void Dress(const LevelCfgData& level) override {
        const LevelManager* lm = LevelManager::Instance();
        DressLevel(*transform(), level, lm ? std::max(lm->chosenIndex(), 0) : 0);
    }
};

}  // namespace

ThemeMaterials& SharedThemeMaterials() {
    auto& looks = *sharedLooks;
    if (!looks) looks = MakeThemeMaterials();
    return *looks;
}

int PadsFor(long long length) { return static_cast<int>(std::max<long long>(0, length + 4) / 5) + 2; }

void RegisterLevelContent(Runtime& rt) {
    auto looks = sharedLooks.in(rt) = MakeThemeMaterials();
    auto& res = rt.resources();
    for (const GroundTemplate& ground : LevelTemplateTable().grounds) {
        res.RegisterTemplate(std::string(LevelManager::kGroundPath) + ground.name,
                             [looks, len = ground.length](GameObject& root) { BuildStraight(root, *looks, len); });
    }
    res.RegisterTemplate(LevelManager::kLevelRootPath, [](GameObject& root) { root.AddComponent<LevelScenery>(); });
    SetCurrentWorld(0);
}

void ApplyWorldTheme(const WorldTheme& theme) {
    RenderSettings& look = RenderSettings::current();
    look.ambientSkyColor = theme.ambientSky;
    look.ambientGroundColor = theme.ambientGround;
    look.fog = true;
    look.fogColor = theme.fog;
    look.fogStartDistance = theme.fogStart;
    look.fogEndDistance = theme.fogEnd;
    if (Camera* cam = Camera::main()) cam->backgroundColor = theme.skyHorizon;
    look.skyGradient = true;
    look.skyTopColor = theme.skyTop;
    look.skyHorizonColor = theme.skyHorizon;
    if (Light* sun = Light::main()) sun->color = theme.sun;
    ThemeMaterials& m = SharedThemeMaterials();
    m.track->color = theme.track;
    m.stripe->color = theme.trackStripe;
    // Lane dashes and rail lines: near white, tinted by the deck, bright on every deck.
    m.lane->color = Color(0.85f + 0.15f * theme.track.r, 0.85f + 0.15f * theme.track.g, 0.85f + 0.15f * theme.track.b);
    m.edge->color = theme.edge;
    m.shaft->color = theme.shaft;
    m.pad->color = theme.pad;
    m.ground->color = theme.ground;
    m.propMain->color = theme.propMain;
    m.propAccent->color = theme.propAccent;
    m.propTrunk->color = theme.propTrunk;
    const Color glow = theme.propsGlow ? theme.propAccent : Color(0, 0, 0, 0);
    m.propAccent->emission = Color(glow.r * 0.6f, glow.g * 0.6f, glow.b * 0.6f, 0.f);
    m.edge->emission = theme.propsGlow ? Color(theme.edge.r * 0.35f, theme.edge.g * 0.35f, theme.edge.b * 0.35f, 0.f)
                                       : Color(0, 0, 0, 0);
}

void DressLevel(Transform& levelRoot, const LevelCfgData& level, int levelIndex) {
    SetCurrentWorld(WorldOfLevel(levelIndex));
    const WorldTheme& theme = WorldThemeFor(levelIndex);
    ApplyWorldTheme(theme);

    if (Transform* old = levelRoot.Find("Scenery"); old && old->parent() == &levelRoot)
        DestroyImmediate(old->gameObject());
    GameObject* scenery = GameObject::Create("Scenery");
    scenery->transform()->SetParent(&levelRoot, true);
    Transform* st = scenery->transform();
    const ThemeMaterials& m = SharedThemeMaterials();
    const float endZ = level.FinishPos.z + 40.f, startZ = -30.f;
    // The land on both sides, a little below the deck so the track's edge shows; beside a shaft
    // that reaches out past the track, around its mouth.
    auto land = [&](float x0, float x1, float z0, float z1) {
        AddShape(st, "Land", m.box, m.ground, {(x0 + x1) * 0.5f, -0.85f, (z0 + z1) * 0.5f}, {x1 - x0, 1.f, z1 - z0})
            ->GetComponent<MeshRenderer>()
            ->castShadows = false;
    };
    const float outer = kTrackHalfWidth + 40.f;
    land(-outer, -kTrackHalfWidth, startZ, endZ);
    const LevelManager* lm = LevelManager::Instance();
    if (lm && lm->FinishArea && lm->FinishArea->FinishType == FinishType::Down) {
        const float z0 = level.FinishPos.z + kShaftFrontZ, z1 = level.FinishPos.z + kShaftBackZ;
        land(kTrackHalfWidth, outer, startZ, z0);
        land(kShaftRightX, outer, z0, z1);
        land(kTrackHalfWidth, outer, z1, endZ);
    } else {
        land(kTrackHalfWidth, outer, startZ, endZ);
    }
    for (const PropPlacement& p : RoadsideProps(levelIndex, level.FinishPos.z - 2.f)) BuildProp(st, m, p);

    // A level whose best length is deeper than the finish holds (a design fault, logged at the
    // start) ends on the last pad.
    SizeFinish(PadsFor(std::min<long long>(LongestLength(level), kFinishMaxLength)));
}

}  // namespace Wyrmpath::Content
