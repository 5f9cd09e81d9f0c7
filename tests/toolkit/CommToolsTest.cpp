#include <set>
#include "support/EngineFixture.hpp"
#include "toolkit/CommTools.hpp"

using namespace Engine;
using TarnTools::CommTools;

class CommToolsTest : public WyrmTest::EngineFixture {
protected:
    void At(const std::string& iso, const std::string& zone) {
        rt().SetTimeZone(*TimeZone::Parse(zone));
        auto l = ParseIsoLocal(iso);
        static_cast<ManualClock&>(rt().clock()).Set(rt().timeZone().ToUtc(*l) * 1000000000LL);
    }
};

TEST_F(CommToolsTest, StampsCountLocalSecondsFromTheLocalEpoch) {
    // In a fixed zone the local epoch cancels the offset: the stamp is the UTC second count.
    At("2026-12-23T18:00:00", "+08:00");
    EXPECT_EQ(CommTools::GetNoeDateTimeToLong(), 1798020000);
    EXPECT_EQ(CommTools::ConvertLongToDateTime(1798020000).ToIso(), "2026-12-23T18:00:00");
    EXPECT_EQ(CommTools::ConvertLongToDateTime(0).ToIso(), "1970-01-01T08:00:00");
    EXPECT_TRUE(CommTools::IsSameDay(CommTools::GetNoeDateTimeToLong()));
    EXPECT_FALSE(CommTools::IsSameDay(0));
    // 23:59:59 is still today, the next second is not.
    At("2026-12-23T23:59:59", "+08:00");
    int64_t lateEvening = CommTools::GetNoeDateTimeToLong();
    At("2026-12-24T00:00:00", "+08:00");
    EXPECT_FALSE(CommTools::IsSameDay(lateEvening));
    EXPECT_TRUE(CommTools::IsSameDay(lateEvening + 1));
    // Absurd stamps neither crash nor count as today.
    EXPECT_FALSE(CommTools::IsSameDay(INT64_MAX));
    EXPECT_FALSE(CommTools::IsSameDay(INT64_MIN));
}

TEST_F(CommToolsTest, StampInAZoneWithSummerTimeCarriesTheOffsetDifference) {
    // The local epoch is taken at its own offset (winter), so a summer stamp is one hour later.
    At("2026-07-01T12:00:00", "Europe/Berlin");
    int64_t utc = rt().timeZone().ToUtc(*ParseIsoLocal("2026-07-01T12:00:00"));
    EXPECT_EQ(CommTools::GetNoeDateTimeToLong(), utc + 3600);
    EXPECT_EQ(CommTools::ConvertLongToDateTime(CommTools::GetNoeDateTimeToLong()).ToIso(), "2026-07-01T12:00:00");
}

TEST_F(CommToolsTest, RandomCountNumberDrawsDistinctNumbers) {
    auto three = CommTools::RandomCountNumber(5, 3);
    std::set<int> s(three.begin(), three.end());
    EXPECT_EQ(s.size(), 3u);
    for (int v : three) EXPECT_TRUE(v >= 0 && v < 5);
    EXPECT_EQ(CommTools::RandomCountNumber(2, 5).size(), 2u);
    EXPECT_TRUE(CommTools::RandomCountNumber(5, 0).empty());
    std::vector<int> ary{7, 8, 9};
    auto two = CommTools::RandomCountNumber(ary, 2);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_EQ(ary.size(), 1u);  // consumed
}

TEST_F(CommToolsTest, RemoveChildAndChangeLayerVisitOnlyActiveObjects) {
    auto* root = Make("Root");
    auto* a = Make("A", root->transform());
    auto* hidden = Make("Hidden", root->transform());
    auto* underHidden = Make("UnderHidden", hidden->transform());
    auto* a1 = Make("A1", a->transform());
    hidden->SetActive(false);
    CommTools::ChangeLayer(root->transform(), 12, false);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(a1->layer(), 12);
    EXPECT_EQ(underHidden->layer(), 0);
    CommTools::ChangeLayer(root->transform(), 6, true);
    EXPECT_EQ(root->layer(), 6);

    Ref<GameObject> hiddenRef(hidden);
    CommTools::RemoveChild(root->transform(), true);
    EXPECT_EQ(root->transform()->childCount(), 1);  // the inactive child stays
    EXPECT_TRUE(hiddenRef);
    CommTools::RemoveChild(hidden->transform(), false);  // nothing active below: nothing goes
    Frames(1);
    EXPECT_EQ(hidden->transform()->childCount(), 1);
}

TEST(CommToolsFormatTest, CompositePlaceholders) {
    EXPECT_EQ(CommTools::Format("{0} of {1}, {{0}} {2}", {"a", "b"}), "a of b, {0} {2}");
}
