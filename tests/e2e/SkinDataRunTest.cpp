// A skin added by data alone (its record and look in config/skins.json, a picture beside it)
// is sold in the shop, bought and worn like the others.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include "engine/render/Texture.hpp"

namespace fs = std::filesystem;
using Json = nlohmann::json;

TEST(SkinDataRunTest, ASkinDefinedOnlyByDataShowsInTheShopAndIsWorn) {
    const fs::path dir = fs::temp_directory_path() / ("wyrm-skinrun-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path assets = dir / "assets", real = WYRM_DEFAULT_ASSETS_DIR;
    fs::create_directories(assets / "config");
    fs::create_directories(assets / "skins");
    for (const auto& e : fs::directory_iterator(real))
        if (e.path().filename() != "config")
            fs::create_directory_symlink(fs::absolute(e.path()), assets / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "config"))
        if (e.path().filename() != "skins.json")
            fs::create_symlink(fs::absolute(e.path()), assets / "config" / e.path().filename());
    Engine::Texture picture(16, 16, Engine::TextureFormat::RGBA8, "tiger");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.SetPixel(x, y, (x / 4) % 2 ? Engine::Color::Hex(0xFF9900) : Engine::Color::Hex(0x222222));
    ASSERT_TRUE(picture.SavePng((assets / "skins" / "tiger.png").string()));

    // The shipped skins, the legendary ones made rare, and the only legendary skin is new and of data alone.
    std::ifstream in(real / "config" / "skins.json");
    Json skins = Json::parse(in);
    Json kept = skins["SkinCfgs"];
    for (Json& s : kept)
        if (s["Quality"] == 2) s["Quality"] = 1;
    kept.push_back(Json::parse(R"({"ID": 40, "Quality": 2,
        "HeadPfb": "Wyrmpath/Prefab/Skin/Head_40", "TrailPfb": "Wyrmpath/Prefab/Skin/Tail_40",
        "BodyMesh": "Wyrmpath/Mesh/Skin/Body_40", "BodyMat": "Wyrmpath/Material/Skin/Body_40",
        "SpriteItem": "Wyrmpath/Sprite/Skin/Icon_40",
        "Look": {"Main": "#FF9900", "Tail": "#222222", "Picture": "skins/tiger.png", "Crest": "Fin", "Body": "Capsule"}})"));
    skins["SkinCfgs"] = kept;
    std::ofstream(assets / "config" / "skins.json") << skins.dump(2);

    const std::string shop = (dir / "shop.json").string(), bought = (dir / "bought.json").string();
    std::ofstream(dir / "script.json") << R"([
        {"at": 2.0, "click": "Canvas/MainPanel/BtnEvent_OpenShopPanel"},
        {"at": 2.5, "click": "Canvas/ShopPanel/TabBar/Tab2/BtnEvent_ShowPanel"},
        {"at": 2.7, "dump": ")" + shop + R"("},
        {"at": 2.8, "click": "BtnEvent_BuySkinByAds"},
        {"at": 5.0, "dump": ")" + bought + R"("}])";
    const std::string cmd = std::string(WYRM_APP_PATH) + " --headless --host reward --seconds 5.2 --assets " +
                            assets.string() + " --data-dir " + (dir / "data").string() + " --script " +
                            (dir / "script.json").string() + " 2>" + (dir / "err.txt").string() + " >/dev/null";
    const int status = std::system(cmd.c_str());
    std::ifstream errIn(dir / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errIn)), {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    auto load = [](const std::string& path) {
        std::ifstream f(path);
        return Json::parse(f);
    };
    const Json before = load(shop), after = load(bought);
    fs::remove_all(dir);

    const std::string tile = "Canvas/ShopPanel/Pages/SkinPanel2/ListPanel/Skin_40";
    ASSERT_TRUE(before["ui"].contains(tile + "/CurBtn")) << "the new skin has no tile on the legendary tab";
    EXPECT_TRUE(before["ui"].contains(tile + "/CurBtn/LockBadge"));
    EXPECT_EQ(after["player"]["SkinId"], 40);
    EXPECT_EQ(after["snake"]["skin"], 40);
    EXPECT_EQ(after["showcases"]["shop"], 40);
    EXPECT_TRUE(after["ui"].contains(tile + "/SelectedBg"));
    EXPECT_EQ(after["ui"][tile + "/CurBtn/Icon"]["sprite"], "SkinIcon40");
}
