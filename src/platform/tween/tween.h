#pragma once
// Tweens, sequences and delayed calls.
//
// A Tween is a weak-ish handle (shared ownership of the tween's state with the manager);
// copying it is cheap. The manager advances every running tween once per frame, after the
// frame's routines and before LateUpdate:
//   - a tween made during frame N before that pass is processed in frame N's pass with no
//     time elapsed (its start values are read then, or when its start delay ends);
//   - a tween made during the pass itself (in a callback) is first processed in frame N+1;
//   - from then on it advances by the frame's scaled delta, or the unscaled delta when
//     SetUpdate(true) was called; a time scale of 0 freezes scaled tweens only.
// A tween whose target object is gone stops silently (no completion call). Kill() freezes a
// tween where it stands and skips its completion; Kill(true) jumps to the end and completes.
// Easing, loop, sequence, jump and rotation rules are documented beside their code.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class GameObject;
struct Clock;
struct TweenState;

enum class Ease { Unset, Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack, Flash, InFlash, OutFlash };
enum class LoopType { Restart, Yoyo };

// The eased fraction for u in [0, 1].
float Evaluate(Ease ease, float u);

class Tween {
public:
    Tween() = default;

    bool IsActive() const;    // made and not yet completed or killed
    bool IsComplete() const;  // ran to its end (completion call made)
    float Duration() const;   // one cycle, without delay
    float Elapsed() const;    // within the whole tween, loops included, without delay

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // 0 counts as 1; -1 infinite
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetTarget(Ref<Object> target);  // stops silently when the target is gone
    Tween& OnComplete(std::function<void()> call);
    Tween& OnUpdate(std::function<void()> call);  // after each step that changed the value
    void Kill(bool complete = false);

    // Sequences (only on a tween made by Tweens::Sequence()). A tween placed in a sequence is
    // driven by it alone.
    Tween& Append(Tween child);                   // at the current end
    Tween& Join(Tween child);                     // at the start of the previous append/join/interval
    Tween& AppendInterval(float seconds);         // extends the end
    Tween& AppendCallback(std::function<void()>); // at the current end, without extending it
    Tween& Insert(float atSeconds, Tween child);

    explicit Tween(std::shared_ptr<TweenState> state) : _state(std::move(state)) {}
    const std::shared_ptr<TweenState>& state() const { return _state; }

private:
    std::shared_ptr<TweenState> _state;
};

// Factories. Unless an easing is set, a single tween uses OutQuad and a sequence runs its
// children on linear time. Each starts running at once.
class Tweens {
public:
    // Transform tweens target the object: they stop when it is gone.
    static Tween Move(GameObject* object, const Vec3& to, float seconds);  // world position
    static Tween MoveX(GameObject* object, float to, float seconds);
    static Tween MoveY(GameObject* object, float to, float seconds);
    static Tween MoveZ(GameObject* object, float to, float seconds);
    static Tween LocalMove(GameObject* object, const Vec3& to, float seconds);
    static Tween Rotate(GameObject* object, const Vec3& eulerTo, float seconds);     // world, short way per axis
    static Tween LocalRotate(GameObject* object, const Vec3& eulerTo, float seconds);
    static Tween RotateQuaternion(GameObject* object, const Quat& to, float seconds);  // world, slerp
    static Tween LocalAxisRotate(GameObject* object, const Vec3& eulerBy, float seconds);  // in its own axes
    static Tween Scale(GameObject* object, const Vec3& to, float seconds);  // local scale
    static Tween Scale(GameObject* object, float to, float seconds);
    static Tween Jump(GameObject* object, const Vec3& to, float height, int jumps, float seconds);  // world

    // Value tweens through a getter and a setter; the start value is read when the tween starts.
    static Tween Float(std::function<float()> get, std::function<void(float)> set, float to, float seconds,
                       Ref<Object> target = {});
    static Tween Vector2(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float seconds,
                         Ref<Object> target = {});
    static Tween Vector3(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float seconds,
                         Ref<Object> target = {});
    static Tween ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float seconds,
                         Ref<Object> target = {});

    // A tween of the given length whose completion runs the call; unscaled = real time.
    static Tween DelayedCall(float seconds, std::function<void()> call, bool unscaledTime = false);
    static Tween Sequence();

    static void KillTarget(const Object* target, bool complete = false);  // every tween on it
};

// Owned by the engine; advanced once per frame.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    void Add(const std::shared_ptr<TweenState>& state);
    void Advance(const Clock& clock);
    void KillTarget(const Object* target, bool complete);
    void KillAll();
    std::size_t ActiveCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
