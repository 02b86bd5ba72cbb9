/*
 * Runs numbered chunks of work on varying numbers of threads and checks that the result does not
 * depend on that number. ChunksRun is tested for running chunks once, ChunksInOrder for handing
 * over built texts in order, and both for passing on exceptions.
 */
#include "db/ParallelChunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ParallelChunksTest, EveryChunkRunsOnceAndAFailureIsPassedOn) {
    for (unsigned threads : {1u, 2u, 5u, 8u}) {
        SCOPED_TRACE(threads);
        // Atomic because several threads may count at the same time.
        std::vector<std::atomic<int>> runs(1000);
        ChunksRun(runs.size(), threads, [&](size_t i) { ++runs[i]; });
        for (const std::atomic<int>& r : runs) ASSERT_EQ(r, 1);
        ChunksRun(0, threads, [](size_t) { FAIL() << "no chunk to run"; });
        EXPECT_THROW(ChunksRun(200, threads,
                               [](size_t i) {
                                   // An exception that left a worker thread would end the program,
                                   // so it has to reach the caller's thread.
                                   if (i == 37) throw std::bad_alloc();
                               }),
                     std::bad_alloc);
    }
}

TEST(ParallelChunksTest, TextsAreTakenInChunkOrderUntilTakeSaysStop) {
    auto build = [](size_t i, std::string& text) { text = std::to_string(i) + ","; };
    std::string expected;
    for (size_t i = 0; i < 500; ++i) expected += std::to_string(i) + ",";
    // A thread count of 0 is accepted here too.
    for (unsigned threads : {0u, 1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        std::string got;
        EXPECT_TRUE(ChunksInOrder(500, threads, build, [&](const std::string& t) {
            got += t;
            return true;
        }));
        EXPECT_EQ(got, expected);
        // A take that fails is the last one.
        int takes = 0;
        EXPECT_FALSE(
            ChunksInOrder(500, threads, build, [&](const std::string&) { return ++takes < 10; }));
        // The tenth take returns false, and no text may be handed over after it.
        EXPECT_EQ(takes, 10);
        // A build that fails ends the run with its exception.
        takes = 0;
        EXPECT_THROW(ChunksInOrder(
                         500, threads,
                         [](size_t i, std::string& text) {
                             if (i == 123) throw std::runtime_error("no room");
                             text = "t";
                         },
                         [&](const std::string&) { return ++takes > 0; }),
                     std::runtime_error);
        // Chunk 123 never yields a text, so at most chunks 0 to 122 are taken.
        EXPECT_LE(takes, 123);
        EXPECT_TRUE(ChunksInOrder(0, threads, build, [](const std::string&) { return false; }));
    }
}

} // namespace
