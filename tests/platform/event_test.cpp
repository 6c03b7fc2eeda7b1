#include <gtest/gtest.h>

#include "platform/event.h"

using engine::Event;
using engine::EventHandle;

TEST(EventTest, HandlersRunInSubscriptionOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); }).Release();
    e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); }).Release();
    e.Raise(1);
    e(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST(EventTest, UnsubscribingDuringRaiseKeepsTheListIntact) {
    Event<> e;
    std::vector<int> calls;
    EventHandle h1, h2, h3;
    h1 = e.Subscribe([&] {
        calls.push_back(1);
        h1.Unsubscribe();  // itself
        h2.Unsubscribe();  // the next one: not called in this raise either
    });
    h2 = e.Subscribe([&] { calls.push_back(2); });
    h3 = e.Subscribe([&] {
        calls.push_back(3);
        e.Subscribe([&] { calls.push_back(4); }).Release();  // first runs on the next raise
    });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{3, 4}));
    EXPECT_EQ(e.Count(), 3u);
}

TEST(EventTest, HandleOutlivingEventAndScopedSubscription) {
    EventHandle h;
    int calls = 0;
    {
        Event<> e;
        h = e.Subscribe([&] { calls++; });
        {
            engine::ScopedSubscription scoped = e.Subscribe([&] { calls += 10; });
            e.Raise();
        }
        e.Raise();
    }
    EXPECT_EQ(calls, 12);
    h.Unsubscribe();  // the event is gone: nothing happens
    h.Unsubscribe();
    EXPECT_FALSE(h.Valid());
}

TEST(EventTest, AHandleUnsubscribesWhenItGoes) {
    Event<> e;
    int calls = 0;
    {
        EventHandle h = e.Subscribe([&] { calls++; });
        e.Raise();
    }
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.Empty());

    // Moving hands the subscription on; assigning over a handle ends the one it held.
    EventHandle a = e.Subscribe([&] { calls += 10; });
    EventHandle b = std::move(a);
    e.Raise();
    EXPECT_EQ(calls, 11);
    b = e.Subscribe([&] { calls += 100; });
    e.Raise();
    EXPECT_EQ(calls, 111);
    // Released, it stays for the event's life.
    e.Subscribe([&] { calls += 1000; }).Release();
    e.Raise();
    EXPECT_EQ(calls, 1211);
    EXPECT_EQ(e.Count(), 2u);
}

// A raise walks the list in place: handlers that raise again, clear the event or destroy it must
// neither skip nor repeat handlers, nor touch a handler that is gone.
TEST(EventTest, HandlersMayRaiseAgainClearOrDestroyTheEvent) {
    {
        Event<int> e;
        std::vector<int> calls;
        EventHandle second;
        e.Subscribe([&](int depth) {
             calls.push_back(10 + depth);
             if (depth == 0) e.Raise(1);  // nested: runs everyone once more, inside
         }).Release();
        second = e.Subscribe([&](int depth) {
            calls.push_back(20 + depth);
            if (depth == 1) second.Unsubscribe();  // removed in the nested raise: not called after it
        });
        e.Raise(0);
        EXPECT_EQ(calls, (std::vector<int>{10, 11, 21}));
        EXPECT_EQ(e.Count(), 1u);
    }
    {
        Event<> e;
        int calls = 0;
        e.Subscribe([&] {
             calls++;
             e.Clear();
             e.Subscribe([&] { calls += 100; }).Release();  // added after the clear: stays
         }).Release();
        e.Subscribe([&] { calls += 10; }).Release();
        e.Raise();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(e.Count(), 1u);
        e.Raise();
        EXPECT_EQ(calls, 101);
    }
    {
        auto e = std::make_unique<Event<>>();
        int calls = 0;
        e->Subscribe([&] {
             calls++;
             e.reset();  // the owner goes away in the middle of its own raise
         }).Release();
        e->Subscribe([&] { calls += 10; }).Release();
        e->Raise();
        EXPECT_EQ(calls, 11);
        EXPECT_EQ(e, nullptr);
    }
    {
        // A removed handler's captures go once the raise is over, and may end other subscriptions.
        Event<> e;
        int calls = 0;
        auto other = std::make_shared<EventHandle>(e.Subscribe([&] { calls += 10; }));
        EventHandle self;
        self = e.Subscribe([&, keep = std::move(other)] {
            calls++;
            self.Unsubscribe();
        });
        e.Raise();
        e.Raise();
        EXPECT_EQ(calls, 11);
        EXPECT_TRUE(e.Empty());
    }
}
