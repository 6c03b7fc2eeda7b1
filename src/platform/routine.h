#pragma once
// Routines: C++20 coroutines that a component runs over several frames.
//
//   engine::Routine Blink() {
//       co_await engine::Seconds(0.5f);      // game time
//       co_await engine::NextFrame();
//       co_await Other();                    // runs another routine to its end
//   }
//   StartRoutine(Blink());
//
// A routine runs synchronously up to its first wait when started. The engine resumes it when its wait
// is over; it is stopped when its component is destroyed or its object deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t {
    None,
    NextFrame,      // after Update of a later frame
    EndOfFrame,     // after rendering of this frame
    NextFixedStep,  // after the physics of the next fixed step
    Seconds,        // game time
    RealSeconds,    // unscaled time
    Until,          // checked every frame after Update
};

// What the outermost routine is waiting for, whichever nested routine asked.
struct RoutineRoot {
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    std::int64_t suspendFrame = 0;
    std::int64_t suspendFixedStep = 0;
    std::function<bool()> predicate;
    std::coroutine_handle<> resumePoint;
    bool done = false;
    bool failed = false;
};

class Routine {
  public:
    struct promise_type {
        RoutineRoot* root = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation && p.root && !p.root->failed) return p.continuation;
                if (p.root && !p.continuation) p.root->done = true;
                if (p.root && p.root->failed) p.root->done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    // Awaiting a routine runs it inside the caller; the caller resumes when it has finished.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().root = parent.promise().root;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() const& noexcept { return {handle_}; }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Awaitables. Each records the wait on the outermost routine and suspends.
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0, nullptr};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0.0, nullptr};
}
inline WaitAwaiter NextFixedStep() {
    return {WaitKind::NextFixedStep, 0.0, nullptr};
}
inline WaitAwaiter Seconds(float s) {
    return {WaitKind::Seconds, s, nullptr};
}
inline WaitAwaiter RealSeconds(float s) {
    return {WaitKind::RealSeconds, s, nullptr};
}
inline WaitAwaiter Until(std::function<bool()> pred) {
    return {WaitKind::Until, 0.0, std::move(pred)};
}

// Names a running routine so that its component can stop it.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
