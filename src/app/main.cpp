// quayside: the game, in a window or headless, and its level tools.
#include <csignal>
#include <cstring>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/run_game.h"
#include "app/levels_command.h"
#include "app/options.h"
#include "platform/core/log.h"

namespace {

// A window run's memory is mostly the GL driver's: a software renderer's shader compiler
// allocates and frees tens of MB while the programs link and on the first frames, beside the
// sound bank made on a thread of its own. glibc's defaults keep much of that: each thread gets
// an arena of its own, and every large block freed raises the size below which blocks come
// from the heap (where freed space is rarely given back) instead of mappings of their own.
// One arena and fixed thresholds give the freed space back (some 4 MB less at the peak on
// llvmpipe); the trim threshold stays above what a frame frees and takes again, so frames do
// not fault pages back in.
void KeepWindowHeapSmall() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // A trace on a pipe whose reader has gone is a failed write, reported as one; not a
    // silent death before the store is written.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc > 1 && std::strcmp(argv[1], "levels") == 0) {
        return quayside::RunLevelsCommand(argc - 1, argv + 1, std::cout, std::cerr);
    }
    auto parsed = quayside::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "quayside: " << parsed.error << "\nRun 'quayside --help' for the options.\n";
        return 2;
    }
    const quayside::Options& options = parsed.options;
    if (options.help) {
        std::cout << quayside::UsageText();
        return 0;
    }
    engine::Log::SetEchoDebug(options.verbose);
    if (!options.headless) KeepWindowHeapSmall();
    return quayside::RunGame(options);
}
