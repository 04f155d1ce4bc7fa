#pragma once
// A file cache for what the renderer bakes at start-up (the font's distance field, the icon
// atlas): a blob stored with a key naming everything the bake depends on (the font's bytes,
// the painter's shader text, sizes) and a checksum of the blob. A file is used only when its
// header, key, length and checksum all match; anything else (missing, truncated, corrupt,
// stale) reads as none and the caller bakes again and rewrites it. Writes go to a temporary
// file renamed into place, so a crash never leaves half a file under the cache's name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::gl {

inline constexpr std::uint64_t kFnvSeed = 14695981039346656037ull;
// 64-bit FNV-1a, chained through `seed`.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t seed = kFnvSeed);
std::uint64_t Fnv1a(const std::string& text, std::uint64_t seed = kFnvSeed);

// The largest blob read back; a bigger length in a header is corrupt.
inline constexpr std::uint64_t kMaxBakedBytes = 64ull << 20;

std::optional<std::vector<std::uint8_t>> ReadBaked(const std::string& path, std::uint64_t key);
// Creates the folder when needed; false (and nothing under the name) when it cannot write.
bool WriteBaked(const std::string& path, std::uint64_t key, const std::vector<std::uint8_t>& blob);

// $XDG_CACHE_HOME/<program>, else ~/.cache/<program>.
std::string DefaultCacheFolder(const std::string& program);

// Appends and reads plain values of a blob, in this machine's byte order (the cache is local).
class BlobWriter {
public:
    template <class T>
    void Put(const T& value) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        blob.insert(blob.end(), bytes, bytes + sizeof(T));
    }
    void PutBytes(const std::uint8_t* data, std::size_t size) { blob.insert(blob.end(), data, data + size); }
    std::vector<std::uint8_t> blob;
};

class BlobReader {
public:
    explicit BlobReader(const std::vector<std::uint8_t>& blob) : _blob(blob) {}
    template <class T>
    bool Get(T& value) {
        return GetBytes(reinterpret_cast<std::uint8_t*>(&value), sizeof(T));
    }
    bool GetBytes(std::uint8_t* out, std::size_t size);
    bool atEnd() const { return _at == _blob.size(); }

private:
    const std::vector<std::uint8_t>& _blob;
    std::size_t _at = 0;
};

}  // namespace engine::gl
