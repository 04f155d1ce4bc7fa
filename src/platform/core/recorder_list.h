#pragma once
// Listeners attached by id and called in the order they were added: the one shape behind the
// log's sinks and the recorders of sound, analytics, haptics and panel changes. A listener
// may add or remove listeners, itself included, while it is called: the call walks a copy.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class RecorderList {
public:
    using Recorder = std::function<void(Args...)>;

    int Add(Recorder recorder) {
        _entries.push_back({_nextId, std::move(recorder)});
        return _nextId++;
    }
    void Remove(int id) {
        std::erase_if(_entries, [id](const Entry& entry) { return entry.id == id; });
    }
    void Send(Args... args) const {
        std::vector<Entry> entries = _entries;
        for (const Entry& entry : entries) entry.recorder(args...);
    }

private:
    struct Entry {
        int id;
        Recorder recorder;
    };
    std::vector<Entry> _entries;
    int _nextId = 1;
};

}  // namespace engine
