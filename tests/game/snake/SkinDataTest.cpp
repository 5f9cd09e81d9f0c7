// A skin is added by data alone: its record in config/skins.json with a "Look", and a picture
// in the assets folder if it wants one.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "content/SkinContent.hpp"
#include "content/SnakeBodyContent.hpp"
#include "engine/io/JsonFile.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Texture.hpp"
#include "game/snake/SkinController.hpp"
#include "support/GameFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;
namespace fs = std::filesystem;

namespace {
class SkinDataTest : public WyrmTest::GameFixture {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-skins-" + std::to_string(::getpid()));
    SkinDataTest() {
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        fs::create_directories(dir / "skins");
        Texture picture(8, 8, TextureFormat::RGBA8, "zebra");
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, x < 4 ? Color::White() : Color::Hex(0x111111));
        picture.SavePng((dir / "skins" / "zebra.png").string());
    }
    ~SkinDataTest() override { fs::remove_all(dir); }

    // A skins file with one skin, ID 77, whose look is `look`.
    void WriteSkin(const std::string& look, const std::string& paths = "") {
        std::ofstream(dir / "config" / "skins.json") << R"({"DefaultSkinId": 77, "SkinCfgs": [{"ID": 77, "Quality": 1,)" +
                                                            (paths.empty() ? std::string(R"(
            "HeadPfb": "Wyrmpath/Prefab/Skin/Head_77", "TrailPfb": "Wyrmpath/Prefab/Skin/Tail_77",
            "BodyMesh": "Wyrmpath/Mesh/Skin/Body_77", "BodyMat": "Wyrmpath/Material/Skin/Body_77",
            "SpriteItem": "Wyrmpath/Sprite/Skin/Icon_77",)")
                                                                           : paths) +
                                                            R"( "Look": )" + look + "}]}";
    }
};
}  // namespace

TEST_F(SkinDataTest, ASkinDefinedOnlyByDataIsWornWithItsPicture) {
    WriteSkin(R"({"Main": "#FF8800", "Second": "#FFFFFF", "Tail": "#884400", "Picture": "skins/zebra.png",
                  "Crest": "Horns", "Body": "Cube", "Glow": "#201000"})");
    Content::RegisterSkinContent(rt(), dir.string());
    Content::RegisterSnakeBodyContent(rt());
    auto configs = std::make_shared<SkinCfgData>();
    SkinCfg cfg;
    cfg.ID = 77;
    cfg.HeadPfb = Content::SkinHeadPath(77);
    cfg.TrailPfb = Content::SkinTailPath(77);
    cfg.BodyMesh = Content::SkinBodyMeshPath(77);
    cfg.BodyMat = Content::SkinBodyMatPath(77);
    cfg.SpriteItem = Content::SkinIconPath(77);
    configs->SkinCfgs = {cfg};
    MakeDataManager(configs);
    DataManager::PlayerData->SkinId = 77;

    auto mat = Resources::Load<Material>(Content::SkinBodyMatPath(77));
    ASSERT_TRUE(mat && mat->mainTexture);
    EXPECT_EQ(mat->mainTexture->width(), 8);  // the picture, not a drawn pattern
    EXPECT_TRUE(Resources::Load<Mesh>(Content::SkinBodyMeshPath(77)));
    EXPECT_TRUE(Resources::Load<Sprite>(Content::SkinIconPath(77)));

    SkinController* skin = Instantiate(Resources::LoadTemplate(Content::kShowSnakePath))->GetComponent<SkinController>();
    Frames(1);
    EXPECT_EQ(skin->skinId(), 77);
    ASSERT_EQ(skin->HeadModelTrans->childCount(), 1);
    EXPECT_TRUE(skin->HeadModelTrans->GetChild(0)->Find("Horn"));
    EXPECT_EQ(skin->TarilModelTrans->childCount(), 1);
    EXPECT_EQ(skin->BodyMeshTiling->Mesh, Resources::Load<Mesh>(Content::SkinBodyMeshPath(77)));
}

TEST_F(SkinDataTest, ALookTheGameCannotReadIsNamed) {
    struct Case {
        std::string look, paths, error;
    } cases[] = {
        {R"({"Crest": "Wings"})", "",
         "config/skins.json: field 'SkinCfgs[0].Look.Crest': unknown value 'Wings' (None, Horns, Fin, Crown, Spikes)"},
        {R"({"Main": "orange"})", "",
         "config/skins.json: field 'SkinCfgs[0].Look.Main': expected a colour such as \"#3E9BFF\", got 'orange'"},
        {R"({"Picture": "skins/none.png"})", "",
         "config/skins.json: field 'SkinCfgs[0].Look.Picture': 'skins/none.png' is not a PNG the game can read"},
        {R"({"Picture": "../secret.png"})", "",
         "config/skins.json: field 'SkinCfgs[0].Look.Picture': '../secret.png' must be the path of a PNG inside the assets folder"},
        {"{}", R"("HeadPfb": "Wyrmpath/Prefab/Skin/Head_77",)",
         "config/skins.json: field 'SkinCfgs[0].TrailPfb': a skin with a look names the resource path of its TrailPfb"},
    };
    for (const Case& c : cases) {
        WriteSkin(c.look, c.paths);
        try {
            Content::RegisterSkinContent(rt(), dir.string());
            ADD_FAILURE() << "accepted: " << c.look;
        } catch (const ConfigError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}
