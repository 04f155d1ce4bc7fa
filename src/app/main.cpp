// quayside: the game, its headless runner and (later) its level tools.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/options.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/engine.h"
#include "scene/harbour_scene.h"

namespace {

using namespace engine;
using quayside::Options;

int RunHeadless(const Options& options) {
    std::string prefsPath = options.prefsPath.empty() ? Prefs::DefaultPath() : options.prefsPath;
    Engine engine(Prefs::OpenFile(prefsPath));
    engine.refreshRate = options.refreshRate;
    Random::InitState(options.seed ? *options.seed : static_cast<std::uint64_t>(
                                                         std::chrono::system_clock::now().time_since_epoch().count()));
    quayside::BuildHarbourScene(engine);

    double seconds = options.seconds.value_or(quayside::kDefaultHeadlessSeconds);
    auto wallStart = std::chrono::steady_clock::now();
    while (engine.clock().unscaledTime + kTimeEpsilon < seconds) {
        engine.Frame(options.frameSeconds);
    }
    engine.Quit();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("simulated %.3f s in %.3f s wall time\n", engine.clock().unscaledTime, wall);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = quayside::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "quayside: " << parsed.error << "\nRun 'quayside --help' for the options.\n";
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::cout << quayside::UsageText();
        return 0;
    }
    Log::SetEchoDebug(false);
    if (!options.headless) {
        std::cerr << "quayside: the window is not built yet; running the headless game instead.\n";
    }
    return RunHeadless(options);
}
