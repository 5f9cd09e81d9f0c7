// Text from outside (files, stored records, network answers) read without crashing and shown
// without breaking the log or the dump.
#include <filesystem>
#include <fstream>
#include "engine/core/Automation.hpp"
#include "engine/core/JsonParse.hpp"
#include "engine/core/Utf8.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
namespace fs = std::filesystem;

TEST(JsonParseTest, RefusesWhatTheLibraryCannotHoldAndSaysWhere) {
    std::string deepPath;
    for (int i = 0; i < 41; ++i) deepPath += "[0]";
    deepPath += "...";  // long paths are cut
    struct Case {
        std::string text;
        bool ok;
        std::string field, fault;  // fault: the start of the fault text
    } cases[] = {
        {R"({"a": [1, {"b": null}], "c": "x"})", true, "", ""},
        {std::string(64, '[') + std::string(64, ']'), true, "", ""},
        {std::string(65, '[') + std::string(65, ']'), false, deepPath, "nested deeper than 64 levels"},
        {std::string(200000, '['), false, deepPath, "nested deeper than 64 levels"},
        {"{\"a\":" + std::string(70, '['), false, "a" + deepPath.substr(3), "nested deeper than 64 levels"},
        {R"({"a": {"b": [0, 1e400]}})", false, "a.b[1]", "number overflow parsing '1e400' (line 1, column 17)"},
        {"{\"a\": 1,\n \"b\": tru}", false, "b", "parse error at line 2, column 10"},
        {R"({"a": 1} x)", false, "", "parse error"},
        {"{\"s\": \"\xff\"}", false, "s", "parse error"},
        {"", false, "", "parse error"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        JsonParseError e;
        auto j = ParseJson(c.text, &e);
        EXPECT_EQ(j.has_value(), c.ok) << e.Describe();
        if (c.ok) continue;
        EXPECT_EQ(e.field, c.field);
        EXPECT_EQ(e.fault.rfind(c.fault, 0), 0u) << e.fault;
    }
    // Comments only where asked for (configuration files).
    JsonParseOptions commented;
    commented.allowComments = true;
    EXPECT_TRUE(ParseJson("// tuning\n{\"a\": 1}", nullptr, commented));
    EXPECT_FALSE(ParseJson("// tuning\n{\"a\": 1}"));
    // Key order is kept.
    EXPECT_EQ(ParseJson(R"({"z":1,"a":2})")->dump(), R"({"z":1,"a":2})");
}

TEST(Utf8Test, InvalidBytesAreEscapedAndValidTextIsKept) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87"},  // two CJK characters
        {"1-\xff-3", "1-\\xff-3"},
        {"\xe4\xb8", "\\xe4\\xb8"},                    // cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {"\x80x", "\\x80x"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(EscapeInvalidUtf8(c.in), c.out) << c.in;
        EXPECT_TRUE(IsValidUtf8(EscapeInvalidUtf8(c.in)));
    }
}

namespace {
class AutomationBoundsTest : public WyrmTest::EngineFixture {
protected:
    Automation* au = nullptr;
    fs::path dir;
    AutomationBoundsTest() {
        au = rt().AddSystem(std::make_unique<Automation>());
        au->RegisterAction("mark", [](const Json&) {});
        au->RegisterAction("fail", [](const Json&) { throw ScriptError("no such button"); });
        dir = fs::temp_directory_path() / ("wyrm-script-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~AutomationBoundsTest() override { fs::remove_all(dir); }
    std::string Error(const std::string& text) {
        std::ofstream(dir / "s.json") << text;
        try {
            au->LoadScriptFile((dir / "s.json").string());
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "no error";
    }
};
}  // namespace

TEST_F(AutomationBoundsTest, OversizedOrTooDeepScriptsAreRefusedWithTheirFile) {
    std::string many = "[";
    for (size_t i = 0; i <= Automation::kMaxScriptSteps; ++i) many += std::string(i ? "," : "") + "{\"at\":0,\"mark\":1}";
    many += "]";
    std::string s = (dir / "s.json").string();
    struct Case {
        std::string text, error;
    } cases[] = {
        {many, s + ": 10001 steps, more than the 10000 a script may hold"},
        {"[" + std::string(Automation::kMaxScriptBytes, ' ') + "]", s + ": larger than the 1024 KiB a script may be"},
        {"[{\"at\":0,\"mark\":" + std::string(100, '[') + std::string(100, ']') + "}]",
         s + ": field '[0].mark[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...': "
             "not valid JSON: nested deeper than 64 levels"},
        {"[{\"at\": 1e400, \"mark\": 1}]",
         s + ": field '[0].at': not valid JSON: number overflow parsing '1e400' (line 1, column 9)"},
    };
    for (auto& c : cases) EXPECT_EQ(Error(c.text), c.error) << c.text.substr(0, 40);
    EXPECT_EQ(Error("[{\"at\":0,\"mark\":1}]"), "no error");
}

TEST_F(AutomationBoundsTest, AFailedStepIsKeptWithItsIndexInTheScript) {
    // Steps run in time order; the index is the one in the file.
    au->LoadScript(Json::parse(R"([{"at":0.3,"mark":1},{"at":0.2,"fail":1},{"at":0.1,"mark":1},{"at":0.4,"fail":2}])"));
    Seconds(0.25);
    ASSERT_TRUE(au->failure().has_value());
    EXPECT_EQ(au->failure()->Describe(), "script step 2 (fail) failed: no such button");
    EXPECT_TRUE(log_.Contains("script step 2 (fail) failed: no such button"));
    Seconds(0.3);
    EXPECT_EQ(au->failure()->step, 2u);  // the first failure stays
}

TEST_F(AutomationBoundsTest, DumpsStayValidJsonWhateverTextTheyCarry) {
    Log::Message("Web=1-\xff-3");
    au->RegisterSection("log", [] { return Json(Log::Recent().back().text); });
    au->RegisterSection("stored", [] { return Json(std::string("1-\xff-3")); });
    std::string path = (dir / "dump.json").string();
    au->WriteDump(path);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto j = ParseJson(text);
    ASSERT_TRUE(j) << text;
    EXPECT_EQ((*j)["log"], "Web=1-\\xff-3");
    EXPECT_EQ((*j)["stored"], "1-\xef\xbf\xbd-3");  // replaced by U+FFFD
}
