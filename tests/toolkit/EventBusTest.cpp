#include <gtest/gtest.h>
#include <any>
#include <string>
#include <vector>
#include "toolkit/EventSender.hpp"
#include "toolkit/EventUtil.hpp"

using namespace TarnTools;

namespace {
enum class KeysA { First = 0, Second = 1 };
enum class KeysB { First = 0 };

struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
    void Other(int v) { got.push_back(-v); }
};
}  // namespace

TEST(EventSenderTest, AddRemoveAndSendFollowMulticastRules) {
    EventSender<int, int> s;
    Listener a, b;
    auto onA = Action<int>::Bind<&Listener::On>(&a);
    s.SendMessage(1, 5);  // no key: nothing
    EXPECT_FALSE(s.HasListener(1));
    s.AddListener(1, onA);
    s.AddListener(1, onA);  // twice: called twice
    s.AddListener(1, Action<int>::Bind<&Listener::Other>(&a));
    s.AddListener(1, Action<int>::Bind<&Listener::On>(&b));
    s.SendMessage(1, 7);
    EXPECT_EQ(a.got, (std::vector<int>{7, 7, -7}));
    EXPECT_EQ(b.got, (std::vector<int>{7}));
    // Removing matches target and method: both copies of a.On go, a.Other and b.On stay.
    s.RemoveListener(1, Action<int>::Bind<&Listener::On>(&a));
    s.SendMessage(1, 1);
    EXPECT_EQ(a.got, (std::vector<int>{7, 7, -7, -1}));
    s.RemoveListener(1, Action<int>::Bind<&Listener::Other>(&a));
    s.RemoveListener(1, Action<int>::Bind<&Listener::On>(&b));
    EXPECT_FALSE(s.HasListener(1));  // the key goes with its last handler
    s.AddListener(2, onA);
    s.Clear();
    EXPECT_FALSE(s.HasListener(2));
}

TEST(EventSenderTest, HandlerMayRemoveItselfAndAddOthersWhileCalled) {
    EventSender<int, int> s;
    std::vector<std::string> trace;
    int tagSelf = 0, tagLate = 0;
    Action<int> late([&](int) { trace.push_back("late"); }, &tagLate, &tagLate);
    Action<int> self;
    self = Action<int>(
        [&](int) {
            trace.push_back("self");
            s.RemoveListener(1, self);
            s.AddListener(1, late);
        },
        &tagSelf, &tagSelf);
    s.AddListener(1, self);
    s.SendMessage(1, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"self"}));  // the list was copied before the call
    s.SendMessage(1, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"self", "late"}));
}

TEST(EventUtilTest, KeysAreTypeAndValuePairs) {
    EventUtil::Clear();
    std::vector<std::string> got;
    int t1 = 0, t2 = 0;
    EventUtil::AddListener(KeysA::First, EventUtil::Handler([&](const std::any& a) {
        got.push_back(a.has_value() ? std::any_cast<std::string>(a) : "none");
    }, &t1, &t1));
    EventUtil::AddListener(KeysB::First, EventUtil::Handler([&](const std::any&) { got.push_back("B"); }, &t2, &t2));
    EventUtil::SendMessage(KeysA::First, std::string("x"));
    EventUtil::SendMessage(KeysA::First);
    EventUtil::SendMessage(KeysA::Second);
    EXPECT_EQ(got, (std::vector<std::string>{"x", "none"}));
    EXPECT_TRUE(EventUtil::HasListener(KeysB::First));
    EXPECT_FALSE(EventUtil::HasListener(KeysA::Second));
    EventUtil::Clear();
    EXPECT_FALSE(EventUtil::HasListener(KeysA::First));
}
