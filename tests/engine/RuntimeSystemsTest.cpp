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
        }
        (std::make_integer_sequence<int, 24>());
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

// Records its slot when its phase runs; Tag tells apart two systems of one slot.
template <SystemOrder Slot, int Tag = 0>
struct Slotted final : EngineSystem {
    std::vector<SystemOrder>* log = nullptr;
    void FrameBegin() override { log->push_back(Slot); }
    SystemOrder order() const override { return Slot; }
};

TEST_F(RuntimeSystemsTest, SystemsRunInTheirSlotOrderWhateverOrderTheyWereAddedIn) {
    std::vector<SystemOrder> log;
    auto add = [&](auto system) { rt().AddSystem(std::move(system))->log = &log; };
    add(std::make_unique<Slotted<SystemOrder::Present>>());
    add(std::make_unique<Slotted<SystemOrder::Ui>>());
    add(std::make_unique<Slotted<SystemOrder::Unordered>>());
    add(std::make_unique<Slotted<SystemOrder::Devices>>());
    add(std::make_unique<Slotted<SystemOrder::Script>>());
    Frames(1);
    EXPECT_THAT(log, ::testing::ElementsAre(SystemOrder::Script, SystemOrder::Devices, SystemOrder::Unordered,
                                            SystemOrder::Ui, SystemOrder::Present));
}

TEST_F(RuntimeSystemsTest, ASecondSystemInATakenSlotIsRefusedWhileUnorderedOnesShare) {
    std::vector<SystemOrder> log;
    rt().AddSystem(std::make_unique<Slotted<SystemOrder::Ui>>())->log = &log;
    rt().AddSystem(std::make_unique<Slotted<SystemOrder::Unordered>>())->log = &log;
    rt().AddSystem(std::make_unique<Slotted<SystemOrder::Unordered, 1>>())->log = &log;
    Slotted<SystemOrder::Ui, 1>* second = nullptr;
    EXPECT_DEBUG_DEATH(second = rt().AddSystem(std::make_unique<Slotted<SystemOrder::Ui, 1>>()),
                       "two systems in one slot");
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ((rt().GetSystem<Slotted<SystemOrder::Ui, 1>>()), nullptr);
#ifdef NDEBUG
    EXPECT_TRUE(log_.Contains("is not added"));
#endif
    Frames(1);
    EXPECT_THAT(log, ::testing::ElementsAre(SystemOrder::Unordered, SystemOrder::Unordered, SystemOrder::Ui));
}

}  // namespace
