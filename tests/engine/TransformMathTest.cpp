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
    EXPECT_TRUE(Approximately(a->transform()->InverseTransformPoint(a->transform()->TransformPoint({1, 2, 3})), {1, 2, 3}));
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
