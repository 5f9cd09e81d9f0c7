#include "content/LevelContent.hpp"
#include "content/Palette.hpp"
#include "content/Shapes.hpp"
#include "engine/io/JsonFile.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/flow/LevelEnums.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {

struct Looks {
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1.f, 24);
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 20, 14);
    std::shared_ptr<Material> track = PaletteMaterial("Track", Palette::Track);
    std::shared_ptr<Material> stripe = PaletteMaterial("TrackStripe", Palette::TrackStripe);
    std::shared_ptr<Material> edge = PaletteMaterial("Edge", Palette::Edge);
    std::shared_ptr<Material> finish = PaletteMaterial("Finish", Palette::Finish);
    std::shared_ptr<Material> finishDark = PaletteMaterial("FinishDark", Palette::FinishDark);
    std::shared_ptr<Material> shaft = PaletteMaterial("Shaft", Palette::Shaft);
    std::shared_ptr<Material> pad = PaletteMaterial("Pad", Palette::Pad);
    std::shared_ptr<Material> tower = PaletteMaterial("Tower", Palette::Tower);
};

// A straight run from local z = 0 to length: the deck, a stripe every 5 units and a rounded
// edge rail on each side that marks the track's width.
void BuildStraight(GameObject& root, const Looks& l, float length) {
    root.SetLayer(static_cast<int>(EnumGameLayer::Ground));
    Transform* t = root.transform();
    const float w = kTrackHalfWidth * 2.f;
    AddShape(t, "Deck", l.box, l.track, {0, -0.25f, length * 0.5f}, {w, 0.5f, length});
    for (float z = 2.5f; z < length; z += 5.f) AddShape(t, "Stripe", l.box, l.stripe, {0, 0.005f, z}, {w, 0.01f, 0.6f});
    for (float side : {-1.f, 1.f}) {
        AddShape(t, side < 0 ? "EdgeLeft" : "EdgeRight", l.box, l.edge,
                 {side * (kTrackHalfWidth + 0.2f), 0.15f, length * 0.5f}, {0.4f, 0.5f, length});
    }
}

void BuildFinishArea(GameObject& root, const Looks& l) {
    Transform* t = root.transform();
    auto* fa = root.AddComponent<FinishArea>();

    // Entry gate and the arrival trigger just behind it.
    GameObject* gate = GameObject::Create("Gate", t);
    for (float side : {-1.f, 1.f})
        AddShape(gate->transform(), "Post", l.cylinder, l.finishDark, {side * (kTrackHalfWidth + 0.4f), 2.f, 0}, {0.6f, 4.f, 0.6f});
    AddShape(gate->transform(), "Banner", l.box, l.finish, {0, 4.2f, 0}, {kTrackHalfWidth * 2.f + 1.6f, 0.8f, 0.4f});
    GameObject* entry = GameObject::Create("GameEndArea", t);
    entry->transform()->SetLocalPosition({0, 1.f, 0.5f});
    entry->SetLayer(static_cast<int>(EnumGameLayer::Items));
    auto* trigger = entry->AddComponent<BoxCollider>();
    trigger->SetSize({kTrackHalfWidth * 2.f + 1.f, 2.f, 1.f});
    trigger->SetIsTrigger(true);

    // Down form: a run-out, the drop point and the shaft lined with pads.
    GameObject* down = GameObject::Create("DownGO", t);
    Transform* dt = down->transform();
    GameObject* runOut = GameObject::Create("RunOut", dt);
    BuildStraight(*runOut, l, 12.f);
    GameObject* endPoint = GameObject::Create("Down_EndPoint", dt);
    endPoint->transform()->SetLocalPosition({0, 0, 10.f});
    GameObject* showStart = GameObject::Create("Down_ShowStartPoint", dt);
    showStart->transform()->SetLocalPosition({0, 0, 13.f});
    GameObject* shaft = GameObject::Create("Shaft", dt);
    Transform* st = shaft->transform();
    st->SetLocalPosition({0, 0, 14.f});
    const float depth = 62.f;
    for (float side : {-1.f, 1.f})
        AddShape(st, "Wall", l.box, l.shaft, {side * 2.6f, -depth * 0.5f, 0}, {0.4f, depth, 4.f});
    AddShape(st, "Back", l.box, l.shaft, {0, -depth * 0.5f, 2.2f}, {5.6f, depth, 0.4f});
    GameObject* pads = GameObject::Create("FinishNumList", st);
    for (int i = 0; i < 2; ++i) {
        GameObject* p = AddShape(pads->transform(), "NumNode" + std::to_string(i + 1), l.box, l.pad,
                                 {0, -1.5f * (i + 1), 1.8f}, {4.8f, 0.25f, 0.6f});
        (void)p;
    }

    // Tower form: the finish tower on a short run-out.
    GameObject* towerForm = GameObject::Create("TowerGO", t);
    GameObject* towerRun = GameObject::Create("RunOut", towerForm->transform());
    BuildStraight(*towerRun, l, 14.f);
    GameObject* tower = GameObject::Create("FinishTower", towerForm->transform());
    tower->transform()->SetLocalPosition({0, 0, 9.f});
    AddShape(tower->transform(), "Body", l.cylinder, l.tower, {0, 3.f, 0}, {3.f, 6.f, 3.f});
    AddShape(tower->transform(), "Cap", l.sphere, l.finish, {0, 6.f, 0}, {3.2f, 1.6f, 3.2f});

    fa->DownGO = down;
    fa->Down_EndPoint = endPoint->transform();
    fa->Down_ShowStartPoint = showStart->transform();
    fa->TowerGO = towerForm;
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
    res.RegisterTemplate(kFinishAreaPath, [looks](GameObject& root) { BuildFinishArea(root, *looks); });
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
