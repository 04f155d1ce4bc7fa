/*
 * Start does the one-time work, such as a delayed destroy or storing the starting angle, and
 * Update does the per-frame work on the state each component holds.
 */
#include "util/small_behaviours.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace quayside {

Routine CloseSelf::CloseCor() {
    co_await WaitForSeconds(delay);
    gameObject().SetActive(false);
}

void DestroySelf::Start() { gameObject().scene().Destroy(&gameObject(), delay); }

// Update turns this stored copy and writes it back whole, so a rotation set elsewhere is
// overwritten on the next frame.
void Rotate::Start() { angle = gameObject().eulerAngles(); }

void Rotate::Update() {
    angle.y += Time::deltaTime() * 100.0f;
    gameObject().SetEulerAngles(angle);
}

void test::Update() {
    if (Input::Current().GetKeyDown(Key::Space)) _showObjects = !_showObjects;
    for (const Ref<GameObject>& object : objects) {
        if (object) object->SetActive(_showObjects);
    }
}

}  // namespace quayside
