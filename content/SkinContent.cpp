#include "content/SkinContent.hpp"
#include "content/SnakeBodyContent.hpp"
#include <charconv>
#include <cmath>
#include <filesystem>
#include "engine/core/AssetFiles.hpp"
#include "engine/io/JsonFile.hpp"
#include "content/Shapes.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/spline/Spline.hpp"
#include "engine/spline/SplineSmoother.hpp"
#include "game/snake/SkinController.hpp"
#include "game/snake/SnakeBodyTiling.hpp"
#include "game/ui/UIShowController.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

std::string SkinHeadPath(int32_t id) { return "Wyrmpath/Prefab/Skin/Head_" + std::to_string(id); }
std::string SkinTailPath(int32_t id) { return "Wyrmpath/Prefab/Skin/Tail_" + std::to_string(id); }
std::string SkinBodyMeshPath(int32_t id) { return "Wyrmpath/Mesh/Skin/Body_" + std::to_string(id); }
std::string SkinBodyMatPath(int32_t id) { return "Wyrmpath/Material/Skin/Body_" + std::to_string(id); }
std::string SkinIconPath(int32_t id) { return "Wyrmpath/Sprite/Skin/Icon_" + std::to_string(id); }

namespace {

enum class Pattern { Plain, Stripes, Spots, Checks, Scales };
enum class Crest { None, Horns, Fin, Crown, Spikes };
enum class BodyShape { Bead, Capsule, Cube, Ring };

// One skin's look, from the "Look" of its record in config/skins.json, and where it goes.
struct SkinLook {
    int32_t id;
    std::string headPath, tailPath, bodyMeshPath, bodyMatPath, iconPath;  // the record's
    Color main, second, tailColour;
    Pattern pattern = Pattern::Plain;
    std::shared_ptr<Texture> picture;  // a PNG of the assets instead of a pattern
    Crest crest = Crest::None;
    BodyShape body = BodyShape::Bead;
    Color glow = Color(0, 0, 0, 0);
};

inline constexpr const char* kSkinLooksPath = "Wyrmpath/Config/SkinLooks";

// The skins registered, in the order of config/skins.json, for the stage that draws their pictures.
struct SkinLooks {
    std::vector<SkinLook> looks;
};

template <class E>
E Named(const JsonReader& r, const std::string& key, std::initializer_list<std::pair<const char*, E>> names, E def) {
    if (!r.Has(key)) return def;
    const std::string v = r.String(key, "");
    std::string all;
    for (const auto& [name, value] : names) {
        if (v == name) return value;
        all += std::string(all.empty() ? "" : ", ") + name;
    }
    r.Fail(key, "unknown value '" + v + "' (" + all + ")");
}

Color HexColour(const JsonReader& r, const std::string& key, Color def) {
    if (!r.Has(key)) return def;
    const std::string v = r.String(key, "");
    unsigned rgb = 0;
    auto [end, ec] = std::from_chars(v.data() + std::min<size_t>(1, v.size()), v.data() + v.size(), rgb, 16);
    if (v.size() != 7 || v[0] != '#' || ec != std::errc() || end != v.data() + v.size())
        r.Fail(key, "expected a colour such as \"#3E9BFF\", got '" + v + "'");
    return Color::Hex(rgb);
}

// The looks of the skin records in config/skins.json: a record without a "Look" gets no
// templates here (something else must register its paths).
std::vector<SkinLook> ReadSkinLooks(const std::string& assetsDir) {
    std::vector<SkinLook> out;
    const std::string file = assetsDir + "/config/skins.json";
    if (assetsDir.empty() || !AssetFiles::IsFile(file)) return out;
    const Json json = LoadJsonFile(file);
    const JsonReader root(json, "config/skins.json");
    for (const JsonReader& e : root.Items("SkinCfgs")) {
        if (!e.Has("Look")) continue;
        const JsonReader look = e.Child("Look");
        SkinLook l;
        l.id = e.RequireInt("ID");
        auto path = [&](const char* key) {
            std::string p = e.String(key, "");
            if (p.empty()) e.Fail(key, "a skin with a look names the resource path of its " + std::string(key));
            return p;
        };
        l.headPath = path("HeadPfb");
        l.tailPath = path("TrailPfb");
        l.bodyMeshPath = path("BodyMesh");
        l.bodyMatPath = path("BodyMat");
        l.iconPath = path("SpriteItem");
        l.main = HexColour(look, "Main", Color::Hex(0x2BD96B));
        l.second = HexColour(look, "Second", l.main);
        l.tailColour = HexColour(look, "Tail", l.main);
        l.glow = HexColour(look, "Glow", Color(0, 0, 0, 0));
        l.pattern = Named(look, "Pattern",
                          {{"Plain", Pattern::Plain},
                           {"Stripes", Pattern::Stripes},
                           {"Spots", Pattern::Spots},
                           {"Checks", Pattern::Checks},
                           {"Scales", Pattern::Scales}},
                          Pattern::Plain);
        if (look.Has("Picture")) {
            const std::string rel = look.String("Picture", "");
            if (rel.empty() || std::filesystem::path(rel).is_absolute() || rel.find("..") != std::string::npos)
                look.Fail("Picture", "'" + rel + "' must be the path of a PNG inside the assets folder");
            l.picture = Texture::LoadPng(assetsDir + "/" + rel);
            if (!l.picture) look.Fail("Picture", "'" + rel + "' is not a PNG the game can read");
        }
        l.crest = Named(look, "Crest",
                        {{"None", Crest::None},
                         {"Horns", Crest::Horns},
                         {"Fin", Crest::Fin},
                         {"Crown", Crest::Crown},
                         {"Spikes", Crest::Spikes}},
                        Crest::None);
        l.body = Named(look, "Body",
                       {{"Bead", BodyShape::Bead},
                        {"Capsule", BodyShape::Capsule},
                        {"Cube", BodyShape::Cube},
                        {"Ring", BodyShape::Ring}},
                       BodyShape::Bead);
        out.push_back(std::move(l));
    }
    return out;
}

std::shared_ptr<Texture> PatternTexture(const SkinLook& l) {
    if (l.picture) return l.picture;
    constexpr int n = 64;
    auto tex = std::make_shared<Texture>(n, n, TextureFormat::RGBA8, "Skin" + std::to_string(l.id));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            bool second = false;
            switch (l.pattern) {
                case Pattern::Plain: break;
                case Pattern::Stripes: second = (y / 8) % 2 == 0; break;
                case Pattern::Checks: second = ((x / 16) + (y / 16)) % 2 == 0; break;
                case Pattern::Spots: {
                    const float dx = float(x % 32) - 16.f, dy = float(y % 32) - 16.f;
                    second = dx * dx + dy * dy < 64.f;
                    break;
                }
                case Pattern::Scales: {
                    const float dx = float(x % 16) - 8.f, dy = float(y % 16);
                    second = dx * dx + dy * dy < 70.f && dx * dx + dy * dy > 30.f;
                    break;
                }
            }
            tex->SetPixel(x, y, second ? l.second : l.main);
        }
    }
    tex->MarkChanged();
    return tex;
}

std::shared_ptr<Material> Mat(const std::string& name, Color c, Color glow = Color(0, 0, 0, 0)) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = c;
    m->emission = glow;
    m->smoothness = 0.45f;
    return m;
}

struct SharedMeshes {
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 20, 14);
    // Rings of one tube, not balls: squeezed to the segment spacing, balls read as a stack of
    // discs wherever the body climbs or dives past the camera.
    std::shared_ptr<Mesh> bead = MakeBodySegmentMesh(6, 14);
    std::shared_ptr<Mesh> capsule = Mesh::Sphere(0.5f, 16, 10);
    std::shared_ptr<Mesh> cube = Mesh::RoundedBox(Vector3(0.62f), 0.16f, 3);
    std::shared_ptr<Mesh> ring = Mesh::Cylinder(0.4f, 0.22f, 20);
    std::shared_ptr<Mesh> cone = Mesh::Cylinder(0.5f, 1.f, 10);
    std::shared_ptr<Mesh> box = Mesh::Box();
    std::shared_ptr<Material> eye = Mat("Eye", Color::Hex(0x1B1B3A));
    std::shared_ptr<Material> eyeWhite = Mat("EyeWhite", Color::Hex(0xFFFFFF));
};

std::shared_ptr<Mesh> BodyMesh(const SkinLook& l, const SharedMeshes& m) {
    switch (l.body) {
        case BodyShape::Bead: return m.bead;
        case BodyShape::Capsule: return m.capsule;
        case BodyShape::Cube: return m.cube;
        case BodyShape::Ring: return m.ring;
    }
    return m.bead;
}

void BuildHead(GameObject& root, const SkinLook& l, const SharedMeshes& m, std::shared_ptr<Material> skin,
               std::shared_ptr<Material> accent) {
    Transform* t = root.transform();
    AddShape(t, "HeadModel", m.sphere, skin, {0, 0.45f, 0}, {0.95f, 0.8f, 1.15f});
    for (float side : {-1.f, 1.f}) {
        // High on the head and looking up a little, so the chase camera behind and above sees
        // the face rather than the back of a ball.
        AddShape(t, "EyeWhite", m.sphere, m.eyeWhite, {side * 0.27f, 0.8f, 0.2f}, Vector3(0.32f));
        AddShape(t, "Eye", m.sphere, m.eye, {side * 0.29f, 0.9f, 0.26f}, Vector3(0.16f));
    }
    switch (l.crest) {
        case Crest::None: break;
        case Crest::Horns:
            for (float side : {-1.f, 1.f}) {
                GameObject* h = AddShape(t, "Horn", m.cone, accent, {side * 0.3f, 0.95f, -0.1f}, {0.12f, 0.4f, 0.12f});
                h->transform()->SetLocalEulerAngles({-25.f, 0.f, side * -20.f});
            }
            break;
        case Crest::Fin: AddShape(t, "Fin", m.box, accent, {0, 0.95f, -0.1f}, {0.08f, 0.35f, 0.7f}); break;
        case Crest::Crown:
            AddShape(t, "CrownBand", m.ring, accent, {0, 0.9f, -0.05f}, {0.9f, 0.6f, 0.9f});
            for (int i = 0; i < 5; ++i) {
                const float a = float(i) * 72.f * Mathf::Deg2Rad;
                AddShape(t, "CrownTip", m.cone, accent, {std::sin(a) * 0.3f, 1.08f, std::cos(a) * 0.3f - 0.05f},
                         {0.1f, 0.25f, 0.1f});
            }
            break;
        case Crest::Spikes:
            for (int i = 0; i < 4; ++i)
                AddShape(t, "Spike", m.cone, accent, {0, 0.92f - i * 0.05f, 0.25f - i * 0.22f}, {0.1f, 0.35f, 0.1f});
            break;
    }
}

void BuildTail(GameObject& root, const SkinLook& l, const SharedMeshes& m, std::shared_ptr<Material> tail) {
    Transform* t = root.transform();
    AddShape(t, "TailModel", m.sphere, tail, {0, 0.3f, -0.2f}, {0.45f, 0.4f, 0.7f});
    AddShape(t, "TailTip", m.sphere, tail, {0, 0.3f, -0.6f}, {0.25f, 0.22f, 0.45f});
}

// A display snake: head at the front, a body laid along the points under "BodyNodes", the tail
// at the last point.
void BuildShowSnake(GameObject& root) {
    Transform* t = root.transform();
    GameObject* body = GameObject::Create("SnakeBody", t);
    auto* spline = body->AddComponent<Spline>();
    body->AddComponent<SplineSmoother>();
    auto* tiling = body->AddComponent<SnakeBodyTiling>();
    tiling->spline = spline;
    tiling->GenerateCollider = false;  // a picture, not a body to touch
    tiling->UpdateInPlayMode = true;
    tiling->CurveSpace = true;
    GameObject* nodes = GameObject::Create("BodyNodes", body->transform());
    constexpr int kPoints = 8;
    Vector3 last{0.f};
    for (int i = 0; i < kPoints; ++i) {
        GameObject* p = GameObject::Create("Node" + std::to_string(i), nodes->transform());
        last = {std::sin(float(i) * 0.9f) * 0.6f, 0.4f, -0.2f - float(i) * 0.45f};
        p->transform()->SetLocalPosition(last);
    }
    GameObject* head = GameObject::Create("HeadModelTrans", t);
    head->transform()->SetLocalPosition({0, 0.f, 0.15f});
    GameObject* tail = GameObject::Create("TarilModelTrans", t);
    tail->transform()->SetLocalPosition({last.x, 0.1f, last.z});
    auto* sc = root.AddComponent<SkinController>();
    sc->IsShowSkin = true;
    sc->Spline = spline;
    sc->BodyMeshTiling = tiling;
    sc->HeadModelTrans = head->transform();
    sc->TarilModelTrans = tail->transform();
}

// Dresses its display snake in one skin, lets the camera draw it for a couple of frames, then
// switches the camera off: the texture keeps the picture.
class SkinIconShot : public Component {
public:
    int32_t skinId = 0;
    Ref<SkinController> showcase;
    Ref<Camera> cam;
    void LateUpdate() override {
        if (frames_ == 0 && showcase) showcase->UpdateSkin(skinId);
        if (++frames_ > 3) {
            if (cam) cam->SetEnabled(false);
            gameObject()->SetActive(false);
        }
    }

private:
    int frames_ = 0;
};

GameObject* ShowcaseWithCamera(Transform* parent, const std::string& name, const Vector3& at,
                               std::shared_ptr<Texture> target, Color background, bool followSelection) {
    GameObject* snake = Instantiate(Resources::LoadTemplate(kShowSnakePath), parent, false);
    snake->SetName(name);
    snake->transform()->SetLocalPosition(at);
    snake->GetComponent<SkinController>()->IsTriggerEvent = followSelection;
    GameObject* camGo = GameObject::Create(name + "Camera", snake->transform());
    const Vector3 eye{3.8f, 3.4f, 2.0f}, look{0.f, 0.35f, -1.3f};
    camGo->transform()->SetLocalPosition(eye);
    camGo->transform()->SetLocalRotation(LookRotation(look - eye));
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 40.f;
    cam->targetTexture = std::move(target);
    cam->backgroundColor = background;
    return snake;
}

}  // namespace

void RegisterSkinContent(Runtime& rt, const std::string& assetsDir) {
    auto m = std::make_shared<SharedMeshes>();
    ResourceRegistry& res = rt.resources();
    auto table = std::make_shared<SkinLooks>();
    table->looks = ReadSkinLooks(assetsDir);
    for (const SkinLook& l : table->looks) {
        auto skin = Mat("Skin" + std::to_string(l.id), Color::White(), l.glow);
        skin->mainTexture = PatternTexture(l);
        auto accent = Mat("Accent" + std::to_string(l.id), l.second, l.glow);
        auto tail = Mat("Tail" + std::to_string(l.id), l.tailColour, l.glow);
        res.RegisterTemplate(l.headPath, [l, m, skin, accent](GameObject& root) { BuildHead(root, l, *m, skin, accent); });
        res.RegisterTemplate(l.tailPath, [l, m, tail](GameObject& root) { BuildTail(root, l, *m, tail); });
        res.Register<Mesh>(l.bodyMeshPath, BodyMesh(l, *m));
        res.Register<Material>(l.bodyMatPath, skin);
        auto icon = std::make_shared<Texture>(256, 256, TextureFormat::RGBA8, "SkinIcon" + std::to_string(l.id));
        res.Register<Texture>(l.iconPath, icon);
        res.Register<Sprite>(l.iconPath, Sprite::Whole(icon, "SkinIcon" + std::to_string(l.id)));
    }
    res.Register<SkinLooks>(kSkinLooksPath, table);
    res.Register<Texture>(kShopShowTexturePath, std::make_shared<Texture>(512, 512, TextureFormat::RGBA8, "ShopShow"));
    res.Register<Texture>(kAdsShowTexturePath, std::make_shared<Texture>(512, 512, TextureFormat::RGBA8, "AdsShow"));
    res.RegisterTemplate(kShowSnakePath, BuildShowSnake);
}

GameObject* BuildSkinStage() {
    GameObject* stage = GameObject::Create("UICameraShow");
    // Far above the track, beyond the main camera's far plane.
    stage->transform()->SetPosition({0.f, 3000.f, 0.f});
    Transform* t = stage->transform();
    // The icons keep a clear background: a shop tile lays the picture on its own card, and a
    // locked tile shows it as a silhouette.
    const auto table = Resources::Load<SkinLooks>(kSkinLooksPath);
    for (size_t i = 0; table && i < table->looks.size(); ++i) {
        const SkinLook& l = table->looks[i];
        GameObject* snake = ShowcaseWithCamera(t, "IconShot_" + std::to_string(l.id), {float(i) * 20.f, 0.f, 40.f},
                                               Resources::Load<Texture>(l.iconPath), Color::Hex(0xEFEAFF, 0.f), false);
        auto* shot = snake->AddComponent<SkinIconShot>();
        shot->skinId = l.id;
        shot->showcase = snake->GetComponent<SkinController>();
        shot->cam = snake->GetComponentInChildren<Camera>(true);
    }
    GameObject* shop = ShowcaseWithCamera(t, "SkinShopShow", {0.f, 0.f, 0.f},
                                          Resources::Load<Texture>(kShopShowTexturePath), Color::Hex(0xDDF3FF, 0.f), true);
    GameObject* ads = ShowcaseWithCamera(t, "AdsShow", {20.f, 0.f, 0.f}, Resources::Load<Texture>(kAdsShowTexturePath),
                                         Color::Hex(0xFFF1D6), false);
    // The shop's and the offer's pictures are drawn only while a panel shows them.
    for (GameObject* show : {shop, ads}) show->GetComponentInChildren<Camera>(true)->drawOnlyWhenShown = true;
    auto* show = stage->AddComponent<UIShowController>();
    show->SkinShopShow = shop->GetComponent<SkinController>();
    show->AdsShow = ads->GetComponent<SkinController>();
    show->AdsRawImg = Resources::Load<Texture>(kAdsShowTexturePath);
    return stage;
}

}  // namespace Wyrmpath::Content
