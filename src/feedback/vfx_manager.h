#pragma once
// The game's particle effects and the start of its coin rewards. One instance, on a scene
// object that lives for the whole run; a later one replaces the earlier.
//
// Pooled effects: before its first frame the manager makes poolSize copies of each template
// in particles, inactive, under one holder object per effect (a child of the manager, named
// like the effect). A copy is free while its object is inactive; the templates deactivate
// themselves when done (ParticleStopAction::Disable), so a copy frees itself. Requests take
// the earliest free copy; when none is free the pool grows by one. Copies stay for the run.
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/particles.h"

namespace quayside {
using namespace engine;

class CoinAnimation;

// The effect's name as its template is named ("SmokeExplosionWhite"), and back (exact case).
std::string_view VFXName(VFXEnums effect);
std::optional<VFXEnums> VFXFromName(std::string_view name);

class VFXManager : public Component {
public:
    static inline Ref<VFXManager> Instance;
    const Template* _coinReward3D = nullptr;  // the 3D reward coin; unset: the registry's "CoinReward3D"
    Ref<ParticleEffect> levelEndVFX;          // in the scene, played when a level is won
    // Unset: the animation registered with CanvasManager for the currency.
    Ref<CoinAnimation> coinAnimation;
    Ref<CoinAnimation> diamondAnimation;
    Ref<CoinAnimation> moneyAnimation;
    std::vector<const Template*> particles;   // one template per pooled effect, named after it
    std::map<VFXEnums, std::vector<Ref<ParticleEffect>>> _pool;  // copies in creation order
    std::map<VFXEnums, Ref<GameObject>> _particleParentList;     // the holder of each effect's copies
    int poolSize = 0;

    void FillPoolAtStart();
    ParticleEffect* SpawnParticle(VFXEnums vfxType);
    ParticleEffect* GetParticle(VFXEnums particleEnum, const Vec3& spawnPos, bool isColorGoingToChange,
                                const Color& newColor);
    void SpawnGoldFX(int coinAmount, const Vec3& pos);
    void SpawnCurrencyAnimation(CurrencyTypes type, int count);
    void LevelEndVFX();

protected:
    void Awake() override { Instance = this; }
    void Start() override;

private:
    const Template* FindTemplate(VFXEnums type) const;
    ParticleEffect* MakeCopy(const Template& recipe, GameObject* holder);
    void RewardFeedback();
    CoinAnimation* CurrencyAnimation(CurrencyTypes type) const;
};

}  // namespace quayside
