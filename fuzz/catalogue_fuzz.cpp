// Any bytes as a catalogue, beside two valid levels, a folder and a symlink out of its folder:
// loaded or refused with problems, never a crash, never a level from outside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "flow/level_file.h"

namespace {
namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path root = fs::temp_directory_path() / ("quayside-fuzz-catalogue-" + std::to_string(::getpid()));
        fs::create_directories(root / "levels" / "sub");
        fs::create_directories(root / "outside");
        const char* level = R"({"boatColors": ["RED"], "board": ["RED . BLUE", ". RED BLUE"]})";
        std::ofstream(root / "levels" / "a.json") << level;
        std::ofstream(root / "levels" / "sub" / "b.json") << level;
        std::ofstream(root / "outside" / "c.json") << level;
        std::error_code ec;
        fs::create_symlink(root / "outside" / "c.json", root / "levels" / "out.json", ec);
        fs::create_directory_symlink(root / "outside", root / "levels" / "outdir", ec);
        return root / "levels";
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path catalogue = Folder() / "catalogue.json";
    {
        std::ofstream out(catalogue, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quayside::CatalogueLoad load = quayside::LoadCatalogue(catalogue.string(), quayside::kCameraPresetCount);
    if (load.catalogue) {
        if (load.catalogue->levels.empty()) std::abort();
        if (load.catalogue->levels.size() > static_cast<std::size_t>(quayside::kMaxCatalogueLevels)) std::abort();
        for (const auto& level : load.catalogue->levels) {
            // The two links lead outside; nothing behind them may load.
            if (level.file.find("out") != std::string::npos) std::abort();
        }
    }
    return 0;
}
