#include "platform/engine/per_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using engine::Engine;
using engine::PerEngine;

PerEngine<int> counter{7};
PerEngine<std::vector<std::string>> names;

TEST(PerEngine, EveryNewEngineFindsTheInitialValueAgain) {
    {
        Engine first;
        counter = 12;
        ++counter;
        names->push_back("kept only while this engine runs");
        EXPECT_EQ(*counter, 13);
    }
    EXPECT_EQ(*counter, 13);  // nothing resets between engines, only when one starts
    Engine second;
    EXPECT_EQ(*counter, 7);
    EXPECT_TRUE(names->empty());
}

TEST(PerEngine, AHolderGoneBeforeTheNextEngineIsNotReset) {
    auto held = std::make_unique<PerEngine<std::string>>("start");
    **held = "changed";
    { Engine first; }
    EXPECT_EQ(**held, "start");
    held.reset();
    Engine second;  // would write into the freed holder if it had kept its reset
    SUCCEED();
}

}  // namespace
