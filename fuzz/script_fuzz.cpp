// Any bytes as a script: commands or one error naming the line, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    quayside::ScriptParse parse = quayside::ParseScript(text);
    if (!parse.error.empty() && (!parse.commands.empty() || parse.error.rfind("line ", 0) != 0)) std::abort();
    for (const auto& command : parse.commands) {
        // Every number a command carries is finite and within the documented bounds.
        if (!std::isfinite(command.seconds) || command.seconds < 0 || command.seconds > 86400) std::abort();
        if (!(std::fabs(command.point.x) <= 100000 && std::fabs(command.point.y) <= 100000)) std::abort();
    }
    return 0;
}
