/*
 * Checks how a colour reaches what is drawn: the material slots of a renderer, the palette's
 * lookups, and a cube's symbol and body. Materials are compared by address, against those loaded
 * by path or against a marker that shows a slot was left alone. A ColorChanger is set up first and
 * writes nothing until ChangeColor is called, whereas the symbol and the squash follow the cube's
 * state as frames pass.
 */
#include "harbour/color_changer.h"

#include "board/cube_controller.h"
#include "harbour/color_manager.h"
#include "harbour/color_symbol.h"

#include <set>
#include "harbour_fixture.h"

namespace {
using namespace quayside;

class ColorTest : public testing_support::HarbourTest {
protected:
    // A renderer whose three slots all hold a marker material, and a changer on the same object.
    ColorChanger* Changer(int index1, bool withDark, int index2) {
        GameObject* object = scene().CreateObject("Painted");
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->sharedMaterials = {&marker, &marker, &marker};
        auto* changer = object->AddComponent<ColorChanger>();
        changer->materialIndex1 = index1;
        changer->withDark = withDark;
        changer->materialIndex2 = index2;
        changer->color = Colors::RED;
        return changer;
    }
    static std::vector<const Material*> Slots(ColorChanger* changer) { return changer->rendererr->sharedMaterials; }
    // Slots hold this object's address, so a slot that still points here after ChangeColor was not
    // written.
    Material marker{"Marker"};
};

TEST_F(ColorTest, ChangeColorFillsTheMainSlotAndTheDarkSlotOnlyWhenAsked) {
    const Material* red = Palette("Colors/RED");
    const Material* redDark = Palette("Colors/REDDark");
    // The first case names slot 0 for the dark material but leaves withDark off, so that slot must
    // keep the marker. In the last, index 4 in a list of three makes five slots: the new slot 3 is
    // null and slot 4 takes the dark red.
    struct Case {
        int index1;
        bool withDark;
        int index2;
        std::vector<const Material*> expected;
    } cases[] = {
        {2, false, 0, {&marker, &marker, red}},
        {0, true, 1, {red, redDark, &marker}},
        {1, true, 4, {&marker, red, &marker, nullptr, redDark}},  // a slot past the end grows the list
    };
    for (const Case& c : cases) {
        // A new object for each case, so that slots filled or added by one are not carried into
        // the next.
        ColorChanger* changer = Changer(c.index1, c.withDark, c.index2);
        changer->ChangeColor();
        EXPECT_EQ(Slots(changer), c.expected) << c.index1 << " " << c.withDark << " " << c.index2;
    }
}

TEST_F(ColorTest, AMissingMaterialLeavesItsSlotEmpty) {
    ColorChanger* changer = Changer(0, false, 1);
    // With the assets gone, the red material cannot be found. The main slot then becomes null and
    // does not keep what it held; slot 1 stays as it was, since withDark is off.
    engine->assets().Clear();
    changer->ChangeColor();
    EXPECT_EQ(Slots(changer)[0], nullptr);
    EXPECT_EQ(Slots(changer)[1], &marker);
}

TEST_F(ColorTest, ACubesLogicalColourFollowsWhatItShows) {
    GameObject* object = scene().Instantiate(Prefab("CubeHolder"));
    auto* cube = object->GetComponent<CubeController>();
    auto* changer = object->GetComponent<ColorChanger>();
    // The test sets nothing on the cube itself, so the pink it reports can have come only through
    // the changer.
    changer->color = Colors::PINK;
    changer->ChangeColor();
    EXPECT_EQ(cube->cubeColor, Colors::PINK);
    EXPECT_EQ(object->GetComponentInChildren<MeshRenderer>()->sharedMaterials.at(0), Palette("Colors/PINK"));
}

TEST_F(ColorTest, ThePaletteAnswersForEveryColourFromTheColourMaterials) {
    auto* palette = scene().Instantiate(Prefab("ColorManager"))->GetComponent<ColorManager>();
    EXPECT_EQ(ColorManager::Instance.Get(), palette);
    // None is looked up like the rest and has materials and a sprite of its own here, although it
    // has no colour symbol.
    for (Colors color : {Colors::None, Colors::BLUE, Colors::HAKI}) {
        std::string name(ColorName(color));
        EXPECT_EQ(palette->GetColor(color), PaletteColor(color));
        EXPECT_EQ(palette->GetDarkColor(color), PaletteDarkColor(color));
        EXPECT_EQ(palette->GetMaterial(color), Palette("Colors/" + name));
        EXPECT_EQ(palette->GetDarkMaterial(color), Palette("Colors/" + name + "Dark"));
        EXPECT_FALSE(palette->GetSprite(color).empty());
    }
}

TEST_F(ColorTest, ALookupWithoutAnEntryFailsTheCallersStep) {
    auto* palette = scene().CreateObject("Empty")->AddComponent<ColorManager>();
    // Red gets a colour and nothing else. Asking for blue then throws and returns no default, and
    // so does asking for red's sprite, as an entry for one kind of lookup does not serve another.
    palette->colors[Colors::RED] = Color::Red();
    EXPECT_EQ(palette->GetColor(Colors::RED), Color::Red());
    EXPECT_THROW(palette->GetColor(Colors::BLUE), engine::Error);
    EXPECT_THROW(palette->GetSprite(Colors::RED), engine::Error);
}

}  // namespace

namespace {
using namespace quayside;

using CubeLookTest = testing_support::HarbourTest;

// A cube's symbol follows its colour and the "Colour symbols" switch; set down, its body
// squashes and springs back while the cube itself, with its collider, keeps its size.
TEST_F(CubeLookTest, TheSymbolFollowsTheColourAndTheSwitchAndTheBodySquashesOnLanding) {
    GameObject* object = scene().Instantiate(Prefab("CubeHolder"));
    auto* cube = object->GetComponent<CubeController>();
    cube->SetCube(Colors::RED);
    Frames(1);
    // The symbol is on although the test has not written the switch, so it is shown unless turned
    // off.
    auto* mark = object->GetComponentInChildren<ColorSymbol>()->sprite.Get();
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(mark->sprite, SymbolSpriteFor(Colors::RED));
    cube->SetCube(Colors::PINK);
    Frames(1);
    EXPECT_EQ(mark->sprite, SymbolSpriteFor(Colors::PINK));
    // Nothing is called on the cube after this; a single frame is enough for the symbol to pick up
    // the switch.
    engine->prefs().SetInt("COLORSYMBOLS", 0);
    Frames(1);
    EXPECT_FALSE(mark->enabled());
    // Every colour its own symbol.
    std::set<std::string_view> symbols;
    // A set drops duplicates, so two colours sharing a symbol would leave it short of kColorCount
    // - 1.
    for (int c = 1; c < kColorCount; ++c) symbols.insert(SymbolSpriteFor(static_cast<Colors>(c)));
    EXPECT_EQ(symbols.size(), static_cast<std::size_t>(kColorCount - 1));
    EXPECT_TRUE(SymbolSpriteFor(Colors::None).empty());

    GameObject* body = object->Find("Body");
    ASSERT_TRUE(body);
    // Taken before the cube moves, as the squash and the return to rest are both measured against
    // it.
    Vec3 rest = body->localScale;
    for (int i = 0; i < 10; ++i) {  // carried across at 3 units a second, then set down
        object->SetPosition(object->position() + Vec3(0.05f, 0.0f, 0.0f));
        Frames(1);
    }
    // The cube is never told that it was set down: two frames without a change of position after
    // the carrying are enough to start the squash.
    Frames(2);
    EXPECT_LT(body->localScale.y, rest.y * 0.97f);
    EXPECT_GT(body->localScale.x, rest.x);
    EXPECT_EQ(object->localScale, Vec3(1.0f));
    Seconds(0.4);
    // The comparison is exact, so the spring has to end on the resting scale itself and not merely
    // close to it; otherwise small errors could add up over many landings.
    EXPECT_EQ(body->localScale, rest);
}

}  // namespace
