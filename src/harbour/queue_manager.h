#pragma once
// The passengers of the level while they wait: a first-in, first-out line on the road's queue
// positions (index 0 the front, the last index the back and spawn point), topped up from the
// level's remaining passengers each time one leaves, and the label of passengers not yet gone.
// Owns the waiting passengers and destroys them on reset; a passenger sent to a boat is no
// longer its own. One instance, on a scene object that lives for the whole run.
#include <deque>
#include <vector>

#include "core/enums.h"
#include "platform/assets/template.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/routine/routine.h"

namespace engine {
class TextMesh;
}

namespace quayside {
using namespace engine;

class CharController;

class QueueManager : public Component {
public:
    static inline Ref<QueueManager> Instance;

    Template characterPrefab;
    std::vector<Ref<GameObject>> queuePositions;  // front first
    int totalCharacters = 0;
    int remainingCharacters = 0;  // not yet left the queue, spawned or not
    std::deque<Ref<CharController>> characterQueue;
    int spawnedCharactersCount = 0;
    float cooldown = 0.0f;  // seconds between passengers while the queue first fills
    Ref<TextMesh> queueCountText;
    int charIndex = 0;  // number within its boarding batch of the passenger that left last, 1 to 6

    void SpawnChars(int totalCharacter);
    // Sends the front passenger along points (its path to targetSeat, seat last). The board
    // calls it six times per completed line, so each boarding batch is numbered 1 to 6.
    void MoveQueueForward(const std::vector<Vec3>& points, GameObject* targetSeat, Colors targetColor);
    void ResetQueue();

protected:
    void Awake() override { Instance = this; }
    void Start() override;

private:
    Routine SpawnInitialCharacters();
    void SpawnNewCharacter();
    void MoveQueue(const std::vector<Vec3>& points, GameObject* targetSeat, Colors targetColor);
    void UpdateQueueCountText();
};

}  // namespace quayside
