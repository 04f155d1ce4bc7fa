/*
 * Checks command-line parsing by running short argument lists through ParseOptions and reading
 * back either the filled options or the error text, which is empty on success.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace {
using namespace quayside;

ParseResult Parse(std::vector<const char*> args) {
    // The program name goes in first, as in the argv that main receives; otherwise the first
    // option would take its slot.
    args.insert(args.begin(), "quayside");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, ParsesTheHeadlessRun) {
    auto r = Parse({"--headless", "--seconds", "5", "--prefs", "p.json", "--seed", "7"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 5.0);
    EXPECT_EQ(r.options.prefsPath, "p.json");
    EXPECT_EQ(*r.options.seed, 7u);
}

TEST(Options, RejectsUnknownOptionsAndBadValues) {
    // A lone --seconds or --prefs lacks its value; -1 and inf read as numbers yet must still be
    // refused.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"}, {"--seconds"}, {"--seconds", "abc"}, {"--seconds", "-1"}, {"--seconds", "inf"},
        {"--seed", "-3"}, {"--seed", "1.5"}, {"--prefs"}, {"--fps", "0"}, {"--refresh-rate", "x"},
    };
    for (const auto& args : bad) {
        auto r = Parse(args);
        EXPECT_NE(r.error, "") << args[0];
    }
}

TEST(Options, HelpListsEveryOption) {
    std::string usage = UsageText();
    for (const char* name : {"--headless", "--seconds", "--prefs", "--seed", "--help"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
