/*
 * Names, activity and routines are reached through the owning object, so _gameObject must be set
 * before they are used; the constructor leaves it null. Routine calls pass on to the engine's
 * routine runner, and enabling to the scene.
 */
#include "platform/core/component.h"

#include <typeindex>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/routine/routine.h"

namespace engine {

std::uint32_t Component::ClassNumber(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::uint32_t> numbers;
    // The size is read before the insertion, so the first class gets 1; a known class keeps its
    // number.
    auto [at, added] = numbers.try_emplace(std::type_index(type), static_cast<std::uint32_t>(numbers.size() + 1));
    return at->second;
}

Component::Component() = default;
Component::~Component() = default;

Ref<GameObject> Component::gameObjectRef() const { return Ref<GameObject>(_gameObject); }

const std::string& Component::name() const { return _gameObject->name; }

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

void Component::SetEnabled(bool enable) {
    if (enable == _enabled) return;
    _enabled = enable;
    Scene& scene = _gameObject->scene();
    // The flag is already stored, but no callback runs for an object that is not awake, inactive
    // or still being built.
    if (!_awoken || !_gameObject->activeInHierarchy() || scene.InBuild()) return;
    // _enableCalled keeps the two callbacks paired.
    if (enable && !_enableCalled) scene.EnableCalled(this);
    if (!enable && _enableCalled) scene.DisableCalled(this);
}

RoutineId Component::StartRoutine(Routine routine) {
    return _gameObject->scene().engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { _gameObject->scene().engine().routines().Stop(id); }

void Component::StopAllRoutines() { _gameObject->scene().engine().routines().StopAll(this); }

}  // namespace engine
