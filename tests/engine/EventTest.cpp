#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/core/Event.hpp"

using namespace Engine;

namespace {

TEST(EventTest, ListenerStaysWhileItsSubscriptionLives) {
    Event<int> ev;
    std::vector<int> seen;
    {
        Subscription sub = ev.Add([&](int v) { seen.push_back(v); });
        EXPECT_TRUE(sub.active());
        ev.Invoke(1);
        Subscription moved = std::move(sub);  // the listener goes with the handle
        EXPECT_FALSE(sub.active());
        ev.Invoke(2);
    }
    ev.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_FALSE(ev.HasListeners());
}

TEST(EventTest, AssigningOverASubscriptionRemovesTheListenerItHeld) {
    Event<> ev;
    int first = 0, second = 0;
    Subscription sub = ev.Add([&] { ++first; });
    sub = ev.Add([&] { ++second; });
    ev.Invoke();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ev.ListenerCount(), 1u);
}

TEST(EventTest, SubscriptionMayOutliveItsEvent) {
    Subscription sub;
    {
        Event<> ev;
        sub = ev.Add([] {});
    }
    EXPECT_FALSE(sub.active());
    sub.Reset();  // nothing left to touch
}

// What the first of three listeners does while the event runs, and how often each listener has
// been called after the first Invoke and after a second one.
struct ReentryCase {
    std::string name;
    std::function<void(Event<>&, std::array<std::optional<Subscription>, 3>&, std::function<void()>&)> act;
    std::array<int, 3> afterFirst, afterSecond;
    int added = 0;  // calls of a listener the action added
};

TEST(EventTest, ListenersChangingTheListDuringInvoke) {
    const std::vector<ReentryCase> cases = {
        {"removes itself", [](auto&, auto& subs, auto&) { subs[0]->Reset(); }, {1, 1, 1}, {1, 2, 2}},
        {"removes a later one", [](auto&, auto& subs, auto&) { subs[2]->Reset(); }, {1, 1, 0}, {2, 2, 0}},
        {"removes all", [](Event<>& ev, auto&, auto&) { ev.RemoveAllListeners(); }, {1, 0, 0}, {1, 0, 0}},
        {"adds one",
         [](Event<>& ev, auto&, std::function<void()>& added) { ev.AddListener(added); },
         {1, 1, 1},
         {2, 2, 2},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> ev;
        std::array<int, 3> calls{};
        int addedCalls = 0;
        std::function<void()> added = [&] { ++addedCalls; };
        std::array<std::optional<Subscription>, 3> subs;
        bool acted = false;
        subs[0] = ev.Add([&] {
            ++calls[0];
            if (acted) return;
            acted = true;
            c.act(ev, subs, added);
        });
        subs[1] = ev.Add([&] { ++calls[1]; });
        subs[2] = ev.Add([&] { ++calls[2]; });
        ev.Invoke();
        EXPECT_EQ(calls, c.afterFirst);
        EXPECT_EQ(addedCalls, 0);
        ev.Invoke();
        EXPECT_EQ(calls, c.afterSecond);
        EXPECT_EQ(addedCalls, c.added);
    }
}

// A list longer than what Invoke copies on the stack: the copy then lives on the heap.
TEST(EventTest, ALongListChangedDuringInvokeCallsExactlyTheListenersStillThere) {
    Event<int> ev;
    constexpr int kListeners = 20;
    std::vector<int> calls(kListeners, 0);
    std::vector<Subscription> subs;
    int addedCalls = 0;
    subs.push_back(ev.Add([&](int) {
        ++calls[0];
        subs[5].Reset();
        subs[19].Reset();
        ev.AddListener([&](int) { ++addedCalls; });
    }));
    for (int i = 1; i < kListeners; ++i) subs.push_back(ev.Add([&calls, i](int) { ++calls[size_t(i)]; }));
    ev.Invoke(0);
    std::vector<int> expected(kListeners, 1);
    expected[5] = expected[19] = 0;
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(addedCalls, 0);
    EXPECT_EQ(ev.ListenerCount(), size_t(kListeners - 2 + 1));
}

TEST(EventTest, ListenerMayDestroyTheEvent) {
    auto ev = std::make_unique<Event<>>();
    int later = 0;
    ev->AddListener([&] { ev.reset(); });
    ev->AddListener([&] { ++later; });
    ev->Invoke();
    EXPECT_EQ(ev, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(EventTest, CopyCarriesTheKeptListenersOnly) {
    Event<> ev;
    int kept = 0, subscribed = 0;
    ev.AddListener([&] { ++kept; });
    Subscription sub = ev.Add([&] { ++subscribed; });
    Event<> copy = ev;
    copy.Invoke();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(subscribed, 0);
    sub.Reset();
    ev.Invoke();
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(subscribed, 0);
}

}  // namespace
