/*
 * Steps coroutines through their waits. Start takes over a frame, stores it in an entry and runs
 * it to its first wait; the awaiters record each wait in the promise, where IsReady tests it
 * during Resume before Run continues the body. Finish destroys a started frame but only marks its
 * entry done; Resume and KillAll erase such entries later. A frame whose body is executing must
 * not be destroyed, so a stop is then just requested and Run carries it out once control returns.
 */
#include "platform/routine/routine.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_name.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = other._handle;
        other._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& promise = parent.promise();
    QS_CHECK(promise.scheduler && promise.owner, "a routine awaited another before it was started");
    // The child becomes an entry of its own with the same owner. Its errors are logged there, not
    // passed to the parent, and finishing the parent does not finish it.
    RoutineId id = promise.scheduler->Start(*promise.owner, std::move(child));
    // Returning false continues the parent at once; this also covers a child that Start refused
    // because the object is inactive.
    if (!promise.scheduler->IsRunning(id)) return false;  // the child ended before its first wait
    promise.wait = WaitKind::Child;
    promise.child = id;
    promise.waitFrame = promise.scheduler->clock().frameCount;
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle handle) {
    auto& promise = handle.promise();
    QS_CHECK(promise.scheduler, "a routine waited before it was started; start it with StartRoutine");
    const Clock& clock = promise.scheduler->clock();
    promise.wait = kind;
    promise.waitFrame = clock.frameCount;
    promise.condition = std::move(condition);
    // The deadline is fixed when the wait begins: 0.5 seconds begun at time 2.0 is due at 2.5.
    if (kind == WaitKind::ScaledSeconds) promise.waitUntilTime = clock.time + seconds;
    if (kind == WaitKind::RealSeconds) promise.waitUntilTime = clock.unscaledTime + seconds;
}

WaitAwaiter WaitForSeconds(float seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
WaitAwaiter WaitForSecondsRealtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
WaitAwaiter WaitUntil(std::function<bool()> condition) {
    QS_CHECK(condition, "WaitUntil needs a condition");
    return {WaitKind::Until, 0.0f, std::move(condition)};
}
WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0f, {}}; }

Routines::~Routines() { KillAll(); }

RoutineId Routines::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    QS_CHECK(handle, "StartRoutine was given an empty routine");
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Warning("Routine not started: " + owner.gameObject().name + " (" + UnqualifiedTypeName(typeid(owner)) +
                     ") is inactive");
        // Release took the frame from its Routine, so nothing else would free it.
        handle.destroy();
        return {};
    }
    auto entry = std::make_unique<Entry>();
    // Ids count up from 1, which leaves 0 to mean no routine.
    entry->id = {_nextId++};
    entry->owner = &owner;
    entry->handle = handle;
    handle.promise().scheduler = this;
    handle.promise().owner = &owner;
    // The entry lives on the heap, so this reference survives _entries growing when the routine
    // starts others.
    Entry& e = *entry;
    _entries.push_back(std::move(entry));
    Run(e);
    return e.id;
}

Routines::Entry* Routines::FindEntry(RoutineId id) const {
    for (auto& e : _entries) {
        if (e->id == id && !e->done) return e.get();
    }
    return nullptr;
}

bool Routines::IsRunning(RoutineId id) const { return id && FindEntry(id) != nullptr; }

void Routines::Stop(RoutineId id) {
    if (!id) return;
    if (Entry* e = FindEntry(id)) {
        if (e->running) {
            e->stopRequested = true;  // the frame is on its stack; end it when it suspends
        } else {
            Finish(*e);
        }
    }
}

void Routines::StopAll(const Component* owner) {
    for (auto& e : _entries) {
        if (e->done || e->owner.id() != owner->objectId()) continue;
        if (e->running) {
            e->stopRequested = true;
        } else {
            Finish(*e);
        }
    }
}

void Routines::KillAll() {
    for (auto& e : _entries) {
        // A running entry is skipped because its frame is still on the stack.
        if (!e->done && !e->running) Finish(*e);
    }
    std::erase_if(_entries, [](const auto& e) { return e->done; });
}

std::size_t Routines::Count() const {
    // Finished entries can linger until the next erase, so they are left out.
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return !e->done; }));
}

bool Routines::IsReady(Entry& entry) {
    auto& promise = entry.handle.promise();
    // Holds even a zero-second wait until a later frame.
    if (promise.waitFrame >= _clock.frameCount) return false;
    switch (promise.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::ScaledSeconds: return _clock.time + kTimeEpsilon >= promise.waitUntilTime;
        case WaitKind::RealSeconds: return _clock.unscaledTime + kTimeEpsilon >= promise.waitUntilTime;
        // A child's entry stands behind its parent's, so a child that ends in the pass of frame 10
        // lets the parent continue in frame 11.
        case WaitKind::Child: return !IsRunning(promise.child);
        case WaitKind::Until: {
            try {
                return promise.condition();
            } catch (const std::exception& error) {
                promise.error = std::current_exception();
                return true;  // Run reports the error and ends the routine
            }
        }
    }
    return true;
}

void Routines::Resume() {
    // Routines started during this pass wait for the next one.
    std::size_t count = _entries.size();
    // Indexed because a resumed routine may append to _entries and invalidate iterators.
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        if (e.done || e.running) continue;
        if (!e.owner) {
            Finish(e);
            continue;
        }
        if (IsReady(e)) Run(e);
    }
    std::erase_if(_entries, [](const auto& e) { return e->done; });
}

void Routines::Run(Entry& entry) {
    auto& promise = entry.handle.promise();
    // An error already present came from a WaitUntil condition, so the body is not resumed.
    if (!promise.error) {
        promise.wait = WaitKind::None;
        promise.condition = nullptr;
        entry.running = true;
        entry.handle.resume();
        entry.running = false;
    }
    if (promise.error) {
        std::string where = "a routine";
        // Looked up after the resume, since the body may have destroyed its owner.
        if (Component* owner = entry.owner.Get()) {
            where = "a routine of " + owner->gameObject().name + " (" + UnqualifiedTypeName(typeid(*owner)) + ")";
        }
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& error) {
            Log::Error("Error in " + where + ": " + error.what());
        } catch (...) {
            Log::Error("Error in " + where + ": unknown exception");
        }
        Finish(entry);
        return;
    }
    // The final suspend keeps a completed frame alive, so it has to be destroyed here.
    if (entry.handle.done() || entry.stopRequested) Finish(entry);
}

void Routines::Finish(Entry& entry) {
    if (entry.done) return;
    // Marked done and detached before the destroy: destructors of the routine's locals may call
    // back into the scheduler, which must not find this entry live and destroy the frame twice.
    entry.done = true;
    Routine::Handle handle = entry.handle;
    entry.handle = {};
    handle.destroy();  // locals of the routine are destroyed here
}

}  // namespace engine
