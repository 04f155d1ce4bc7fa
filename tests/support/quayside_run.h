#pragma once
// Runs the real quayside executable as a shell command, with a time limit so a hang fails the
// test instead of stalling it. $QUAYSIDE_TEST_BINARY, if set, replaces the binary under test:
// that is how a fix is checked to fail against an older build.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

struct QuaysideOutcome {
    int exitCode = -1;   // -1: killed by a signal (a crash, or the time limit)
    std::string output;  // stdout and stderr together
};

inline std::string QuaysideBinary() {
    const char* other = std::getenv("QUAYSIDE_TEST_BINARY");
    return other && *other ? other : QUAYSIDE_BINARY;
}

// A shell command's exit code and what it printed on stdout (redirect stderr in the command).
inline QuaysideOutcome RunCommand(const std::string& command) {
    QuaysideOutcome run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

inline QuaysideOutcome RunQuayside(const std::string& arguments, int timeLimitSeconds = 60) {
    // timeout exits 124 on the limit; -s KILL also ends a process that ignores TERM.
    QuaysideOutcome run = RunCommand("timeout -s KILL " + std::to_string(timeLimitSeconds) + " " + QuaysideBinary() +
                                     " " + arguments + " 2>&1");
    // The shell reports a child killed by a signal as 128 + the signal.
    if (run.exitCode > 128 || run.exitCode == 124) run.exitCode = -1;
    return run;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testing_support
