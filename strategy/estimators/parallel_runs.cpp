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

class WorkerCheckpoint final : public Checkpoint {
public:
    explicit WorkerCheckpoint(const std::atomic<bool>& stop) : stop_(stop) {}

    bool keep_going() override { return !stop_.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& stop_;
};

class CallerCheckpoint final : public Checkpoint {
public:
    CallerCheckpoint(const std::atomic<bool>& stop, const Poll& poll) : stop_(stop), poll_(poll) {}

    bool keep_going() override
    {
        poll_when_due();
        return !stop_.load(std::memory_order_relaxed);
    }

    void poll_when_due()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= next_poll_) {
            poll_();
            next_poll_ = now + kPollInterval;
        }
    }

private:
    const std::atomic<bool>& stop_;
    const Poll& poll_;
    std::chrono::steady_clock::time_point next_poll_ = std::chrono::steady_clock::now() + kPollInterval;
};

// The runs still to play and what the threads that play them share.
class RunCrew {
public:
    RunCrew(std::size_t count, const RunJob& job) : count_(count), job_(job) {}

    const std::atomic<bool>& stop_flag() const noexcept { return stop_; }
    void stop() noexcept { stop_.store(true, std::memory_order_relaxed); }

    // Plays runs, one at a time, until none is left or the checkpoint says stop.
    void play(Checkpoint& checkpoint)
    {
        while (checkpoint.keep_going()) {
            const std::size_t index = next_run_.fetch_add(1, std::memory_order_relaxed);
            if (index >= count_) {
                return;
            }
            job_(index, checkpoint);
        }
    }

    void launch_worker(std::vector<std::thread>& workers)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++workers_running_;
        }
        workers.emplace_back([this] { work(); });
    }

    // Waits until every worker has ended, polling meanwhile.
    void wait_for_workers(CallerCheckpoint& caller)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (workers_running_ > 0) {
            worker_ended_.wait_for(lock, kPollInterval);
            lock.unlock();
            caller.poll_when_due();
            lock.lock();
        }
    }

    void rethrow_failure() const
    {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    void work() noexcept
    {
        WorkerCheckpoint checkpoint(stop_);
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
    const RunJob& job_;
    std::atomic<std::size_t> next_run_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable worker_ended_;
    std::size_t workers_running_ = 0;
    std::exception_ptr failure_;
};

void join_all(std::vector<std::thread>& workers)
{
    for (std::thread& worker : workers) {
        worker.join();
    }
}

}  // namespace

void run_in_parallel(std::size_t count, unsigned threads, const RunJob& job, const Poll& poll)
{
    if (count == 0) {
        return;
    }
    RunCrew crew(count, job);
    CallerCheckpoint caller(crew.stop_flag(), poll);
    const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), count) - 1;
    std::vector<std::thread> workers;
    workers.reserve(helpers);
    try {
        for (std::size_t i = 0; i < helpers; ++i) {
            crew.launch_worker(workers);
        }
        crew.play(caller);
        crew.wait_for_workers(caller);
    } catch (...) {
        crew.stop();
        join_all(workers);
        throw;
    }
    join_all(workers);
    crew.rethrow_failure();
}

}  // namespace deep_harbor
