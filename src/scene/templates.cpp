#include "scene/templates.h"

#include <array>
#include <memory>
#include <string>

#include "board/cube_controller.h"
#include "board/drag_cube.h"
#include "board/multiple_box.h"
#include "board/rope_point.h"
#include "harbour/color_changer.h"
#include "harbour/color_symbol.h"
#include "harbour/harbour_looks.h"
#include "platform/assets/assets.h"
#include "platform/assets/template.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/physics/verlet_rope.h"
#include "platform/render/highlight_effect.h"
#include "platform/render/renderers.h"

namespace quayside {
namespace {

Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}

// Tuned so that every two colours that meet on a level stay apart in normal vision, under
// each of the three dichromacies and in greyscale (the palette test): besides its hue, each
// colour of a crowded level takes its own step of lightness, from deep purple to bright yellow.
constexpr std::array<unsigned, kColorCount> kPalette = {
    0xBFC3C9,  // None: the neutral grey of a passenger not yet boarded
    0x2374C1,  // BLUE
    0xB01F3E,  // RED
    0xFEDE62,  // YELLOW
    0x6806A6,  // PURPLE
    0xEF7203,  // ORANGE
    0x5A3708,  // BROWN
    0x150222,  // BLACK
    0x27955A,  // GREEN
    0xFFFFFF,  // WHITE
    0x01DCC6,  // TURQUOISE
    0x161E63,  // DARKBLUE
    0xF28DAC,  // PINK
    0x8A9A5B,  // HAKI
};

GameObject* BuildCube(Scene& scene) {
    GameObject* root = scene.CreateObject("CubeHolder");
    root->layer = kCubeLayer;
    // The look on a child, so it can squash as it lands while the root and its collider keep
    // their size.
    GameObject* look = scene.CreateObject("Body", root);
    auto* renderer = look->AddComponent<MeshRenderer>();
    renderer->mesh = MeshKind::RoundedBox;
    look->AddComponent<SettleSquash>();
    auto* body = root->AddComponent<Rigidbody>();
    body->isKinematic = true;
    root->AddComponent<BoxCollider>();
    root->AddComponent<ColorChanger>()->rendererr = renderer;
    auto* flash = root->AddComponent<HighlightEffect>();
    auto* cube = root->AddComponent<CubeController>();
    root->AddComponent<DragCube>();
    cube->highlightEffect = flash;

    // The colour's symbol on the top face, just above it so it never fights the face for depth.
    GameObject* symbol = scene.CreateObject("Symbol", look);
    symbol->localPosition = {0.0f, 0.53f, 0.0f};
    auto* mark = symbol->AddComponent<SpriteRenderer>();
    mark->size = {0.64f, 0.64f};
    mark->SetEnabled(false);
    auto* symbolOf = symbol->AddComponent<ColorSymbol>();
    symbolOf->cube = cube;
    symbolOf->sprite = mark;

    GameObject* ropeRef = scene.CreateObject("RopeRef", root);
    ropeRef->localPosition = {0.0f, 0.3f, 0.0f};
    cube->ropeRefPoint = ropeRef;
    GameObject* fakeRope = scene.CreateObject("FakeRope", root);
    fakeRope->localPosition = {0.0f, 0.52f, 0.0f};
    fakeRope->localScale = {0.3f, 0.08f, 0.3f};
    fakeRope->AddComponent<MeshRenderer>()->mesh = MeshKind::Cylinder;
    fakeRope->SetActive(false);
    cube->fakeRope = fakeRope;
    return root;
}

GameObject* BuildGroup(Scene& scene) {
    GameObject* root = scene.CreateObject("Group");
    root->layer = kCubeLayer;
    root->AddComponent<Rigidbody>()->isKinematic = true;
    root->AddComponent<MultipleBox>();
    root->AddComponent<DragCube>();
    return root;
}

// The rope between two linked cubes: root, then the rope with its two ends as first children.
GameObject* BuildRope(Scene& scene) {
    GameObject* root = scene.CreateObject("RopeSolver");
    GameObject* rope = scene.CreateObject("Rope", root);
    rope->AddComponent<VerletRope>();
    auto* line = rope->AddComponent<LineRenderer>();
    // Thick and dark enough to read against the sand tiles and every cube colour at a glance.
    line->width = 0.13f;
    line->color = Hex(0x5C3A1E);
    for (const char* name : {"EndA", "EndB"}) {
        GameObject* end = scene.CreateObject(name, rope);
        end->AddComponent<RopePoint>()->parent = root;
    }
    return root;
}

}  // namespace

Color PaletteColor(Colors color) { return Hex(kPalette[static_cast<std::size_t>(color)]); }

Color PaletteDarkColor(Colors color) {
    Color c = PaletteColor(color);
    return {c.r * 0.68f, c.g * 0.68f, c.b * 0.68f, 1.0f};
}

void RegisterGameAssets(Assets& assets) {
    for (int i = 0; i < kColorCount; ++i) {
        auto color = static_cast<Colors>(i);
        std::string name(ColorName(color));
        assets.Emplace<Material>("Colors/" + name, Material{"Colors/" + name, PaletteColor(color)});
        assets.Emplace<Material>("Colors/" + name + "Dark", Material{"Colors/" + name + "Dark", PaletteDarkColor(color)});
        assets.Emplace<Material>("ColorsDark/" + name + "Dark",
                                 Material{"ColorsDark/" + name + "Dark", PaletteDarkColor(color)});
    }
    assets.Emplace<Template>("CubeHolder", "CubeHolder", BuildCube);
    assets.Emplace<Template>("Group", "Group", BuildGroup);
    assets.Emplace<Template>("Rope", "Rope", BuildRope);
}

}  // namespace quayside
