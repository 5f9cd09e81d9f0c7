#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/core/Parallel.hpp"

using Engine::ParallelFor;

TEST(ParallelForTest, RunsEveryItemOnceWhateverTheThreadCount) {
    for (int threads : {1, 3, 64})
        for (size_t count : {size_t(0), size_t(1), size_t(100)}) {
            std::vector<std::atomic<int>> seen(count);
            ParallelFor(
                count, [&](size_t i) { ++seen[i]; }, threads);
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(seen[i].load(), 1) << "item " << i << " of " << count;
        }
}

TEST(ParallelForTest, AThrowingItemStopsNoOtherAndTheLowestOnesErrorComesBack) {
    std::atomic<int> ran{0};
    try {
        ParallelFor(
            50,
            [&](size_t i) {
                ++ran;
                if (i == 30 || i == 7) throw std::runtime_error("item " + std::to_string(i));
            },
            4);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item 7");
    }
    EXPECT_EQ(ran.load(), 50);
}
