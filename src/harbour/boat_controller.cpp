/*
 * Builds the level's row of boats, hands out the quay seats in rotation and advances the row when
 * a boat leaves. Two lists track the boats: spawnedBoats drops a boat the moment it sets off,
 * destroyableBoats only when its tween has finished, so a rebuild can still destroy one in
 * mid-sail. Each advance either reports the level completed or starts a short routine that counts
 * the bridge and has the board look for another line.
 */
#include "harbour/boat_controller.h"

#include <algorithm>

#include "board/grid_manager.h"
#include "feedback/sfx_manager.h"
#include "flow/level_manager.h"
#include "harbour/boat.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "util/extensions.h"

namespace quayside {

void BoatController::SpawnBoats(const std::vector<Colors>& boatColors) {
    ResetBoats();
    Scene& scene = gameObject().scene();
    Vec3 origin = spawnPoint->position();
    Quat rotation = Euler(0.0f, -90.0f, 0.0f);
    for (std::size_t i = 0; i < boatColors.size(); ++i) {
        // With the default spacing of 5, boat 0 stands at the spawn point, boat 1 at x - 5 and
        // boat 2 at x - 10.
        Vec3 position = origin - Vec3(boatSpacing * static_cast<float>(i), 0.0f, 0.0f);
        auto* boat = scene.Instantiate(boatPrefab, position, rotation)->GetComponent<Boat>();
        boat->color = boatColors[i];
        boat->ChangeColor();
        spawnedBoats.emplace_back(boat);
        destroyableBoats.emplace_back(boat);
    }
    if (!spawnedBoats.empty()) ActiveBoat = spawnedBoats.front();
}

void BoatController::ResetBoats() {
    for (const Ref<Boat>& boat : destroyableBoats) {
        if (boat) gameObject().scene().Destroy(&boat->gameObject());
    }
    spawnedBoats.clear();
    destroyableBoats.clear();
    ActiveBoat = nullptr;
    // A level rebuilt in the middle of a boarding batch would otherwise start the next level's
    // first batch on a later seat; a finished batch leaves the index at 0 anyway.
    index = 0;
}

GameObject* BoatController::GetSeatPoint() {
    QS_CHECK(index < static_cast<int>(seats.size()), "the BoatController needs six seats; add them to its seats");
    GameObject* seat = seats[static_cast<std::size_t>(index)].Get();
    // Seats go out as 0 to 5 and then 0 again. The check above tests only the current index, so a
    // list of four fails at the fifth request, not at the first.
    index = index >= 5 ? 0 : index + 1;
    return seat;
}

void BoatController::MoveBoats() {
    if (spawnedBoats.empty()) return;
    Ref<Boat> first = spawnedBoats.front();
    std::vector<Vec3> positions;
    // Every position is read before a tween starts, so each boat heads for the place the one ahead
    // held at this moment.
    for (const Ref<Boat>& boat : spawnedBoats) positions.push_back(boat->gameObject().position());

    for (std::size_t i = 1; i < spawnedBoats.size(); ++i) {
        Tweens::Move(&spawnedBoats[i]->gameObject(), positions[i - 1], 0.55f).SetEase(Ease::OutBack);
    }
    Vec3 away = positions.front() + Vec3(boatSpacing + 8.0f, 0.0f, 0.0f);
    // The callback runs long after this call, so it holds references it can test instead of a bare
    // this.
    Ref<BoatController> self(this);
    Tweens::Move(&first->gameObject(), away, 1.3f).SetEase(Ease::OutBack).OnComplete([self, first] {
        if (self) self->OnBoatSailed(first);
    });
    // Erased now and not on arrival, so the next boat becomes active while this one is still
    // sailing.
    spawnedBoats.erase(spawnedBoats.begin());

    if (spawnedBoats.empty()) {
        ActiveBoat = nullptr;
        LevelManager::Instance->LevelCompleted();
    } else {
        ActiveBoat = spawnedBoats.front();
        StartRoutine(DelayedCheck());
    }
}

void BoatController::OnBoatSailed(Ref<Boat> boat) {
    std::erase(destroyableBoats, boat);
    if (boat) gameObject().scene().Destroy(&boat->gameObject());
}

Routine BoatController::DelayedCheck() {
    if (SFXManager::Instance) SFXManager::Instance->PlayClipOneShot(AudioEnums::Swiiish, 1.0f);
    co_await WaitForSeconds(0.15f);
    // The count is static and goes up even without a board; only the line check needs an instance.
    GridManager::SetCompletedBridgeCount(SaturatingAdd(GridManager::CompletedBridgeCount(), 1));
    // The board goes with its level: a level rebuilt during the wait has a new one, or none yet.
    if (GridManager::Instance) GridManager::Instance->CheckIfAnyLineCompleted();
}

}  // namespace quayside
