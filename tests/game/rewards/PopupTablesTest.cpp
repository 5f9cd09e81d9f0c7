// The popups' coin tables: the shipped file loads; bad files name the file and the field.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include "engine/io/JsonFile.hpp"
#include "game/rewards/PopupTables.hpp"

namespace {

TEST(PopupTablesTest, ShippedTablesLoad) {
    PopupTables t = LoadPopupTables(std::string(WYRM_DEFAULT_ASSETS_DIR "/config/popups.json"));
    EXPECT_GE(t.GoldArr.size(), 9u);
    EXPECT_GE(t._FlopGoldArr.size(), 3u);
    EXPECT_GT(t._AddReward, 0);
    EXPECT_GT(t._AddTime, 0.f);
}

TEST(PopupTablesTest, BadTablesNameTheFileAndTheField) {
    const std::string good = R"("GoldArr": [1,2,3,4,5,6,7,8,9], "_FlopGoldArr": [1,2,3])";
    struct Case {
        std::string body;
        std::string field;
    };
    const Case cases[] = {
        {R"({"_FlopGoldArr": [1,2,3]})", "GoldArr"},
        {R"({"GoldArr": [1,2,3], "_FlopGoldArr": [1,2,3]})", "GoldArr"},
        {R"({"GoldArr": [1,2,3,4,5,6,7,8,9], "_FlopGoldArr": [1,2]})", "_FlopGoldArr"},
        {R"({"GoldArr": [1,2,3,4,5,6,7,8,-9], "_FlopGoldArr": [1,2,3]})", "GoldArr"},
        {"{" + good + R"(, "_AddReward": 0})", "_AddReward"},
        {"{" + good + R"(, "_AddTime": -1})", "_AddTime"},
        {"{" + good + R"(, "_QClickReward": "lots"})", "_QClickReward"},
    };
    const std::string file = (std::filesystem::temp_directory_path() / "wyrm-popups-test.json").string();
    for (const Case& c : cases) {
        std::ofstream(file) << c.body;
        try {
            LoadPopupTables(file);
            ADD_FAILURE() << c.body << " loaded";
        } catch (const Engine::ConfigError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file), std::string::npos) << what;
            EXPECT_NE(what.find("'" + c.field + "'"), std::string::npos) << what;
        }
    }
    std::filesystem::remove(file);
}

}  // namespace
