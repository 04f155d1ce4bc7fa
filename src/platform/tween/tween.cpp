// Placeholder until the tween implementation lands.
#include "platform/tween/tween.h"

namespace engine {
struct TweenManager::Impl {};
TweenManager::TweenManager() : _impl(std::make_unique<Impl>()) {}
TweenManager::~TweenManager() = default;
void TweenManager::Add(const std::shared_ptr<TweenState>&) {}
void TweenManager::Advance(const Clock&) {}
void TweenManager::KillTarget(const Object*, bool) {}
void TweenManager::KillAll() {}
std::size_t TweenManager::ActiveCount() const { return 0; }
}  // namespace engine
