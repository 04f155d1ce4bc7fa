#pragma once
// Pointer input for the interface. Each frame, in Update, the event system reads the
// engine's Input and sends the pointer's press and release to the topmost element under it
// (pointer_events.h): a press goes to the element hit, the release to the element that took
// the press, and a click follows when the release lands on the same element as the press.
//
// The hit test (RaycastAll) looks at every active canvas in draw order (canvas.h) and returns
// the objects whose Graphic is a raycast target and contains the point, topmost first. Hidden
// objects, disabled graphics, subtrees under a CanvasGroup that does not block raycasts, and
// children outside a RectMask2D are never hit.
//
// One event system dispatches at a time: the first enabled one. The scene owns it; it runs
// no later than any other Update in reading the pointer, but the hit test itself is
// stateless, so IsPointerOverUI answers the same in every component's Update of a frame. The
// current event system keeps the frame's answer for the pointer, so every piece of a big scene
// asking it on a press costs one hit test, not one each.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Engine;
class GameObject;

class EventSystem : public Component {
public:
    static inline Ref<EventSystem> current;

    static std::vector<GameObject*> RaycastAll(const Vec2& screen);
    // Whether an interface element is under the pointer now: the board must not start a drag
    // from a press that lands on a button, a popup or a panel.
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(const Vec2& screen);

    GameObject* pressedObject() const { return _pressTarget.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void PointerDown(const Vec2& screen);
    void PointerUp(const Vec2& screen);

    Ref<GameObject> _pressTarget;  // took the press (a down handler, else the click handler)
    Ref<GameObject> _clickTarget;  // the click handler under the press
    Vec2 _pressPosition{0.0f};
    // The frame's answer to IsPointerOverUI() at the pointer's position.
    std::uint64_t _overFrame = ~std::uint64_t{0};
    Vec2 _overAt{0.0f};
    bool _over = false;
};

// The first active interface element (an object with a RectTransform) of that name, depth
// first over the current scene, or null.
GameObject* FindInterfaceElement(const std::string& name);
// Queues a press and a release on the element's centre through the engine's input, as a
// finger would: the click happens over the next two frames. False, with nothing queued, when
// no such element is shown or something else covers its centre.
bool TapElement(Engine& engine, const std::string& name);

}  // namespace engine
