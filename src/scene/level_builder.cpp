/*
 * Builds the whole scene of a level from its data, inside the callback of the template that
 * BuildLevelTemplate returns. The callback first walks the grid, making cells and cubes and
 * recording them in a Built under their line and cell. The spawner and group steps then find their
 * objects in those maps instead of searching the scene, so the grid walk has to come first. Cubes
 * start under the level root, and BuildGroups later moves the members of a group under that
 * group's object.
 */
#include "scene/level_builder.h"

#include <map>
#include <string>

#include "board/cube_controller.h"
#include "board/drag_cube.h"
#include "board/grid_manager.h"
#include "board/grid_single.h"
#include "board/multiple_box.h"
#include "board/spawner.h"
#include "flow/level_holder.h"
#include "look/harbour_meshes.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"

namespace quayside {
namespace {

constexpr Color kTileColor{0.93f, 0.89f, 0.80f, 1.0f};
constexpr Color kTileSelectedColor{0.70f, 0.93f, 0.62f, 1.0f};

// Lookup tables that live for one build, keyed by {line, cell}. Cells that do not exist in the
// level have no entry, and neither do cubes of colour None.
struct Built {
    std::map<std::pair<int, int>, GridSingle*> cells;
    std::map<std::pair<int, int>, CubeController*> cubes;
};

GridSingle* BuildCell(Scene& scene, GameObject* board, const LevelData& level, CellRef at) {
    GameObject* object = scene.CreateObject("Cell " + std::to_string(at.line) + "-" + std::to_string(at.cell), board);
    object->localPosition = {LineX(level, at.line), 0.0f, CellZ(level, at.cell)};
    auto* grid = object->AddComponent<GridSingle>();

    // The anchor is a child of the cell, so it keeps its height above the tile wherever the cell
    // is placed.
    GameObject* anchor = scene.CreateObject("RefCube", object);
    anchor->localPosition = {0.0f, kCubeRestHeight, 0.0f};
    grid->refCube = anchor;

    GameObject* tile = scene.CreateObject("GridMesh", object);
    auto* sprite = tile->AddComponent<SpriteRenderer>();
    sprite->sprite = "RoundedSquare";
    sprite->size = {kTileSide, kTileSide};
    sprite->color = kTileColor;
    grid->gridMesh = tile;
    grid->spriteRenderer = sprite;
    grid->defaultColor = kTileColor;
    grid->selectedColor = kTileSelectedColor;
    return grid;
}

// A cube starts above its cell; its own start routine settles it onto the nearest free cell.
CubeController* BuildCube(Scene& scene, const Template& cubeTemplate, GameObject* parent, const LevelData& level,
                          CellRef at) {
    // The layout gives a position in the parent's space; it is turned into a world position before
    // instantiating, so a moved or rotated root carries its cubes along.
    Vec3 position = parent->TransformPoint({LineX(level, at.line), kCubeRestHeight, CellZ(level, at.cell)});
    GameObject* object = scene.Instantiate(cubeTemplate, position, Identity(), parent);
    object->name = "Cube " + std::to_string(at.line) + "-" + std::to_string(at.cell);
    // Half of this scale, 0.285, is the figure BuildPier subtracts to find the cubes' feet, so the
    // two have to change together.
    object->localScale = Vec3(0.57f);
    // The cube template must carry a CubeController, because the result is used without a check.
    auto* cube = object->GetComponent<CubeController>();
    cube->SetCube(level.at(at).cube);
    return cube;
}

// Expects SpawnerRows to give one row per spawner in the order of level.spawners, since both are
// read with the same index.
void BuildSpawners(Scene& scene, const LevelData& level, Built& built) {
    std::vector<SpawnerRow> rows = SpawnerRows(level);
    for (std::size_t i = 0; i < level.spawners.size(); ++i) {
        const SpawnerLayout& planned = level.spawners[i];
        const SpawnerRow& row = rows[i];
        // A spawner must sit on an existing cell: at() throws when the map has no entry for it.
        GridSingle* cell = built.cells.at({planned.cell.line, planned.cell.cell});
        GameObject* object = scene.CreateObject("Spawner", &cell->gameObject());
        auto* spawner = object->AddComponent<Spawner>();
        spawner->cubes = planned.cubes;
        // The sign carries the side of the row: negative spacing for a left row, positive
        // otherwise.
        spawner->xDistance = row.left ? -kSpawnerSpacing : kSpawnerSpacing;
        GameObject* anchor = scene.CreateObject("SpawnerRef", object);
        Vec3 cellPosition = cell->gameObject().position();
        Vec3 board = cell->gameObject().parent()->position();
        // The anchor hangs two levels below the board, so it is set in world space: x and z are
        // the row's offsets from the board, while the height comes from the cell.
        anchor->SetPosition({board.x + row.x, cellPosition.y + kCubeRestHeight, board.z + row.z});
        spawner->refCube = anchor;

        // The row's release bounce: any state to "Release" on the trigger, held at its end.
        auto* anim = object->AddComponent<Animator>();
        anim->states = {{"Idle", 1.0f, true}, {Spawner::kReleaseState, 0.45f, false}};
        anim->transitions = {{"", Spawner::kReleaseState, Spawner::kReleaseTrigger, "", true}};
        spawner->anim = anim;

        GameObject* label = scene.CreateObject("Count", object);
        // With the cell at height 0 the anchor is at 0.3 and the count floats at 1.05.
        label->SetPosition(anchor->position() + Vec3(0.0f, 0.75f, 0.0f));
        auto* text = label->AddComponent<TextMesh>();
        text->fontSize = 0.5f;
        spawner->text = text;
    }
}

// Every cube of a group links to every other from their starting offsets, so any cube can
// lead once the leader is gone.
void BuildGroups(Scene& scene, GameObject* root, const LevelData& level, Built& built) {
    const Template* groupTemplate = scene.engine().assets().Load<Template>("Group");
    // Without the group template the cubes stay as separate children of the root, with no
    // connectors.
    if (!groupTemplate) return;
    for (std::size_t g = 0; g < level.groups.size(); ++g) {
        const GroupLayout& members = level.groups[g];
        GameObject* group = scene.Instantiate(*groupTemplate, root->position(), Identity(), root);
        group->name = "Group " + std::to_string(g);
        auto* box = group->GetComponent<MultipleBox>();
        box->colliderScale = kCellSpacing / 1.4f;
        for (std::size_t i = 0; i < members.cubes.size(); ++i) {
            CellRef at = members.cubes[i];
            CubeController* cube = built.cubes.at({at.line, at.cell});
            cube->gameObject().SetParent(group, true);
            // The first cube listed is the leader and is not sticky; the others are.
            cube->stickyCubes = i != 0;
            box->cubes.emplace_back(cube);
            // Links run both ways, so three cubes make six links, two on each cube. A group that
            // names a cell without a cube makes at() throw.
            for (const CellRef& other : members.cubes) {
                if (other == at) continue;
                ConnectorInfo link;
                link.cube = built.cubes.at({other.line, other.cell});
                link.offset = {static_cast<float>(other.line - at.line), static_cast<float>(other.cell - at.cell)};
                cube->connectors.push_back(link);
            }
        }
    }
}

// Looks only: a plank pier the board stands on, above the waves, and a crate under each
// spawner's waiting cubes so the row reads as a supply rather than a column of the board.
void BuildPier(Scene& scene, GameObject* root, const LevelData& level) {
    constexpr float kBorder = kPierBorder, kDepth = 0.5f, kTop = -0.02f;
    // The bounds start inside out so that the first existing cell sets both corners. If there is
    // none, lo.x stays above hi.x and the function returns without building a pier.
    Vec3 lo(1e9f), hi(-1e9f);
    for (int line = 0; line < level.lineCount(); ++line) {
        for (int cell = 0; cell < level.rowCount(); ++cell) {
            if (!level.at({line, cell}).exists) continue;
            Vec3 c{LineX(level, line), 0.0f, CellZ(level, cell)};
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    }
    if (lo.x > hi.x) return;
    const Material* planks = scene.engine().assets().Load<Material>("Harbour/Pier");
    // Takes the centre in the root's space and applies the size as a scale on the mesh.
    auto slab = [&](const std::string& name, Vec3 centre, Vec3 size, MeshKind mesh) {
        GameObject* o = scene.CreateObject(name, root);
        o->SetPosition(root->TransformPoint(centre));
        o->localScale = size;
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->sharedMaterials = {planks};
        r->castShadows = false;
        return o;
    };
    // The bounds run between cell centres, so one full spacing adds the missing half cell at both
    // ends before the borders. A single cell gives kCellSpacing + 0.44. Gaps inside the bounds are
    // still covered by the slab.
    Vec3 size{hi.x - lo.x + kCellSpacing + 2.0f * kBorder, kDepth, hi.z - lo.z + kCellSpacing + 2.0f * kBorder};
    slab("Pier", {0.5f * (lo.x + hi.x), kTop - 0.5f * kDepth, 0.5f * (lo.z + hi.z)}, size, look::kQuay);
    for (const SpawnerRow& row : SpawnerRows(level)) {
        // Shifts the crate half a spacing along the row, so its width of two spacings covers the
        // places at row.x and one spacing further out. Its centre height is 0.3 - 0.285 - 0.125 =
        // -0.11 and half its height is 0.12, which puts the top at 0.01, just below the feet at
        // 0.015.
        float reach = row.left ? -0.5f * kSpawnerSpacing : 0.5f * kSpawnerSpacing;
        // Its top just under the waiting cubes' feet.
        slab("SpawnerCrate", {row.x + reach, kCubeRestHeight - 0.285f - 0.125f, row.z},
             {2.0f * kSpawnerSpacing + 0.1f, 0.24f, 0.86f * kCellSpacing}, MeshKind::RoundedBox);
    }
}

}  // namespace

Template BuildLevelTemplate(const LevelData& level) {
    std::string name = level.name.empty() ? level.file : level.name;
    // The callback holds its own copies of the level and the name, so the template stays usable
    // after the caller's data is gone.
    return Template(name, [level, name](Scene& scene) {
        GameObject* root = scene.CreateObject("Level " + name);
        auto* holder = root->AddComponent<LevelHolder>();
        holder->moveCount = level.moveCount;
        holder->levelTimeBySeconds = level.levelTimeBySeconds;
        holder->type = level.type;
        holder->boatColors = level.boatColors;
        holder->totalCharacter = level.totalCharacter;
        holder->tutorialIndex = level.tutorialIndex;

        GameObject* board = scene.CreateObject("Board", root);
        board->AddComponent<GridManager>();
        // If this template is missing, the level is still built with cells, spawners and pier, but
        // without cubes or groups.
        const Template* cubeTemplate = scene.engine().assets().Load<Template>("CubeHolder");
        Built built;
        for (int line = 0; line < level.lineCount(); ++line) {
            for (int cell = 0; cell < level.rowCount(); ++cell) {
                const CellLayout& layout = level.at({line, cell});
                if (!layout.exists) continue;
                built.cells[{line, cell}] = BuildCell(scene, board, level, {line, cell});
                if (layout.cube != Colors::None && cubeTemplate) {
                    // Cubes hang from the root while cells hang from the board. Both use the same
                    // LineX and CellZ coordinates, so they line up only while the board has no
                    // offset of its own.
                    built.cubes[{line, cell}] = BuildCube(scene, *cubeTemplate, root, level, {line, cell});
                }
            }
        }
        BuildSpawners(scene, level, built);
        BuildPier(scene, root, level);
        // Skipped without a cube template, because the cube map is then empty and the first group
        // lookup would throw.
        if (cubeTemplate) BuildGroups(scene, root, level, built);
        return root;
    });
}

}  // namespace quayside
