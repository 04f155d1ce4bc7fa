/*
 * Solves a catalogue's levels, turns the results into one row per level, and draws those rows as
 * an SVG chart and an HTML table. MeasureCatalogue comes first: it has SolveLevels search the
 * levels in parallel, then walks them in catalogue order so that it can tell where each mechanic
 * or larger board first appears. CurveSvg and ReportHtml only read the finished rows, so both show
 * the same figures and neither searches again. Both return text and write no files; the page
 * refers to the chart by file name alone.
 */
#include "app/levels_report.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <thread>

#include "flow/level_solver.h"

namespace quayside {
namespace {

// Rounds to the given number of decimals, so 12.34 gives "12.3". The decimal mark follows the C
// locale, and the SVG coordinates need it to be a point. Text beyond 47 characters is cut to fit
// the buffer.
std::string Fixed(double value, int decimals = 1) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Makes text fit for both element content and quoted attributes, which is why the two quote marks
// are replaced too. It works in one pass, so the ampersands it adds are not escaped again, and
// UTF-8 names come through intact because their multi-byte characters contain none of these ASCII
// bytes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// A stray is a cube whose colour matches none of the level's boats, whether it already stands on
// the board or waits in a spawner.
bool HasStrays(const LevelData& level) {
    std::set<Colors> boats(level.boatColors.begin(), level.boatColors.end());
    for (const auto& line : level.lines) {
        for (const CellLayout& cell : line) {
            if (cell.exists && cell.cube != Colors::None && !boats.contains(cell.cube)) return true;
        }
    }
    for (const SpawnerLayout& s : level.spawners) {
        for (Colors c : s.cubes) {
            if (!boats.contains(c)) return true;
        }
    }
    return false;
}

// Only the last cell of a line is looked at: a hole further forward doesn't count as a short line.
// The empty check must come first, since back() needs at least one cell.
bool HasShortLines(const LevelData& level) {
    for (const auto& line : level.lines) {
        if (!line.empty() && !line.back().exists) return true;
    }
    return false;
}

// Colours chosen for contrast on white, and every series has its own shape too.
constexpr const char* kBarColour = "#4a78b5";
constexpr const char* kRestColour = "#9bbce0";
constexpr const char* kMovesColour = "#b5382b";
constexpr const char* kBudgetColour = "#1d1d1d";
constexpr const char* kMarkColour = "#6b4c00";

}  // namespace

// The texts serve both as the keys by which MeasureCatalogue recognises a mechanic it has met
// before and as the labels readers see, so rewording one changes both. The order here is the order
// in which a level's labels are listed. A zero clock or move count means the level has none.
std::vector<std::string> LevelMechanics(const LevelData& level) {
    std::vector<std::string> mechanics;
    if (level.boatColors.size() >= 2) mechanics.emplace_back("second boat");
    if (!level.groups.empty()) mechanics.emplace_back("linked groups");
    if (!level.spawners.empty()) mechanics.emplace_back("spawners");
    if (level.levelTimeBySeconds > 0.0f) mechanics.emplace_back("clock");
    if (level.moveCount > 0) mechanics.emplace_back("move budget");
    if (HasStrays(level)) mechanics.emplace_back("stray cubes");
    if (HasShortLines(level)) mechanics.emplace_back("uneven lines");
    return mechanics;
}

// Results keep the order of the levels, whichever search ends first. SolveLevel runs on several
// threads at once with the same limits, so it must not change unguarded shared state.
std::vector<SolveResult> SolveLevels(const std::vector<LevelData>& levels, const SolverLimits& limits) {
    // Sized before any thread starts: each worker writes only to its own slots, so no lock is
    // needed, and the vector must not grow while they run.
    std::vector<SolveResult> results(levels.size());
    std::atomic<std::size_t> next{0};
    // The last levels take the longest, so they start first and the short ones fill in around
    // them instead of one long search running on alone at the end.
    auto work = [&] {
        // The atomic increment hands each k to one thread only. With 5 levels, k = 0 takes index 4
        // and k = 4 takes index 0; a thread that draws 5 or more stops.
        for (std::size_t k = next++; k < results.size(); k = next++) {
            std::size_t i = results.size() - 1 - k;
            results[i] = SolveLevel(levels[i], limits);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one. The
    // next line avoids starting more threads than there are levels.
    unsigned count = std::max(1u, std::thread::hardware_concurrency());
    count = std::min<unsigned>(count, static_cast<unsigned>(std::max<std::size_t>(1, levels.size())));
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (unsigned k = 1; k < count; ++k) workers.emplace_back(work);
    work();
    // The workers hold references to this function's locals, so all must finish before it returns.
    for (std::thread& worker : workers) worker.join();
    return results;
}

// Gives one row per level in catalogue order. The order matters, since what counts as a first
// depends on the levels before it.
std::vector<ReportLevel> MeasureCatalogue(const Catalogue& catalogue, const SolverLimits& limits) {
    std::vector<SolveResult> results = SolveLevels(catalogue.levels, limits);
    std::vector<ReportLevel> rows;
    std::set<std::string> seen;
    int widest = 0;
    int deepest = 0;
    for (std::size_t i = 0; i < catalogue.levels.size(); ++i) {
        const LevelData& level = catalogue.levels[i];
        ReportLevel row;
        row.position = static_cast<int>(i) + 1;
        row.file = level.file;
        row.name = level.name;
        row.moveCount = level.moveCount;
        row.levelTimeBySeconds = level.levelTimeBySeconds;
        const SolveResult& result = results[i];
        row.solved = result.outcome == SolveOutcome::Solved;
        // An unsolved level keeps the row's default difficulty and estimate, so readers of a row
        // must check solved before using them.
        if (row.solved) {
            row.difficulty = MeasureDifficulty(level, result);
            row.estimatedSeconds = result.estimatedSeconds;
        }
        for (const std::string& m : LevelMechanics(level)) {
            // insert reports true only when the text is new, so a mechanic is listed at the first
            // level that has it and never again.
            if (seen.insert(m).second) row.firsts.push_back(m);
        }
        // A board wider or deeper than any before it.
        if (i > 0 && (level.lineCount() > widest || level.rowCount() > deepest)) {
            // Either dimension is enough. After boards of 4 by 5 and 5 by 5, a 3 by 6 board is
            // still marked, as 6 rows beat 5. The first level only sets the baseline. The escaped
            // bytes are the UTF-8 multiplication sign.
            row.firsts.push_back(std::to_string(level.lineCount()) + "\xC3\x97" + std::to_string(level.rowCount()) +
                                 " board");
        }
        // Updated only after the comparison above, or no board could ever exceed the record.
        widest = std::max(widest, level.lineCount());
        deepest = std::max(deepest, level.rowCount());
        rows.push_back(std::move(row));
    }
    return rows;
}

// The plot's frame: its margins and the scales from a level's position and a value to the page.
struct CurveFrame {
    // These defaults are set before the constructor body runs, which builds on them. Starting
    // highest at 10 keeps the division in y() away from zero when there are no levels or all
    // values are zero.
    double left = 56, right = 24, top = 240, plotHeight = 320, bottom = 135;
    double step = 24, width = 0, height = 0, highest = 10;

    explicit CurveFrame(const std::vector<ReportLevel>& levels) {
        // Long catalogues get narrower columns: 20 levels make a chart 56 + 24 + 20 * 24 = 560
        // wide, 100 levels 56 + 24 + 100 * 14 = 1480. An empty catalogue still gets the width of
        // one column.
        step = levels.size() > 60 ? 14 : 24;
        width = left + right + step * static_cast<double>(std::max<std::size_t>(levels.size(), 1));
        height = top + plotHeight + bottom;
        for (const ReportLevel& l : levels) {
            // Scores, budgets and move counts share one axis, so the largest of all three sets its
            // height.
            highest = std::max({highest, static_cast<double>(l.difficulty.score), static_cast<double>(l.moveCount),
                                static_cast<double>(l.difficulty.moves)});
        }
        // Rounded up to a multiple of 10, so 37 becomes 40 and the top grid line falls exactly on
        // the top of the plot.
        highest = 10 * std::ceil(highest / 10);
    }
    // SVG's y grows downwards, so zero maps to the bottom of the plot. With highest at 40, 0 gives
    // 560, 10 gives 480 and 40 gives 240.
    double y(double v) const { return top + plotHeight - plotHeight * v / highest; }
    // The half step gives the centre of a column: index 0 lands at 56 + 12 = 68 when the step is
    // 24. It takes the zero-based index, not the level's position.
    double x(std::size_t i) const { return left + step * (static_cast<double>(i) + 0.5); }
};

// The title and legend sit below the plot, clear of the rising labels above it.
void CurveLegend(std::ostringstream& svg, const CurveFrame& f) {
    const double left = f.left;
    // The y values inside this group are relative to its origin at 240 + 320 + 56 = 616. The
    // lowest line of text, at 64, thus lands at 680, within the page height of 695.
    svg << "<g transform=\"translate(0 " << Fixed(f.top + f.plotHeight + 56, 0) << ")\">\n";
    svg << "<text x=\"" << left << "\" y=\"22\" font-size=\"16\" fill=\"#1d1d1d\">Difficulty, level by level</text>\n";
    // The legend: a bar, a line with dots, a tick.
    svg << "<g fill=\"#1d1d1d\"><rect x=\"" << left << "\" y=\"34\" width=\"10\" height=\"12\" fill=\"" << kBarColour
        << "\"/><text x=\"" << left + 14 << "\" y=\"45\">difficulty</text>"
        << "<rect x=\"" << left + 90 << "\" y=\"34\" width=\"10\" height=\"12\" fill=\"" << kRestColour
        << "\"/><text x=\"" << left + 104 << "\" y=\"45\">a rest (easier than the level before)</text>"
        << "<circle cx=\"" << left + 354 << "\" cy=\"40\" r=\"3.5\" fill=\"" << kMovesColour
        << "\"/><text x=\"" << left + 362 << "\" y=\"45\">fewest moves (hollow: best found)</text>"
        << "<line x1=\"" << left + 580 << "\" y1=\"40\" x2=\"" << left + 592 << "\" y2=\"40\" stroke=\""
        << kBudgetColour << "\" stroke-width=\"2\"/><text x=\"" << left + 596 << "\" y=\"45\">move budget</text>"
        << "<text x=\"" << left + 690 << "\" y=\"45\">\xE2\x97\xB7 clock</text>"
        << "<text x=\"" << left << "\" y=\"64\" fill=\"" << kMarkColour
        << "\">dashed: where a mechanic first appears</text></g>\n</g>\n";
}

// The labels sit 4 units below their line's y because text is placed by its baseline, which brings
// the digits level with the line.
void CurveGrid(std::ostringstream& svg, const CurveFrame& f) {
    for (int v = 0; v <= static_cast<int>(f.highest); v += 10) {
        svg << "<line x1=\"" << f.left << "\" y1=\"" << Fixed(f.y(v)) << "\" x2=\"" << Fixed(f.width - f.right)
            << "\" y2=\"" << Fixed(f.y(v)) << "\" stroke=\"#d8d8d8\"/><text x=\"" << f.left - 6 << "\" y=\""
            << Fixed(f.y(v) + 4) << "\" text-anchor=\"end\" fill=\"#1d1d1d\">" << v << "</text>\n";
    }
}

// Where each mechanic first appears, and where the loop starts.
void CurveFirsts(std::ostringstream& svg, const CurveFrame& f, const std::vector<ReportLevel>& levels, int loopStart) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A copy, since the loop mark may be added and the rows must stay unchanged.
        std::vector<std::string> marks = levels[i].firsts;
        // A loop back to level 1 replays the whole catalogue, so it gets no mark.
        if (levels[i].position == loopStart && loopStart > 1) marks.insert(marks.begin(), "loop starts");
        if (marks.empty()) continue;
        // One label a level, the mechanics it brings joined, so neighbours' labels stay apart.
        std::string label;
        for (const std::string& m : marks) label += (label.empty() ? "" : ", ") + m;
        svg << "<line x1=\"" << Fixed(f.x(i)) << "\" y1=\"" << Fixed(f.top - 4) << "\" x2=\"" << Fixed(f.x(i))
            << "\" y2=\"" << Fixed(f.top + f.plotHeight) << "\" stroke=\"" << kMarkColour
            << "\" stroke-dasharray=\"3 3\"/>\n";
        // The translation comes before the rotation, so the text turns about its own start and
        // climbs to the right into the tall top margin.
        svg << "<text class=\"first\" font-size=\"11\" transform=\"translate(" << Fixed(f.x(i) + 3) << " "
            << Fixed(f.top - 8) << ") rotate(-70)\" fill=\"" << kMarkColour << "\">" << Escaped(label) << "</text>\n";
    }
}

// One level's column: its bar (or a question mark), its budget, its clock and its position.
// Returns the moves line's point for a solved level, else an empty text.
std::string CurveColumn(std::ostringstream& svg, const CurveFrame& f, const std::vector<ReportLevel>& levels,
                        std::size_t i) {
    const ReportLevel& l = levels[i];
    const double bottom = f.top + f.plotHeight;
    std::string point;
    if (l.solved) {
        // A level counts as a rest only when it and its predecessor are both solved; an equal
        // score isn't a rest.
        bool rest = i > 0 && levels[i - 1].solved && l.difficulty.score < levels[i - 1].difficulty.score;
        double barTop = f.y(l.difficulty.score);
        svg << "<rect class=\"level\" x=\"" << Fixed(f.x(i) - f.step * 0.35) << "\" y=\"" << Fixed(barTop)
            << "\" width=\"" << Fixed(f.step * 0.7) << "\" height=\"" << Fixed(bottom - barTop) << "\" fill=\""
            << (rest ? kRestColour : kBarColour) << "\"><title>" << l.position << " " << Escaped(l.name)
            << ": difficulty " << Fixed(l.difficulty.score) << ", " << l.difficulty.moves << " moves</title></rect>\n";
        // Only the coordinate pair, such as "68.0 480.0"; CurveSvg adds the path command in front.
        point = Fixed(f.x(i)) + " " + Fixed(f.y(l.difficulty.moves));
    } else {
        svg << "<text x=\"" << Fixed(f.x(i)) << "\" y=\"" << Fixed(bottom - 4) << "\" text-anchor=\"middle\" fill=\""
            << kMovesColour << "\">?</text>\n";
    }
    if (l.moveCount > 0) {
        // At 0.9 of a step the mark is wider than the 0.7 bar, so its ends show even where it
        // crosses the bar.
        svg << "<line class=\"budget\" x1=\"" << Fixed(f.x(i) - f.step * 0.45) << "\" y1=\"" << Fixed(f.y(l.moveCount))
            << "\" x2=\"" << Fixed(f.x(i) + f.step * 0.45) << "\" y2=\"" << Fixed(f.y(l.moveCount)) << "\" stroke=\""
            << kBudgetColour << "\" stroke-width=\"2\"/>\n";
    }
    if (l.levelTimeBySeconds > 0.0f) {
        svg << "<text x=\"" << Fixed(f.x(i)) << "\" y=\"" << Fixed(bottom + 16) << "\" text-anchor=\"middle\" fill=\""
            << kBudgetColour << "\">\xE2\x97\xB7</text>\n";
    }
    // Numbering only the first level and every fifth keeps the numbers apart when columns are
    // narrow.
    if (l.position % 5 == 0 || l.position == 1) {
        svg << "<text x=\"" << Fixed(f.x(i)) << "\" y=\"" << Fixed(bottom + 34)
            << "\" text-anchor=\"middle\" fill=\"#1d1d1d\">" << l.position << "</text>\n";
    }
    return point;
}

// The fewest moves, a line through dots drawn over the bars.
void CurveMoves(std::ostringstream& svg, const std::vector<ReportLevel>& levels, const CurveFrame& f,
                const std::string& movesPath) {
    if (!movesPath.empty()) {
        // Unsolved levels add no point, so the line runs straight from one solved level to the
        // next across them.
        svg << "<path d=\"" << movesPath << "\" fill=\"none\" stroke=\"" << kMovesColour << "\" stroke-width=\"1.5\"/>\n";
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const ReportLevel& l = levels[i];
        if (!l.solved) continue;
        // The dots follow the line because later shapes cover earlier ones: the white filling of a
        // hollow dot hides the line beneath it.
        svg << "<circle class=\"moves\" cx=\"" << Fixed(f.x(i)) << "\" cy=\"" << Fixed(f.y(l.difficulty.moves))
            << "\" r=\"3\" fill=\"" << (l.difficulty.isFewest ? kMovesColour : "#ffffff") << "\" stroke=\""
            << kMovesColour << "\" stroke-width=\"1.5\"/>\n";
    }
}

// The order of the calls is the stacking order. The grid and dashed marks go down first so bars
// cover them, and the moves line waits until every column is drawn so no bar hides it.
std::string CurveSvg(const std::vector<ReportLevel>& levels, int loopStart) {
    const CurveFrame f(levels);
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed(f.width, 0) << "\" height=\""
        << Fixed(f.height, 0) << "\" viewBox=\"0 0 " << Fixed(f.width, 0) << " " << Fixed(f.height, 0)
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    CurveLegend(svg, f);
    CurveGrid(svg, f);
    CurveFirsts(svg, f, levels, loopStart);
    std::string movesPath;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        std::string point = CurveColumn(svg, f, levels, i);
        // The first point opens the path and later ones extend it, as in "M68.0 480.0 L92.0
        // 440.0".
        if (!point.empty()) movesPath += (movesPath.empty() ? "M" : " L") + point;
    }
    CurveMoves(svg, levels, f, movesPath);
    svg << "<text x=\"" << Fixed(f.left + (f.width - f.left - f.right) / 2) << "\" y=\""
        << Fixed(f.top + f.plotHeight + 50) << "\" text-anchor=\"middle\" fill=\"#1d1d1d\">catalogue position</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

// The image name is escaped for HTML but not URL-encoded, so it must already work as a link
// relative to the page.
std::string ReportHtml(const std::vector<ReportLevel>& levels, int loopStart, const std::string& catalogueLabel,
                       const std::string& svgFileName) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Level curve: "
         << Escaped(catalogueLabel) << "</title>\n"
         << "<style>body{font-family:sans-serif;color:#1d1d1d;background:#fff;margin:2em}"
            "table{border-collapse:collapse}td,th{padding:2px 8px;border-bottom:1px solid #d8d8d8;text-align:right}"
            "td.t,th.t{text-align:left}img{max-width:100%}</style>\n</head>\n<body>\n";
    html << "<h1>Level curve: " << Escaped(catalogueLabel) << "</h1>\n";
    html << "<p><img src=\"" << Escaped(svgFileName) << "\" alt=\"The difficulty of each level in catalogue order\"></p>\n";
    html << "<p>" << levels.size() << " levels; after the last, play loops back to level " << loopStart << ".</p>\n";
    html << "<table>\n<tr><th>#</th><th class=\"t\">file</th><th class=\"t\">name</th><th>difficulty</th>"
            "<th>moves</th><th>branching</th><th>positions</th><th>move budget</th><th>clock (s)</th>"
            "<th>estimate (s)</th><th class=\"t\">first appears</th></tr>\n";
    for (const ReportLevel& l : levels) {
        html << "<tr><td>" << l.position << "</td><td class=\"t\">" << Escaped(l.file) << "</td><td class=\"t\">"
             << Escaped(l.name) << "</td>";
        if (l.solved) {
            // When the move count isn't proven fewest, the branching cell says "cut off" instead
            // of giving a figure.
            html << "<td>" << Fixed(l.difficulty.score) << "</td><td>" << l.difficulty.moves
                 << (l.difficulty.isFewest ? "" : " (best found)") << "</td><td>"
                 << (l.difficulty.isFewest ? Fixed(l.difficulty.branching) : std::string("cut off")) << "</td><td>" << l.difficulty.positions << "</td>";
        } else {
            // Spans the four measured columns, so the cells that follow stay under their own
            // headings.
            html << "<td colspan=\"4\">not shown winnable</td>";
        }
        // No budget or no clock leaves the cell blank instead of showing a zero.
        html << "<td>" << (l.moveCount > 0 ? std::to_string(l.moveCount) : "") << "</td><td>"
             << (l.levelTimeBySeconds > 0.0f ? Fixed(l.levelTimeBySeconds, 0) : "") << "</td><td>"
             << (l.solved ? Fixed(l.estimatedSeconds) : "") << "</td><td class=\"t\">";
        for (std::size_t k = 0; k < l.firsts.size(); ++k) html << (k ? ", " : "") << Escaped(l.firsts[k]);
        html << "</td></tr>\n";
    }
    html << "</table>\n</body>\n</html>\n";
    return html.str();
}

}  // namespace quayside
