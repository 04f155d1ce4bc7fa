#pragma once
// The preference store: integers and floats by text key. Every read and write goes through
// here, never through a cached copy. A memory-backed store serves tests; a file-backed store
// keeps one JSON file ({"int": {...}, "float": {...}}) that it replaces atomically (temporary
// file in the same folder, flushed, renamed), so a crash at any instant leaves the old file or
// the new one. A corrupt or unreadable file is reported once, moved aside as
// "<file>.corrupt-<timestamp>" and the store starts from defaults.
//
// Writes mark the store dirty; the engine calls Flush at the end of a frame and at quit.
#include <map>
#include <optional>
#include <string>

namespace engine {

class Prefs {
public:
    // A store without a file.
    Prefs() = default;
    // A store backed by the file at path, loaded now; the folder is created on first write.
    static Prefs OpenFile(const std::string& path);
    // $XDG_DATA_HOME/quayside/prefs.json, else ~/.local/share/quayside/prefs.json.
    static std::string DefaultPath();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file when there are unsaved changes. False (and one logged error) when the
    // write failed; the changes stay pending so a later flush can retry.
    bool Flush();
    bool dirty() const { return _dirty; }
    const std::string& path() const { return _path; }

    // The file's bytes as Flush would write them.
    std::string Serialise() const;

    // Test hook: called after the temporary file is written and flushed, before the rename.
    // Throwing from it simulates a crash at that instant.
    static void SetBeforeRenameHook(void (*hook)(const std::string& tempPath));
    // Platform hook: called after each completed write of a store file (the browser copies
    // the file system out to its persistent storage there).
    static void SetAfterWriteHook(void (*hook)(const std::string& path));

private:
    std::string _path;  // empty: memory only
    std::map<std::string, int> _ints;
    std::map<std::string, float> _floats;
    bool _dirty = false;
};

}  // namespace engine
