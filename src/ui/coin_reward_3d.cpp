/*
 * Carries a 3D coin from where it appeared to the coin panel's icon and pays its amount on
 * arrival. The coin shows its amount for a second, then its mesh leaves the holder and flies alone
 * on a path bent by a curve. From then on mesh and holder are separate objects, each hidden and
 * destroyed on its own. Callbacks hold Refs and test them, because any of these objects may be
 * gone when a timer fires.
 */
#include "ui/coin_reward_3d.h"

#include "feedback/sfx_manager.h"
#include "flow/currency_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "ui/currency_panel.h"

namespace quayside {
namespace {
constexpr float kFlightSeconds = 0.45f;
// The curve is read over about 1.29 of its time while the coin flies 0.45 s.
constexpr float kCurveRate = 2.857143f;
}  // namespace

// Linear between keys and held at the end values outside them; keys must be in rising x. With keys
// (0, 0) and (0.5, 0.2), t = 0.25 gives 0.1 and t = 2 gives 0.2. No keys means no offset.
float CoinReward3D::EvaluateCurve(const std::vector<Vec2>& keys, float t) {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Vec2& a = keys[i - 1];
        const Vec2& b = keys[i];
        if (t > b.x) continue;
        float span = b.x - a.x;
        return span > 0.0f ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
    }
    return keys.back().y;
}

// The panel is looked up once, here; a panel created later is not noticed.
void CoinReward3D::Awake() {
    _currencyPanel = gameObject().scene().FindObjectOfType<CurrencyPanel>();
    if (_currencyPanel) _targetPos = _currencyPanel->currencyIcon;
}

void CoinReward3D::SetCoinAmountText(float coinAmount) {
    if (_coinAmountText) _coinAmountText->text = "+" + FormatGeneral(coinAmount);
}

void CoinReward3D::CoinInit(float coinAmount) {
    if (SFXManager* sfx = SFXManager::Instance.Get()) sfx->PlayClipOneShot(AudioEnums::SFX_UI_Fillup_Coin_1, 0.5f);
    SetCoinAmountText(coinAmount);
    Ref<CoinReward3D> self(this);
    Tween wait = Tweens::Sequence();
    wait.AppendInterval(1.0f);
    wait.AppendCallback([self, coinAmount] {
        if (self) self->CoinMotion(coinAmount);
    });
    wait.SetTarget(self);
}

// Measures the mesh's depth along the camera's view direction and places the icon's centre at that
// same depth, so the coin flies parallel to the screen. On false, out is left unset.
bool CoinReward3D::TargetWorldPoint(Vec3& out) const {
    const Camera* camera = Camera::main();
    if (!camera || !_targetPos || !coinMesh) return false;
    const GameObject& eye = camera->gameObject();
    float depth = glm::dot(coinMesh->position() - eye.position(), eye.forward());
    Vec2 screen = _targetPos->screenRect().center();
    out = camera->ScreenToWorldPoint(Vec3(screen, depth));
    return true;
}

void CoinReward3D::Arrive(float coinAmount) {
    if (_currencyPanel) {
        _currencyPanel->On3DCoinArrived(coinAmount);
    } else {
        CurrencyManager::SetCoin(CurrencyManager::Coin() + coinAmount);
    }
}

void CoinReward3D::CoinMotion(float coinAmount) {
    _flightClock = 0.0f;
    // The animators stop before the tweens start, so that the two do not both drive the same
    // transforms.
    if (coinAnim) coinAnim->SetEnabled(false);
    if (holderAnim) holderAnim->SetEnabled(false);
    if (_coinAmountText) Tweens::Scale(&_coinAmountText->gameObject(), 0.0f, 0.1f);
    if (shineStarVFX) shineStarVFX->gameObject().SetActive(false);

    Ref<CoinReward3D> self(this);
    Ref<GameObject> root = gameObjectRef();
    Vec3 target;
    if (!TargetWorldPoint(target)) {
        // Without a coin panel (or a camera) there is nowhere to fly; the player is paid all the same.
        Log::Warning("CoinReward3D: no coin panel icon to fly to; paying " + FormatGeneral(coinAmount) + " coins at once");
        Arrive(coinAmount);
        if (coinMesh) gameObject().scene().Destroy(coinMesh.Get());
        gameObject().scene().Destroy(&gameObject());
        return;
    }

    GameObject* mesh = coinMesh.Get();
    // Detached with its world pose kept, so hiding or destroying the holder no longer takes the
    // mesh along. TargetWorldPoint has already ruled out a null mesh.
    mesh->SetParent(nullptr, true);
    Ref<GameObject> meshRef(mesh);
    Tweens::Move(mesh, target, kFlightSeconds)
        .OnUpdate([self, meshRef] {
            if (!self || !meshRef) return;
            self->_flightClock += Time::deltaTime() * kCurveRate;
            Vec3 at = meshRef->position();
            // Shifts x away from the straight line of the move. The clock reaches about 0.45 x
            // 2.857 = 1.29 by landing, so a curve whose keys end at 1 holds its last value for the
            // final stretch.
            at.x -= EvaluateCurve(self->_coinMotionCurve, self->_flightClock);
            meshRef->SetPosition(at);
        })
        .OnComplete([self, meshRef, root, coinAmount] {
            if (self) {
                self->Arrive(coinAmount);
            } else {
                // The component is gone but the amount was captured by value, so the player is
                // still paid, without the panel's part in it.
                CurrencyManager::SetCoin(CurrencyManager::Coin() + coinAmount);
            }
            if (meshRef) meshRef->SetActive(false);
            // The holder outlives the landing by half a second before it is hidden, at about 0.95
            // s into the motion.
            Tweens::DelayedCall(
                0.5f, [root] {
                    if (root) root->SetActive(false);
                },
                true);
        });
    Tweens::Rotate(mesh, Vec3(45.73418f, 57.685947f, 42.314133f), 0.35f);
    // Ends at 0.375 s and the turn at 0.35 s, both before the landing at 0.45 s.
    Tweens::Scale(mesh, 0.75f, 0.3f).SetDelay(0.075f);
    // Two seconds leave room for the flight and the holder's delayed hiding before both objects
    // are destroyed.
    Tweens::DelayedCall(
        2.0f, [meshRef, root] {
            if (meshRef) meshRef->scene().Destroy(meshRef.Get());
            if (root) root->scene().Destroy(root.Get());
        },
        true);
}

}  // namespace quayside
