#pragma once
// Keeps a record of the analytics events of every run: each event is appended as one JSON
// line to "analytics.jsonl" in a folder (beside the preference file), so nothing leaves the
// machine and the history survives restarts. Attached while the object lives.
#include <cstdio>
#include <string>

namespace engine {
struct AnalyticsEvent;
}

namespace quayside {

class AnalyticsFile {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Creates the folder if needed. When the file cannot be opened, says so once and records
    // nothing; the game plays on.
    explicit AnalyticsFile(const std::string& folder);
    ~AnalyticsFile();
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    bool isOpen() const { return _file != nullptr; }
    // A write failed: the record is incomplete, the run must say so and end non-zero.
    bool failed() const { return _failed; }
    const std::string& path() const { return _path; }

private:
    void Write(const engine::AnalyticsEvent& event);

    std::string _path;
    std::FILE* _file = nullptr;
    int _recorder = 0;
    bool _failed = false;
};

}  // namespace quayside
