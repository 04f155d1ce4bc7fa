#pragma once
// Class-wide state that starts afresh with every engine: a cached instance, a quitting flag, a
// frame's remembered answer. The holder registers its own reset when it is made, so a value
// never carries from one engine (one run, one test) into the next and no reset can be
// forgotten. Hold every class-wide mutable value in one; a Ref needs none, since an object of
// an old engine never resolves again.
#include <utility>

#include "platform/engine/engine.h"

namespace engine {

template <class T>
class PerEngine {
public:
    PerEngine() : PerEngine(T{}) {}
    explicit PerEngine(T initial) : _initial(initial), _value(std::move(initial)) {
        _hook = Engine::AddResetHook([this] { _value = _initial; });
    }
    ~PerEngine() { Engine::RemoveResetHook(_hook); }
    PerEngine(const PerEngine&) = delete;
    PerEngine& operator=(const PerEngine&) = delete;

    PerEngine& operator=(T value) {
        _value = std::move(value);
        return *this;
    }
    PerEngine& operator+=(const T& change) {
        _value += change;
        return *this;
    }
    PerEngine& operator-=(const T& change) {
        _value -= change;
        return *this;
    }

    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }
    operator T&() { return _value; }
    operator const T&() const { return _value; }

private:
    T _initial;
    T _value;
    int _hook = 0;
};

}  // namespace engine
