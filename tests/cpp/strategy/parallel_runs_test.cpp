#include "strategy/estimators/parallel_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace deep_harbor {
namespace {

void no_poll() {}

// A run that never ends by itself.
void endless(Checkpoint& checkpoint)
{
    while (checkpoint.keep_going()) {
        std::this_thread::yield();
    }
}

class RunInParallel : public ::testing::TestWithParam<unsigned> {};

TEST_P(RunInParallel, PlaysEveryRunExactlyOnce)
{
    std::vector<std::atomic<int>> plays(1000);
    run_in_parallel(plays.size(), GetParam(), [&](std::size_t index, Checkpoint&) { ++plays[index]; }, no_poll);
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].load(), 1) << "run " << i;
    }
}

TEST_P(RunInParallel, AFailingPollStopsEndlessRunsAndReachesTheCaller)
{
    int polls = 0;
    const auto poll = [&] {
        if (++polls == 3) {
            throw std::runtime_error("interrupted");
        }
    };
    EXPECT_THROW(run_in_parallel(10, GetParam(), [](std::size_t, Checkpoint& checkpoint) { endless(checkpoint); },
                                 poll),
                 std::runtime_error);
    EXPECT_EQ(polls, 3);
}

INSTANTIATE_TEST_SUITE_P(Threads, RunInParallel, ::testing::Values(1u, 2u, 5u));

TEST(RunInParallelOnTwoThreads, AFailingRunStopsTheOtherThreadAndReachesTheCaller)
{
    // Whichever thread takes run 0 is stuck in it until the failure of run 1 stops it.
    const auto job = [](std::size_t index, Checkpoint& checkpoint) {
        if (index == 1) {
            throw std::out_of_range("run 1 failed");
        }
        endless(checkpoint);
    };
    EXPECT_THROW(run_in_parallel(100, 2, job, no_poll), std::out_of_range);
}

TEST(RunInParallelOnTwoThreads, TheCallerPollsWhileItWaitsForTheOtherThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> helper_busy{false};
    const auto job = [&](std::size_t, Checkpoint& checkpoint) {
        if (std::this_thread::get_id() == caller) {
            while (!helper_busy && checkpoint.keep_going()) {
                std::this_thread::yield();
            }
            return;
        }
        helper_busy = true;
        endless(checkpoint);
    };
    const auto poll = [&] {
        if (helper_busy) {
            throw std::runtime_error("interrupted");
        }
    };
    EXPECT_THROW(run_in_parallel(2, 2, job, poll), std::runtime_error);
}

}  // namespace
}  // namespace deep_harbor
