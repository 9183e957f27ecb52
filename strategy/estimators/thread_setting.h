// How many threads an estimate uses: every hardware thread, unless the environment variable
// DEEP_HARBOR_THREADS says otherwise (to compare one thread with two, or to leave cores free).
#pragma once

#include <optional>
#include <string>

namespace deep_harbor {

inline constexpr const char kThreadsVariable[] = "DEEP_HARBOR_THREADS";

// The most threads a setting may ask for: more than an estimate has runs (1000) could never help,
// and each one is a real thread of the host's process.
inline constexpr unsigned kMostEstimateThreads = 1024;

// The thread count for the variable's value, or for no value. A value that is not a whole number
// (digits only) from 1 to kMostEstimateThreads is refused with std::invalid_argument rather than
// ignored, so a mistyped setting never passes unnoticed.
unsigned estimate_thread_count(const std::optional<std::string>& setting);

// The thread count for the variable as the process environment holds it now. The interpreter's
// os.environ writes through to that environment, so a change made there counts; reading it here
// costs well under a microsecond, going through os.environ several times a short estimate.
unsigned thread_count_from_environment();

}  // namespace deep_harbor
