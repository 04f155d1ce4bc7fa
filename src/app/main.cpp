// quayside: the game, in a window or headless, and its level tools.
#include <csignal>
#include <cstring>
#include <iostream>

#include "app/run_game.h"
#include "app/levels_command.h"
#include "app/options.h"
#include "platform/core/log.h"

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
    return quayside::RunGame(options);
}
