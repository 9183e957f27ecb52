/*
 * Deals out blocks of run numbers from one shared counter to the calling thread and its helpers.
 * The calling thread plays first, and its check-ins launch the helpers once the job has lasted;
 * from then on a thread that finishes a block takes the next one. A worker's exception is kept in
 * the crew and raises the stop flag, while one on the calling thread goes to the catch block of
 * run_in_parallel. Either way the workers are joined before it leaves, since they use the crew on
 * that function's stack.
 */
#include "strategy/estimators/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace deep_harbor {
namespace {

using Clock = std::chrono::steady_clock;

// The blocks still to play and what the threads that play them share.
class RunCrew {
public:
    RunCrew(std::size_t count, const BlockJob& job) : count_(count), job_(job) {}

    // Relaxed order is enough because the flag carries no data: failure_ is passed on through the
    // mutex and the joins.
    bool stopped() const noexcept { return stop_.load(std::memory_order_relaxed); }
    void stop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool runs_left() const noexcept { return next_run_.load(std::memory_order_relaxed) < count_; }

    // Plays blocks until none is left or the runs are being stopped.
    void play(Checkpoint& checkpoint)
    {
        while (!stopped()) {
            // The atomic add gives each block to one thread. With count 40 the blocks start at 0,
            // 16 and 32, the last is cut to end at 40, and later adds yield 48 or more, which ends
            // the loop.
            const std::size_t first = next_run_.fetch_add(kRunsPerBlock, std::memory_order_relaxed);
            if (first >= count_) {
                return;
            }
            job_(first, std::min(first + kRunsPerBlock, count_), checkpoint);
        }
    }

    void launch_worker(std::vector<std::thread>& workers)
    {
        {
            // Counted before the thread exists, so a worker that ends at once cannot take the
            // count below zero. If the thread fails to start, the count stays up, but the
            // exception then leads to join_all, which does not use it.
            const std::lock_guard<std::mutex> lock(mutex_);
            ++workers_running_;
        }
        workers.emplace_back([this] { work(); });
    }

    // Waits until every worker has ended, running `meanwhile` at least every poll interval.
    template <class Meanwhile>
    void wait_for_workers(Meanwhile meanwhile)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (workers_running_ > 0) {
            worker_ended_.wait_for(lock, kPollInterval);
            // Unlocked so that workers can end while the poll runs.
            lock.unlock();
            meanwhile();
            lock.lock();
        }
    }

    // Reads failure_ without the mutex, so it must come after the workers are joined.
    void rethrow_failure() const
    {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    class WorkerCheckpoint final : public Checkpoint {
    public:
        explicit WorkerCheckpoint(const RunCrew& crew) : crew_(crew) {}
        bool keep_going(std::uint64_t) override { return !crew_.stopped(); }

    private:
        const RunCrew& crew_;
    };

    void work() noexcept
    {
        WorkerCheckpoint checkpoint(*this);
        try {
            play(checkpoint);
        } catch (...) {
            fail(std::current_exception());
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        --workers_running_;
        worker_ended_.notify_all();
    }

    void fail(std::exception_ptr error) noexcept
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) {
            failure_ = std::move(error);
        }
        stop();
    }

    const std::size_t count_;
    const BlockJob& job_;
    std::atomic<std::size_t> next_run_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable worker_ended_;
    std::size_t workers_running_ = 0;
    std::exception_ptr failure_;
};

// The calling thread's check-ins: it counts the work reported and, every so much of it, reads
// the clock to poll when due and to bring in the helpers once the job has proved long.
class CallerCheckpoint final : public Checkpoint {
public:
    CallerCheckpoint(RunCrew& crew, const Poll& poll, std::size_t helpers, std::vector<std::thread>& workers)
        : crew_(crew), poll_(poll), helpers_(helpers), workers_(workers)
    {
    }

    bool keep_going(std::uint64_t work) override
    {
        work_since_clock_ += work;
        // With reports of 1500, the third (4500) reads the clock; the surplus is dropped, not
        // carried over.
        if (work_since_clock_ >= kWorkPerClockRead) {
            work_since_clock_ = 0;
            const Clock::time_point now = Clock::now();
            poll_when_due(now);
            if (helpers_ > 0 && now >= help_after_ && crew_.runs_left()) {
                for (; helpers_ > 0; --helpers_) {
                    crew_.launch_worker(workers_);
                }
            }
        }
        return !crew_.stopped();
    }

    void poll_when_due(Clock::time_point now)
    {
        if (now >= next_poll_) {
            poll_();
            next_poll_ = now + kPollInterval;
        }
    }

private:
    RunCrew& crew_;
    const Poll& poll_;
    std::size_t helpers_;
    std::vector<std::thread>& workers_;
    std::uint64_t work_since_clock_ = 0;
    // Must stay declared before the two times below, which are initialised from it.
    const Clock::time_point start_ = Clock::now();
    const Clock::time_point help_after_ = start_ + kHelpAfter;
    Clock::time_point next_poll_ = start_ + kPollInterval;
};

void join_all(std::vector<std::thread>& workers)
{
    for (std::thread& worker : workers) {
        worker.join();
    }
}

}  // namespace

void run_in_parallel(std::size_t count, unsigned threads, const BlockJob& job, const Poll& poll)
{
    if (count == 0) {
        return;
    }
    RunCrew crew(count, job);
    const std::size_t blocks = (count + kRunsPerBlock - 1) / kRunsPerBlock;
    // Count 40 makes 3 blocks, so 8 threads give 2 helpers; 0 threads is taken as 1 and gives
    // none. A count of 0 would wrap here, hence the early return.
    const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), blocks) - 1;
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    CallerCheckpoint caller(crew, poll, helpers, workers);
    try {
        crew.play(caller);
        crew.wait_for_workers([&] { caller.poll_when_due(Clock::now()); });
    } catch (...) {
        crew.stop();
        join_all(workers);
        throw;
    }
    join_all(workers);
    crew.rethrow_failure();
}

}  // namespace deep_harbor
