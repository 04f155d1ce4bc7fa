/*
 * Stores a blob on disk behind a fixed header and gives it back when the header and contents still
 * agree with the caller's key. Callers chain Fnv1a over a bake's inputs to get that key, and the
 * same hash serves as the blob's checksum. Failures come back as an empty result or false, so a
 * lost cache costs another bake and nothing else.
 */
#include "platform/render/gl/baked_cache.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine::gl {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'Q', 'S', 'B', 'K'};
constexpr std::uint32_t kFormat = 1;

// Written and read as raw bytes, 4 + 4 + 8 + 8 + 8 = 32 of them; a change to the fields needs a
// new kFormat so that older files are refused.
struct Header {
    char magic[4];
    std::uint32_t format;
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t checksum;
};

}  // namespace

// Passing one call's result as the next call's seed gives the same hash as one call over the
// joined bytes.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t seed) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint64_t hash = seed;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint64_t Fnv1a(const std::string& text, std::uint64_t seed) { return Fnv1a(text.data(), text.size(), seed); }

std::optional<std::vector<std::uint8_t>> ReadBaked(const std::string& path, std::uint64_t key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return std::nullopt;
    // The size is tested before the blob is allocated, so a corrupt length cannot ask for a huge
    // buffer.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.format != kFormat || header.key != key ||
        header.size > kMaxBakedBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> blob(static_cast<std::size_t>(header.size));
    if (!in.read(reinterpret_cast<char*>(blob.data()), static_cast<std::streamsize>(blob.size()))) return std::nullopt;
    if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;  // trailing bytes: not ours
    if (Fnv1a(blob.data(), blob.size()) != header.checksum) return std::nullopt;
    return blob;
}

bool WriteBaked(const std::string& path, std::uint64_t key, const std::vector<std::uint8_t>& blob) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process id keeps two running programs from writing the same temporary, and staying in
    // the target's folder lets the rename replace the file in one step.
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        Header header{};
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.format = kFormat;
        header.key = key;
        header.size = blob.size();
        header.checksum = Fnv1a(blob.data(), blob.size());
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        // An earlier failed write leaves the stream in error, so this one test covers the header
        // and the blob as well as the flush.
        if (!out.flush()) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}

std::string DefaultCacheFolder(const std::string& program) {
    // Relative values are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / program).string();
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : nullptr;
    }
    return home ? (fs::path(home) / ".cache" / program).string() : std::string();
}

bool BlobReader::GetBytes(std::uint8_t* out, std::size_t size) {
    // Subtracting from the blob's size cannot wrap, as _at stays within it, whereas _at + size
    // could for a huge size. A refused read leaves the position where it was.
    if (size > _blob.size() - _at) return false;
    std::memcpy(out, _blob.data() + _at, size);
    _at += size;
    return true;
}

}  // namespace engine::gl
