#include <string>
#include "engine/platform/Device.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ui/LangText.hpp"
#include "game/ui/LanguageText.hpp"
#include "support/GameFixture.hpp"
#include "toolkit/ui/LanguageText.hpp"

using namespace Engine;

namespace {

class LanguageTextTest : public WyrmTest::GameFixture {
protected:
    template <class T>
    Text* MakeLabel(const std::string& zh, const std::string& en) {
        Text* text = nullptr;
        Wyrmpath::Content::SpawnWired("Label", [&](GameObject& go) {
            go.AddComponent<RectTransform>();
            text = go.AddComponent<Text>();
            text->text = "editor text";
            auto* l = go.AddComponent<T>();
            l->ChineseStr = zh;
            l->EnglishStr = en;
        });
        return text;
    }
};

}  // namespace

TEST_F(LanguageTextTest, EachFormShowsChineseForEveryChineseLanguageAndEnglishOtherwise) {
    struct Case {
        const char* tag;
        bool chinese;
    };
    const Case cases[] = {{"zh-Hans", true}, {"zh-TW", true},  {"zh", true},  {"zh_CN.UTF-8", true},
                          {"en_US", false},  {"ja_JP", false}, {"fr", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Device::Get(rt()).SetLanguageOverride(Device::ParseLanguage(c.tag));
        const std::string want = c.chinese ? "开始" : "Start";
        EXPECT_EQ(MakeLabel<LanguageText>("开始", "Start")->text, want);
        EXPECT_EQ(MakeLabel<LangText>("开始", "Start")->text, want);
        EXPECT_EQ(MakeLabel<TarnTools::LanguageText>("开始", "Start")->text, want);
        EXPECT_EQ(LanguageText::LanguageIsChinese(), c.chinese);
        EXPECT_EQ(LangText::LanguageIsChinese(), c.chinese);
    }
}

TEST_F(LanguageTextTest, PlaceholdersShowRawUntilUpdateTextFillsThem) {
    Device::Get(rt()).SetLanguageOverride(SystemLanguage::English);
    Text* t = MakeLabel<LanguageText>("{0}/{1} 次", "{0}/{1}");
    EXPECT_EQ(t->text, "{0}/{1}");
    t->GetComponent<LanguageText>()->UpdateText({"3", "5"});
    EXPECT_EQ(t->text, "3/5");
    Device::Get(rt()).SetLanguageOverride(SystemLanguage::ChineseTraditional);
    Text* zh = MakeLabel<TarnTools::LanguageText>("{0}/{1} 次", "{0}/{1}");
    zh->GetComponent<TarnTools::LanguageText>()->UpdateText({"3", "5"});
    EXPECT_EQ(zh->text, "3/5 次");
}
