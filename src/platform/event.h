#pragma once
// Multicast events. Handlers run synchronously in the order they subscribed. Handlers may subscribe
// or unsubscribe (themselves or others), raise the event again, clear it or destroy it while a raise
// runs: handlers added during a raise first run on the next raise, and a handler removed during a
// raise is not called later in that raise (its owner may be gone by then). A raise allocates nothing:
// while one runs, removed handlers are only marked, and the list is compacted when the outermost
// raise ends.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// One subscription. It ends when the handle goes out of scope (or on Unsubscribe), so a component that
// keeps its handles as members stops hearing events when it is destroyed. A handler that belongs with
// the event's own object (a button's click wiring) calls Release() to keep it for the event's life.
class [[nodiscard]] EventHandle {
  public:
    EventHandle() = default;
    EventHandle(EventHandle&& o) noexcept : unsubscribe_(std::exchange(o.unsubscribe_, {})) {}
    EventHandle& operator=(EventHandle&& o) noexcept {
        if (this != &o) {
            Unsubscribe();
            unsubscribe_ = std::exchange(o.unsubscribe_, {});
        }
        return *this;
    }
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;
    ~EventHandle() { Unsubscribe(); }

    bool Valid() const { return !unsubscribe_.expired(); }
    // Safe to call more than once, and after the event itself is gone.
    void Unsubscribe() {
        if (auto fn = unsubscribe_.lock()) (*fn)();
        unsubscribe_.reset();
    }
    void Reset() { Unsubscribe(); }
    // Lets go without unsubscribing: the handler stays until the event is gone.
    void Release() { unsubscribe_.reset(); }

  private:
    template <typename...>
    friend class Event;
    explicit EventHandle(std::weak_ptr<std::function<void()>> fn) : unsubscribe_(std::move(fn)) {}
    std::weak_ptr<std::function<void()>> unsubscribe_;
};

// The name the components' members use.
using ScopedSubscription = EventHandle;

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventHandle Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        state_->entries.push_back(entry);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Entry> weakEntry = entry;
        entry->unsubscribe = std::make_shared<std::function<void()>>([weakState, weakEntry] {
            auto s = weakState.lock();
            auto e = weakEntry.lock();
            if (!s || !e) return;
            e->alive = false;
            if (s->raising > 0)
                s->dead = true;
            else
                std::erase(s->entries, e);
        });
        return EventHandle(entry->unsubscribe);
    }

    void Raise(Args... args) const {
        // Holds the list even if a handler destroys the event. Entries are not removed while a raise
        // runs, so indices stay put; ones added during it sit past `n`.
        std::shared_ptr<State> state = state_;
        RaiseScope scope{*state};
        const std::size_t n = state->entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry* entry = state->entries[i].get();
            if (entry->alive) entry->handler(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const {
        const auto& entries = state_->entries;
        if (!state_->dead) return entries.size();
        return static_cast<std::size_t>(
            std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->alive; }));
    }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        for (auto& e : state_->entries) e->alive = false;
        if (state_->raising > 0)
            state_->dead = true;
        else
            state_->entries.clear();
    }

  private:
    struct Entry {
        Handler handler;
        bool alive = true;
        std::shared_ptr<std::function<void()>> unsubscribe;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        int raising = 0;    // raises running, nested ones included
        bool dead = false;  // entries marked removed during a raise, still in the list
    };
    // Ends a raise, also when a handler throws; the outermost one drops the removed entries.
    struct RaiseScope {
        State& state;
        explicit RaiseScope(State& s) : state(s) { ++state.raising; }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        ~RaiseScope() {
            if (--state.raising > 0 || !state.dead) return;
            state.dead = false;
            // One at a time, and each destroyed only once it is out of the list: a handler's
            // captures may unsubscribe others as they go.
            auto& entries = state.entries;
            for (;;) {
                auto it =
                    std::find_if(entries.begin(), entries.end(), [](const auto& e) { return !e->alive; });
                if (it == entries.end()) break;
                std::shared_ptr<Entry> gone = std::move(*it);
                entries.erase(it);
            }
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
