// Any bytes as the store file: read, or moved aside as corrupt; either way the store that
// opens writes a file that reads back the same, and never throws.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/store/prefs.h"

namespace {
namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        return fs::temp_directory_path() / ("quayside-fuzz-prefs-" + std::to_string(::getpid()));
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder());
    const std::string path = (Folder() / "prefs.json").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Prefs prefs = engine::Prefs::OpenFile(path);
    prefs.SetInt("LevelCount", 2);
    if (!prefs.FlushDurable()) std::abort();
    engine::Prefs back = engine::Prefs::OpenFile(path);
    if (back.Serialise() != prefs.Serialise()) std::abort();  // what is written reads back the same
    if (back.GetInt("LevelCount") != 2) std::abort();
    return 0;
}
