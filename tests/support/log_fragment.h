#pragma once
// Whether a captured line of the level contains a fragment: for messages that name a path
// or a value around a fixed text.
#include <algorithm>
#include <string_view>

#include "platform/core/log.h"

namespace testing_support {

inline bool LogHas(const engine::LogCapture& log, engine::LogLevel level, std::string_view fragment) {
    return std::any_of(log.lines().begin(), log.lines().end(), [&](const engine::LogCapture::Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

}  // namespace testing_support
