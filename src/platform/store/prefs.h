#pragma once
// The preference store: integers and floats by text key. Every read and write goes through
// here, never through a cached copy. A memory-backed store serves tests; a file-backed store
// keeps one JSON file ({"int": {...}, "float": {...}}) that it replaces atomically (temporary
// file in the same folder, flushed, renamed), so a crash at any instant leaves the old file or
// the new one. A corrupt or unreadable file is reported once, moved aside as
// "<file>.corrupt-<timestamp>" and the store starts from defaults; so is a file larger than
// kMaxFileBytes or holding a value the store cannot hold (1e400, say). A path that is a
// symlink is written through to its target, atomically in the target's folder.
//
// Writes mark the store dirty; the engine calls Flush at the end of a frame and at quit.
// Flush is routine: with the background writer started, it hands the bytes to a writer thread
// (only the newest pending version is kept) and returns at once, so no frame waits on fsync.
// FlushDurable is for what is about to be reported (a win, a level count, a balance): it
// returns once the file is written and synced. Without threads (a browser build) every
// write is synchronous and StartBackgroundWriter does nothing.
//
// A write that fails is logged once; the changes stay pending and are retried at the next
// flush; the first write that works again is logged once too.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Prefs {
public:
    // A store file larger than this is treated as corrupt: no player's progress comes near it.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // A store without a file.
    Prefs();
    ~Prefs();
    Prefs(Prefs&&) noexcept;
    Prefs& operator=(Prefs&&) noexcept;
    // A store backed by the file at path, loaded now; the folder is created on first write.
    static Prefs OpenFile(const std::string& path);
    // $XDG_DATA_HOME/<program>/prefs.json, else ~/.local/share/<program>/prefs.json.
    static std::string DefaultPath(const std::string& program);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file when there are unsaved changes (in the background once the writer is
    // started). False when the last write failed; the changes stay pending so a later flush
    // can retry.
    bool Flush();
    // Writes and syncs every change before returning; false when that failed.
    bool FlushDurable();
    // Routine flushes from now on go to a writer thread. Does nothing in a build without
    // threads, or for a store without a file.
    void StartBackgroundWriter();
    bool backgroundWriter() const { return _writer != nullptr; }
    bool dirty() const { return _dirty; }
    // Changes whenever the store's contents do, and is never the same for two different
    // contents (nor 0), so a reader may keep a value read while the version stays.
    std::uint64_t version() const { return _version; }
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
    class Writer;
    static Prefs Loaded(Prefs prefs);
    // The result of a write, logged on the caller's thread: only a change is logged.
    void NoteWrite(const std::string& error);
    void CollectBackgroundResult();

    std::string _path;  // empty: memory only
    std::map<std::string, int> _ints;
    std::map<std::string, float> _floats;
    bool _dirty = false;
    bool _failing = false;  // the last write failed; logged when it started failing
    std::unique_ptr<Writer> _writer;
    std::uint64_t _version;
};

}  // namespace engine
