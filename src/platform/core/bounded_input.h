#pragma once
// Reading outside input within bounds: only regular files, never more than a limit, and JSON
// never deeper than a limit. Every file the game reads (levels, catalogues, scripts, the
// store) goes through here, so a FIFO, a device, a folder, a huge file or a deeply nested
// document gets a clear error instead of a hang, an exhausted memory or a blown stack.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class FileRead { Ok, Missing, Failed };

// Reads the whole file at path into text. Missing: no such file (or a folder on its path is
// missing). Failed: why says what is wrong, such as "it is a folder", "it is not a regular
// file" or "it is larger than 1048576 bytes". Never blocks on a FIFO, never reads more than
// maxBytes + 1 bytes.
FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why);

// Opens path for writing (appending, or from empty) without waiting on a FIFO that has no
// reader; null with why filled when it cannot.
std::FILE* OpenOutputFile(const std::string& path, bool append, std::string& why);

// The byte offset of the first bracket that opens a list or object deeper than maxDepth, if
// any; text in strings is skipped. Linear, and safe on any bytes (invalid JSON included).
std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth);

}  // namespace engine
