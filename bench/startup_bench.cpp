// Start-up and memory of the windowed game against the floor of any GL program: the time from
// starting `quayside` to its first frame on screen, against a minimal GLFW program that opens a
// GL 3.3 window, clears and swaps (bench/minimal_window.cpp), both started the same way; and
// the peak memory of a few seconds of play against the minimal program's over as long (and,
// for reference, against the same program drawing a triangle with a shader).
// The runs alternate, and each figure is the median of its runs, so a busy moment of a shared
// machine hits both alike. Needs a display (scripts/bench runs it under xvfb-run).
//
//   startup_bench BUILD_DIR [--runs N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Run {
    bool ok = false;
    double firstFrameSeconds = 0.0;  // from the start to the first frame shown
    double peakMegabytes = 0.0;
};

// The children's environment: this one's, with the cache in the benchmark's own folder.
std::vector<std::string> childEnvironment;

// Starts the program, reads its "first frame shown at T" line, waits for its end.
Run Start(const std::vector<std::string>& command) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);  // no audio device, etc.
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    double started = Now();
    pid_t child = 0;
    std::vector<char*> envp;
    for (std::string& entry : childEnvironment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return {};
    }
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run;
    std::size_t at = output.find("first frame shown at ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return run;
    run.ok = true;
    run.firstFrameSeconds = std::atof(output.c_str() + at + std::strlen("first frame shown at ")) - started;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench BUILD_DIR [--runs N]\n");
        return 2;
    }
    std::string build = argv[1];
    int runs = 7;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    }
    // A preference file and a cache of its own, so the benchmark never touches a player's
    // progress or cache, and its first run starts cold.
    char folder[] = "/tmp/quayside-startup-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    std::string prefs = std::string(folder) + "/prefs.json";
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "XDG_CACHE_HOME=", 15) != 0) childEnvironment.emplace_back(*entry);
    }
    childEnvironment.push_back(std::string("XDG_CACHE_HOME=") + folder + "/cache");
    const std::string game = build + "/quayside", floor = build + "/bench/minimal_window";

    // The first start bakes the atlases into the empty cache; the runs after read them.
    Run cold = Start({game, "--window", "540x960", "--prefs", prefs, "--quit-after-frames", "1"});
    if (!cold.ok) {
        std::fprintf(stderr, "startup_bench: quayside did not start\n");
        return 3;
    }

    std::vector<double> gameStart, floorStart;
    for (int i = 0; i < runs; ++i) {
        Run f = Start({floor});
        Run g = Start({game, "--window", "540x960", "--prefs", prefs, "--quit-after-frames", "1"});
        if (!f.ok || !g.ok) {
            std::fprintf(stderr, "startup_bench: a run failed (%s)\n", f.ok ? "quayside" : "minimal_window");
            return 3;
        }
        floorStart.push_back(f.firstFrameSeconds);
        gameStart.push_back(g.firstFrameSeconds);
    }
    // Five seconds of the game past its loading cover against five seconds of clearing, and
    // beside them five of drawing one triangle with one shader program: what any program
    // that draws pays for the driver's shader compiler (most of it, on a software renderer).
    std::vector<double> gamePeak, floorPeak, drawPeak;
    for (int i = 0; i < std::min(runs, 3); ++i) {
        Run f = Start({floor, "300"});
        Run d = Start({floor, "300", "--draw"});
        Run g = Start({game, "--window", "540x960", "--prefs", prefs, "--quit-after-frames", "300"});
        if (!f.ok || !d.ok || !g.ok) return 3;
        floorPeak.push_back(f.peakMegabytes);
        drawPeak.push_back(d.peakMegabytes);
        gamePeak.push_back(g.peakMegabytes);
    }
    std::string cleanup = std::string("rm -rf '") + folder + "'";
    if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "startup_bench: could not remove %s\n", folder);

    double start = Median(gameStart), startFloor = Median(floorStart);
    double peak = Median(gamePeak), peakFloor = Median(floorPeak), peakDraw = Median(drawPeak);
    double startRatio = start / std::max(startFloor, 1e-6), peakRatio = peak / std::max(peakFloor, 1e-6);
    std::printf("startup_bench: medians of %d runs\n", runs);
    std::printf("  first frame on screen: quayside %.0f ms, minimal GL program (baseline) %.0f ms: %.2f times "
                "(goal: at most 2): %s\n",
                start * 1000.0, startFloor * 1000.0, startRatio, startRatio <= 2.0 ? "met" : "NOT met");
    std::printf("  (the first start, with an empty cache: %.0f ms)\n", cold.firstFrameSeconds * 1000.0);
    std::printf("  peak memory over 300 frames: quayside %.0f MB, minimal GL program (baseline) %.0f MB: %.2f times "
                "(goal: at most 1.3): %s\n",
                peak, peakFloor, peakRatio, peakRatio <= 1.3 ? "met" : "NOT met");
    std::printf("  (a minimal GL program drawing one triangle with one shader: %.0f MB, %.2f times the baseline; "
                "quayside is %.2f times it)\n",
                peakDraw, peakDraw / std::max(peakFloor, 1e-6), peak / std::max(peakDraw, 1e-6));
    return 0;
}
