#include <memory>
#include <utility>
#include <vector>
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

struct Counting : EngineSystem {
    int begins = 0, ends = 0;
    void FrameBegin() override { ++begins; }
    void FrameEnd() override { ++ends; }
};

template <int N>
struct Lazy final : Counting {};

// Installs many systems from inside its own phase, as a lazy Get would.
struct Installer final : EngineSystem {
    Runtime* runtime = nullptr;
    std::vector<Counting*> added;
    void FrameBegin() override {
        if (!added.empty()) return;
        [&]<int... I>(std::integer_sequence<int, I...>) {
            (added.push_back(runtime->AddSystem(std::make_unique<Lazy<I>>())), ...);
        }(std::make_integer_sequence<int, 24>());
    }
};

class RuntimeSystemsTest : public EngineFixture {};

TEST_F(RuntimeSystemsTest, SystemAddedDuringAPhaseJoinsFromTheNextPhase) {
    auto* installer = rt().AddSystem(std::make_unique<Installer>());
    installer->runtime = &rt();
    auto* after = rt().AddSystem(std::make_unique<Lazy<99>>());  // walked after the installer
    Frames(3);
    EXPECT_EQ(after->begins, 3);
    ASSERT_EQ(installer->added.size(), 24u);
    for (auto* s : installer->added) {
        EXPECT_EQ(s->begins, 2);
        EXPECT_EQ(s->ends, 3);
    }
    EXPECT_EQ(rt().GetSystem<Lazy<5>>(), installer->added[5]);
}

}  // namespace
