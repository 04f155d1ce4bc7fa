#pragma once
// Engine errors. A failed check throws engine::Error; the frame loop catches it at the
// boundary of the callback that raised it (one component step, one routine resume, one
// tween callback), logs it and goes on, so one broken step never stops the game.
#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void Fail(const std::string& message);

}  // namespace engine

// A check that stays on in every build: the message should name the likely fix.
#define QS_CHECK(cond, message)                 \
    do {                                        \
        if (!(cond)) ::engine::Fail(message);   \
    } while (false)
