// The catalogue: the list of level files in play order, each read by the level reader.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/level_file.h"
#include "flow/level_file_parts.h"

namespace quayside {
namespace {
namespace fs = std::filesystem;
using namespace level_file;

// Turns a path into a CatalogueLoad: the file is read and parsed, then either wrapped as a
// catalogue of one level or walked entry by entry through its "levels" list. Problems of the
// catalogue and of the levels it names gather in the same result.problems vector, which the
// Problems object fills by reference. A bad entry is counted and the walk goes on, so one load
// reports on the whole list, and an error in the listing withholds the catalogue. A separate
// function chooses the path to load when none is given.
constexpr std::string_view kCatalogueFields[] = {"levelLoopCount", "levels"};

// Empty when the catalogue entry is a path the loader may open.
std::string LevelPathProblem(const std::string& entry) {
    if (entry.empty()) return "an empty path";
    fs::path p(entry);
    // All three tests matter because `root / entry` in ResolveInside would drop the root for a
    // rooted entry. On Windows "/a.json" has a root directory and "C:a.json" a root name, yet
    // neither counts as absolute.
    if (p.is_absolute() || p.has_root_directory() || p.has_root_name()) {
        return Quoted(entry) + " is absolute; level paths are relative to the catalogue's folder";
    }
    // Compared part by part, so a file named "a..b.json" passes, while "packs/../x.json" is
    // refused even though it would end up back inside the folder.
    for (const fs::path& part : p) {
        if (part == "..") return Quoted(entry) + " leaves the catalogue's folder (\"..\" is not allowed)";
    }
    return "";
}

// The level file an entry names with every symlink resolved, or empty when that lies outside
// the catalogue's (resolved) folder: a link to a file or a folder elsewhere is refused too.
fs::path ResolveInside(const fs::path& folder, const std::string& entry) {
    std::error_code ec;
    // A catalogue given as a bare file name has an empty parent path, hence ".". weakly_canonical
    // accepts a tail that does not exist, so a missing file passes here and reaches LoadLevelFile.
    fs::path root = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return {};
    fs::path file = fs::weakly_canonical(root / entry, ec);
    if (ec) return {};
    // Compares whole path parts, not characters: with the root /a/levels, the file
    // /a/levels2/x.json differs at "levels2" and is refused, where a text prefix would match. The
    // second test refuses an entry such as ".", which resolves to the folder itself.
    auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end() || fileAt == file.end()) return {};
    return file;
}

// Moves the messages out, so `from` must not be read afterwards. These problems bypass the error
// counter of the catalogue's own Problems object.
void AppendProblems(std::vector<LevelProblem>& to, std::vector<LevelProblem>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// A file holding one level rather than a list: a catalogue of that level alone.
void LoadSingleLevel(const json& root, const std::string& path, const std::string& label, int presetCount,
                     CatalogueLoad& result) {
    LevelLoad single = ParseLevelDocument(root, label, presetCount);
    AppendProblems(result.problems, single.problems);
    result.levelCount = 1;
    if (!single.level) {
        result.failedLevelCount = 1;
        return;
    }
    // With one level, 1 is the only loop position in range.
    result.catalogue = Catalogue{path, 1, {std::move(*single.level)}};
}

// The "levels" list itself: a list, not empty, not too long.
bool CheckLevelList(const json& levels, Problems& problems) {
    if (!levels.is_array()) {
        problems.Error("levels: expected a list of level file paths, got " + TypeText(levels));
        return false;
    }
    // An empty list must stop here also because ApplyLoopCount clamps to 1..count, and std::clamp
    // is undefined for the range 1..0.
    if (levels.empty()) {
        problems.Error("levels: the catalogue lists no levels");
        return false;
    }
    if (levels.size() > static_cast<std::size_t>(kMaxCatalogueLevels)) {
        problems.Error("levels: " + std::to_string(levels.size()) + " levels, at most " +
                       std::to_string(kMaxCatalogueLevels) + " are allowed");
        return false;
    }
    return true;
}

// One entry of the list: a path inside the catalogue's folder to a level that loads.
void LoadEntry(const json& value, const std::string& where, const fs::path& folder, int presetCount,
               Catalogue& catalogue, CatalogueLoad& result, Problems& problems) {
    // Counted before any check, so levelCount includes the entries that fail; each failing path
    // below adds exactly one to failedLevelCount.
    ++result.levelCount;
    if (!value.is_string()) {
        problems.Error(where + ": expected a file path, got " + TypeText(value));
        ++result.failedLevelCount;
        return;
    }
    const auto& entry = value.get_ref<const std::string&>();
    if (std::string why = LevelPathProblem(entry); !why.empty()) {
        problems.Error(where + ": " + why);
        ++result.failedLevelCount;
        return;
    }
    // Runs after the textual check because it asks the file system. Empty also stands for a path
    // that could not be resolved.
    fs::path file = ResolveInside(folder, entry);
    if (file.empty()) {
        problems.Error(where + ": " + Quoted(entry) + " leads outside the catalogue's folder through a symlink");
        ++result.failedLevelCount;
        return;
    }
    // Opens the resolved path, the same one that was checked, and passes the entry as written
    // beside it.
    LevelLoad level = LoadLevelFile(file.string(), entry, presetCount);
    // Done whether or not the level loaded, so the warnings of a good level are kept too.
    AppendProblems(result.problems, level.problems);
    if (level.level) {
        catalogue.levels.push_back(std::move(*level.level));
    } else {
        ++result.failedLevelCount;
    }
}

// The game needs a valid position to fall back to, so a bad one is repaired, not refused.
void ApplyLoopCount(int loop, int count, Catalogue& catalogue, Problems& problems) {
    // With 5 levels, 9 becomes 5 and 0 becomes 1, each with a warning, while 3 stays as it is. The
    // count is the number of listed entries, not of those that loaded.
    catalogue.levelLoopCount = std::clamp(loop, 1, count);
    if (catalogue.levelLoopCount != loop) {
        problems.Warning("levelLoopCount: " + std::to_string(loop) + " is outside 1.." + std::to_string(count) +
                         " (the catalogue's levels); using " + std::to_string(catalogue.levelLoopCount));
    }
}
}  // namespace

CatalogueLoad LoadCatalogue(const std::string& path, int presetCount) {
    CatalogueLoad result;
    std::string label = fs::path(path).filename().string();
    // A path ending in a slash has no file name, so the whole path serves as the label.
    if (label.empty()) label = path;
    Problems problems(label, result.problems);

    auto text = ReadFile(path, problems);
    if (!text) return result;
    auto doc = ParseJson(*text, problems);
    if (!doc) return result;

    const json& root = *doc;
    // Tested before "levels", so a document with both fields is loaded as a single level.
    if (root.is_object() && root.contains("board")) {
        LoadSingleLevel(root, path, label, presetCount, result);
        return result;
    }
    if (!root.is_object() || !root.contains("levels")) {
        problems.Error("neither a catalogue (an object with \"levels\") nor a level (an object with \"board\")");
        return result;
    }
    WarnUnknownFields(root, kCatalogueFields, "", problems);

    Catalogue catalogue;
    catalogue.path = path;
    // A missing field means position 1. A value that ReadInt refuses leaves none, and
    // ApplyLoopCount is then skipped because the error is already reported.
    std::optional<int> loop = 1;
    if (root.contains("levelLoopCount")) loop = ReadInt(root["levelLoopCount"], "levelLoopCount", problems);

    const json& levels = root["levels"];
    if (!CheckLevelList(levels, problems)) return result;
    fs::path folder = fs::path(path).parent_path();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        LoadEntry(levels[i], "levels[" + std::to_string(i) + "]", folder, presetCount, catalogue, result, problems);
    }
    if (loop) ApplyLoopCount(*loop, static_cast<int>(levels.size()), catalogue, problems);
    // Scans the list instead of asking problems.HasErrors(), which knows nothing of the errors
    // appended from the level files. Warnings alone do not withhold the catalogue.
    bool anyError = std::any_of(result.problems.begin(), result.problems.end(),
                                [](const LevelProblem& p) { return p.isError; });
    if (!anyError) result.catalogue = std::move(catalogue);
    return result;
}

// Tries the places in a fixed order: the environment variable, the folders above the executable,
// then a fallback path. Only the folder walk checks that the file exists; the other results are
// returned untested.
std::string DefaultCataloguePath() {
    const fs::path inAssets = fs::path("levels") / "catalogue.json";
#ifdef __EMSCRIPTEN__
    return (fs::path("/assets") / inAssets).string();  // the browser build's data package
#endif
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUAYSIDE_ASSETS"); env && *env) return (fs::path(env) / inAssets).string();
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, ec is set and the walk is skipped.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /opt/game/bin/app this looks for assets/levels/catalogue.json under /opt/game/bin,
        // then /opt/game, /opt and /, and takes the first hit.
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            fs::path candidate = dir / "assets" / inAssets;
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
            // The parent of "/" is "/" itself, so without this the loop would not end.
            if (dir == dir.parent_path()) break;
        }
    }
#ifdef QUAYSIDE_SOURCE_ASSETS
    return (fs::path(QUAYSIDE_SOURCE_ASSETS) / inAssets).string();
#else
    return (fs::path("assets") / inAssets).string();
#endif
}

}  // namespace quayside
