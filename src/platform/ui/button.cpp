#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace engine {

void UIEvent::Invoke() const {
    // A copy: a listener may add listeners, or destroy the button that owns this event.
    std::vector<std::function<void()>> listeners = _listeners;
    for (const auto& listener : listeners) listener();
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::IsInteractable(gameObject()); }

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) { _isPressed = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { _isPressed = false; }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace engine
