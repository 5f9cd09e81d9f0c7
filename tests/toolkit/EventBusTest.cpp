#include <gtest/gtest.h>
#include <any>
#include <string>
#include <vector>
#include "engine/core/Runtime.hpp"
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

// A handler removed by an earlier one during a send is not called: its listener may be gone.
TEST(EventSenderTest, HandlerRemovedDuringASendIsNotCalledByIt) {
    EventSender<int, int> s;
    Listener a, b;
    auto onB = Action<int>::Bind<&Listener::On>(&b);
    int tag = 0;
    s.AddListener(1, Action<int>([&](int) { s.RemoveListener(1, onB); }, &tag, &tag));
    s.AddListener(1, Action<int>::Bind<&Listener::On>(&a));
    s.AddListener(1, onB);
    s.SendMessage(1, 4);
    EXPECT_EQ(a.got, (std::vector<int>{4}));
    EXPECT_TRUE(b.got.empty());
}

// A subscription holds its handler beside the named ones, in the order added; the key has a
// handler while either kind is there.
TEST(EventSenderTest, SubscribedHandlerStaysWhileItsHandleLives) {
    EventSender<int, int> s;
    Listener a;
    std::vector<int> got;
    s.AddListener(1, Action<int>::Bind<&Listener::On>(&a));
    {
        Engine::Subscription sub = s.Subscribe(1, [&](int v) { got.push_back(v); });
        s.RemoveListener(1, Action<int>::Bind<&Listener::On>(&a));
        EXPECT_TRUE(s.HasListener(1));  // the subscribed one is left
        s.SendMessage(1, 2);
    }
    EXPECT_FALSE(s.HasListener(1));
    s.SendMessage(1, 3);
    EXPECT_EQ(got, (std::vector<int>{2}));
    EXPECT_TRUE(a.got.empty());

    Engine::Subscription sub = s.Subscribe(2, [&](int v) { got.push_back(v); });
    s.Clear();  // the handle outlives its key and is left holding nothing
    EXPECT_FALSE(sub.active());
    EXPECT_FALSE(s.HasListener(2));
}

TEST(EventUtilTest, KeysAreTypeAndValuePairs) {
    Engine::Runtime rt;  // the bus of this runtime
    std::vector<std::string> got;
    int t1 = 0, t2 = 0;
    EventUtil::AddListener(KeysA::First, EventUtil::Handler(
                                             [&](const std::any& a) {
                                                 got.push_back(a.has_value() ? std::any_cast<std::string>(a) : "none");
                                             },
                                             &t1, &t1));
    EventUtil::AddListener(KeysB::First, EventUtil::Handler([&](const std::any&) { got.push_back("B"); }, &t2, &t2));
    EventUtil::SendMessage(KeysA::First, std::string("x"));
    EventUtil::SendMessage(KeysA::First);
    EventUtil::SendMessage(KeysA::Second);
    EXPECT_EQ(got, (std::vector<std::string>{"x", "none"}));
    EXPECT_TRUE(EventUtil::HasListener(KeysB::First));
    EXPECT_FALSE(EventUtil::HasListener(KeysA::Second));
    // A subscription is keyed the same way.
    Engine::Subscription sub = EventUtil::Subscribe(KeysB::First, [&](const std::any&) { got.push_back("B2"); });
    EventUtil::SendMessage(KeysB::First);
    sub.Reset();
    EventUtil::SendMessage(KeysB::First);
    EXPECT_EQ(got, (std::vector<std::string>{"x", "none", "B", "B2", "B"}));
    EventUtil::Clear();
    EXPECT_FALSE(EventUtil::HasListener(KeysA::First));
}
