#include "harbour/queue_manager.h"

#include <string>

#include "harbour/char_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/renderers.h"

namespace quayside {

void QueueManager::Start() {
    remainingCharacters = totalCharacters;
    UpdateQueueCountText();
}

void QueueManager::SpawnChars(int totalCharacter) {
    totalCharacters = totalCharacter;
    remainingCharacters = totalCharacter;
    UpdateQueueCountText();
    StartRoutine(SpawnInitialCharacters());
}

// Compares with the queue positions, not with the level's total: on a level with fewer
// passengers the routine goes on waking without creating anyone until the next reset.
Routine QueueManager::SpawnInitialCharacters() {
    while (spawnedCharactersCount < static_cast<int>(queuePositions.size())) {
        SpawnNewCharacter();
        co_await WaitForSeconds(cooldown);
    }
}

void QueueManager::SpawnNewCharacter() {
    if (spawnedCharactersCount >= totalCharacters) return;
    if (characterQueue.size() >= queuePositions.size()) return;
    GameObject* back = queuePositions.back().Get();
    GameObject* passenger = gameObject().scene().Instantiate(characterPrefab, back->position(), back->rotation());
    auto* character = passenger->GetComponent<CharController>();

    // From the spawn point itself (a zero-length first step) down to the first free position.
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
    for (int i = static_cast<int>(queuePositions.size()) - 1; i >= static_cast<int>(characterQueue.size()); --i) {
        GameObject* point = queuePositions[static_cast<std::size_t>(i)].Get();
        positions.push_back(point->position());
        rotations.push_back(point->rotation());
    }
    character->MoveAlongPath(std::move(positions), std::move(rotations), false);
    characterQueue.emplace_back(character);
    ++spawnedCharactersCount;
}

void QueueManager::MoveQueueForward(const std::vector<Vec3>& points, GameObject* targetSeat, Colors targetColor) {
    if (charIndex > 5) charIndex = 0;
    MoveQueue(points, targetSeat, targetColor);
}

void QueueManager::MoveQueue(const std::vector<Vec3>& points, GameObject* targetSeat, Colors targetColor) {
    if (characterQueue.empty()) return;
    Ref<CharController> front = characterQueue.front();
    characterQueue.pop_front();
    ++charIndex;
    front->MoveToSpecificPoint(points, targetSeat, targetColor, charIndex);

    // One step forward each, without the run animation.
    int lastIndex = static_cast<int>(queuePositions.size()) - 1;
    int count = 0;
    for (const Ref<CharController>& waiting : characterQueue) {
        if (count < lastIndex) {
            GameObject* point = queuePositions[static_cast<std::size_t>(count)].Get();
            waiting->MoveAlongPath({point->position()}, {point->rotation()}, true);
        } else {
            waiting->MoveAlongPath({}, {}, true);
        }
        ++count;
    }

    --remainingCharacters;
    UpdateQueueCountText();
    SpawnNewCharacter();
}

void QueueManager::ResetQueue() {
    for (const Ref<CharController>& waiting : characterQueue) {
        if (waiting) gameObject().scene().Destroy(&waiting->gameObject());
    }
    characterQueue.clear();
    spawnedCharactersCount = 0;
    remainingCharacters = totalCharacters;
    // A level rebuilt in the middle of a boarding batch restarts the numbering, so the next
    // level's first batch is numbered 1 to 6 again; a finished batch wraps to 1 anyway.
    charIndex = 0;
    StopAllRoutines();
    UpdateQueueCountText();
}

void QueueManager::UpdateQueueCountText() {
    if (queueCountText) queueCountText->text = std::to_string(remainingCharacters);
}

}  // namespace quayside
