#include <cmath>
#include <limits>
#include <optional>
#include "support/EngineFixture.hpp"
#include "engine/core/Automation.hpp"
#include "engine/math/AnimationCurve.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

class TransformTest : public EngineFixture {};

TEST(MathTest, EulerAppliesZThenXThenYAndRoundTrips) {
    // +90 about y turns forward (+z) to the right (+x): left-handed, clockwise seen from above.
    EXPECT_TRUE(Approximately(Euler(0, 90, 0) * Vec3::forward, Vector3(1, 0, 0)));
    EXPECT_TRUE(Approximately(Euler(90, 0, 0) * Vec3::forward, Vector3(0, -1, 0)));
    Quaternion q = Euler(30, 40, 50);
    Quaternion composed = Euler(0, 40, 0) * Euler(30, 0, 0) * Euler(0, 0, 50);
    EXPECT_TRUE(Approximately(q, composed));
    Vector3 e = EulerAngles(q);
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 40, 1e-3);
    EXPECT_NEAR(e.z, 50, 1e-3);
    EXPECT_NEAR(EulerAngles(Euler(-10, 0, 0)).x, 350, 1e-3);
}

TEST(MathTest, LookRotationMoveTowardsAndApproximately) {
    Quaternion q = LookRotation({1, 0, 0});
    EXPECT_TRUE(Approximately(q * Vec3::forward, {1, 0, 0}));
    EXPECT_TRUE(Approximately(q * Vec3::up, {0, 1, 0}));
    EXPECT_TRUE(Approximately(LookRotation({0, 1, 0}) * Vec3::forward, {0, 1, 0}));  // up parallel: still valid
    EXPECT_TRUE(Approximately(MoveTowards(Vector3(0), {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(Approximately(MoveTowards(Vector3(0), {1, 0, 0}, 3), {1, 0, 0}));
    EXPECT_EQ(Mathf::MoveTowards(5.f, 0.f, 2.f), 3.f);
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.f, 1e-40f));
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4);
}

TEST(MathTest, AnimationCurveHermiteAndClampedEnds) {
    AnimationCurve c({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_LT(c.Evaluate(0.25f), 0.25f);  // flat tangents ease in
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 1.f);
}

TEST_F(TransformTest, WorldValuesFollowParentsAndSetParentKeepsWorldOrLocal) {
    auto* p = Make("P");
    auto* c = Make("C", p->transform());
    p->transform()->SetPosition({1, 0, 0});
    p->transform()->SetRotation(Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    c->transform()->SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Approximately(c->transform()->position(), {3, 0, 0}));
    EXPECT_TRUE(Approximately(c->transform()->forward(), {1, 0, 0}));
    uint64_t v = c->transform()->worldVersion();
    p->transform()->SetPosition({0, 0, 0});
    EXPECT_GT(c->transform()->worldVersion(), v);
    EXPECT_TRUE(Approximately(c->transform()->position(), {2, 0, 0}));

    auto* q = Make("Q");
    q->transform()->SetPosition({0, 5, 0});
    c->transform()->SetParent(q->transform(), true);
    EXPECT_TRUE(Approximately(c->transform()->position(), {2, 0, 0}));
    EXPECT_TRUE(Approximately(c->transform()->localPosition(), {2, -5, 0}));
    c->transform()->SetParent(p->transform(), false);
    EXPECT_TRUE(Approximately(c->transform()->localPosition(), {2, -5, 0}));
    EXPECT_EQ(p->transform()->childCount(), 1);
    EXPECT_EQ(q->transform()->childCount(), 0);
    // A cycle is refused.
    p->transform()->SetParent(c->transform());
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_TRUE(log_.HasErrors());
}

TEST_F(TransformTest, SiblingOrderInverseAndLookAt) {
    auto* p = Make("P");
    auto* a = Make("A", p->transform());
    auto* b = Make("B", p->transform());
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetPosition({3, 1, 2});
    EXPECT_TRUE(Approximately(a->transform()->InverseTransformPoint(a->transform()->TransformPoint({1, 2, 3})),
                              {1, 2, 3}));
    a->transform()->LookAt(Vector3(3, 1, 10));
    EXPECT_TRUE(Approximately(a->transform()->forward(), {0, 0, 1}));
}

TEST_F(TransformTest, AutomationValidatesStepsAndRunsThemOnUnscaledTime) {
    auto* au = rt().AddSystem(std::make_unique<Automation>());
    std::vector<double> ran;
    au->RegisterAction("mark", [&](const Json& s) { ran.push_back(s["at"].get<double>()); }, {"note"});
    au->RegisterSection("frame", [&] { return Json(Time::frameCount()); });
    EXPECT_THROW(au->LoadScript(Json::parse(R"([{"at":1}])")), ScriptError);
    EXPECT_THROW(au->LoadScript(Json::parse(R"([{"mark":1}])")), ScriptError);
    EXPECT_THROW(au->LoadScript(Json::parse(R"([{"at":1,"mark":1,"bogus":2}])")), ScriptError);
    au->LoadScript(Json::parse(R"([{"at":0.5,"mark":1,"note":"x"},{"at":0.1,"mark":1}])"));
    Time::SetTimeScale(0.f);  // script time is unscaled
    Seconds(0.2);
    EXPECT_EQ(ran, (std::vector<double>{0.1}));
    Seconds(0.4);
    EXPECT_EQ(ran, (std::vector<double>{0.1, 0.5}));
    EXPECT_TRUE(au->scriptFinished());
    EXPECT_EQ(au->Dump()["frame"].get<int64_t>(), Time::frameCount());
}

TEST(ClockTest, ZonesConvertLocalAndUtc) {
    auto cn = TimeZone::Parse("+08:00");
    ASSERT_TRUE(cn);
    LocalDateTime l = cn->ToLocal(1798020000);  // 2026-12-23 10:00 UTC
    EXPECT_EQ(l.ToIso(), "2026-12-23T18:00:00");
    EXPECT_EQ(cn->ToUtc(l), 1798020000);
    auto ny = TimeZone::Parse("America/New_York");
    ASSERT_TRUE(ny);
    EXPECT_EQ(ny->OffsetAt(1798020000), -5 * 3600);
    EXPECT_FALSE(TimeZone::Parse("Nowhere/Atlantis"));
    EXPECT_FALSE(TimeZone::Parse("+99:00"));
    auto iso = ParseIsoLocal("2026-12-24T09:00:00");
    ASSERT_TRUE(iso);
    EXPECT_EQ(iso->day, 24);
    EXPECT_FALSE(ParseIsoLocal("yesterday"));
    int y, m, d;
    CivilFromDays(DaysFromCivil(2024, 2, 29), y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
}

TEST(ClockTest, TimesAreReadStrictlyWithTheirOffsetAndOnlyWithinTheClocksRange) {
    const TimeZone cn = *TimeZone::Parse("+08:00");
    struct Case {
        const char* text;
        std::optional<int64_t> utc;  // in the +08:00 zone; nullopt: refused
        const char* why;             // for a text that does not read
    } cases[] = {
        {"2026-12-23T18:00:00", 1798020000, nullptr},
        {"2026-12-23 18:00", 1798020000, nullptr},
        {"2026-12-23T10:00:00Z", 1798020000, nullptr},
        {"2026-12-23T05:00:00-05:00", 1798020000, nullptr},
        {"2026-12-23T15:30:00+0530", 1798020000, nullptr},
        {"2026-12-23T18:00:00+08", 1798020000, nullptr},
        {"2024-02-29T08:00:00", 1709164800, nullptr},
        {"1970-01-01T00:00:00Z", 0, nullptr},
        {"2261-12-31T23:59:59Z", 9214646399, nullptr},
        {"2026-02-30T10:00:00", std::nullopt, "there is no such day in that month"},
        {"2025-02-29T10:00:00", std::nullopt, "there is no such day in that month"},
        {"2026-13-01T10:00:00", std::nullopt, "there is no such month"},
        {"2026-12-23T24:00:00", std::nullopt, "there is no such time of day"},
        {"2026-12-23T23:59:60", std::nullopt, "there is no such time of day"},
        {"2026-12-23T10:00:00+8", std::nullopt, "its offset from UTC is not of the form +HH:MM"},
        {"2026-12-23T10:00:00+15:00", std::nullopt, "its offset from UTC is beyond 14 hours"},
        {"2026-12-23T10:00:00 junk", std::nullopt, "not a time of the form YYYY-MM-DDTHH:MM:SS"},
        {"+2026-12-23T10:00", std::nullopt, "not a time of the form YYYY-MM-DDTHH:MM:SS"},
        {"2026-12-23T9:00", std::nullopt, "not a time of the form YYYY-MM-DDTHH:MM:SS"},
        {"9999-12-31T23:59:59", std::nullopt, nullptr},
        {"0000-01-01T00:00:00", std::nullopt, nullptr},
        {"1970-01-01T07:59:59", std::nullopt, nullptr},  // 1969 in UTC
        {"2262-01-01T00:00:00Z", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        std::string why;
        auto t = ParseIsoTime(c.text, &why);
        if (c.why) {
            EXPECT_FALSE(t) << c.text;
            EXPECT_EQ(why, c.why) << c.text;
            continue;
        }
        ASSERT_TRUE(t) << c.text << ": " << why;
        EXPECT_EQ(IsoTimeToUtc(*t, cn), c.utc) << c.text;
    }
    EXPECT_FALSE(ParseIsoLocal("2026-12-23T10:00:00Z")) << "a local time has no offset";
}

TEST(ClockTest, AManualClockRefusesStepsThatWouldLeaveItsRange) {
    ManualClock clock(int64_t(1798020000) * 1000000000LL);
    EXPECT_TRUE(clock.AdvanceSeconds(86400.5));
    EXPECT_EQ(clock.NowUtcNanos(), (int64_t(1798020000) + 86400) * 1000000000LL + 500000000);
    const int64_t before = clock.NowUtcNanos();
    for (double step : {1e308, -1e308, std::nan(""), std::numeric_limits<double>::infinity(), 1e10, -1.8e9})
        EXPECT_FALSE(clock.AdvanceSeconds(step)) << step;
    EXPECT_EQ(clock.NowUtcNanos(), before);
}
