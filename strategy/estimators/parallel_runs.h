// Plays many independent runs on several threads, the calling thread among them. Each run
// checks in between slices of its work, so that the caller can be interrupted (Ctrl-C) and
// every run stops soon after a failure anywhere.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace deep_harbor {

// What a run calls between two slices of its work.
class Checkpoint {
public:
    // False once the runs are being stopped: the run then returns at once, its result unused.
    virtual bool keep_going() = 0;

protected:
    ~Checkpoint() = default;
};

using RunJob = std::function<void(std::size_t run_index, Checkpoint& checkpoint)>;
// Runs on the calling thread while the runs go on; whatever it throws stops them.
using Poll = std::function<void()>;

// How often, at most, the calling thread runs the poll.
inline constexpr std::chrono::milliseconds kPollInterval{50};

// Plays runs 0 to count - 1, each once, over `threads` threads, the calling thread being one
// of them and the only one that polls. The first exception of a run or of the poll stops every
// run and is rethrown here once all threads have ended.
void run_in_parallel(std::size_t count, unsigned threads, const RunJob& job, const Poll& poll);

}  // namespace deep_harbor
