/*
 * Works on raw POSIX descriptors, so the kind and size of a file are judged on what was actually
 * opened. Reading goes open, check, then a bounded loop; writing turns its descriptor into a stdio
 * stream. Failures come back as return values with the reason in why. The bracket scan touches no
 * file and keeps only a depth and an in-string flag.
 */
#include "platform/core/bounded_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        // Missing leaves why as it was; only Failed fills it.
        if (err == ENOENT || err == ENOTDIR) return FileRead::Missing;
        if (err == EISDIR) {
            why = "it is a folder, not a regular file";
        } else {
            why = std::string("cannot open it: ") + std::strerror(err);
        }
        return FileRead::Failed;
    }
    struct stat st {};
    // Asking the descriptor, not the path, means a rename after the open cannot swap in another
    // file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "it is a folder, not a regular file" : "it is not a regular file";
        ::close(fd);
        return FileRead::Failed;
    }
    auto tooLarge = [&] {
        why = "it is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        text.clear();
        return FileRead::Failed;
    };
    // Checked before the reserve, so an oversized file costs no allocation.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) return tooLarge();
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    // Ends at end of file, not at st_size, which may be out of date by now.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the call before any data came; nothing is lost by asking again.
            if (errno == EINTR) continue;
            why = std::string("cannot read it: ") + std::strerror(errno);
            ::close(fd);
            text.clear();
            return FileRead::Failed;
        }
        text.append(buf, static_cast<std::size_t>(n));
        // The file may grow while it is read; the limit holds all the same.
        if (text.size() > maxBytes) return tooLarge();
    }
    ::close(fd);
    return FileRead::Ok;
}

std::FILE* OpenOutputFile(const std::string& path, bool append, std::string& why) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    // Non-blocking only for the open: later writes wait as writes to a file do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // "w" truncates nothing here; O_TRUNC did that at the open. On success the stream owns the
    // descriptor, and fclose closes both.
    std::FILE* file = ::fdopen(fd, append ? "a" : "w");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With maxDepth 1, "[[1]]" gives offset 1, the second bracket.
                if (++depth > maxDepth) return i;
                break;
            case ']':
            case '}':
                // Stops at zero so stray closers earn no credit: "]][[" with maxDepth 1 is still
                // reported, at offset 3.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return std::nullopt;
}

}  // namespace engine
