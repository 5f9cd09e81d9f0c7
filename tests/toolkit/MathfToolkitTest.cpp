#include "engine/physics/Physics.hpp"
#include "support/EngineFixture.hpp"
#include "toolkit/MathfToolkit.hpp"
#include "toolkit/PhysicsUtil.hpp"
#include "toolkit/ToolkitAttributes.hpp"

using namespace TarnTools;
using namespace Engine;

TEST(MathfToolkit, Md5IsWrittenAsBase64) {
    struct Case {
        const char* text;
        const char* b64;
    } cases[] = {
        {"", "1B2M2Y8AsgTpgAmY7PhCfg=="},     // d41d8cd98f00b204e9800998ecf8427e
        {"abc", "kAFQmDzST7DWlj99KOF/cg=="},  // 900150983cd24fb0d6963f7d28e17f72
        {"The quick brown fox jumps over the lazy dog", "nhB9nTcrtoJr2B01QqQZ1g=="},
        {"\xe8\x9b\x87", "N+dsikFoqMmowlUJcCSQyw=="},  // UTF-8 bytes are digested as they are
    };
    for (auto c : cases) {
        std::string got = MathfToolkit::MD5Encrypt(c.text);
        EXPECT_EQ(got.size(), 24u);
        if (c.b64) {
            EXPECT_EQ(got, c.b64) << c.text;
        }
    }
    // A 56-byte text needs a second padding block.
    EXPECT_EQ(MathfToolkit::MD5Encrypt(std::string(56, 'a')), "OwyKxwP4KLBMbBlwBtFyGA==");
}

TEST(MathfToolkit, ClampsEachComponentAndPicksFromLists) {
    EXPECT_EQ(MathfToolkit::Clamp(Vector3(-5, 0.5f, 9), Vector3(0), Vector3(1)), Vector3(0, 0.5f, 1));
    EXPECT_EQ(MathfToolkit::Clamp(Vector2(3, -3), -1, -1, 1, 1), Vector2(1, -1));
    EXPECT_EQ(MathfToolkit::Clamp(Vector3(3, -3, 0), 0, 0, 0, 2, 2, 2), Vector3(2, 0, 0));
    Runtime rt;
    std::vector<int> empty;
    EXPECT_EQ(MathfToolkit::RandomValue<int>(nullptr), 0);
    EXPECT_EQ(MathfToolkit::RandomValue(empty), 0);
    std::vector<int> v{4, 8, 15};
    for (int i = 0; i < 20; ++i) EXPECT_NE(std::find(v.begin(), v.end(), MathfToolkit::RandomValue(v)), v.end());
    EXPECT_TRUE(Approximately(MathfToolkit::ToQuaternion({0, 90, 0}) * Vec3::forward, Vec3::right, 1e-5f));
}

TEST(PhysicsUtil, ThrowLandsWhereAsked) {
    Runtime rt;
    const Vector3 start(0, 1, 0), end(6, 1, 8);
    Vector3 v = PhysicsUtil::FindInitialVelocity(start, end, 3.f, 0.f);
    // Integrate the flight under gravity until it comes back down to the landing height.
    const float g = Physics::gravity().y;
    const float t = 2.f * v.y / -g;
    EXPECT_NEAR(start.x + v.x * t, end.x, 1e-3f);
    EXPECT_NEAR(start.z + v.z * t, end.z, 1e-3f);
    EXPECT_NEAR(v.y * v.y / (-2.f * g), 3.f, 1e-3f);  // peak 3 above the landing point
    // A peak below the start is raised to the start: no upward speed.
    EXPECT_EQ(PhysicsUtil::FindInitialVelocity({0, 5, 0}, {4, 0, 0}, 1.f, 0.f).y, 0.f);
    // Start, end and peak at one height: no flight time, and no division by zero.
    Vector3 flat = PhysicsUtil::FindInitialVelocity({0, 0, 0}, {3, 0, 0}, 0.f, 0.f);
    EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.z));
}

namespace {
struct PanelWithPath {
    static constexpr ResourceAttribute Resource{"Wyrmpath/UI/MainPanel"};
};
struct PanelWithout {};
}  // namespace

TEST(ToolkitAttributes, PanelsDeclareTheirResourcePath) {
    static_assert(ResourcePathOf<PanelWithPath>() == "Wyrmpath/UI/MainPanel");
    static_assert(ResourcePathOf<PanelWithout>().empty());
}
