/*
 * Hands out pooled particle effects and starts the coin rewards. Start resolves the reward coin
 * and fills the pools, so effect requests must come after it; GetParticle then takes a copy
 * through SpawnParticle, colours it, activates it and places it. Template names tie the parts
 * together, since they select both the pool at the start and the recipe when a pool grows. Coin
 * rewards bypass the pools: they give sound and haptic feedback, then create a 3D coin or run a
 * currency animation.
 */
#include "feedback/vfx_manager.h"

#include <string>

#include "feedback/sfx_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/services/haptics.h"
#include "ui/canvas_manager.h"
#include "ui/coin_animation.h"
#include "ui/coin_reward_3d.h"

namespace quayside {

std::string_view VFXName(VFXEnums effect) {
    switch (effect) {
        case VFXEnums::SmokeExplosionWhite: return "SmokeExplosionWhite";
        case VFXEnums::ConfettiBlastRainbow: return "ConfettiBlastRainbow";
    }
    // Reached only by a number cast to VFXEnums that matches neither value.
    return "SmokeExplosionWhite";
}

// Compares against VFXName rather than a second table of strings, so the two directions cannot
// drift apart.
std::optional<VFXEnums> VFXFromName(std::string_view name) {
    for (VFXEnums e : {VFXEnums::SmokeExplosionWhite, VFXEnums::ConfettiBlastRainbow}) {
        if (VFXName(e) == name) return e;
    }
    return std::nullopt;
}

ParticleEffect* VFXManager::MakeCopy(const Template& recipe, GameObject* holder) {
    GameObject* copy = gameObject().scene().Instantiate(recipe, holder);
    auto* effect = copy->GetComponent<ParticleEffect>();
    // The root is tried first, then the objects below it.
    if (!effect) effect = copy->GetComponentInChildren<ParticleEffect>(true);
    QS_CHECK(effect, "effect template " + recipe.name() + " has no ParticleEffect; add one to its root");
    return effect;
}

void VFXManager::FillPoolAtStart() {
    for (const Template* recipe : particles) {
        // A bad template costs only its own pool; the effects after it still get theirs.
        if (!recipe || !*recipe) {
            Log::Error("VFXManager: an empty effect template in particles; register it before the scene is built");
            continue;
        }
        std::optional<VFXEnums> type = VFXFromName(recipe->name());
        if (!type) {
            Log::Error("VFXManager: effect template " + recipe->name() + " is not named after a VFXEnums value");
            continue;
        }
        // Tested before the holder is made, so a duplicate leaves no stray object and does not
        // replace the first holder in _particleParentList.
        if (_pool.count(*type)) {
            Log::Error("VFXManager: a second effect template named " + recipe->name() + " is ignored");
            continue;
        }
        GameObject* holder = gameObject().scene().CreateObject(recipe->name(), &gameObject());
        _particleParentList[*type] = holder;
        // Creates the pool entry even when poolSize is 0. SpawnParticle then finds an empty pool
        // and makes its first copy on demand.
        std::vector<Ref<ParticleEffect>>& copies = _pool[*type];
        for (int i = 0; i < poolSize; ++i) {
            ParticleEffect* effect = MakeCopy(*recipe, holder);
            effect->gameObject().SetActive(false);
            copies.emplace_back(effect);
        }
    }
}

// The first match wins, as in FillPoolAtStart, so a growing pool goes on copying the template it
// was filled from.
const Template* VFXManager::FindTemplate(VFXEnums type) const {
    for (const Template* recipe : particles) {
        if (recipe && recipe->name() == VFXName(type)) return recipe;
    }
    return nullptr;
}

// Returns a free copy without activating it. Until the caller does so it still counts as free, and
// a second call can return the same one. With a poolSize of 2 and both copies active, a third
// request adds a third copy.
ParticleEffect* VFXManager::SpawnParticle(VFXEnums vfxType) {
    auto pool = _pool.find(vfxType);
    QS_CHECK(pool != _pool.end(), "VFXManager has no pool for " + std::string(VFXName(vfxType)) +
                                      "; add its template to particles before the first frame");
    std::vector<Ref<ParticleEffect>>& copies = pool->second;
    // Has to come before the search, which dereferences every entry.
    std::erase_if(copies, [](const Ref<ParticleEffect>& c) { return !c; });  // copies someone destroyed
    for (const Ref<ParticleEffect>& copy : copies) {
        if (!copy->gameObject().activeSelf()) return copy.Get();
    }
    const Template* recipe = FindTemplate(vfxType);
    GameObject* holder = _particleParentList[vfxType].Get();
    QS_CHECK(recipe && holder, "VFXManager lost the template or holder of " + std::string(VFXName(vfxType)));
    ParticleEffect* effect = MakeCopy(*recipe, holder);
    copies.emplace_back(effect);
    return effect;
}

ParticleEffect* VFXManager::GetParticle(VFXEnums particleEnum, const Vec3& spawnPos, bool isColorGoingToChange,
                                        const Color& newColor) {
    ParticleEffect* effect = SpawnParticle(particleEnum);
    // Set before activation, so the effect does not become active with its former colour.
    if (isColorGoingToChange) effect->startColor = newColor;
    effect->gameObject().SetActive(true);
    effect->gameObject().SetPosition(spawnPos);
    return effect;
}

void VFXManager::RewardFeedback() {
    if (SFXManager* sfx = SFXManager::Instance.Get()) {
        sfx->PlayClipOneShot(AudioEnums::Coin2, 1.0f);
        sfx->SetHaptic(HapticPreset::LightImpact);
    }
}

void VFXManager::Start() {
    // Scenes built in code may register the reward coin after this manager was made.
    const Assets& assets = Engine::Current().assets();
    // A coin template set beforehand wins. If the registry has none either, the pointer stays null
    // and SpawnGoldFX reports it when a coin is wanted.
    if (!_coinReward3D && assets.Has<Template>(CoinReward3D::kTemplate)) {
        _coinReward3D = assets.Load<Template>(CoinReward3D::kTemplate);
    }
    FillPoolAtStart();
}

void VFXManager::SpawnGoldFX(int coinAmount, const Vec3& pos) {
    // Comes before the template check, so the player gets the sound and pulse even when no coin
    // can be shown.
    RewardFeedback();
    if (!_coinReward3D || !*_coinReward3D) {
        Log::Error("VFXManager has no 3D reward coin template; set _coinReward3D or register CoinReward3D");
        return;
    }
    GameObject* coin = gameObject().scene().Instantiate(*_coinReward3D);
    coin->SetPosition(pos);
    if (auto* reward = coin->GetComponent<CoinReward3D>()) {
        reward->CoinInit(static_cast<float>(coinAmount));
    } else {
        Log::Error("VFXManager: the reward coin template " + _coinReward3D->name() + " has no CoinReward3D");
    }
}

CoinAnimation* VFXManager::CurrencyAnimation(CurrencyTypes type) const {
    // Points at one of the three fields, so the fallback below is written once. A field whose
    // animation was destroyed falls back just like one never set.
    const Ref<CoinAnimation>* chosen = nullptr;
    switch (type) {
        case CurrencyTypes::MONEY: chosen = &moneyAnimation; break;
        case CurrencyTypes::DIAMOND: chosen = &diamondAnimation; break;
        case CurrencyTypes::COIN: chosen = &coinAnimation; break;
        default: return nullptr;
    }
    // Unset in the scene: the animation registered for the currency.
    return *chosen ? chosen->Get() : CanvasManager::GetCurrencyAnimation(type);
}

void VFXManager::SpawnCurrencyAnimation(CurrencyTypes type, int count) {
    RewardFeedback();
    if (CoinAnimation* animation = CurrencyAnimation(type)) animation->CountCoinsCustom(count);
}

void VFXManager::LevelEndVFX() {
    if (!levelEndVFX) return;
    GameObject& object = levelEndVFX->gameObject();
    // Only the activation is conditional; Play runs on each call, so a later win replays an effect
    // whose object stayed active.
    if (!object.activeSelf()) object.SetActive(true);
    levelEndVFX->Play();
}

}  // namespace quayside
