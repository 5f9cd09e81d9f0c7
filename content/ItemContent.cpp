#include "content/ItemContent.hpp"
#include <cmath>
#include "content/ImpactContent.hpp"
#include "content/ItemAnimators.hpp"
#include "content/ItemLooks.hpp"
#include "content/LevelContent.hpp"
#include "content/LevelTemplates.hpp"
#include "content/Palette.hpp"
#include "content/Shapes.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "game/flow/LevelEnums.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/CutItem.hpp"
#include "content/HudContent.hpp"
#include "game/items/FinishArea.hpp"
#include "game/items/FinishNumList.hpp"
#include "game/items/GameEndArea.hpp"
#include "game/items/HideItemCtrl.hpp"
#include "game/items/LevelItem.hpp"
#include "game/items/MoveItem.hpp"
#include "game/items/NumWallItem.hpp"
#include "game/items/OnOffItem.hpp"
#include "game/items/TowerItem.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SkinController.hpp"
#include "game/snake/SnakeFracture.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {

constexpr int kItemsLayer = static_cast<int>(EnumGameLayer::Items);
constexpr int kHazardsLayer = static_cast<int>(EnumGameLayer::Hazards);
constexpr int kHeadTriggersLayer = static_cast<int>(EnumGameLayer::HeadTriggers);

struct ItemLooks {
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Mesh> rounded = Mesh::RoundedBox(Vector3(1.f), 0.12f, 3);
    std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1.f, 32);
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 20, 14);
    std::shared_ptr<Material> post = PaletteMaterial("WallPost", Color::Hex(0xFFFFFF));
    std::shared_ptr<Material> metal = PaletteMaterial("Metal", Color::Hex(0xC8CED8));
    std::shared_ptr<Material> dark = PaletteMaterial("DarkMetal", Color::Hex(0x4A4F5C));
    std::shared_ptr<Material> steel = [] {
        auto m = PaletteMaterial("BladeSteel", Color::Hex(0x7E8AA0));
        m->smoothness = 0.9f;
        return m;
    }();
    std::shared_ptr<Material> danger = PaletteMaterial("DangerRed", Color::Hex(0xFF2E3A));
    std::shared_ptr<Material> warn = PaletteMaterial("WarnYellow", Color::Hex(0xFFD23A));
    std::shared_ptr<Material> wood = PaletteMaterial("HammerWood", Color::Hex(0xB5773C));
    std::shared_ptr<Material> gate = PaletteMaterial("Gate", Color::Hex(0x8E7BFF));
    std::shared_ptr<Material> pad = SharedThemeMaterials().pad;
    std::shared_ptr<Material> inside = PaletteMaterial("TowerInside", Color::Hex(0xFFF1D6));
    std::shared_ptr<Material> spark = PaletteMaterial("Spark", Palette::kConfetti);
    std::vector<std::shared_ptr<Material>> towerColours = {PaletteMaterial("TowerRed", Palette::kTower),
                                                           PaletteMaterial("TowerViolet", Color::Hex(0x7B45FF)),
                                                           PaletteMaterial("TowerOrange", Color::Hex(0xFF6F1A))};
    // The cut faces of each look: a deeper shade of its colour, so the pieces stay coloured
    // against the light track and sky.
    std::vector<std::shared_ptr<Material>> towerInsides = {PaletteMaterial("TowerRedInside", Color::Hex(0xC7284A)),
                                                           PaletteMaterial("TowerVioletInside", Color::Hex(0x5426C4)),
                                                           PaletteMaterial("TowerOrangeInside", Color::Hex(0xC94B08))};
    std::shared_ptr<Material> finish = PaletteMaterial("Finish", Palette::kFinish);
    std::shared_ptr<Material> finishDark = PaletteMaterial("FinishDark", Palette::kFinishDark);
    std::shared_ptr<Material> shaft = SharedThemeMaterials().shaft;
};

void MarkItem(GameObject& root, const std::string& name) {
    root.SetLayer(kItemsLayer);
    root.AddComponent<LevelItem>()->ItemName = name;
    root.AddComponent<HideItemCtrl>();
}

void AddZone(GameObject& root, float minX, float maxX, float minZ, float maxZ) {
    auto* z = root.AddComponent<DangerZone>();
    z->minX = minX;
    z->maxX = maxX;
    z->minZ = minZ;
    z->maxZ = maxZ;
}

TextMesh3D* AddLabel(Transform* parent, const Vector3& pos, float size, Color color = Color::White()) {
    GameObject* go = GameObject::Create("Label", parent);
    go->transform()->SetLocalPosition(pos);
    auto* label = go->AddComponent<TextMesh3D>();
    label->characterSize = size;
    label->color = color;
    label->outlineColor = Color::Hex(0x1B1B3A);
    label->outlineWidth = 0.1f;
    return label;
}

// One wall `width` wide centred at local x: two posts, a bar, a tinted pane, its trigger and a
// big label with the operation and number.
NumWallItem* AddWall(Transform* parent, const ItemLooks& l, float x, float width, EnumDoorNumType type, int num) {
    GameObject* wall = GameObject::Create("NumWall", parent);
    wall->SetLayer(kHeadTriggersLayer);
    Transform* t = wall->transform();
    t->SetLocalPosition({x, 0, 0});
    const float h = 3.f;
    // The frame takes the wall's colour too, so the choice reads before the pane does.
    auto frame = std::make_shared<Material>("WallFrame", Color::White());
    for (float side : {-1.f, 1.f})
        AddShape(t, "Post", l.rounded, frame, {side * (width * 0.5f - 0.12f), h * 0.5f, 0}, {0.24f, h, 0.3f});
    AddShape(t, "Bar", l.rounded, frame, {0, h, 0}, {width, 0.3f, 0.34f});
    auto pane = std::make_shared<Material>("WallPane", Color::White());
    pane->transparent = true;
    pane->doubleSided = true;
    AddShape(t, "Pane", l.box, pane, {0, h * 0.5f, 0}, {width - 0.3f, h - 0.1f, 0.06f});
    auto* look = wall->AddComponent<WallLook>();
    look->pane = pane;
    look->frame = frame;
    auto* col = wall->AddComponent<BoxCollider>();
    col->SetIsTrigger(true);
    col->SetCenter({0, h * 0.5f, 0});
    col->SetSize({width - 0.2f, h, 0.4f});
    auto* nw = wall->AddComponent<NumWallItem>();
    nw->DoorNumType = type;
    nw->Num = num;
    nw->NumTextPro = AddLabel(t, {0, h * 0.55f, -0.2f}, std::min(1.5f, width * 0.45f));
    return nw;
}

// The walls side by side over `width`, as many as the template table gives with their values.
void BuildWalls(GameObject& root, const ItemLooks& l, const std::string& name, float width) {
    MarkItem(root, name);
    const ItemTemplate* t = LevelTemplateTable().Item(name);
    const size_t count = t ? t->walls.size() : 0;
    const float w = width / static_cast<float>(std::max<size_t>(count, 1));
    for (size_t i = 0; i < count; ++i) {
        const float x = -width * 0.5f + w * (static_cast<float>(i) + 0.5f);
        AddWall(root.transform(), l, x, w, t->walls[i].op, t->walls[i].num);
    }
}

// A saw blade standing on edge out of a striped housing, turned a little off the camera so its
// rim shows: steel with red danger stripes and teeth, spinning.
GameObject* AddBlade(Transform* parent, const ItemLooks& l, float radius) {
    const float thick = 0.18f;
    GameObject* mount = GameObject::Create("BladeMount", parent);
    mount->transform()->SetLocalRotation(Euler(0, 32.f, 0));
    Transform* mt = mount->transform();
    AddShape(mt, "Housing", l.rounded, l.dark, {0, 0.2f, 0}, {radius * 2.2f, 0.4f, 0.6f});
    for (int i = 0; i < 5; ++i) {
        const float x = (static_cast<float>(i) - 2.f) * radius * 0.42f;
        for (float side : {-1.f, 1.f})
            AddShape(mt, "HousingStripe", l.box, l.warn, {x, 0.2f, side * 0.31f}, {radius * 0.2f, 0.3f, 0.02f});
    }

    GameObject* blade = GameObject::Create("Blade", mt);
    blade->SetLayer(kHazardsLayer);
    blade->transform()->SetLocalPosition({0, radius * 0.8f + 0.2f, 0});
    auto* spin = blade->AddComponent<Spinner>();
    spin->axis = {0, 0, 1};
    spin->degreesPerSecond = 420.f;
    Transform* bt = blade->transform();
    GameObject* disc = AddShape(bt, "Disc", l.cylinder, l.steel, {0, 0, 0}, {radius * 2.f, thick, radius * 2.f});
    disc->transform()->SetLocalRotation(Euler(90, 0, 0));
    GameObject* hub = AddShape(bt, "Hub", l.cylinder, l.dark, {0, 0, 0}, {0.55f, thick + 0.2f, 0.55f});
    hub->transform()->SetLocalRotation(Euler(90, 0, 0));
    // Three stripes, not a symmetric pattern, so the turning reads at any speed.
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * 120.f;
        const Vector3 dir{std::cos(a * Mathf::Deg2Rad), std::sin(a * Mathf::Deg2Rad), 0};
        for (float side : {-1.f, 1.f}) {
            GameObject* stripe = AddShape(bt, "Stripe", l.box, l.danger,
                                          dir * (radius * 0.55f) + Vector3(0, 0, side * (thick * 0.5f + 0.01f)),
                                          {radius * 0.7f, 0.26f, 0.02f});
            stripe->transform()->SetLocalRotation(Euler(0, 0, a));
        }
    }
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 30.f;
        GameObject* tooth = AddShape(bt, "Tooth", l.box, i % 2 ? l.danger : l.steel,
                                     {std::cos(a * Mathf::Deg2Rad) * radius, std::sin(a * Mathf::Deg2Rad) * radius, 0},
                                     {0.36f, 0.36f, thick * 0.9f});
        tooth->transform()->SetLocalRotation(Euler(0, 0, a + 45.f));
    }
    auto* col = blade->AddComponent<SphereCollider>();
    col->SetIsTrigger(true);
    col->SetRadius(radius * 0.95f);
    blade->AddComponent<CutItem>()->LevelItem = EnumLevelItem::Dao;
    return blade;
}

void BuildBlade(GameObject& root, const ItemLooks& l, const std::string& name, float radius) {
    MarkItem(root, name);
    AddBlade(root.transform(), l, radius);
    AddZone(root, -radius, radius, -0.4f, 0.4f);
}

void BuildBladeSlider(GameObject& root, const ItemLooks& l, const std::string& name, float startX, float endX) {
    MarkItem(root, name);
    GameObject* mover = GameObject::Create("Mover", root.transform());
    auto* mi = mover->AddComponent<MoveItem>();
    mi->StartX = startX;
    mi->EndX = endX;
    mi->SpeedMove = 3.f;
    AddBlade(mover->transform(), l, 0.9f);
    // The rail it runs on.
    AddShape(root.transform(), "Rail", l.box, l.dark, {(startX + endX) * 0.5f, 0.04f, 0},
             {endX - startX + 1.8f, 0.08f, 0.3f});
    AddZone(root, startX - 1.f, endX + 1.f, -0.5f, 0.5f);
}

// A hammer on a gantry swinging along the track over one lane.
void BuildHammer(GameObject& root, const ItemLooks& l, const std::string& name, float phase) {
    MarkItem(root, name);
    Transform* t = root.transform();
    const float top = 5.2f;
    for (float side : {-1.f, 1.f})
        AddShape(t, "Leg", l.rounded, l.dark, {side * 1.4f, top * 0.5f, 0}, {0.25f, top, 0.25f});
    AddShape(t, "Beam", l.rounded, l.dark, {0, top, 0}, {3.1f, 0.3f, 0.3f});
    GameObject* pivot = GameObject::Create("Pivot", t);
    pivot->transform()->SetLocalPosition({0, top, 0});
    auto* swing = pivot->AddComponent<Swinger>();
    swing->axis = {1, 0, 0};
    swing->amplitude = 55.f;
    swing->period = 1.8f;
    swing->phase = phase;
    AddShape(pivot->transform(), "Handle", l.cylinder, l.wood, {0, -2.2f, 0}, {0.22f, 4.4f, 0.22f});
    GameObject* head = AddShape(pivot->transform(), "HammerHead", l.rounded, l.metal, {0, -4.5f, 0}, {1.3f, 1.0f, 1.6f});
    head->SetLayer(kHazardsLayer);
    AddShape(head->transform(), "Band", l.box, l.danger, {0, 0, 0}, {1.02f, 0.35f, 1.02f});
    auto* col = head->AddComponent<BoxCollider>();
    col->SetIsTrigger(true);
    head->AddComponent<CutItem>()->LevelItem = EnumLevelItem::Chui;
    AddZone(root, -0.9f, 0.9f, -4.f, 4.f);
}

// Floor spikes rising out of a striped plate.
void BuildSpikes(GameObject& root, const ItemLooks& l, const std::string& name, float width) {
    MarkItem(root, name);
    Transform* t = root.transform();
    const float depth = 1.6f;
    AddShape(t, "Plate", l.box, l.warn, {0, 0.02f, 0}, {width + 0.3f, 0.04f, depth + 0.3f});
    for (float x = -width * 0.5f + 0.2f; x < width * 0.5f; x += 0.8f)
        AddShape(t, "Stripe", l.box, l.dark, {x, 0.045f, 0}, {0.3f, 0.02f, depth + 0.3f});
    GameObject* spikes = GameObject::Create("Spikes", t);
    spikes->SetLayer(kHazardsLayer);
    auto* bob = spikes->AddComponent<Bobber>();
    // Down, the whole trigger sinks clear under the deck: its top a little below the bottom of
    // the body's hull (which sits on the deck, its collision margin just beneath), so a snake
    // passes lowered spikes whole; up, it reaches from the deck to the tips. Down long enough
    // for the head and the first pieces to cross in time (about 0.7 s at full speed).
    bob->low = -1.1f;
    bob->high = 0.f;
    bob->period = 1.6f;
    bob->upShare = 0.35f;
    auto cone = Mesh::Cylinder(0.5f, 1.f, 8);
    for (float x = -width * 0.5f + 0.3f; x < width * 0.5f; x += 0.6f)
        for (float z = -depth * 0.5f + 0.3f; z < depth * 0.5f; z += 0.5f) {
            AddShape(spikes->transform(), "Spike", l.box, l.metal, {x, 0.35f, z}, {0.18f, 0.7f, 0.18f});
            AddShape(spikes->transform(), "Tip", l.box, l.danger, {x, 0.75f, z}, {0.12f, 0.14f, 0.12f});
        }
    auto* col = spikes->AddComponent<BoxCollider>();
    col->SetIsTrigger(true);
    col->SetCenter({0, 0.45f, 0});
    // As deep as the rows of spikes themselves.
    col->SetSize({width, 0.9f, depth - 0.4f});
    spikes->AddComponent<CutItem>()->LevelItem = EnumLevelItem::Dici;
    AddZone(root, -width * 0.5f - 0.1f, width * 0.5f + 0.1f, -depth * 0.5f, depth * 0.5f);
}

// Two hinged halves closed across the track; the trigger in front opens them.
void BuildClampGate(GameObject& root, const ItemLooks& l, const std::string& name) {
    MarkItem(root, name);
    root.SetLayer(kHeadTriggersLayer);  // its trigger: the solid halves below stay items
    Transform* t = root.transform();
    const float half = kTrackHalfWidth;
    auto* trig = root.AddComponent<BoxCollider>();
    trig->SetIsTrigger(true);
    trig->SetCenter({0, 1.f, -2.5f});
    trig->SetSize({half * 2.f, 2.f, 0.6f});
    auto* gate = root.AddComponent<OnOffItem>();
    Transform* clamps[2];
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.f : 1.f;
        AddShape(t, "Hinge", l.rounded, l.dark, {side * (half + 0.3f), 1.6f, 0}, {0.5f, 3.2f, 0.5f});
        GameObject* clamp = GameObject::Create(i == 0 ? "Clamp1" : "Clamp2", t);
        clamp->transform()->SetLocalPosition({side * (half + 0.3f), 0, 0});
        AddShape(clamp->transform(), "Leaf", l.rounded, l.gate, {-side * half * 0.5f, 1.3f, 0}, {half, 2.4f, 0.3f});
        AddShape(clamp->transform(), "Jaw", l.box, l.warn, {-side * (half - 0.1f), 1.3f, 0}, {0.2f, 2.4f, 0.34f});
        clamps[i] = clamp->transform();
    }
    gate->Clamp1 = clamps[0];
    gate->Clamp2 = clamps[1];
    gate->InitEuler1 = {0, 0, 0};
    gate->EndEuler1 = {0, 100.f, 0};
    gate->InitEuler2 = {0, 0, 0};
    gate->EndEuler2 = {0, -100.f, 0};
    GameObject* block = GameObject::Create("ClampCollider", t);
    block->SetLayer(kItemsLayer);
    auto* solid = block->AddComponent<BoxCollider>();
    solid->SetCenter({0, 1.3f, 0});
    solid->SetSize({half * 2.f, 2.6f, 0.3f});
    gate->ClampCollider = solid;
}

// A single wall sliding from side to side.
void BuildWallSlider(GameObject& root, const ItemLooks& l, const std::string& name) {
    MarkItem(root, name);
    GameObject* mover = GameObject::Create("Mover", root.transform());
    auto* mi = mover->AddComponent<MoveItem>();
    mi->StartX = -1.8f;
    mi->EndX = 1.8f;
    mi->SpeedMove = 2.f;
    const ItemTemplate* t = LevelTemplateTable().Item(name);
    const WallValue v = t && !t->walls.empty() ? t->walls[0] : WallValue{};
    AddWall(mover->transform(), l, 0, 2.6f, v.op, v.num);
    AddShape(root.transform(), "Rail", l.box, l.dark, {0, 0.04f, 0}, {6.6f, 0.08f, 0.3f});
}

// A tower look breaks at once into `count` pieces that do not break again.
void AddFracture(GameObject& model, const std::shared_ptr<Material>& inside, int count) {
    auto* f = model.AddComponent<SnakeFracture>();
    f->fractureOptions.fragmentCount = count;
    f->fractureOptions.asynchronous = false;
    f->fractureOptions.insideMaterial = inside;
    f->refractureOptions.enableRefracturing = false;
    f->callbackOptions.onCompleted.AddListener([self = Ref<SnakeFracture>(f)] {
        if (SnakeFracture* fracture = self.get()) BurstTowerFragments(*fracture);
    });
}

// A tower across the track with a price on top; three looks, one drawn per level.
void BuildTower(GameObject& root, const ItemLooks& l, const std::string& name, float height) {
    MarkItem(root, name);
    root.SetLayer(kHeadTriggersLayer);  // its trigger; the fragments go to the items layer
    Transform* t = root.transform();
    const float width = kTrackHalfWidth * 2.f - 0.2f, depth = 3.f;
    auto* col = root.AddComponent<BoxCollider>();
    col->SetIsTrigger(true);
    col->SetCenter({0, 1.f, -depth * 0.5f - 0.4f});
    col->SetSize({width + 0.4f, 2.f, 0.6f});
    auto* tower = root.AddComponent<TowerItem>();
    GameObject* frags = GameObject::Create("Fragments", t);
    tower->fragmentRootGO = frags;
    std::vector<std::pair<std::shared_ptr<Mesh>, Vector3>> looks = {
        {l.rounded, {width, height, depth}},
        {l.cylinder, {width, height, depth}},
        {Mesh::RoundedBox(Vector3(1.f), 0.3f, 4), {width, height, depth}}};
    for (size_t i = 0; i < looks.size(); ++i) {
        GameObject* model = AddShape(t, "Look" + std::to_string(i), looks[i].first, l.towerColours[i],
                                     {0, height * 0.5f, 0}, looks[i].second);
        AddFracture(*model, l.towerInsides[i], 22);
        tower->ChildModels.push_back(model);
    }
    // Climbing path: up the front, over the top, down the back to the deck. It is the line the
    // body lies on, so it runs along the faces just outside them, the tube on the outside. It
    // always moves forward a little while it rises or falls: a path straight up or down would
    // leave the body's up, and with it the side the tube sits on, undecided.
    // It keeps right of the middle, clear of the price it counts down.
    const float f = -depth * 0.5f, b = depth * 0.5f, x = 1.f;
    const std::vector<Vector3> path = {{x, 0.f, f - 0.8f},
                                       {x, 0.05f, f - 0.45f},
                                       {x, 0.6f, f - 0.2f},
                                       {x, height * 0.5f, f - 0.1f},
                                       {x, height - 0.35f, f - 0.03f},
                                       {x, height + 0.04f, f + 0.35f},
                                       {x, height + 0.06f, 0},
                                       {x, height + 0.04f, b - 0.35f},
                                       {x, height - 0.35f, b + 0.03f},
                                       {x, height * 0.5f, b + 0.1f},
                                       {x, 0.6f, b + 0.2f},
                                       {x, 0.05f, b + 0.45f},
                                       {x, 0.f, b + 1.2f}};
    for (size_t i = 0; i < path.size(); ++i) {
        GameObject* n = GameObject::Create("Node" + std::to_string(i), t);
        n->transform()->SetLocalPosition(path[i]);
        tower->NodeList.push_back(n->transform());
    }
    // The price sits on the tower's face just below its top edge: above the tower it ran into
    // the length read-out at the top of the screen while the tower was still far away.
    tower->NumText = AddLabel(t, {-1.f, height - 1.05f, -depth * 0.5f - 0.1f}, 2.f);
    tower->NumText->outlineWidth = 0.14f;
    GameObject* fx = GameObject::Create("Sparks", t);
    fx->transform()->SetLocalPosition({0, height, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    ps->duration = 1.f;
    ps->rateOverTime = 40.f;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 2.f;
    ps->startSpeed = RandomRange(1.f, 3.f);
    ps->startSize = RandomRange(0.15f, 0.35f);
    ps->startLifetime = RandomRange(0.4f, 0.8f);
    ps->startColor = Palette::kConfetti;
    ps->startColor2 = Color::White();
    ps->additive = true;
    tower->ParticleSystem = ps;
}

void BuildPad(GameObject& root, const ItemLooks& l, int label) {
    AddShape(root.transform(), "Plate", l.rounded, l.pad, {0, 0, 0}, {4.6f, 0.25f, 0.8f});
    // Off the middle, where the diving snake passes, on the side the finish camera goes down;
    // turned to whichever view looks at it.
    TextMesh3D* text = AddLabel(root.transform(), {1.25f, 0.45f, -0.45f}, 0.7f);
    text->text = std::to_string(label);
    text->faceCamera = true;
}

void BuildFinishArea(GameObject& root, const ItemLooks& l, const Prefab& pad) {
    Transform* t = root.transform();
    auto* fa = root.AddComponent<FinishArea>();
    root.AddComponent<PadHighlight>();

    GameObject* gate = GameObject::Create("Gate", t);
    for (float side : {-1.f, 1.f})
        AddShape(gate->transform(), "Post", l.cylinder, l.finishDark, {side * (kTrackHalfWidth + 0.4f), 2.f, 0},
                 {0.6f, 4.f, 0.6f});
    GameObject* entry = GameObject::Create("GameEndArea", t);
    entry->transform()->SetLocalPosition({0, 1.f, 0.5f});
    entry->SetLayer(kHeadTriggersLayer);
    auto* trigger = entry->AddComponent<BoxCollider>();
    trigger->SetSize({kTrackHalfWidth * 2.f + 1.f, 2.f, 1.f});
    trigger->SetIsTrigger(true);
    entry->AddComponent<GameEndArea>()->FinishArea = fa;

    // Down form: the run-out to the edge, then the shaft lined with numbered pads.
    GameObject* down = GameObject::Create("DownGO", t);
    Transform* dt = down->transform();
    AddShape(dt, "GateBanner", l.rounded, l.finish, {0, 4.2f, 0}, {kTrackHalfWidth * 2.f + 1.6f, 0.8f, 0.4f});
    Prefab straight = Resources::LoadTemplate(std::string(LevelManager::kGroundPath) + "Ground_Straight_10");
    if (straight) {
        GameObject* runOut = Instantiate(straight, dt);
        runOut->SetName("RunOut");
        runOut->transform()->SetLocalScale({1.f, 1.f, 1.2f});
    }
    GameObject* endPoint = GameObject::Create("Down_EndPoint", dt);
    endPoint->transform()->SetLocalPosition({0, 0, 10.f});
    // The top of the run-out's far end: the deck stops here and the shaft opens.
    GameObject* deckEdge = GameObject::Create("DeckEdge", dt);
    deckEdge->transform()->SetLocalPosition({0, 0, 12.f});
    GameObject* showStart = GameObject::Create("Down_ShowStartPoint", dt);
    showStart->transform()->SetLocalPosition({0, 0, 13.f});
    GameObject* shaft = GameObject::Create("Shaft", dt);
    Transform* st = shaft->transform();
    st->SetLocalPosition({0, 0, 14.f});
    const float depth = 64.f;
    // In the shaft's frame: its walls' outer faces (the back wall 0.4 thick, the sides reaching
    // to the land beside the track), its front open under the deck and walled beyond it.
    const float front = kShaftFrontZ - 14.f, back = kShaftBackZ - 14.f, inner = back - 0.4f;
    auto wall = [&](float x0, float x1, float z0, float z1) {
        AddShape(st, "Wall", l.box, l.shaft, {(x0 + x1) * 0.5f, -depth * 0.5f, (z0 + z1) * 0.5f},
                 {x1 - x0, depth, z1 - z0});
    };
    wall(kShaftLeftX, -2.5f, front, inner);
    wall(kShaftRightX - 0.6f, kShaftRightX, front, inner);
    wall(kTrackHalfWidth, kShaftRightX - 0.6f, front, front + 0.4f);
    AddShape(st, "Back", l.box, l.shaft, {(kShaftLeftX + kShaftRightX) * 0.5f, -depth * 0.5f, inner + 0.2f},
             {kShaftRightX - kShaftLeftX, depth, 0.4f});
    // A rim across the end of the road only: the view going down beside the snake passes
    // close to the back wall further out.
    AddShape(st, "Lip", l.rounded, l.finish, {0.f, 0.05f, inner + 0.2f}, {kTrackHalfWidth * 2.f + 0.4f, 0.3f, 0.6f});
    GameObject* column = GameObject::Create("FinishNumList", st);
    column->transform()->SetLocalPosition({0, 0, 2.f});
    auto* list = column->AddComponent<FinishNumList>();
    list->PfbGO = pad;
    for (int i = 0; i < 2 && pad; ++i) {
        GameObject* p = Instantiate(pad, column->transform());
        p->SetName("NumNode" + std::to_string(i + 1));
        p->transform()->SetLocalPosition({0, -1.5f * static_cast<float>(i + 1), 0});
        if (auto* label = p->GetComponentInChildren<TextMesh3D>(true)) label->text = std::to_string((i + 1) * 5);
    }

    // Tower form: the finish tower on a short run-out; the snake climbs it and it breaks.
    GameObject* towerForm = GameObject::Create("TowerGO", t);
    // A line on the deck between the posts instead of the banner: the finish tower's camera
    // looks at the climb through the gate, and a banner would cross the snake on its way up.
    AddShape(towerForm->transform(), "FinishLine", l.rounded, l.finish, {0, 0.03f, 0},
             {kTrackHalfWidth * 2.f, 0.06f, 0.6f});
    if (straight) {
        GameObject* runOut = Instantiate(straight, towerForm->transform());
        runOut->SetName("RunOut");
        runOut->transform()->SetLocalScale({1.f, 1.f, 1.4f});
    }
    GameObject* towerGo = GameObject::Create("FinishTower", towerForm->transform());
    towerGo->SetLayer(kHeadTriggersLayer);
    Transform* tt = towerGo->transform();
    tt->SetLocalPosition({0, 0, 9.f});
    auto* col = towerGo->AddComponent<BoxCollider>();
    col->SetIsTrigger(true);
    col->SetCenter({0, 3.f, 0});
    col->SetSize({5.f, 6.f, 3.f});
    auto* tower = towerGo->AddComponent<TowerItem>();
    GameObject* frags = GameObject::Create("Fragments", tt);
    tower->fragmentRootGO = frags;
    // Every look has the same front, so the one climbing path lies on each of them.
    const float h = 7.f, thick = 4.2f, f = -thick * 0.5f;
    std::vector<std::pair<std::shared_ptr<Mesh>, Vector3>> looks = {
        {l.cylinder, {4.2f, h, thick}},
        {l.rounded, {4.6f, h, thick}},
        {Mesh::RoundedBox(Vector3(1.f), 0.35f, 4), {4.4f, h, thick}}};
    for (size_t i = 0; i < looks.size(); ++i) {
        GameObject* model = AddShape(tt, "Look" + std::to_string(i), looks[i].first, l.towerColours[i], {0, h * 0.5f, 0},
                                     looks[i].second);
        AddFracture(*model, l.towerInsides[i], 24);
        tower->ChildModels.push_back(model);
    }
    AddShape(tt, "Crown", l.sphere, l.finish, {0, h + 0.3f, 0}, {2.f, 0.8f, 2.f});
    // The golden core the broken shell leaves standing: the snake comes to rest against it, the
    // crown on top (the finish show raises it).
    auto core = PaletteMaterial("TowerCore", Color::Hex(0xFFC83A));
    core->emission = Color(0.18f, 0.12f, 0.02f, 0.f);
    GameObject* coreGo = AddShape(tt, "Core", l.cylinder, core, {0, h * 0.5f, 0}, {3.9f, h, 3.9f});
    if (auto* r = coreGo->GetComponent<MeshRenderer>()) r->castShadows = true;
    coreGo->SetActive(false);
    // Up the front just outside it (as on a track tower, always moving forward a little), over
    // the edge and up onto the crown.
    const std::vector<Vector3> path = {{0, 0.f, -3.6f},         {0, 0.06f, f - 0.45f},    {0, 0.7f, f - 0.22f},
                                       {0, h * 0.5f, f - 0.1f}, {0, h - 0.4f, f - 0.03f}, {0, h + 0.04f, f + 0.4f},
                                       {0, h + 0.6f, -0.7f},    {0, h + 0.72f, 0.f}};
    for (size_t i = 0; i < path.size(); ++i) {
        GameObject* n = GameObject::Create("Node" + std::to_string(i), tt);
        n->transform()->SetLocalPosition(path[i]);
        tower->NodeList.push_back(n->transform());
    }
    GameObject* fx = GameObject::Create("Sparks", tt);
    fx->transform()->SetLocalPosition({0, h, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = true;
    ps->rateOverTime = 60.f;
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 2.5f;
    ps->startSpeed = RandomRange(1.f, 4.f);
    ps->startSize = RandomRange(0.2f, 0.4f);
    ps->startLifetime = RandomRange(0.5f, 0.9f);
    ps->startColor = Palette::kConfetti;
    ps->startColor2 = Color::Hex(0xFF5FA2);
    ps->additive = true;
    tower->ParticleSystem = ps;

    fa->DownGO = down;
    fa->Down_EndPoint = endPoint->transform();
    fa->Down_ShowStartPoint = showStart->transform();
    fa->TowerGO = towerForm;
    fa->TowerItem = tower;
}

}  // namespace

void WallLook::LateUpdate() {
    auto* wall = GetComponent<NumWallItem>();
    if (!wall || !pane) return;
    // Nearly opaque: a thin tint over the light track washes out to pastel.
    Color c = Color::Hex(0x16D160), frameColor = Color::Hex(0x0E9E47);
    switch (wall->DoorNumType) {
        case EnumDoorNumType::Add:
            c = Color::Hex(0x16D160);
            frameColor = Color::Hex(0x0E9E47);
            break;
        case EnumDoorNumType::Mult:
            c = Color::Hex(0x1E8CFF);
            frameColor = Color::Hex(0x1560C8);
            break;
        case EnumDoorNumType::Sub:
            c = Color::Hex(0xFF4A00);
            frameColor = Color::Hex(0xC83200);
            break;
        case EnumDoorNumType::Div:
            c = Color::Hex(0xF01E2C);
            frameColor = Color::Hex(0xB0101C);
            break;
    }
    const float dt = runtime().time().deltaTime;
    if (wall->_isTrigger && !acted_) {
        acted_ = true;
        actedAge_ = 0.f;
        PlayActed();
    } else if (actedAge_ >= 0.f) {
        actedAge_ += dt;
    }
    c.a = 0.88f;
    Color glow(c.r * 0.25f, c.g * 0.25f, c.b * 0.25f, 0.f);
    if (actedAge_ >= 0.f) {
        // A white-hot flash, then the pane bursts open from the middle.
        const float f = std::max(0.f, 1.f - actedAge_ / kFlash);
        glow = Color(glow.r + f, glow.g + f, glow.b + f, 0.f);
        if (Transform* pane = transform()->Find("Pane")) {
            if (paneScale_.x <= 0.f) paneScale_ = pane->localScale();
            const float k = std::clamp((actedAge_ - 0.05f) / kBurst, 0.f, 1.f);
            const float open = 1.f - (1.f - k) * (1.f - k);
            pane->SetLocalScale({paneScale_.x * (1.f - open), paneScale_.y * (1.f + 0.15f * open), paneScale_.z});
            pane->gameObject()->SetActive(k < 1.f);
        }
    }
    pane->color = c;
    pane->emission = glow;
    if (frame) frame->color = frameColor;

    // Sinking once the head has gone by.
    LevelManager* lm = LevelManager::Instance();
    if (sinkAge_ < 0.f && lm && lm->PlayerController &&
        lm->PlayerController->transform()->position().z > transform()->position().z + 0.6f) {
        sinkAge_ = 0.f;
        for (int i = 0; i < transform()->childCount(); ++i) {
            Transform* part = transform()->GetChild(i);
            parts_.push_back({Ref<Transform>(part), part->localPosition()});
        }
    } else if (sinkAge_ >= 0.f && sinkAge_ < kSink + 0.1f) {
        sinkAge_ += dt;
    }
    if (sinkAge_ >= 0.f) {
        const float k = std::clamp(sinkAge_ / kSink, 0.f, 1.f);
        const float down = k * k * 3.6f;  // eases in, to below the deck
        for (auto& [part, at] : parts_)
            if (Transform* t = part.get()) t->SetLocalPosition(at - Vector3(0.f, down, 0.f));
    }
}

void WallLook::PlayActed() {
    auto pulse = [](Transform* t, float strength) {
        if (!t) return;
        auto* p = t->gameObject()->GetComponent<SquashPulse>();
        if (!p) p = t->gameObject()->AddComponent<SquashPulse>();
        p->Play(strength);
    };
    pulse(transform(), 0.22f);
    if (LevelManager* lm = LevelManager::Instance(); lm && lm->PlayerController)
        if (auto* skin = lm->PlayerController->GetComponent<SkinController>()) pulse(skin->HeadModelTrans.get(), 0.3f);
    auto* wall = GetComponent<NumWallItem>();
    const Vector3 centre = transform()->position() + Vector3(0.f, 1.5f, 0.f);
    PlayFlash(centre, 1.1f);
    if (!wall || !wall->NumTextPro || wall->NumTextPro->text.empty()) return;
    // The number leaves the wall for the length read-out, which answers when it lands.
    const bool gain = DoorNumRaises(wall->DoorNumType);
    FlyToLength(wall->NumTextPro->text, wall->NumTextPro->transform()->position(),
                gain ? Color::Hex(0x18B85A) : Color::Hex(0xE8412A));
    wall->NumTextPro->gameObject()->SetActive(false);
}

void RegisterItemContent(Runtime& rt) {
    auto l = std::make_shared<ItemLooks>();
    auto& res = rt.resources();
    const std::string base = LevelManager::kItemPath;
    auto reg = [&](const std::string& name, std::function<void(GameObject&)> build) {
        res.RegisterTemplate(base + name, [build = std::move(build)](GameObject& root) { build(root); });
    };
    const float track = kTrackHalfWidth * 2.f;
    reg("Wall_Single", [l](GameObject& r) { BuildWalls(r, *l, "Wall_Single", 3.4f); });
    reg("Wall_Two", [l, track](GameObject& r) { BuildWalls(r, *l, "Wall_Two", track); });
    reg("Wall_Three", [l, track](GameObject& r) { BuildWalls(r, *l, "Wall_Three", track); });
    reg("Wall_Slider", [l](GameObject& r) { BuildWallSlider(r, *l, "Wall_Slider"); });
    reg("Blade", [l](GameObject& r) { BuildBlade(r, *l, "Blade", 1.1f); });
    reg("Blade_Big", [l](GameObject& r) { BuildBlade(r, *l, "Blade_Big", 1.6f); });
    reg("Blade_Slider", [l](GameObject& r) { BuildBladeSlider(r, *l, "Blade_Slider", -1.2f, 1.2f); });
    reg("Hammer", [l](GameObject& r) { BuildHammer(r, *l, "Hammer", 0.f); });
    reg("Spikes", [l](GameObject& r) { BuildSpikes(r, *l, "Spikes", 2.4f); });
    reg("Spikes_Wide", [l](GameObject& r) { BuildSpikes(r, *l, "Spikes_Wide", 4.4f); });
    reg("ClampGate", [l](GameObject& r) { BuildClampGate(r, *l, "ClampGate"); });
    reg("Tower", [l](GameObject& r) { BuildTower(r, *l, "Tower", 3.6f); });
    reg("Tower_Tall", [l](GameObject& r) { BuildTower(r, *l, "Tower_Tall", 5.5f); });
    Prefab pad = res.RegisterTemplate(kFinishPadPath, [l](GameObject& root) { BuildPad(root, *l, 5); });
    res.RegisterTemplate(kFinishAreaPath, [l, pad](GameObject& root) { BuildFinishArea(root, *l, pad); });
}

}  // namespace Wyrmpath::Content
