#include "scene/level_builder.h"

#include <string>

#include "board/grid_manager.h"
#include "board/cube_controller.h"
#include "board/grid_single.h"
#include "flow/level_holder.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/render/renderers.h"

namespace quayside {
namespace {

constexpr Color kTileColor{0.93f, 0.89f, 0.80f, 1.0f};
constexpr Color kTileSelectedColor{0.70f, 0.93f, 0.62f, 1.0f};

void BuildCell(Scene& scene, GameObject* board, const LevelData& level, int line, int cell) {
    GameObject* object = scene.CreateObject("Cell " + std::to_string(line) + "-" + std::to_string(cell), board);
    object->localPosition = {LineX(level, line), 0.0f, CellZ(level, cell)};
    auto* grid = object->AddComponent<GridSingle>();

    GameObject* anchor = scene.CreateObject("RefCube", object);
    anchor->localPosition = {0.0f, kCubeRestHeight, 0.0f};
    grid->refCube = anchor;

    GameObject* tile = scene.CreateObject("GridMesh", object);
    auto* sprite = tile->AddComponent<SpriteRenderer>();
    sprite->sprite = "RoundedSquare";
    sprite->size = {0.92f * kCellSpacing, 0.92f * kCellSpacing};
    sprite->color = kTileColor;
    grid->gridMesh = tile;
    grid->spriteRenderer = sprite;
    grid->defaultColor = kTileColor;
    grid->selectedColor = kTileSelectedColor;
}

// A cube starts above its cell; its own start routine settles it onto the nearest free cell.
void BuildCube(Scene& scene, const Template& cubeTemplate, GameObject* root, const LevelData& level, CellRef at) {
    const CellSpec& spec = level.at(at);
    Vec3 position{LineX(level, at.line), kCubeRestHeight, CellZ(level, at.cell)};
    GameObject* object = scene.Instantiate(cubeTemplate, position, Identity(), root);
    object->name = "Cube " + std::to_string(at.line) + "-" + std::to_string(at.cell);
    object->localScale = Vec3(0.57f);
    auto* cube = object->GetComponent<CubeController>();
    cube->cubeColor = spec.cube;
    cube->SetCube(spec.cube);
}

}  // namespace

float LineX(const LevelData& level, int line) {
    return (static_cast<float>(line) - 0.5f * static_cast<float>(level.lineCount() - 1)) * kCellSpacing;
}

float CellZ(const LevelData& level, int cell) {
    return (0.5f * static_cast<float>(level.rowCount() - 1) - static_cast<float>(cell)) * kCellSpacing;
}

Template BuildLevelTemplate(const LevelData& level) {
    std::string name = level.name.empty() ? level.file : level.name;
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
        const Template* cubeTemplate = scene.engine().assets().Load<Template>("CubeHolder");
        for (int line = 0; line < level.lineCount(); ++line) {
            for (int cell = 0; cell < level.rowCount(); ++cell) {
                const CellSpec& spec = level.at({line, cell});
                if (!spec.exists) continue;
                BuildCell(scene, board, level, line, cell);
                if (spec.cube != Colors::None && cubeTemplate) BuildCube(scene, *cubeTemplate, root, level, {line, cell});
            }
        }
        return root;
    });
}

}  // namespace quayside
