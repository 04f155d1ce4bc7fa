// What can be tweened: an object's placement, rotation and scale, a value through a getter
// and a setter; and delayed calls.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/core/error.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_state.h"

namespace engine {
namespace {
using namespace tweening;

// Exact at both ends, unlike a + (b - a) * t.
template <class T>
T Mix(const T& a, const T& b, float t) {
    // t is not clamped, so an overshooting ease runs past b: from 0 to 10 at 1.1 gives 11.
    return a * (1.0f - t) + b * t;
}

Color MixColor(const Color& a, const Color& b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// Per axis, the change taken the short way round.
float ShortWay(float from, float to) {
    // fmod leaves the difference between -360 and 360, so one correction is enough. From 350 to 10
    // it is -340, which becomes 20. Whole turns give 0, and exactly 180 either way stays as it is.
    float change = std::fmod(to - from, 360.0f);
    if (change > 180.0f) change -= 360.0f;
    if (change < -180.0f) change += 360.0f;
    return change;
}

// Both callables share one heap slot: setup fills it through read, and apply hands it to write
// with the eased fraction. The object is looked up through the Ref on every call, and when that
// gives null they do nothing.
template <class Start, class Read, class Write>
Tween TransformTween(GameObject* object, float seconds, Read read, Write write) {
    QS_CHECK(object, "a transform tween needs an object");
    auto tween = NewState(seconds);
    tween->target = object->objectId();
    Ref<GameObject> ref(object);
    auto start = std::make_shared<Start>();
    // Reading the start here, not at creation, lets a tween placed in a sequence begin from where
    // the object stands when the sequence reaches it.
    tween->setup = [ref, start, read] {
        if (GameObject* o = ref.Get()) *start = read(*o);
    };
    tween->apply = [ref, start, write](float eased) {
        if (GameObject* o = ref.Get()) write(*o, *start, eased);
    };
    return Launch(std::move(tween));
}

// Follows the same start slot pattern as TransformTween, but get and set are called without any
// test of what they touch. The target's id is what ties the tween to an object.
template <class T, class MixFn>
Tween ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float seconds, Ref<Object> target,
                 MixFn mix) {
    QS_CHECK(get && set, "a value tween needs a getter and a setter");
    auto tween = NewState(seconds);
    tween->target = target.id();
    auto start = std::make_shared<T>();
    tween->setup = [start, get = std::move(get)] { *start = get(); };
    tween->apply = [start, set = std::move(set), to, mix](float eased) { set(mix(*start, to, eased)); };
    return Launch(std::move(tween));
}

Tween MoveAxis(GameObject* object, int axis, float to, float seconds) {
    // Only the one axis is driven, so tweens on the other axes can run alongside.
    return TransformTween<float>(
        object, seconds, [axis](GameObject& o) { return o.position()[axis]; },
        [axis, to](GameObject& o, float start, float eased) {
            Vec3 p = o.position();
            p[axis] = Mix(start, to, eased);
            o.SetPosition(p);
        });
}

// The change is worked out once, in setup, and each step adds a share of it to from, so the
// direction of turn cannot flip midway.
struct EulerStart {
    Vec3 from{0.0f};
    Vec3 change{0.0f};
};

// With y going from 350 to 10 the change is 20, so the last step writes 370, the same angle as 10.
EulerStart EulerPath(const Vec3& from, const Vec3& to) {
    return {from, {ShortWay(from.x, to.x), ShortWay(from.y, to.y), ShortWay(from.z, to.z)}};
}
}  // namespace

Tween Tweens::Move(GameObject* object, const Vec3& to, float seconds) {
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.position(); },
        [to](GameObject& o, const Vec3& start, float eased) { o.SetPosition(Mix(start, to, eased)); });
}

Tween Tweens::MoveX(GameObject* object, float to, float seconds) { return MoveAxis(object, 0, to, seconds); }
Tween Tweens::MoveY(GameObject* object, float to, float seconds) { return MoveAxis(object, 1, to, seconds); }
Tween Tweens::MoveZ(GameObject* object, float to, float seconds) { return MoveAxis(object, 2, to, seconds); }

Tween Tweens::LocalMove(GameObject* object, const Vec3& to, float seconds) {
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.localPosition; },
        [to](GameObject& o, const Vec3& start, float eased) { o.localPosition = Mix(start, to, eased); });
}

// The short way is taken on each axis, so eulerTo is an orientation to reach, not an amount to
// turn: asking for 360 from 0 does not move. LocalAxisRotate can make full turns.
Tween Tweens::Rotate(GameObject* object, const Vec3& eulerTo, float seconds) {
    return TransformTween<EulerStart>(
        object, seconds, [eulerTo](GameObject& o) { return EulerPath(o.eulerAngles(), eulerTo); },
        [](GameObject& o, const EulerStart& start, float eased) {
            o.SetRotation(Euler(start.from + start.change * eased));
        });
}

Tween Tweens::LocalRotate(GameObject* object, const Vec3& eulerTo, float seconds) {
    return TransformTween<EulerStart>(
        object, seconds, [eulerTo](GameObject& o) { return EulerPath(o.localEulerAngles(), eulerTo); },
        [](GameObject& o, const EulerStart& start, float eased) {
            o.localRotation = Euler(start.from + start.change * eased);
        });
}

Tween Tweens::RotateQuaternion(GameObject* object, const Quat& to, float seconds) {
    // An overshooting ease would otherwise swing past the end rotation.
    return TransformTween<Quat>(
        object, seconds, [](GameObject& o) { return o.rotation(); },
        [to](GameObject& o, const Quat& start, float eased) {
            o.SetRotation(Slerp(start, to, std::clamp(eased, 0.0f, 1.0f)));
        });
}

// eulerBy is an amount to turn, applied on the right of the start rotation and so about the
// object's own axes. The angles are scaled before Euler() is called, which keeps whole turns: 720
// at 0.5 is 360, where a Slerp between the two ends would see no turn.
Tween Tweens::LocalAxisRotate(GameObject* object, const Vec3& eulerBy, float seconds) {
    return TransformTween<Quat>(
        object, seconds, [](GameObject& o) { return o.localRotation; },
        [eulerBy](GameObject& o, const Quat& start, float eased) {
            o.localRotation = start * Euler(eulerBy * eased);
        });
}

Tween Tweens::Scale(GameObject* object, const Vec3& to, float seconds) {
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.localScale; },
        [to](GameObject& o, const Vec3& start, float eased) { o.localScale = Mix(start, to, eased); });
}

Tween Tweens::Scale(GameObject* object, float to, float seconds) { return Scale(object, Vec3(to), seconds); }

// Each hop is two halves, even ones rising and odd ones falling. With 2 jumps, height 2 and level
// ground, p = 0.125 gives halves = 0.5, a rise with f = 0.5, and adds 1.5; p = 0.25 starts the
// first fall at the full 2; p = 0.5 is back at 0.
Tween Tweens::Jump(GameObject* object, const Vec3& to, float height, int jumps, float seconds) {
    // x and z go straight to the end; y rises and falls through each hop on out-quad halves
    // while its own rise to the end height runs underneath.
    jumps = std::max(jumps, 1);
    return TransformTween<Vec3>(
        object, seconds, [](GameObject& o) { return o.position(); },
        [to, height, jumps](GameObject& o, const Vec3& start, float p) {
            Vec3 at = Mix(start, to, p);
            at.y = Mix(start.y, to.y, Evaluate(Ease::OutQuad, p));
            // Outside this range no hop is added, so the last step lands on the end height and an
            // overshooting ease starts no extra hop.
            if (p > 0.0f && p < 1.0f) {
                float halves = p * 2.0f * static_cast<float>(jumps);
                // Just below p = 1 rounding can lift halves to 2 * jumps. The cap keeps that in
                // the last fall, where f becomes 1 and the hop adds 0.
                float half = std::min(std::floor(halves), 2.0f * static_cast<float>(jumps) - 1.0f);
                float f = halves - half;
                bool rising = static_cast<int>(half) % 2 == 0;
                at.y += height * Evaluate(Ease::OutQuad, rising ? f : 1.0f - f);
            }
            o.SetPosition(at);
        });
}

Tween Tweens::Float(std::function<float()> get, std::function<void(float)> set, float to, float seconds,
                    Ref<Object> target) {
    return ValueTween<float>(std::move(get), std::move(set), to, seconds, target, Mix<float>);
}

Tween Tweens::Vector2(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float seconds,
                      Ref<Object> target) {
    return ValueTween<Vec2>(std::move(get), std::move(set), to, seconds, target, Mix<Vec2>);
}

Tween Tweens::Vector3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds,
                      Ref<Object> target) {
    return ValueTween<Vec3>(std::move(get), std::move(set), to, seconds, target, Mix<Vec3>);
}

Tween Tweens::ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float seconds,
                      Ref<Object> target) {
    return ValueTween<Color>(std::move(get), std::move(set), to, seconds, target, MixColor);
}

// The wait is the tween's duration, not its delay, and there is no setup or apply. No target is
// set, so the call is not bound to the life of an object. With unscaledTime the manager advances
// it by the unscaled frame delta.
Tween Tweens::DelayedCall(float seconds, std::function<void()> call, bool unscaledTime) {
    auto tween = NewState(seconds, Kind::Call);
    tween->action = std::move(call);
    tween->unscaled = unscaledTime;
    return Launch(std::move(tween));
}

}  // namespace engine
