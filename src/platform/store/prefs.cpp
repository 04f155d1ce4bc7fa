#include "platform/store/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/bounded_input.h"
#include "platform/core/error.h"
#include "platform/core/log.h"
#include "platform/core/number_text.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

void (*beforeRenameHook)(const std::string&) = nullptr;
constexpr int kMaxDepth = 8;
void (*afterWriteHook)(const std::string&) = nullptr;

std::string ErrnoText(int err) { return std::strerror(err); }

// nlohmann refuses to write a key that is not UTF-8, which would make every later Flush
// fail; a bad key is caught where it is made instead.
bool IsUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned c = *p++;
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0 || end - p < more) return false;
        unsigned code = more == 0 ? c : c & (0x3F >> more);
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false;
            code = (code << 6) | (*p & 0x3F);
        }
        static constexpr unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        if (code < kMin[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    }
    return true;
}

// The double written for a float: the float's shortest text when that reads back as the
// same float (so the file says 0.1, not 0.10000000149011612), else the float's exact value.
double ForFile(float value) {
    double shortest = 0.0;
    if (!ParseDouble(ShortestText(value), shortest)) return value;
    if (std::fabs(shortest) > std::numeric_limits<float>::max()) return value;
    float back = static_cast<float>(shortest);
    return BitCast<std::uint32_t>(back) == BitCast<std::uint32_t>(value) ? shortest : value;
}

// Fills ints and floats from the file's text; on a bad shape returns what is wrong.
std::optional<std::string> Parse(const std::string& text, std::map<std::string, int>& ints,
                                 std::map<std::string, float>& floats) {
    // The store is two levels deep; anything deeper is not a store, and is refused before it
    // is built into a document.
    if (auto at = JsonTooDeepAt(text, kMaxDepth)) return "invalid JSON: nested too deep at byte " + std::to_string(*at);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return "invalid JSON at byte " + std::to_string(e.byte);
    } catch (const json::exception& e) {
        // A number too large for a double (1e400), say: no value the store can hold.
        // Cut short: the library quotes the number, which may be a megabyte of digits.
        return "invalid JSON: " + std::string(e.what()).substr(0, 200);
    }
    if (!doc.is_object()) return std::string("the top level is not an object");
    for (auto& [section, values] : doc.items()) {
        // Unknown sections would be dropped by the next write: better to move the file aside.
        if (section != "int" && section != "float") return "unknown section \"" + section + "\"";
        if (!values.is_object()) return "\"" + section + "\" is not an object";
    }
    if (auto it = doc.find("int"); it != doc.end()) {
        for (auto& [key, v] : it->items()) {
            bool fits = false;
            if (v.is_number_unsigned()) {
                fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
            } else if (v.is_number_integer()) {
                const auto n = v.get<std::int64_t>();
                fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
            }
            if (!fits) return "int \"" + key + "\" is not a whole number in int range";
            ints[key] = static_cast<int>(v.get<std::int64_t>());
        }
    }
    if (auto it = doc.find("float"); it != doc.end()) {
        for (auto& [key, v] : it->items()) {
            // A whole number is accepted too: someone editing the file may well write 2 for 2.0.
            double d = v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
            if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
                return "float \"" + key + "\" is not a number in float range";
            }
            if (ints.count(key)) return "\"" + key + "\" is both an int and a float";
            floats[key] = static_cast<float>(d);
        }
    }
    return std::nullopt;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames a bad file out of the way without replacing an earlier one. Returns the new name,
// or an empty string with the reason in `why`.
std::string MoveAside(const std::string& path, std::string& why) {
    const std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        why = ErrnoText(errno);
        return {};
    }
    return target;
}

// Left behind by a process that died before its rename; never the live file.
void RemoveStaleTemps(const std::string& path) {
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".tmp-";
    std::error_code ec;
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
    }
}

// The file really written: a symlink's target (through a chain of them, at most 40 hops as the
// kernel allows), so replacing it never turns the link into a plain file.
std::string ResolveTarget(const std::string& path) {
    fs::path p(path);
    std::error_code ec;
    for (int hop = 0; hop < 40; ++hop) {
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p.string();
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Every write of the store file, foreground or background, goes through here (the one place
// for a platform's sync hook after a write). Returns empty on success, else what failed.
std::string WriteStoreFile(const std::string& path, const std::string& text) {
    const std::string target = ResolveTarget(path);
    const std::string temp = target + ".tmp-" + std::to_string(::getpid());
    auto fail = [](const std::string& what, int err) { return what + ": " + ErrnoText(err); };

    const fs::path parent = fs::path(target).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) return fail("cannot create folder " + parent.string(), ec.value());
    }

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temp, errno);
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail("cannot write " + temp, err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot write " + temp, err);
    }

    // A throw from the hook stands for a crash here, so the temp file is deliberately left.
    if (beforeRenameHook) beforeRenameHook(temp);

    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail("cannot replace it", err);
    }
    // Makes the rename itself survive a power cut; failing this loses nothing already written.
    int dirFd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

void AppendQuoted(std::string& out, const std::string& key) {
    out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// The writer thread: takes the newest bytes handed to it and writes them; a version replaced
// before it was written is never written at all. Routine saves start at most every
// kRoutineGap of wall time, so a run far faster than real time (a headless one) coalesces
// its saves instead of keeping the disk busy under the durable ones.
class Prefs::Writer {
public:
    explicit Writer(std::string path) : _path(std::move(path)), _thread([this] { Run(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();  // after the pending bytes, if any, are written
    }
    void Submit(std::string text) {
        {
            std::lock_guard lock(_mutex);
            _pending = std::move(text);
        }
        _wake.notify_all();
    }
    // Drops the bytes not begun yet, which a durable write of newer ones replaces, and waits
    // for the write under way; true when there were such bytes.
    bool DropPendingAndWait() {
        std::unique_lock lock(_mutex);
        bool dropped = _pending.has_value();
        _pending.reset();
        _wake.notify_all();  // the writer may be waiting out the gap
        _idle.wait(lock, [this] { return !_busy; });
        return dropped;
    }
    // The outcome of the newest finished write since the last call, if any.
    std::optional<std::string> TakeResult() {
        std::lock_guard lock(_mutex);
        auto result = std::move(_result);
        _result.reset();
        return result;
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || _pending; });
            if (!_pending) return;
            _wake.wait_until(lock, _lastWrite + kRoutineGap, [this] { return _stop || !_pending; });
            if (!_pending) continue;  // taken by a durable write
            std::string text = std::move(*_pending);
            _pending.reset();
            _busy = true;
            lock.unlock();
            std::string error = WriteStoreFile(_path, text);
            lock.lock();
            _lastWrite = std::chrono::steady_clock::now();
            _busy = false;
            _result = std::move(error);
            _idle.notify_all();
        }
    }

    static constexpr std::chrono::milliseconds kRoutineGap{250};

    std::string _path;
    std::chrono::steady_clock::time_point _lastWrite{};
    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::optional<std::string> _pending;
    std::optional<std::string> _result;
    bool _busy = false;
    bool _stop = false;
    std::thread _thread;  // last: starts once the rest is made
};

namespace {
std::uint64_t NextVersion() {
    static std::uint64_t last = 0;
    return ++last;
}
}  // namespace

Prefs::Prefs() : _version(NextVersion()) {}
Prefs::~Prefs() = default;

// The contents go with their version; what is left behind is another content.
Prefs::Prefs(Prefs&& other) noexcept
    : _path(std::move(other._path)),
      _ints(std::move(other._ints)),
      _floats(std::move(other._floats)),
      _dirty(other._dirty),
      _failing(other._failing),
      _writer(std::move(other._writer)),
      _version(other._version) {
    other._ints.clear();
    other._floats.clear();
    other._version = NextVersion();
}

Prefs& Prefs::operator=(Prefs&& other) noexcept {
    if (this == &other) return *this;
    _path = std::move(other._path);
    _ints = std::move(other._ints);
    _floats = std::move(other._floats);
    _dirty = other._dirty;
    _failing = other._failing;
    _writer = std::move(other._writer);
    _version = other._version;
    other._ints.clear();
    other._floats.clear();
    other._version = NextVersion();
    return *this;
}

// What was read is another content than the empty store the load began with.
Prefs Prefs::Loaded(Prefs prefs) {
    prefs._version = NextVersion();
    return prefs;
}

Prefs Prefs::OpenFile(const std::string& path) {
    Prefs prefs;
    prefs._path = path;
    const std::string target = ResolveTarget(path);
    RemoveStaleTemps(target);
    std::string text, why;
    switch (ReadRegularFile(target, kMaxFileBytes, text, why)) {
        case FileRead::Missing: return Loaded(std::move(prefs));
        case FileRead::Ok:
            if (auto error = Parse(text, prefs._ints, prefs._floats)) why = *error;
            else return Loaded(std::move(prefs));
            break;
        case FileRead::Failed: break;
    }
    prefs._ints.clear();
    prefs._floats.clear();
    std::string moveError;
    std::string moved = MoveAside(target, moveError);
    if (moved.empty()) {
        Log::Error("Prefs file " + path + " is unusable (" + why + ") and could not be moved aside (" + moveError +
                   "); starting from defaults");
    } else {
        Log::Error("Prefs file " + path + " is unusable (" + why + "); moved it to " + moved +
                   " and starting from defaults");
        // Write a valid file in its place at the next flush.
        prefs._dirty = true;
    }
    return Loaded(std::move(prefs));
}

std::string Prefs::DefaultPath(const std::string& program) {
    // Relative values are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / program / "prefs.json").string();
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : ".";
    }
    return (fs::path(home) / ".local" / "share" / program / "prefs.json").string();
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
    auto it = _ints.find(key);
    return it == _ints.end() ? defaultValue : it->second;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _floats.find(key);
    return it == _floats.end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int value) {
    auto it = _ints.find(key);
    if (it != _ints.end()) {
        if (it->second == value) return;  // unchanged: no write at the end of the frame
        it->second = value;
    } else {
        QS_CHECK(IsUtf8(key), "Prefs key is not valid UTF-8; use plain text keys");
        _floats.erase(key);
        _ints.emplace(key, value);
    }
    _dirty = true;
    _version = NextVersion();
}

void Prefs::SetFloat(const std::string& key, float value) {
    QS_CHECK(std::isfinite(value), "Prefs::SetFloat(\"" + key + "\") needs a finite value; JSON has no NaN or infinity");
    auto it = _floats.find(key);
    if (it != _floats.end()) {
        if (BitCast<std::uint32_t>(it->second) == BitCast<std::uint32_t>(value)) return;
        it->second = value;
    } else {
        QS_CHECK(IsUtf8(key), "Prefs key is not valid UTF-8; use plain text keys");
        _ints.erase(key);
        _floats.emplace(key, value);
    }
    _dirty = true;
    _version = NextVersion();
}

bool Prefs::HasKey(const std::string& key) const { return _ints.count(key) || _floats.count(key); }

void Prefs::DeleteKey(const std::string& key) {
    if (_ints.erase(key) + _floats.erase(key) > 0) {
        _dirty = true;
        _version = NextVersion();
    }
}

void Prefs::DeleteAll() {
    if (_ints.empty() && _floats.empty()) return;
    _ints.clear();
    _floats.clear();
    _dirty = true;
    _version = NextVersion();
}

// Written by hand, in one pass over the sorted maps: the same bytes as a JSON library's
// two-space dump, in time linear in the store's size.
std::string Prefs::Serialise() const {
    std::string out = "{\n  \"int\": {";
    const char* separator = "\n";
    for (const auto& [key, value] : _ints) {
        out += separator;
        out += "    ";
        AppendQuoted(out, key);
        out += ": " + std::to_string(value);
        separator = ",\n";
    }
    out += _ints.empty() ? "}" : "\n  }";
    out += ",\n  \"float\": {";
    separator = "\n";
    for (const auto& [key, value] : _floats) {
        out += separator;
        out += "    ";
        AppendQuoted(out, key);
        out += ": " + json(ForFile(value)).dump();
        separator = ",\n";
    }
    out += _floats.empty() ? "}" : "\n  }";
    out += "\n}\n";
    return out;
}

void Prefs::NoteWrite(const std::string& error) {
    if (error.empty()) {
        if (_failing) Log::Warning("Prefs saved to " + _path + " again");
        _failing = false;
        return;
    }
    // Once while it fails, not at every retry.
    if (!_failing) {
        Log::Error("Prefs could not be saved to " + _path + ": " + error +
                   "; the changes stay pending and saving is retried");
    }
    _failing = true;
}

void Prefs::CollectBackgroundResult() {
    if (auto result = _writer->TakeResult()) {
        NoteWrite(*result);
        if (!result->empty()) _dirty = true;  // retried at the next flush
    }
}

void Prefs::StartBackgroundWriter() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads in this build: every write stays synchronous.
#else
    if (_path.empty() || _writer) return;
    _writer = std::make_unique<Writer>(_path);
#endif
}

bool Prefs::Flush() {
    if (_writer) {
        CollectBackgroundResult();
        if (_dirty) {
            _writer->Submit(Serialise());
            _dirty = false;
        }
        return !_failing;
    }
    return FlushDurable();
}

bool Prefs::FlushDurable() {
    if (_writer) {
        if (_writer->DropPendingAndWait()) _dirty = true;  // written here instead, with what changed since
        CollectBackgroundResult();
    }
    if (!_dirty) return true;  // a failed write left the store dirty
    if (_path.empty()) {
        _dirty = false;
        return true;
    }
    // The writer is idle and only this thread hands it work, so the two never write at once.
    std::string error = WriteStoreFile(_path, Serialise());
    NoteWrite(error);
    if (!error.empty()) return false;
    _dirty = false;
    if (afterWriteHook) afterWriteHook(_path);
    return true;
}

void Prefs::SetBeforeRenameHook(void (*hook)(const std::string& tempPath)) { beforeRenameHook = hook; }
void Prefs::SetAfterWriteHook(void (*hook)(const std::string& path)) { afterWriteHook = hook; }

}  // namespace engine
