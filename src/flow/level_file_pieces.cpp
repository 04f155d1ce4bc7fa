// The spawners and the groups of a level file.
#include <map>
#include <string>
#include <vector>

#include "board/linked_pieces.h"
#include "flow/level_file_parts.h"

namespace quayside::level_file {
namespace {
// One spawner a cell; a group holds two cubes or more and a cube is in one group at most.
constexpr std::size_t kMaxCells = static_cast<std::size_t>(kMaxBoardRows) * kMaxBoardLines;
// The division rounds down: a board of 9 cells would allow 4 groups, as the ninth cube has no
// partner.
constexpr std::size_t kMaxGroups = kMaxCells / 2;

constexpr std::string_view kSpawnerFields[] = {"cell", "cubes"};
constexpr std::string_view kGroupFields[] = {"cubes"};

// Which entry already claimed a cell, by (line, cell).
using CellOwners = std::map<std::pair<int, int>, std::size_t>;

// The spawner's cell: on the board, and the only spawner there.
bool ReadSpawnerCell(const json& entry, const std::string& where, std::size_t index, const Board* board,
                     CellOwners& spawnerAt, SpawnerLayout& spawner, Problems& problems) {
    // Checked first because operator[] on a const json object requires the key to exist.
    if (!entry.contains("cell")) {
        problems.Error(where + ": missing \"cell\"");
        return false;
    }
    auto cell = ReadCellRef(entry["cell"], where + ".cell", problems);
    if (!cell) return false;
    spawner.cell = *cell;
    // A null board means the board had errors. The cell then goes unchecked against it, but the
    // duplicate test below still runs.
    if (board && !board->HasCell(*cell)) {
        problems.Error(where + ".cell: " + CellText(*cell) + " is not a cell of the board");
        return false;
    }
    // try_emplace keeps the first claim, so if entries 0 and 3 both name [2, 1], entry 3 is
    // refused and its message points to spawners[0]. The claim stands even if the first spawner's
    // cubes turn out to be bad.
    if (auto [it, fresh] = spawnerAt.try_emplace({cell->line, cell->cell}, index); !fresh) {
        problems.Error(where + ".cell: " + CellText(*cell) + " already has a spawner (spawners[" +
                       std::to_string(it->second) + "])");
        return false;
    }
    return true;
}

// The spawner's cubes: one colour name each, at least one and at most kMaxSpawnerCubes.
bool ReadSpawnerCubes(const json& entry, const std::string& where, SpawnerLayout& spawner, Problems& problems) {
    if (!entry.contains("cubes")) {
        problems.Error(where + ": missing \"cubes\"");
        return false;
    }
    const json& cubes = entry["cubes"];
    if (!cubes.is_array()) {
        problems.Error(where + ".cubes: expected a list of colour names, got " + TypeText(cubes));
        return false;
    }
    if (cubes.empty()) {
        problems.Error(where + ".cubes: a spawner needs at least one cube");
        return false;
    }
    // Tested before the loop, so an overlong list gives one message and none of its colours are
    // read.
    if (cubes.size() > static_cast<std::size_t>(kMaxSpawnerCubes)) {
        problems.Error(where + ".cubes: " + std::to_string(cubes.size()) + " cubes, at most " +
                       std::to_string(kMaxSpawnerCubes) + " a spawner");
        return false;
    }
    // The loop goes on after a bad colour so that each one is reported. The cubes gathered so far
    // are then incomplete, and returning false makes ParseSpawners drop the spawner.
    bool ok = true;
    for (std::size_t k = 0; k < cubes.size(); ++k) {
        auto colour = ReadColour(cubes[k], where + ".cubes[" + std::to_string(k) + "]", problems);
        if (colour) {
            spawner.cubes.push_back(*colour);
        } else {
            ok = false;
        }
    }
    return ok;
}

// The index of the first cube cut off from the group's largest connected part, if any.
std::optional<std::size_t> DetachedCube(const std::vector<CellRef>& cubes) {
    std::vector<LinkedCell> cells;
    for (CellRef cube : cubes) cells.emplace_back(cube.line, cube.cell);
    // Each piece is a list of indexes into `cells`, which has the order of `cubes`, so an index
    // found here fits the caller's list too.
    std::vector<std::vector<std::size_t>> pieces = SplitIntoPieces(cells);
    if (pieces.size() <= 1) return std::nullopt;
    // Ties keep the part holding the first (leading) cube, so the message names a later one.
    auto main = std::max_element(pieces.begin(), pieces.end(),
                                 [](const auto& a, const auto& b) { return a.size() < b.size(); });
    // Starts one past the last index so that any real index is smaller. For [0, 0], [5, 5], [0, 1]
    // the pieces are {0, 2} and {1}; the first is the largest, so the result is 1 and the message
    // names [5, 5].
    std::size_t first = cubes.size();
    for (auto piece = pieces.begin(); piece != pieces.end(); ++piece) {
        if (piece != main) first = std::min(first, piece->front());
    }
    return first;
}

// The group's list of cubes, or none when it is not a list of two to kMaxCells entries.
const json* GroupCubeList(const json& entry, const std::string& where, Problems& problems) {
    if (!entry.contains("cubes")) {
        problems.Error(where + ": missing \"cubes\"");
        return nullptr;
    }
    const json& cubes = entry["cubes"];
    if (!cubes.is_array()) {
        problems.Error(where + ".cubes: expected a list of [line, cell], got " + TypeText(cubes));
        return nullptr;
    }
    if (cubes.size() < 2) {
        problems.Error(where + ".cubes: a group needs at least two cubes");
        return nullptr;
    }
    if (cubes.size() > kMaxCells) {
        problems.Error(where + ".cubes: " + std::to_string(cubes.size()) + " cubes, more than a board of " +
                       std::to_string(kMaxCells) + " cells holds");
        return nullptr;
    }
    // Points into the parsed document and owns nothing, so it is valid only while that document
    // lives.
    return &cubes;
}

// One cube of a group: a cube of the board, in no other group.
bool CheckGroupCube(CellRef cube, const std::string& place, std::size_t index, const Board& board,
                    CellOwners& groupOf, Problems& problems) {
    // Must come before board.At(), which indexes the lines without checking bounds.
    if (!board.HasCell(cube)) {
        problems.Error(place + ": " + CellText(cube) + " is not a cell of the board");
        return false;
    }
    if (board.At(cube).cube == Colors::None) {
        problems.Error(place + ": " + CellText(cube) + " is a free cell; only cubes can be linked");
        return false;
    }
    // The stored index tells the two mistakes apart: a repeat inside groups[0] finds owner 0 and
    // "is listed twice", while the same cell in groups[1] "is already in groups[0]". Claims of a
    // group that is refused later stay in the map, so overlaps with it are still reported.
    if (auto [it, fresh] = groupOf.try_emplace({cube.line, cube.cell}, index); !fresh) {
        problems.Error(place + ": " + CellText(cube) +
                       (it->second == index ? " is listed twice"
                                            : " is already in groups[" + std::to_string(it->second) + "]"));
        return false;
    }
    return true;
}

// Reads and checks every listed cube before giving up, so one pass reports all the bad ones.
// Whether the cubes touch is tested only once each of them is good. `groupOf` is shared by all
// calls for one file, which is how a cube in two groups is noticed.
std::optional<GroupLayout> ParseGroup(const json& entry, std::size_t index, const Board* board, CellOwners& groupOf,
                                      Problems& problems) {
    std::string where = "groups[" + std::to_string(index) + "]";
    if (!entry.is_object()) {
        problems.Error(where + ": expected an object with \"cubes\", got " + TypeText(entry));
        return std::nullopt;
    }
    WarnUnknownFields(entry, kGroupFields, where + ": ", problems);
    const json* cubes = GroupCubeList(entry, where, problems);
    if (!cubes) return std::nullopt;
    GroupLayout group;
    bool ok = true;
    for (std::size_t k = 0; k < cubes->size(); ++k) {
        std::string place = where + ".cubes[" + std::to_string(k) + "]";
        auto cube = ReadCellRef((*cubes)[k], place, problems);
        if (!cube) {
            ok = false;
            continue;
        }
        group.cubes.push_back(*cube);
        // Without a board the ownership test is skipped along with the cell tests, so repeated
        // cubes are not looked for in that case.
        if (board && !CheckGroupCube(*cube, place, index, *board, groupOf, problems)) ok = false;
    }
    if (!ok) return std::nullopt;
    // Reached only when each entry was read and pushed, so an index into group.cubes equals the
    // index in the JSON list and can be used in the message.
    if (auto detached = DetachedCube(group.cubes)) {
        problems.Error(where + ".cubes[" + std::to_string(*detached) + "]: " + CellText(group.cubes[*detached]) +
                       " does not touch the rest of the group; linked cubes must be side by side in a "
                       "line or across neighbouring lines, not diagonal");
        return std::nullopt;
    }
    return group;
}
}  // namespace

// Gives back the spawners that passed; failure shows only in `problems`. Refused entries leave no
// gap, so a position in the result can differ from the index in the file, which is the one
// messages use.
std::vector<SpawnerLayout> ParseSpawners(const json& value, const Board* board, Problems& problems) {
    std::vector<SpawnerLayout> spawners;
    if (!value.is_array()) {
        problems.Error("spawners: expected a list, got " + TypeText(value));
        return spawners;
    }
    // More entries than cells must contain a repeat or a cell off the board, so the list is
    // refused as a whole instead of entry by entry.
    if (value.size() > kMaxCells) {
        problems.Error("spawners: " + std::to_string(value.size()) + " spawners, more than a board of " +
                       std::to_string(kMaxCells) + " cells can have (one a cell)");
        return spawners;
    }
    // Lives for the whole list, since each entry is compared with those before it.
    CellOwners spawnerAt;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const json& entry = value[i];
        std::string where = "spawners[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            problems.Error(where + ": expected an object with \"cell\" and \"cubes\", got " + TypeText(entry));
            continue;
        }
        WarnUnknownFields(entry, kSpawnerFields, where + ": ", problems);
        SpawnerLayout spawner;
        // Both readers run before the results are combined; joining the calls with && would hide
        // the cube problems of a spawner whose cell is bad.
        bool cellOk = ReadSpawnerCell(entry, where, i, board, spawnerAt, spawner, problems);
        bool cubesOk = ReadSpawnerCubes(entry, where, spawner, problems);
        if (cellOk && cubesOk) spawners.push_back(std::move(spawner));
    }
    return spawners;
}

// Works like ParseSpawners: a list of the wrong type or size yields one error and an empty result,
// while a bad group is dropped and the rest are still read, in file order.
std::vector<GroupLayout> ParseGroups(const json& value, const Board* board, Problems& problems) {
    std::vector<GroupLayout> groups;
    if (!value.is_array()) {
        problems.Error("groups: expected a list, got " + TypeText(value));
        return groups;
    }
    if (value.size() > kMaxGroups) {
        problems.Error("groups: " + std::to_string(value.size()) + " groups, more than a board of " +
                       std::to_string(kMaxCells) + " cells can hold (two cubes or more each)");
        return groups;
    }
    // Maps each claimed cube to the index of the group that listed it first.
    CellOwners groupOf;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto group = ParseGroup(value[i], i, board, groupOf, problems)) groups.push_back(std::move(*group));
    }
    return groups;
}

}  // namespace quayside::level_file
