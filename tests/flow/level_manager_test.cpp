/*
 * Runs the level flow in a test engine and checks which level gets built, what the stored counters
 * hold and how an attempt ends. The flow and outcome tests build the harbour scene from a small
 * catalogue, run a frame and then read LevelManager, whose budgets and win and loss flags are
 * static and so shared by whatever level is running. Stored positions have to be set before the
 * scene is built, because the build picks its level from them. The size tests skip that scene and
 * wire a camera, a spawn object and one preset together by hand.
 */
#include "board/grid_manager.h"
#include "flow/level_holder.h"
#include "flow/level_manager.h"
#include "flow/level_size_manager.h"
#include "platform/ui/input_field.h"
#include "platform/render/camera.h"
#include "scene/harbour_scene.h"
#include "support/engine_fixture.h"
#include "support/level_fixture.h"
#include "support/temp_folder.h"

namespace {
using namespace quayside;
using testing_support::EngineTest;
using testing_support::MakeLevel;

class LevelFlowTest : public EngineTest {
protected:
    // Looks the store up on each call, so once a test has put a file-backed one in its place,
    // later writes go to that one.
    Prefs& store() { return engine->prefs(); }

    // A catalogue whose levels are named "1", "2", ... so the built level tells which it is.
    void Start(int levels, int loopCount, std::vector<std::pair<int, float>> budgets = {}) {
        // Builds the scene from a catalogue of the given size. The budgets are matched by place,
        // the first pair to level "1", and levels past the end of the list keep what MakeLevel
        // gave them. Anything the build should find, such as a stored position, must be in place
        // before this call.
        Catalogue catalogue;
        catalogue.levelLoopCount = loopCount;
        for (int i = 1; i <= levels; ++i) {
            LevelData level = MakeLevel({". RED", ". RED"});
            level.name = std::to_string(i);
            if (i <= static_cast<int>(budgets.size())) {
                level.moveCount = budgets[i - 1].first;
                level.levelTimeBySeconds = budgets[i - 1].second;
            }
            catalogue.levels.push_back(level);
        }
        BuildHarbourScene(*engine, catalogue);
        Frames(1);
    }
    std::string CurrentName() { return LevelManager::Instance->_currentLevel->gameObject().name; }
};

TEST_F(LevelFlowTest, FirstRunBuildsTheFirstLevelAndCountsFromOne) {
    Start(3, 1);
    EXPECT_EQ(CurrentName(), "Level 1");
    EXPECT_EQ(LevelManager::LevelCount(), 1);
    EXPECT_EQ(LevelManager::PermenantLevelCount(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LevelStart1"));
}

// Two counters part ways here. Position 4 lies past a catalogue of 3, and with a loop count of 2
// it is stored back as 2, which picks the level built. The permanent count stays at 4, and that is
// the number the start message reports.
TEST_F(LevelFlowTest, PastTheEndTheLoopFallsBackWhileTheLevelNumberGoesOn) {
    store().SetInt("LevelCount", 4);
    store().SetInt("PermenantLevelCount", 4);
    Start(3, 2);
    EXPECT_EQ(CurrentName(), "Level 2");
    EXPECT_EQ(store().GetInt("LevelCount"), 2);
    EXPECT_EQ(store().GetInt("PermenantLevelCount"), 4);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LevelStart4"));
}

// The loop's return moves the stored position: it is on disk before that level shows.
TEST_F(LevelFlowTest, TheLoopsReturnIsOnDiskBeforeItsLevelShows) {
    testing_support::TempFolder folder;
    std::string path = folder.Path("prefs.json");
    // The store is swapped before the position is written and before the scene is built, so both
    // work on the file.
    engine->prefs() = Prefs::OpenFile(path);
    store().SetInt("LevelCount", 4);
    Start(3, 2);
    EXPECT_EQ(CurrentName(), "Level 2");
    // Opens the file afresh instead of asking the engine's store, which would answer 2 from memory
    // even with nothing saved. The default of 0 tells a missing entry apart.
    EXPECT_EQ(Prefs::OpenFile(path).GetInt("LevelCount", 0), 2);
}

TEST_F(LevelFlowTest, APositionBelowOnePlaysTheFirstLevel) {
    store().SetInt("LevelCount", 0);
    Start(3, 1);
    EXPECT_EQ(CurrentName(), "Level 1");
    // The corrected position is written back, not just used for this one build.
    EXPECT_EQ(store().GetInt("LevelCount"), 1);
}

TEST_F(LevelFlowTest, ALoopCountOutsideTheCatalogueIsClampedWithAWarning) {
    store().SetInt("LevelCount", 9);
    Start(3, 7);
    // A loop count of 7 is cut to the 3 levels there are, so the stored position 9 still leads to
    // a level that exists.
    EXPECT_EQ(LevelManager::Instance->levelLoopCount, 3);
    EXPECT_EQ(CurrentName(), "Level 3");
    EXPECT_EQ(log.Count(LogLevel::Warning, "levelLoopCount 7 is outside the catalogue of 3 levels; using 3"), 1);
}

TEST_F(LevelFlowTest, ALevelWithoutBudgetsKeepsNoneFromTheLastOne) {
    // The budgets are static and outlive a level, so leftovers are planted here. A level with 0
    // for both has to overwrite them, or it would start with 5 moves and 33 seconds.
    LevelManager::MoveCount = 5;
    LevelManager::LevelTime = 33.0f;
    Start(1, 1, {{0, 0.0f}});
    EXPECT_EQ(LevelManager::MoveCount, 0);
    EXPECT_FLOAT_EQ(LevelManager::LevelTime, 0.0f);
}

TEST_F(LevelFlowTest, ALevelWithBudgetsSetsThem) {
    Start(1, 1, {{12, 90.0f}});
    EXPECT_EQ(LevelManager::MoveCount, 12);
    EXPECT_FLOAT_EQ(LevelManager::LevelTime, 90.0f);
    EXPECT_FALSE(LevelManager::IsLevelCompleted);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
}

TEST_F(LevelFlowTest, TheLevelsBoardIsBuiltBeforeItsFirstFrame) {
    Start(1, 1);
    auto* holder = LevelManager::Instance->_currentLevel.Get();
    auto* grid = holder->gameObject().GetComponentInChildren<GridManager>();
    ASSERT_NE(grid, nullptr);
    // Two lines, one for each of the two strings given to MakeLevel.
    EXPECT_EQ(grid->lineGrids.size(), 2u);
}

// Gives the manager one preset, at index 0, whose values differ from one another, so a camera
// position mixed up with the spawn point, or one lens size with the other, would show.
class LevelSizeTest : public EngineTest {
protected:
    LevelSizeManager* sizes = nullptr;
    Camera* camera = nullptr;
    GameObject* spawn = nullptr;
    void SetUp() override {
        camera = scene().CreateObject("camera")->AddComponent<Camera>();
        spawn = scene().CreateObject("spawn");
        sizes = scene().CreateObject("sizes")->AddComponent<LevelSizeManager>();
        sizes->mainCam = camera;
        sizes->boatSpawnTransform = spawn;
        LevelSizeManager::LevelType preset;
        preset.cameraPosition = {1, 2, 3};
        preset.cameraRotation = Euler(30, 10, 0);
        preset.boatSpawnPoint = {-4, 0, 5};
        preset.cameraOrthoSize = 7;
        preset.cameraPersSize = 45;
        sizes->levelTypes = {preset};
    }
};

TEST_F(LevelSizeTest, LoadPlacesCameraAndSpawnExactly) {
    sizes->LoadLevel(0);
    EXPECT_EQ(camera->gameObject().position(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
    EXPECT_EQ(spawn->position(), Vec3(-4, 0, 5));
}

TEST_F(LevelSizeTest, AnIndexOutsideThePresetsLogsAndMovesNothing) {
    // The two indexes lie just outside a list of one preset, one on each side. Load and save each
    // log one error, hence two per round, and the log is cleared so that rounds do not add up. The
    // camera starts at the origin, so wrongly applying preset 0 would move it to (1, 2, 3).
    for (int index : {-1, 1}) {
        log.Clear();
        sizes->LoadLevel(index);
        sizes->SaveLevel(index);
        EXPECT_EQ(log.Count(LogLevel::Error, "Invalid level index"), 2);
        EXPECT_EQ(camera->gameObject().position(), Vec3(0, 0, 0));
    }
}

TEST_F(LevelSizeTest, SaveThenLoadRestoresThePlacement) {
    camera->gameObject().SetPosition({9, 9, 9});
    camera->fieldOfView = 20;
    sizes->SaveLevel(0);
    // The camera is moved away after saving. Without this the final checks would pass even if
    // loading did nothing.
    camera->gameObject().SetPosition({0, 0, 0});
    camera->fieldOfView = 70;
    sizes->LoadLevel(0);
    EXPECT_EQ(camera->gameObject().position(), Vec3(9, 9, 9));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 20.0f);
}

TEST_F(LevelSizeTest, ANewPresetIsAllZero) {
    camera->gameObject().SetPosition({9, 9, 9});
    sizes->AddNewLevel();
    // The new preset goes behind the one from SetUp, at index 1. The camera was moved first, so
    // the zeros below can only come from this load.
    sizes->LoadLevel(1);
    EXPECT_EQ(camera->gameObject().position(), Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 0.0f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 0.0f);
}

}  // namespace

namespace {
using namespace quayside;

// Starts each test on level 1 of three, already built and one frame old. The manager is fetched
// after the build, which creates it, and the log is cleared so that later checks see only what the
// test itself causes.
class LevelOutcomeTest : public testing_support::EngineTest {
protected:
    LevelManager* levels = nullptr;
    void SetUp() override {
        Catalogue catalogue;
        for (int i = 1; i <= 3; ++i) {
            LevelData level = testing_support::MakeLevel({". RED", ". RED"});
            level.name = std::to_string(i);
            catalogue.levels.push_back(level);
        }
        BuildHarbourScene(*engine, catalogue);
        Frames(1);
        levels = LevelManager::Instance.Get();
        log.Clear();
    }
    // Counts losses of level 1 only, since the level's number is part of the message.
    int Fails() { return log.Count(LogLevel::Debug, "LevelFail1"); }
};

TEST_F(LevelOutcomeTest, AWinAdvancesBothCountersAtOnce) {
    levels->LevelCompleted();
    EXPECT_TRUE(LevelManager::IsLevelCompleted);
    EXPECT_EQ(LevelManager::LevelCount(), 2);
    EXPECT_EQ(LevelManager::PermenantLevelCount(), 2);
    // The message names the level just won, 1, although both counters already stand at 2.
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LevelComplete1"));
}

// A loss holds until the player continues: the win that follows is dropped whole, with no flag, no
// counter step and no message.
TEST_F(LevelOutcomeTest, AWinAfterAnUncontinuedLossChangesNothing) {
    levels->LevelFailed(FailType::NORMAL);
    levels->LevelCompleted();
    EXPECT_FALSE(LevelManager::IsLevelCompleted);
    EXPECT_EQ(LevelManager::LevelCount(), 1);
    EXPECT_FALSE(log.Contains(LogLevel::Debug, "LevelComplete1"));
}

TEST_F(LevelOutcomeTest, OneLossPerAttemptAndNoLossAfterAWin) {
    levels->LevelFailed(FailType::NORMAL);
    levels->LevelFailed(FailType::TIME);  // the clock behind the popup: no second loss
    EXPECT_EQ(Fails(), 1);
    // Continuing clears the failed flag, which is what lets the next loss count. The total goes
    // from 1 to 2 here, and the loss after the win leaves it at 2.
    levels->ContinueLevelAfterFail(FailType::NORMAL);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
    levels->LevelFailed(FailType::TIME);  // a new attempt may be lost again
    EXPECT_EQ(Fails(), 2);
    levels->ContinueLevelAfterFail(FailType::TIME);
    levels->LevelCompleted();
    levels->LevelFailed(FailType::MOVE);
    EXPECT_EQ(Fails(), 2);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
}

TEST_F(LevelOutcomeTest, TheLastMoveFailsTheLevelOneRealSecondLater) {
    LevelManager::MoveCount = 1;
    clock().timeScale = 0.25f;  // real time: the scale does not stretch it
    levels->DecreaseMoveCount();
    EXPECT_EQ(LevelManager::MoveCount, 0);
    // The failure is due at 1.0 real second, and the test looks at 0.95 and 1.05. Were the wait
    // scaled by 0.25, it would take four real seconds and the second look would still find no
    // loss.
    Seconds(0.95);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
    Seconds(0.1);
    EXPECT_TRUE(LevelManager::IsLevelFailed);
    EXPECT_EQ(Fails(), 1);
}

TEST_F(LevelOutcomeTest, MovesBelowZeroStillFailOnceAndARebuildCancelsTheFailure) {
    LevelManager::MoveCount = 0;
    // Both calls leave the count below zero and each could start a failure, but only one loss may
    // be logged.
    levels->DecreaseMoveCount();
    levels->DecreaseMoveCount();
    Seconds(1.1);
    EXPECT_EQ(Fails(), 1);

    levels->RestartLevel();
    Seconds(1.1);  // rebuilt
    log.Clear();
    // The budget is set again after the rebuild, because building a level writes its own budgets
    // over the static ones.
    LevelManager::MoveCount = 1;
    levels->DecreaseMoveCount();
    levels->RestartLevel();  // the next build comes before the failure's second is up
    // Long enough for both the rebuild and the cancelled failure to have come due, so a failure
    // that survived would be in the log by now.
    Seconds(3.0);
    EXPECT_EQ(Fails(), 0);
    EXPECT_FALSE(LevelManager::IsLevelFailed);
}

TEST_F(LevelOutcomeTest, NextLevelBuildsTheStoredPositionAtOnce) {
    levels->LevelCompleted();
    // The win has to come first, since it moves the stored position to 2 and this call builds
    // whatever is stored. One frame is enough, unlike a restart, which waits a second.
    levels->OnNextLevelClicked(0);
    Frames(1);
    EXPECT_EQ(levels->_currentLevel->gameObject().name, "Level 2");
}

TEST_F(LevelOutcomeTest, RestartRebuildsTheSameLevelAfterASecond) {
    // Keeps a handle on the old level, because the name is "Level 1" before and after and cannot
    // show a rebuild. The handle turns false once that level is destroyed.
    Ref<LevelHolder> before = levels->_currentLevel;
    levels->RestartLevel();
    Seconds(0.9);
    EXPECT_EQ(levels->_currentLevel, before);
    Seconds(0.2);
    EXPECT_FALSE(before);
    EXPECT_EQ(levels->_currentLevel->gameObject().name, "Level 1");
}

TEST_F(LevelOutcomeTest, CustomLevelEntryParsesClampsOrIgnores) {
    auto* field = scene().CreateObject("AdminLevelInput")->AddComponent<InputField>();
    levels->inputField = field;
    // Spaces around the number and a plus sign are accepted, and values are held to 1..500: 900
    // becomes 500 and -4 becomes 1. The upper bound is not the catalogue's size, which is 3 here.
    const std::pair<const char*, int> cases[] = {{" 2 ", 2}, {"+3", 3}, {"900", 500}, {"-4", 1}, {"0", 1}};
    for (auto [text, stored] : cases) {
        field->text = text;
        levels->GetCustomLevel();
        EXPECT_EQ(LevelManager::LevelCount(), stored) << text;
        EXPECT_EQ(LevelManager::PermenantLevelCount(), stored) << text;
    }
    // A value none of the entries above stored, so an entry that is ignored can be told from one
    // that was clamped to 1 or 500.
    engine->prefs().SetInt("LevelCount", 7);
    // The last text is a whole number but too large for a 32-bit int. It is ignored like the
    // malformed ones, not cut to 500 as 900 is.
    for (const char* text : {"", "abc", "1.5", "12x", "99999999999"}) {
        field->text = text;
        levels->GetCustomLevel();
        EXPECT_EQ(LevelManager::LevelCount(), 7) << text;
    }
}

TEST_F(LevelOutcomeTest, AdminAdditionsRaiseTheBudgets) {
    LevelManager::LevelTime = 60.0f;
    LevelManager::MoveCount = 3;
    // The amounts are added to what is left, not put in its place: 60 + 15 gives 75 seconds and 3
    // + 5 gives 8 moves.
    levels->AddTimeAdmin(15.0f);
    levels->AddMoveAdmin(5);
    EXPECT_FLOAT_EQ(LevelManager::LevelTime, 75.0f);
    EXPECT_EQ(LevelManager::MoveCount, 8);
}

}  // namespace
