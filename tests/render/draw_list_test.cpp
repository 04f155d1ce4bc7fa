// What the renderer gathers from a scene: only what is visible, in the colours the materials
// and flashes give, grouped so each shape is one draw, and blended sprites back to front.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/particles.h"
#include "platform/render/renderers.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;
using engine::gl::Collect;
using engine::gl::DrawList;

// Gives each test a scene with a main camera and two materials. Tests add renderers, call Gather
// and inspect the list, without any drawing.
class DrawListTest : public testing_support::EngineTest {
protected:
    DrawListTest() {
        GameObject* eye = scene().CreateObject("Camera");
        // Above and behind the origin, tilted down by 60 degrees. Things on the ground are farther
        // away the larger their z is, which the sprite test relies on.
        eye->localPosition = {0.0f, 10.0f, -6.0f};
        eye->SetEulerAngles({60.0f, 0.0f, 0.0f});
        camera = eye->AddComponent<Camera>();
        camera->isMain = true;
    }

    // Makes a visible object with the box mesh; tests change the returned renderer before
    // gathering. A null material leaves the slots empty, which is a case of its own and not an
    // error.
    MeshRenderer* Cube(const std::string& name, const Material* material, GameObject* parent = nullptr) {
        auto* r = scene().CreateObject(name, parent)->AddComponent<MeshRenderer>();
        r->mesh = MeshKind::RoundedBox;
        if (material) r->sharedMaterials.push_back(material);
        return r;
    }

    // Starts from an empty list each time, so nothing is carried over from an earlier call.
    DrawList Gather() {
        DrawList list;
        Collect(scene(), *camera, list);
        return list;
    }

    // The mesh kind serves as the index into both meshes and casterCount.
    static std::size_t Index(MeshKind kind) { return static_cast<std::size_t>(kind); }

    Camera* camera = nullptr;
    // Renderers keep only the address of a material, so the materials are members and outlive the
    // gathering. The last number is the one that arrives in params.x of an instance.
    Material red{"Colors/RED", {0.9f, 0.2f, 0.2f, 1.0f}, 0.6f};
    Material yellow{"Colors/YELLOW", {1.0f, 0.85f, 0.2f, 1.0f}, 0.3f};
};

TEST_F(DrawListTest, HiddenThingsAreLeftOut) {
    Cube("shown", &red);
    Cube("disabled", &red)->SetEnabled(false);
    GameObject* hiddenParent = scene().CreateObject("hidden parent");
    // Enabled itself; only the parent, switched off below, hides it.
    Cube("child of hidden", &red, hiddenParent);
    hiddenParent->SetActive(false);
    auto* sprite = scene().CreateObject("tile")->AddComponent<SpriteRenderer>();
    auto* offSprite = scene().CreateObject("off tile")->AddComponent<SpriteRenderer>();
    offSprite->SetEnabled(false);
    auto* label = scene().CreateObject("label")->AddComponent<TextMesh>();
    label->text = "12";
    // Active and enabled, but without text there is nothing to draw. The line with a single point
    // further down is the same kind of case.
    scene().CreateObject("empty label")->AddComponent<TextMesh>();
    auto* line = scene().CreateObject("line")->AddComponent<LineRenderer>();
    line->positions = {{0, 0, 0}, {1, 0, 0}};
    scene().CreateObject("one-point line")->AddComponent<LineRenderer>()->positions = {{0, 0, 0}};
    (void)sprite;

    // Each kind of renderer has exactly one visible object, so a count of 2 would mean that a
    // hidden one got through.
    DrawList list = Gather();
    EXPECT_EQ(list.meshInstanceCount(), 1u);
    EXPECT_EQ(list.sprites.size(), 1u);
    EXPECT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.lines.size(), 1u);
}

TEST_F(DrawListTest, ColoursComeFromTheMaterialSlotsAndTheFlash) {
    MeshRenderer* plain = Cube("no material", nullptr);
    MeshRenderer* trimmed = Cube("trimmed", &red);
    trimmed->mesh = GameMesh(0);
    // The second slot colours the trim; the first stays the main colour.
    trimmed->sharedMaterials.push_back(&yellow);
    MeshRenderer* lone = Cube("without trim", &red);
    lone->mesh = GameMesh(0);
    lone->castShadows = false;  // puts it after the casters, so the order below is fixed
    MeshRenderer* flashing = Cube("hit", &red);
    flashing->flash = 0.5f;
    flashing->flashColor = Color::White();
    (void)plain;

    DrawList list = Gather();
    const auto& cubes = list.meshes[Index(MeshKind::RoundedBox)];
    // Only the plain and the flashing cube are left here, since the other two were given another
    // mesh.
    ASSERT_EQ(cubes.size(), 2u);
    EXPECT_EQ(cubes[0].color, Vec4(1.0f));  // white without a material
    // Halfway from red to white: 0.9 + 0.1 * 0.5 = 0.95 in red and 0.2 + 0.8 * 0.5 = 0.6 in green.
    // The flash strength itself also travels along in params.y.
    EXPECT_NEAR(cubes[1].color.r, 0.95f, 1e-5f);
    EXPECT_NEAR(cubes[1].color.g, 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(cubes[1].params.y, 0.5f);

    const auto& shapes = list.meshes[Index(GameMesh(0))];
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].color, Vec4(0.9f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(shapes[0].trim, Vec4(1.0f, 0.85f, 0.2f, 1.0f));
    EXPECT_FLOAT_EQ(shapes[0].params.x, 0.6f);
    EXPECT_EQ(shapes[1].trim, shapes[1].color);  // no second slot: the trim takes the main colour
}

TEST_F(DrawListTest, ShapesGroupIntoOneBatchEachWithCastersFirst) {
    for (int i = 0; i < 100; ++i) {
        // Two materials alternate but end up in the same group, because colour belongs to the
        // instance and not to the batch.
        MeshRenderer* cube = Cube("cube " + std::to_string(i), i % 2 ? &red : &yellow);
        // The position spells out the number of the cube: 47 stands at x 7, z 4. That is how the
        // check below recognises it after the reordering.
        cube->gameObject().localPosition = {static_cast<float>(i % 10), 0.5f, static_cast<float>(i / 10)};
        // Of the numbers 0 to 99, 34 are multiples of 3, which leaves 66 casters.
        cube->castShadows = i % 3 != 0;
    }
    auto* own = Cube("a game's own shape", nullptr);
    own->mesh = GameMesh(3);

    DrawList list = Gather();
    const auto& cubes = list.meshes[Index(MeshKind::RoundedBox)];
    ASSERT_EQ(cubes.size(), 100u);
    std::size_t casters = list.casterCount[Index(MeshKind::RoundedBox)];
    EXPECT_EQ(casters, 66u);
    // The prefix the shadow pass draws holds exactly the casters.
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        // Column 3 of the matrix holds the translation, so x + 10 * z gives back the cube's
        // number.
        int original = static_cast<int>(cubes[i].model[3].x) + 10 * static_cast<int>(cubes[i].model[3].z);
        EXPECT_EQ(i < casters, original % 3 != 0) << "instance " << i;
    }
    EXPECT_EQ(list.meshes[Index(GameMesh(3))].size(), 1u);
    // There is one caster count for each mesh group, empty groups included, so both can share an
    // index.
    EXPECT_EQ(list.casterCount.size(), list.meshes.size());
}

TEST_F(DrawListTest, InstancesCarryTheWorldTransform) {
    GameObject* parent = scene().CreateObject("board");
    parent->localPosition = {2.0f, 0.0f, 1.0f};
    parent->SetEulerAngles({0.0f, 90.0f, 0.0f});
    parent->localScale = Vec3(2.0f);
    MeshRenderer* cube = Cube("cube", &red, parent);
    cube->gameObject().localPosition = {1.0f, 0.0f, 0.0f};

    DrawList list = Gather();
    const Mat4& model = list.meshes[Index(MeshKind::RoundedBox)].at(0).model;
    // Sending the local origin through the matrix must give the object's world position, with the
    // parent's shift, turn and scale applied.
    Vec3 centre = Vec3(model * Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    Vec3 expected = cube->gameObject().position();
    EXPECT_NEAR(glm::distance(centre, expected), 0.0f, 1e-5f);
    // The first column is the cube's x axis. Its length of 2 comes from the parent alone, since
    // the cube's own scale was left as it was.
    EXPECT_NEAR(glm::length(Vec3(model[0])), 2.0f, 1e-5f);
}

TEST_F(DrawListTest, SpritesAreSizedAndSortedFarthestFirst) {
    auto sprite = [&](const char* name, float z, const char* shape) {
        auto* s = scene().CreateObject(name)->AddComponent<SpriteRenderer>();
        s->gameObject().localPosition = {0.0f, 0.0f, z};
        s->sprite = shape;
        s->size = {2.0f, 0.5f};
        return s;
    };
    // Made in neither sorted order, so a list that simply kept the order of creation would fail.
    sprite("near", -2.0f, "RoundedSquare");
    sprite("far", 6.0f, "Circle");
    sprite("middle", 2.0f, "SomeIconWeDoNotHave");

    DrawList list = Gather();
    ASSERT_EQ(list.sprites.size(), 3u);
    EXPECT_FLOAT_EQ(list.sprites[0].model[3].z, 6.0f);
    EXPECT_FLOAT_EQ(list.sprites[1].model[3].z, 2.0f);
    EXPECT_FLOAT_EQ(list.sprites[2].model[3].z, -2.0f);
    EXPECT_EQ(list.sprites[0].params.x, static_cast<float>(gl::SpriteShape::Circle));
    // An unknown sprite name is still drawn, as a rounded square.
    EXPECT_EQ(list.sprites[1].params.x, static_cast<float>(gl::SpriteShape::RoundedSquare));
    // The unit quad is stretched to the sprite's size along x and z, and its aspect kept.
    EXPECT_FLOAT_EQ(glm::length(Vec3(list.sprites[2].model[0])), 2.0f);
    EXPECT_FLOAT_EQ(glm::length(Vec3(list.sprites[2].model[2])), 0.5f);
    // Width over height, 2 / 0.5.
    EXPECT_FLOAT_EQ(list.sprites[2].params.y, 4.0f);
}

TEST_F(DrawListTest, ParticlesOfTheWorldAreGatheredWithTheLookTheirMotionSuggests) {
    struct Case {
        const char* name;
        float gravity, size;
        int look;
    };
    // The effects are never told their look; they differ only in gravity and size, from which it
    // has to be worked out.
    const Case cases[] = {{"confetti", 0.35f, 0.09f, gl::shaders::kConfetti},
                          {"smoke", -0.05f, 0.35f, gl::shaders::kSmoke},
                          {"sparkle", 0.0f, 0.06f, gl::shaders::kSpark}};
    for (const Case& c : cases) {
        auto* effect = scene().CreateObject(c.name)->AddComponent<ParticleEffect>();
        effect->gravityModifier = c.gravity;
        effect->startSize = c.size;
        effect->burstCount = 3;
        // With no steady emission, the burst alone gives exactly three particles for each effect.
        effect->emissionRate = 0.0f;
        effect->Play();
    }
    // Sparks on an interface element are the interface's to draw.
    GameObject* icon = scene().CreateObject("icon");
    // The RectTransform is what marks the object as part of the interface. If its burst were
    // gathered too, the total would exceed nine.
    icon->AddComponent<RectTransform>();
    auto* onIcon = icon->AddComponent<ParticleEffect>();
    onIcon->burstCount = 4;
    onIcon->Play();
    // Lets the bursts come out and grow older than 0, which the age check needs.
    Frames(2);

    DrawList list = Gather();
    ASSERT_EQ(list.particles.size(), 9u);
    for (std::size_t i = 0; i < list.particles.size(); ++i) {
        // Three particles for each effect, in the order the effects were made, so i / 3 is the row
        // they belong to.
        EXPECT_EQ(static_cast<int>(list.particles[i].params.x), cases[i / 3].look) << cases[i / 3].name;
        EXPECT_GT(list.particles[i].params.z, 0.0f) << "its age";
    }
}

}  // namespace
