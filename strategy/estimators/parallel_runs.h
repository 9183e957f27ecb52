// Plays many independent runs, in blocks, on the calling thread and, once the job proves long
// enough to be worth it, on helper threads too. Runs check in between slices of their work, so
// that the caller can be interrupted (Ctrl-C) and every run stops soon after a failure anywhere.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace deep_harbor {

// What a job calls between two slices of its work.
class Checkpoint {
public:
    // `work`: the work done since the last call, in the job's own units (say, streaks played).
    // False once the runs are being stopped: the job then returns at once, its result unused.
    virtual bool keep_going(std::uint64_t work) = 0;

protected:
    ~Checkpoint() = default;
};

// Plays runs first_run to end_run - 1.
using BlockJob = std::function<void(std::size_t first_run, std::size_t end_run, Checkpoint& checkpoint)>;
// Runs on the calling thread while the runs go on; whatever it throws stops them.
using Poll = std::function<void()>;

inline constexpr std::size_t kRunsPerBlock = 16;
// The calling thread reads the clock once per this much reported work, not at every check-in.
inline constexpr std::uint64_t kWorkPerClockRead = 4096;
// How often, at most, the calling thread runs the poll.
inline constexpr std::chrono::milliseconds kPollInterval{50};
// Helper threads start only when the calling thread has worked this long and runs remain: a
// shorter job would spend more on starting them than they save.
inline constexpr std::chrono::microseconds kHelpAfter{200};

// Plays runs 0 to count - 1, each once, over at most `threads` threads, the calling thread being
// one of them and the only one that polls. The first exception of a job or of the poll stops
// every run and is rethrown here once all threads have ended.
void run_in_parallel(std::size_t count, unsigned threads, const BlockJob& job, const Poll& poll);

}  // namespace deep_harbor
