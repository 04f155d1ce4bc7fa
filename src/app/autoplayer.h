#pragma once
// The automatic player: plays the real game through the pointer only, as a person with a
// finger would. It reads the board as the scene holds it, plans with the level solver, makes
// one drag, waits for the board to settle and plays on while the board is what the plan's
// rules model said it would be (planning again when it is not); it taps the next-level button
// after a win and the try-again button after a loss. It runs in the frame's input step (the
// engine's pollInput hook), so the headless runner and the window drive it alike; the search
// runs in slices of a few milliseconds a frame, so no frame waits on a whole plan.
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"
#include "board/rules/board_rules.h"
#include "flow/level_data.h"
#include "flow/level_solver.h"

namespace engine {
class Engine;
}

namespace quayside {

struct AutoplayRow {
    int cataloguePosition = 0;
    int levelNumber = 0;
    bool won = false;
    int moves = 0;
    double seconds = 0.0;  // simulated, from the level's build to its outcome
};

class Autoplayer {
public:
    // levelsToPlay: stop after that many results (0: go on until the run ends).
    explicit Autoplayer(int levelsToPlay) : _levelsToPlay(levelsToPlay) {}

    void Step(engine::Engine& engine);
    bool finished() const { return _levelsToPlay > 0 && static_cast<int>(_rows.size()) >= _levelsToPlay; }
    const std::vector<AutoplayRow>& rows() const { return _rows; }
    std::string Table() const;

    // The board as the scene holds it, as level data the solver can plan on: the cubes on
    // their cells, the groups, what the spawners still hold, the boats still to come and the
    // budgets left. None while the board is still moving.
    static std::optional<LevelData> ReadBoard(engine::Engine& engine);

private:
    void Plan(engine::Engine& engine);
    void Record(engine::Engine& engine, bool won);
    // Whether the board read is the one the plan's model expects now.
    bool IsExpected(const LevelData& board) const;
    void PlayNext();
    void Search();  // a slice of the search under way; the plan once it ends

    // The plan: the board it was made on, as the rules model holds it, the position the moves
    // so far lead to, and the moves still to make.
    struct Course {
        BoardRules rules;
        BoardState expected;
        std::vector<SolverMove> moves;
        std::size_t next = 0;
    };
    std::optional<Course> _plan;
    std::optional<LevelSearch> _search;  // the search under way, a slice a frame
    std::optional<LevelData> _searchedBoard;
    std::size_t _searchIndex = 0;  // which of the searches in turn is under way

    int _levelsToPlay = 0;
    std::vector<AutoplayRow> _rows;
    std::optional<ScriptPlayer> _gesture;  // the drag or tap under way
    const void* _level = nullptr;           // the level being played, to notice a new build
    double _levelStart = 0.0;
    int _moves = 0;
    bool _outcomeSeen = false;
    double _quietSince = -1.0;  // when the board was last seen settled
    double _nextTap = 0.0;
    double _nextRead = 0.0;
};

}  // namespace quayside
