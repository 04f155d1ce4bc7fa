/*
 * Registers the game's clips and builds the scene objects that play its sounds and effects.
 * RegisterSoundBank stores a name and a length for each clip, under a path that later lookups
 * rebuild from the same name. BuildFeedback then fetches those clips and hands the pointers to the
 * sound managers, so registration has to run before it. The effects need no clips: two are
 * templates given to the VFXManager for its pool, and the level-end confetti is a single object
 * kept in the scene.
 */
#include "scene/sound_bank.h"

#include <string>

#include "core/enums.h"
#include "feedback/pop_sound_player.h"
#include "feedback/sfx_manager.h"
#include "feedback/vfx_manager.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/render/particles.h"
#include "scene/sound_synthesis.h"

namespace quayside {
namespace {

constexpr float kMusicVolume = 0.4f;      // under the effects
constexpr float kTickTockVolume = 0.8f;

// Registration and lookup both build their key here, which keeps them in step if the prefix
// changes.
std::string ClipPath(std::string_view name) { return "Sounds/" + std::string(name); }

void AddClip(engine::Assets& assets, std::string_view name, float seconds) {
    assets.Emplace<AudioClip>(ClipPath(name), AudioClip{std::string(name), seconds});
}

const AudioClip* Clip(const engine::Assets& assets, std::string_view name) {
    return assets.Load<AudioClip>(ClipPath(name));
}

// A null clip leaves the source with nothing of its own to play, as the two one-shot sources below
// need.
AudioSource* Source(GameObject* object, const AudioClip* clip, bool loop, bool playOnAwake, float volume = 1.0f) {
    auto* source = object->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = loop;
    source->playOnAwake = playOnAwake;
    source->volume = volume;
    return source;
}

void BuildSounds(engine::Engine& engine) {
    Scene& scene = engine.scene();
    const engine::Assets& assets = engine.assets();
    GameObject* root = scene.CreateObject("SFXManager");
    // The one-shot source first: the manager finds it when it is created.
    Source(root, nullptr, false, false);
    auto* sfx = root->AddComponent<SFXManager>();
    // Pushed in enum order from 0, so the index of a sound in the list equals its AudioEnums
    // value.
    for (int i = 0; i < kAudioClipCount; ++i) sfx->sounds.push_back(SoundClip(assets, static_cast<AudioEnums>(i)));

    // Inactive until the first level starts the music (and only if the player wants it).
    GameObject* music = scene.CreateObject("BGMusic", root);
    // Has to come before the source is added: that source plays on awake, so on an active object
    // the music could start at once.
    music->SetActive(false);
    sfx->bgSound = Source(music, Clip(assets, kMusicClip), true, true, kMusicVolume);

    GameObject* tick = scene.CreateObject("TickTock", root);
    // This object stays active, so playOnAwake is false to keep the warning silent until it is
    // asked for.
    sfx->ticktockSound = Source(tick, Clip(assets, kTickTockClip), true, false, kTickTockVolume);

    GameObject* pops = scene.CreateObject("PopSoundPlayer");
    auto* player = pops->AddComponent<PopSoundPlayer>();
    player->audioSource = Source(pops, nullptr, false, false);
    player->pop1 = Clip(assets, kPop1Clip);
    player->pop2 = Clip(assets, kPop2Clip);
}

// A quick puff of white smoke, rising, that frees its pooled copy when done.
GameObject* BuildSmoke(Scene& scene) {
    GameObject* root = scene.CreateObject(std::string(VFXName(VFXEnums::SmokeExplosionWhite)));
    auto* smoke = root->AddComponent<ParticleEffect>();
    smoke->duration = 0.2f;
    smoke->startColor = {0.95f, 0.95f, 0.95f, 0.85f};
    smoke->startLifetime = 0.7f;
    smoke->startSpeed = 1.6f;
    smoke->startSize = 0.35f;
    smoke->coneAngle = 80.0f;
    smoke->gravityModifier = -0.05f;
    // With an emission rate of 0, this burst is all the smoke there is.
    smoke->burstCount = 14;
    smoke->emissionRate = 0.0f;
    smoke->stopAction = ParticleStopAction::Disable;
    smoke->seed = 11;
    return root;
}

// Confetti of every hue thrown up and raining down, freeing its copy when done.
ParticleEffect* AddConfetti(GameObject* object, int burst, float speed, std::uint32_t seed) {
    // The stop action is left to the caller, because the pooled copy has to disable itself when
    // done and the level-end effect does not set one.
    auto* confetti = object->AddComponent<ParticleEffect>();
    confetti->duration = 0.4f;
    confetti->startColor = {0.95f, 0.25f, 0.3f, 1.0f};
    confetti->hueVariation = 0.5f;
    confetti->startLifetime = 2.2f;
    confetti->startSpeed = speed;
    confetti->startSize = 0.09f;
    confetti->coneAngle = 35.0f;
    confetti->gravityModifier = 0.35f;
    confetti->burstCount = burst;
    // Adds to the burst: 40 a second over 0.4 s is about 16 more pieces, so a burst of 60 becomes
    // about 76 and one of 160 about 176.
    confetti->emissionRate = 40.0f;
    confetti->seed = seed;
    return confetti;
}

GameObject* BuildConfetti(Scene& scene) {
    GameObject* root = scene.CreateObject(std::string(VFXName(VFXEnums::ConfettiBlastRainbow)));
    AddConfetti(root, 60, 6.0f, 23)->stopAction = ParticleStopAction::Disable;
    return root;
}

void BuildEffects(engine::Engine& engine) {
    engine::Assets& assets = engine.assets();
    // The build functions are handed over as callbacks, so registering the templates puts no smoke
    // or confetti in the scene by itself.
    const Template* smoke = assets.Emplace<Template>("VFX/SmokeExplosionWhite", "SmokeExplosionWhite", BuildSmoke);
    const Template* confetti =
        assets.Emplace<Template>("VFX/ConfettiBlastRainbow", "ConfettiBlastRainbow", BuildConfetti);

    GameObject* root = engine.scene().CreateObject("VFXManager");
    auto* vfx = root->AddComponent<VFXManager>();
    vfx->particles = {smoke, confetti};
    vfx->poolSize = 3;

    // Over the middle of the board, thrown towards the camera's view; stays in the scene.
    // Built inactive: an effect added to an active object plays at once.
    GameObject* levelEnd = engine.scene().CreateObject("LevelEndConfetti", root);
    levelEnd->localPosition = {0.0f, 1.0f, 0.5f};
    levelEnd->SetActive(false);
    ParticleEffect* effect = AddConfetti(levelEnd, 160, 8.0f, 37);
    effect->playOnAwake = false;
    // Leaves ample room for the roughly 176 pieces, which can all be in the air together since
    // each lives 2.2 s.
    effect->maxParticles = 400;
    // playOnAwake was cleared while the object was inactive, so switching it on now does not set
    // off the confetti.
    levelEnd->SetActive(true);
    vfx->levelEndVFX = effect;
}

}  // namespace

void RegisterSoundBank(engine::Assets& assets) {
    // Lengths as the synthesised bank makes them; nothing is synthesised here.
    for (int i = 0; i < kAudioClipCount; ++i) {
        // The length is the recipe's, rounded to whole samples, so it matches the audio made
        // later. A name without a recipe is registered with length 0.
        std::string_view name = AudioName(static_cast<AudioEnums>(i));
        AddClip(assets, name, SynthesisedSoundSeconds(name));
    }
    // These four have no AudioEnums value, so the loop above does not reach them and they are
    // looked up by name.
    for (std::string_view name : {kPop1Clip, kPop2Clip, kTickTockClip, kMusicClip}) {
        AddClip(assets, name, SynthesisedSoundSeconds(name));
    }
}

const AudioClip* SoundClip(const engine::Assets& assets, AudioEnums sound) { return Clip(assets, AudioName(sound)); }

// Neither step uses what the other builds, so their order is free.
void BuildFeedback(engine::Engine& engine) {
    BuildSounds(engine);
    BuildEffects(engine);
}

}  // namespace quayside
