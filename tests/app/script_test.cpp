/*
 * Tests the text scripts that drive pointer and key input, first as parsed commands and then
 * played on a board. ParseScript turns text into commands or an error; Run hands the commands to a
 * ScriptPlayer and steps it before each engine frame. The play tests then look at which cell holds
 * the cube, or at the error that ended the run.
 */
#include "app/script.h"

#include "support/board_fixture.h"

namespace {
using namespace quayside;
using testing_support::BoardTest;
using Kind = ScriptCommand::Kind;

TEST(ScriptParse, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    ScriptParse parse = ParseScript(
        "# a comment\n"
        "wait 0.5\n"
        "\n"
        "press 10 20\n"
        "move 30 40 0.25   # slow\n"
        "move 50 60\n"
        "release\n"
        "drag 0 1 to 2 3\n"
        "tap NextButton\n"
        "key space\n");
    ASSERT_EQ(parse.error, "");
    // Ten lines give eight commands, as the comment and the blank line yield none.
    ASSERT_EQ(parse.commands.size(), 8u);
    EXPECT_EQ(parse.commands[0].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(parse.commands[0].seconds, 0.5f);
    EXPECT_EQ(parse.commands[0].line, 2);
    EXPECT_EQ(parse.commands[2].point, engine::Vec2(30, 40));
    EXPECT_FLOAT_EQ(parse.commands[2].seconds, 0.25f);
    EXPECT_FLOAT_EQ(parse.commands[3].seconds, 0.0f);
    const ScriptCommand& drag = parse.commands[5];
    EXPECT_EQ(drag.kind, Kind::Drag);
    // Packs the four one-digit indices into one number, 0, 1, 2, 3 giving 123, so a swapped pair
    // shows up.
    EXPECT_EQ(drag.fromLine * 1000 + drag.fromCell * 100 + drag.toLine * 10 + drag.toCell, 123);
    EXPECT_EQ(parse.commands[6].name, "NextButton");
    EXPECT_EQ(parse.commands[7].name, "SPACE");
}

TEST(ScriptParse, ABadLineNamesItsNumberAndTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump 1", "line 1: unknown command: jump"},
        {"wait\n", "line 1: wait needs a number of seconds in 0..86400"},
        {"wait -1", "line 1: wait needs a number of seconds in 0..86400"},
        {"wait 1e12", "line 1: wait needs a number of seconds in 0..86400"},
        {"wait 1\npress 10", "line 2: press needs X Y in pixels, each within -100000..100000"},
        {"press 1e30 5", "line 1: press needs X Y in pixels, each within -100000..100000"},
        {"move 1 2 x", "line 1: move takes X Y [seconds], the seconds in 0..86400"},
        {"move 1 2 1e9", "line 1: move takes X Y [seconds], the seconds in 0..86400"},
        {"drag 0 1 2 3", "line 1: drag needs: drag LINE CELL to LINE CELL"},
        {"drag 0 1.5 to 2 3", "line 1: drag needs: drag LINE CELL to LINE CELL"},
        {"key Q", "line 1: key must be C or SPACE"},
        {"release now", "line 1: unexpected text after release"},
    };
    for (auto [text, expected] : cases) {
        ScriptParse parse = ParseScript(text);
        EXPECT_EQ(parse.error, expected) << text;
        // Good lines before the bad one are dropped too, as with "wait 1" ahead of "press 10".
        EXPECT_TRUE(parse.commands.empty());
    }
}

class ScriptPlayTest : public BoardTest {
protected:
    // Runs the script frame by frame, as the headless runner does.
    std::optional<std::string> Run(const std::string& text, double seconds) {
        ScriptParse parse = ParseScript(text);
        EXPECT_EQ(parse.error, "");
        ScriptPlayer player(parse.commands);
        // Counts 60 frames to a second, so 4.0 allows 240. Running out of frames also returns
        // nullopt, so callers must allow enough time and check the board themselves.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (auto error = player.Step(*engine)) return error;
            engine->Frame(kFrame);
        }
        return std::nullopt;
    }
};

TEST_F(ScriptPlayTest, ADragCarriesTheCubeToTheNamedCell) {
    Play({"RED . BLUE", ". . ."});
    CubeController* red = CubeOn(0, 0);
    EXPECT_FALSE(Run("drag 0 0 to 1 1\nwait 0.5\n", 4.0));
    EXPECT_EQ(CubeOn(1, 1), red);
}

TEST_F(ScriptPlayTest, ADragFromAFreeCellStopsTheRunWithItsLine) {
    Play({"RED . BLUE"});
    auto error = Run("wait 0.1\ndrag 1 0 to 0 0\n", 1.0);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "line 2: drag: no cube stands on cell 1 0");
}

TEST_F(ScriptPlayTest, RawPointerCommandsUseTopLeftPixels) {
    Play({"RED . BLUE"});
    Vec2 bottomLeft = ScreenOf(CubeOn(0, 0)->gameObject().position());
    Vec2 target = ScreenOf(Cell(1, 0)->gameObject().position());
    // Scripts count y from the top and ScreenOf from the bottom, so y is flipped over the 1920
    // pixel height: 1500 becomes 420.
    auto top = [](Vec2 p) { return std::to_string(p.x) + " " + std::to_string(1920.0f - p.y); };
    CubeController* red = CubeOn(0, 0);
    // The wait before the release lets the carried cube, whose speed is capped, catch up with the
    // pointer. The script's 2 seconds fit within the 3 allowed.
    EXPECT_FALSE(Run("press " + top(bottomLeft) + "\nmove " + top(target) + " 0.5\nwait 1\nrelease\nwait 0.5\n", 3.0));
    EXPECT_EQ(CubeOn(1, 0), red);
}

}  // namespace
