#pragma once
// A clickable control. Click listeners accumulate in the order they were added; a click runs
// all of them. A click is a press and a release on the same button while it is interactable
// (its own flag and every CanvasGroup above it).
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Graphic;

// Listeners run in the order added. One added while the event runs waits for the next run.
class UIEvent {
public:
    void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void Invoke() const;
    int listenerCount() const { return static_cast<int>(_listeners.size()); }

private:
    std::vector<std::function<void()>> _listeners;
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    UIEvent onClick;
    Ref<Graphic> targetGraphic;  // the image the renderer tints for the pressed and disabled looks

    bool IsInteractable() const;
    bool isPressed() const { return _isPressed; }  // held down by the pointer right now

    // A click from code (a scripted tap, a keyboard shortcut): the same rule as the pointer's.
    void Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

protected:
    void OnDisable() override { _isPressed = false; }

private:
    bool _isPressed = false;
};

}  // namespace engine
