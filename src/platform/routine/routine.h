#pragma once
// Timed routines: C++20 coroutines started on a component.
//
//   Routine Fade() { co_await WaitForSeconds(0.5f); ... }
//   StartRoutine(Fade());
//
// StartRoutine runs the routine up to its first wait before it returns. Afterwards the
// routine resumes in the frame's routine pass (after Update, before tweens), in the order the
// routines were started. A wait begun in frame N is first tested in frame N+1:
//   WaitForSeconds(s)          scaled time; resumes on the first frame at which s have passed
//   WaitForSecondsRealtime(s)  the same in unscaled time
//   WaitUntil(condition)       tested once per frame
//   NextFrame()                the next frame's pass
//   co_await OtherRoutine()    starts it on the same component and waits until it ends
// A routine ends when its body returns, when its component's object is deactivated or
// destroyed, or when StopRoutine / StopAllRoutines is called; disabling the component does
// not stop it. An exception escaping a routine is logged and ends that routine only.
//
// Never write a routine as a capturing lambda: the captures die before the routine does.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/routine/coro.h"

namespace engine {

class Component;
struct Clock;
class Routines;

struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

enum class WaitKind { None, ScaledSeconds, RealSeconds, Until, NextFrame, Child };

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        Routines* scheduler = nullptr;
        Component* owner = nullptr;
        WaitKind wait = WaitKind::None;
        double waitUntilTime = 0.0;
        std::uint64_t waitFrame = 0;
        std::function<bool()> condition;
        RoutineId child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

    // co_await on a routine: run it as a child and wait for it to end.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle _handle;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// Base of the wait awaitables: records the wait in the promise and suspends.
struct WaitAwaiter {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

WaitAwaiter WaitForSeconds(float seconds);
WaitAwaiter WaitForSecondsRealtime(float seconds);
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter NextFrame();

// The engine's scheduler of routines.
class Routines {
public:
    explicit Routines(const Clock& clock) : _clock(clock) {}
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    void KillAll();
    bool IsRunning(RoutineId id) const;
    // The frame's routine pass.
    void Resume();
    std::size_t Count() const;
    const Clock& clock() const { return _clock; }

private:
    struct Entry {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool running = false;
        bool stopRequested = false;
        bool done = false;
    };
    bool IsReady(Entry& entry);
    void Run(Entry& entry);
    void Finish(Entry& entry);
    Entry* FindEntry(RoutineId id) const;

    const Clock& _clock;
    std::vector<std::unique_ptr<Entry>> _entries;
    std::uint64_t _nextId = 1;
};

}  // namespace engine
