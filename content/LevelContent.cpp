#include "content/LevelContent.hpp"
#include "content/Palette.hpp"
#include "content/Shapes.hpp"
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
    std::shared_ptr<Material> edge = PaletteMaterial("Edge", Palette::Edge);
};

// A straight run from local z = 0 to length: the deck, a stripe every 5 units and a rounded
// edge rail on each side that marks the track's width. The deck is solid for what falls on it
// (a broken tower's pieces); the snake, driven along it, does not meet it.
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
    for (float z = 2.5f; z < length; z += 5.f) AddShape(t, "Stripe", l.box, l.stripe, {0, 0.005f, z}, {w, 0.01f, 0.6f});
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
