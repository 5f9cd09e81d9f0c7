// Every text the game can show, in both languages, has its glyphs in the fonts shipped in
// assets/fonts/: the main scene with its panels and popups, every object template (level pieces
// with their labels, effects, popups made on demand), and the characters that numbers and
// formats are made of.
#include <set>
#include <string>
#include "content/MainScene.hpp"
#include "content/RewardContent.hpp"
#include "engine/core/AssetFiles.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/ui/LangText.hpp"
#include "game/ui/LanguageText.hpp"
#include "support/GameFixture.hpp"
#include "toolkit/ui/LanguageText.hpp"

using namespace Engine;

namespace {

class ShippedFontCoverageTest : public WyrmTest::GameFixture {
protected:
    std::map<char32_t, std::string> seen;  // each character and one text that has it

    void Add(const std::string& utf8, const std::string& where) {
        for (char32_t c : Font::DecodeUtf8(utf8))
            if (c > 0x20 && !seen.count(c)) seen[c] = where + ": \"" + utf8 + "\"";
    }
    void Collect(GameObject& root) {
        const std::string at = root.name();
        for (auto* t : root.GetComponentsInChildren<Text>(true)) Add(t->text, at + "/" + t->gameObject()->name());
        for (auto* t : root.GetComponentsInChildren<TextMesh3D>(true)) Add(t->text, at + "/" + t->gameObject()->name());
        auto both = [&](const auto& list) {
            for (auto* l : list) {
                Add(l->ChineseStr, at + "/" + l->gameObject()->name());
                Add(l->EnglishStr, at + "/" + l->gameObject()->name());
            }
        };
        both(root.GetComponentsInChildren<::LanguageText>(true));
        both(root.GetComponentsInChildren<::LangText>(true));
        both(root.GetComponentsInChildren<TarnTools::LanguageText>(true));
    }
};

}  // namespace

TEST_F(ShippedFontCoverageTest, EveryTextOfEveryScreenHasItsGlyphs) {
    const std::string assets = WYRM_DEFAULT_ASSETS_DIR;
    const auto files = Font::FontFilesIn(assets + "/fonts");
    ASSERT_FALSE(files.empty()) << "no font in assets/fonts";
    EXPECT_TRUE(AssetFiles::IsFile(assets + "/fonts/LICENSE.txt")) << "the fonts ship with their licence";
    auto shipped = Font::Load(files.front(), std::vector<std::string>(files.begin() + 1, files.end()));
    ASSERT_EQ(shipped->faceCount(), int(files.size()));

    Wyrmpath::Content::RegisterContent(rt(), assets);
    Wyrmpath::Content::RegisterRewardContent(rt());
    const Wyrmpath::GameConfigs configs = Wyrmpath::LoadGameConfigs(assets);
    Wyrmpath::Content::BuildMainScene(configs);
    if (PlanManager* pm = PlanManager::Instance())
        Wyrmpath::Content::PlaceRewardPopups(*pm, configs.popups ? *configs.popups : PopupTables{});
    Frames(3);
    for (const std::string& path : rt().resources().Paths())
        if (auto t = rt().resources().LoadTemplate(path)) Instantiate(t);
    Frames(1);
    for (auto& root : rt().scene().roots()) Collect(*root);
    // Numbers, signs and the formats built from them at run time.
    Add("0123456789 +-×÷x/:%.,!? m", "numbers and formats");
    ASSERT_GT(seen.size(), 100u) << "the scene's texts were not found";

    std::string missing;
    for (auto& [c, where] : seen)
        if (!shipped->HasGlyph(c)) missing += "\n  U+" + std::to_string(unsigned(c)) + " in " + where;
    EXPECT_TRUE(missing.empty()) << "the shipped fonts lack (run tools/fonts/subset_fonts.py):" << missing;
}
