/*
 * Turns pointer presses and releases into handler calls on interface objects. A hit test collects
 * the objects under a point in draw order and reverses them, so the front entry is the topmost.
 * From that entry a search climbs the parents to the nearest object with a fitting handler, and
 * the event goes to its enabled handlers. A press records its targets in members, which the
 * following release takes and clears. The lookup and tap functions at the end find an element by
 * name and feed the same path through queued input.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Both walk the object's components in place rather than collect them: a hit test visits
// every object of every canvas.
bool BlocksRaycasts(const GameObject& object) {
    // A group that does not block makes CollectHits drop the whole subtree, not just this object.
    // Components marked for destruction are still in the list, so they have to be skipped here.
    for (const auto& c : object.components()) {
        if (c->isDestroyMarked()) continue;
        const CanvasGroup* group = c->As<CanvasGroup>();
        if (group && group->enabled() && !group->blocksRaycasts) return false;
    }
    return true;
}

bool IsHitBy(const GameObject& object, const Vec2& screen) {
    for (const auto& c : object.components()) {
        if (c->isDestroyMarked()) continue;
        const Graphic* graphic = c->As<Graphic>();
        if (!graphic || !graphic->enabled() || !graphic->raycastTarget) continue;
        const RectTransform* rect = graphic->rectTransform();
        if (rect && rect->ContainsScreenPoint(screen)) return true;
    }
    return false;
}

// Without an enabled mask, or without a rectangle to measure it by, nothing is clipped.
bool ClipsOut(const GameObject& object, const Vec2& screen) {
    const RectMask2D* mask = object.GetComponent<RectMask2D>();
    if (!mask || !mask->enabled()) return false;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    return rect && !rect->ContainsScreenPoint(screen);
}

// Hits in draw order (earlier drawn first).
void CollectHits(GameObject& object, const Vec2& screen, std::vector<GameObject*>& hits) {
    // The order of these checks matters. The group check comes first because it rules out the
    // object and its children alike. The object is tested before its own mask, so the mask cuts
    // off only what lies below it. Parents are added before children, which puts children in front
    // once the list is reversed.
    if (!BlocksRaycasts(object)) return;
    if (IsHitBy(object, screen)) hits.push_back(&object);
    if (ClipsOut(object, screen)) return;
    for (GameObject* child : object.children()) {
        // A nested canvas is a canvas of its own, visited in its own turn.
        if (!child->activeSelf() || child->GetComponent<Canvas>()) continue;
        CollectHits(*child, screen, hits);
    }
}

// The object of the nearest enabled component, from `from` upwards, that takes Handler.
template <class Handler>
GameObject* FindHandler(GameObject* from) {
    // A disabled handler does not end the climb; the search goes on to the next component and then
    // to the parent.
    for (GameObject* o = from; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return o;
        }
    }
    return nullptr;
}

// Calls `send` on every enabled Handler of the object. A handler that fails is logged with its
// component and the others still get the event.
template <class Handler, class Send>
void Dispatch(GameObject* target, const char* step, Send send) {
    if (!target) return;
    // The receivers are gathered before the first call because a handler may add or remove
    // components, which would upset a loop over the live list.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target->components()) {
        if (dynamic_cast<Handler*>(c.get())) receivers.emplace_back(c.get());
    }
    for (const Ref<Component>& receiver : receivers) {
        Component* c = receiver.Get();
        // Checked just before each send, so a component that an earlier handler destroyed or
        // disabled gets nothing.
        if (!c || !c->isActiveAndEnabled()) continue;
        Scene::Guard(c, step, [&] { send(*dynamic_cast<Handler*>(c)); });
    }
}

// An inactive object hides its whole subtree from the search. A matching name without a
// RectTransform is passed over, but its children are still searched.
GameObject* FindByName(GameObject& object, const std::string& name) {
    if (!object.activeSelf()) return nullptr;
    if (object.name == name && object.GetComponent<RectTransform>()) return &object;
    for (GameObject* child : object.children()) {
        if (GameObject* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

std::vector<GameObject*> EventSystem::RaycastAll(const Vec2& screen) {
    std::vector<Canvas*> canvases = Engine::Current().scene().FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) { return !c->enabled(); });
    // The stable sort keeps canvases of equal sortingOrder in the order the scene returned them.
    // Example: a background G on canvas 0, and a panel P with a child button B on canvas 10, are
    // collected as G, P, B and returned as B, P, G.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<GameObject*> hits;
    for (Canvas* canvas : canvases) CollectHits(canvas->gameObject(), screen, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverUI(const Vec2& screen) { return !RaycastAll(screen).empty(); }

bool EventSystem::IsPointerOverUI() {
    Vec2 at = Input::Current().mousePosition();
    EventSystem* system = current.Get();
    if (!system) return IsPointerOverUI(at);
    std::uint64_t frame = Engine::Current().clock().frameCount;
    // The answer is reused only for the same frame and the same pointer position. An element shown
    // or hidden later in that frame does not change it while the pointer stays put.
    if (system->_overFrame != frame || system->_overAt != at) {
        system->_over = IsPointerOverUI(at);
        system->_overFrame = frame;
        system->_overAt = at;
    }
    return system->_over;
}

void EventSystem::OnEnable() {
    if (!current) current = this;
}

void EventSystem::OnDisable() {
    // Forgetting the press here means that a release arriving after the component is enabled again
    // sends no up or click.
    _pressTarget = nullptr;
    _clickTarget = nullptr;
    if (current.Get() == this) current = nullptr;
}

void EventSystem::Update() {
    if (!current) current = this;  // the dispatching one was removed; take over
    if (current.Get() != this) return;
    const Input& input = Input::Current();
    // The press is handled before the release, so when both fall in one frame the release still
    // finds the targets just recorded.
    if (input.GetMouseButtonDown()) PointerDown(input.mousePosition());
    if (input.GetMouseButtonUp()) PointerUp(input.mousePosition());
}

void EventSystem::PointerDown(const Vec2& screen) {
    std::vector<GameObject*> hits = RaycastAll(screen);
    GameObject* hit = hits.empty() ? nullptr : hits.front();
    // A press anywhere but on the focused field ends its edit.
    if (InputField* field = InputField::focused(); field && !(hit && hit->IsChildOf(&field->gameObject()))) {
        field->DeactivateInputField();
    }
    _pressPosition = screen;
    // The two handlers are looked up separately because they may sit on different objects. For a
    // button that takes only clicks inside a panel that takes presses, the panel gets the down
    // event and the button is kept for the click.
    GameObject* down = FindHandler<IPointerDownHandler>(hit);
    _clickTarget = FindHandler<IPointerClickHandler>(hit);
    // Without a down handler the click object stands in as the press target, so its up handlers
    // still run on release.
    _pressTarget = down ? down : _clickTarget.Get();
    PointerEventData event{screen, screen, _pressTarget};
    Dispatch<IPointerDownHandler>(down, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(event); });
}

void EventSystem::PointerUp(const Vec2& screen) {
    PointerEventData event{screen, _pressPosition, _pressTarget};
    // The targets move to locals and the members are cleared before any handler runs, so
    // pressedObject() already reads null inside OnPointerUp and OnPointerClick.
    Ref<GameObject> pressed = _pressTarget;
    Ref<GameObject> clickTarget = _clickTarget;
    _pressTarget = nullptr;
    _clickTarget = nullptr;
    Dispatch<IPointerUpHandler>(pressed.Get(), "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(event); });
    // Empty when nothing under the press took clicks, or when there was no press to match this
    // release.
    if (!clickTarget) return;
    // Hit again after the up handlers: one of them may have hidden what was under the finger.
    std::vector<GameObject*> hits = RaycastAll(screen);
    GameObject* releasedOn = FindHandler<IPointerClickHandler>(hits.empty() ? nullptr : hits.front());
    // Handler objects are compared, not the raw hits, so pressing a button's icon and releasing on
    // another of its children still clicks the button.
    if (releasedOn != clickTarget.Get()) return;
    Dispatch<IPointerClickHandler>(releasedOn, "OnPointerClick",
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
}

GameObject* FindInterfaceElement(const std::string& name) {
    for (GameObject* root : Engine::Current().scene().roots()) {
        if (GameObject* found = FindByName(*root, name)) return found;
    }
    return nullptr;
}

bool TapElement(Engine& engine, const std::string& name) {
    GameObject* element = FindInterfaceElement(name);
    const RectTransform* rect = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rect) return false;
    Vec2 centre = rect->screenRect().center();
    std::vector<GameObject*> hits = EventSystem::RaycastAll(centre);
    // A hit on a descendant of the element counts, since the event climbs from there. Otherwise
    // the topmost object is reported as the cover, even if it merely lies behind an element that
    // takes no hits itself.
    if (hits.empty() || !hits.front()->IsChildOf(element)) {
        Log::Warning("tap " + name + ": " + (hits.empty() ? std::string("nothing there takes touches")
                                                           : "covered by " + hits.front()->name));
        return false;
    }
    // Going through the input queue makes the tap pass the same hit test and handler search as a
    // real press.
    engine.input().QueuePointer({PointerEvent::Kind::Press, centre});
    engine.input().QueuePointer({PointerEvent::Kind::Release, centre});
    return true;
}

}  // namespace engine
