/*
 * Lets tests check the order of lifecycle steps across objects: probes sharing a journal append to
 * it in call order, while the per-frame callbacks only raise counters and leave it short.
 */
#pragma once
// A component that records its lifecycle steps as "name:Step" into a shared journal.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace testing_support {

class Probe : public engine::Component {
public:
    explicit Probe(std::vector<std::string>* journal, std::string tag = "") : _journal(journal), _tag(std::move(tag)) {}

    int updates = 0;
    int fixedUpdates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    void Note(const char* step) {
        // An empty tag falls back to the object's name as it is at this step.
        _journal->push_back((_tag.empty() ? gameObject().name : _tag) + ":" + step);
    }
    // Not owned; it must outlive the probe, as OnDestroy still writes to it.
    std::vector<std::string>* _journal;
    std::string _tag;
};

}  // namespace testing_support
