#pragma once
// Pointer events on interface elements, sent by the EventSystem to components that take them.
// A component takes an event by deriving from its interface next to Component:
//   class Knob : public Component, public IPointerDownHandler { void OnPointerDown(...) override; };
// An event goes to the element hit and, when it takes none of that kind, bubbles up to the
// nearest parent that does. Only active and enabled components receive events.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vec2 position{0.0f};       // pixels, origin bottom left
    Vec2 pressPosition{0.0f};  // where the press began
    Ref<GameObject> pointerPress;  // the object that took the press, if any
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// A press and a release on the same element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

}  // namespace engine
