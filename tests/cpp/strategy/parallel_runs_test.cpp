#include "strategy/estimators/parallel_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace deep_harbor {
namespace {

void no_poll() {}

// Reports enough work at each check-in for the calling thread to read the clock.
bool check_in(Checkpoint& checkpoint)
{
    std::this_thread::yield();
    return checkpoint.keep_going(kWorkPerClockRead);
}

// A run that never ends by itself.
void endless(Checkpoint& checkpoint)
{
    while (check_in(checkpoint)) {
    }
}

// Works until another thread than the caller has started on the runs.
void until_helped(Checkpoint& checkpoint, const std::atomic<bool>& helped)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!helped && check_in(checkpoint)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no helper started";
    }
}

class RunInParallel : public ::testing::TestWithParam<unsigned> {};

TEST_P(RunInParallel, PlaysEveryRunExactlyOnceOnceHelpersHaveJoined)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> helped{false};
    std::vector<std::atomic<int>> plays(1000);
    run_in_parallel(plays.size(), GetParam(), [&](std::size_t first, std::size_t end, Checkpoint& checkpoint) {
        if (std::this_thread::get_id() != caller) {
            helped = true;
        } else if (first == 0 && GetParam() > 1) {
            until_helped(checkpoint, helped);
        }
        for (std::size_t i = first; i < end; ++i) {
            ++plays[i];
        }
    }, no_poll);
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].load(), 1) << "run " << i;
    }
    EXPECT_EQ(helped.load(), GetParam() > 1);
}

TEST_P(RunInParallel, AFailingPollStopsEndlessRunsAndReachesTheCaller)
{
    int polls = 0;
    const auto poll = [&] {
        if (++polls == 3) {
            throw std::runtime_error("interrupted");
        }
    };
    EXPECT_THROW(run_in_parallel(100, GetParam(), [](std::size_t, std::size_t, Checkpoint& checkpoint) {
        endless(checkpoint);
    }, poll), std::runtime_error);
    EXPECT_EQ(polls, 3);
}

INSTANTIATE_TEST_SUITE_P(Threads, RunInParallel, ::testing::Values(1u, 2u, 5u));

TEST(RunInParallel, KeepsASmallJobOnTheCallingThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::set<std::thread::id> players;
    run_in_parallel(1000, 4, [&](std::size_t first, std::size_t end, Checkpoint& checkpoint) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            players.insert(std::this_thread::get_id());
        }
        checkpoint.keep_going(end - first);
    }, no_poll);
    EXPECT_EQ(players, std::set<std::thread::id>{caller});
}

TEST(RunInParallelOnTwoThreads, AFailingRunStopsTheOtherThreadAndReachesTheCaller)
{
    // The caller is stuck in the first block until the failure of the helper's block stops it.
    const auto job = [](std::size_t first, std::size_t, Checkpoint& checkpoint) {
        if (first != 0) {
            throw std::out_of_range("a run failed");
        }
        endless(checkpoint);
    };
    EXPECT_THROW(run_in_parallel(100, 2, job, no_poll), std::out_of_range);
}

TEST(RunInParallelOnTwoThreads, TheCallerPollsWhileItWaitsForTheOtherThread)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> helper_busy{false};
    const auto job = [&](std::size_t, std::size_t, Checkpoint& checkpoint) {
        if (std::this_thread::get_id() == caller) {
            until_helped(checkpoint, helper_busy);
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
    EXPECT_THROW(run_in_parallel(2 * kRunsPerBlock, 2, job, poll), std::runtime_error);
}

}  // namespace
}  // namespace deep_harbor
