#pragma once
// Multicast events. Handlers run synchronously in the order they subscribed. A raise works on a
// snapshot of the handler list, so handlers may subscribe or unsubscribe (themselves or others) while
// it runs: handlers added during a raise first run on the next raise, and a handler removed during a
// raise is not called later in that raise (its owner may be gone by then).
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
            std::erase(s->entries, e);
        });
        return EventHandle(entry->unsubscribe);
    }

    void Raise(Args... args) const {
        // Copy the list: handlers may change it while we walk it.
        auto snapshot = state_->entries;
        for (auto& entry : snapshot) {
            if (entry->alive) entry->handler(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t Count() const { return state_->entries.size(); }
    bool Empty() const { return state_->entries.empty(); }
    void Clear() {
        for (auto& e : state_->entries) e->alive = false;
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
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
