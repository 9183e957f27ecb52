// Where a simulated table's results come from: a random single-zero wheel, or a recorded sequence
// of a real table's results. Each also answers for the results it has already shown, as a table's
// display of its latest results does.
#pragma once

#include "strategy/backtest/session_cut.h"
#include "strategy/estimators/spin_generator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace deep_harbor {

// A random wheel, the stream (seed, session) of the estimators' generator: the same seed and
// session index give the same spins on any thread. Before the session the table has already
// shown `past_results` results (at most kShownResults are remembered), drawn from the same stream.
class RandomWheel {
public:
    static constexpr std::int64_t kShownResults = 4096;

    RandomWheel(std::uint64_t seed, std::uint64_t session, std::int64_t past_results)
        : spins_(seed, session), shown_(capacity_for(past_results))
    {
        const std::int64_t remembered = past_results < kShownResults ? past_results : kShownResults;
        for (std::int64_t i = 0; i < remembered; ++i) {
            next();
        }
    }

    std::int64_t next()
    {
        latest_ = spins_();
        shown_[count_ & (shown_.size() - 1)] = static_cast<std::int8_t>(latest_);
        ++count_;
        return latest_;
    }

    // The i-th latest result shown (1 = latest); -1 beyond what the table remembers.
    std::int64_t recent(std::int64_t i) const
    {
        if (i == 1 && count_ > 0) {
            return latest_;  // what a session reads after every spin
        }
        const std::int64_t remembered = count_ < shown_.size() ? count_ : shown_.size();
        if (i < 1 || i > remembered) {
            return -1;
        }
        return shown_[(count_ - static_cast<std::uint64_t>(i)) & (shown_.size() - 1)];
    }

private:
    // A power of two that holds the past results and the latest ones.
    static std::size_t capacity_for(std::int64_t past_results)
    {
        std::size_t capacity = 4;
        while (static_cast<std::int64_t>(capacity) < past_results + 2 && capacity < 2 * kShownResults) {
            capacity *= 2;
        }
        return capacity;
    }

    SpinGenerator spins_;
    std::vector<std::int8_t> shown_;
    std::uint64_t count_ = 0;
    std::int64_t latest_ = -1;
};

// A table's recorded results (-1 for an unreadable one), played from `start` on; the results
// before `start` are those the table showed before the session. Running past the end of the
// record cuts the session.
class RecordedWheel {
public:
    RecordedWheel(const std::vector<std::int8_t>& record, std::size_t start) : record_(record), position_(start) {}

    std::int64_t next()
    {
        if (position_ == record_.size()) {
            throw SessionCut{SessionCut::Reason::record_ended};
        }
        return record_[position_++];
    }

    std::int64_t recent(std::int64_t i) const
    {
        if (i < 1 || static_cast<std::uint64_t>(i) > position_) {
            return -1;
        }
        return record_[position_ - static_cast<std::size_t>(i)];
    }

    // The index of the next result to come.
    std::size_t position() const noexcept { return position_; }

private:
    const std::vector<std::int8_t>& record_;
    std::size_t position_;
};

}  // namespace deep_harbor
