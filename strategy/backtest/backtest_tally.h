// The sessions of one backtest setting, added up. Every figure is a count, a whole number of cents
// or spins, or a maximum, so the tally is the same whatever order its sessions were added in, and
// a backtest's answer does not depend on how many threads played it.
#pragma once

#include "strategy/backtest/session_result.h"
#include "strategy/backtest/value_counts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

struct BacktestTally {
    std::array<std::uint64_t, kEndings.size()> sessions{};  // by Ending
    std::uint64_t spins_total = 0;                          // of every session, unfinished ones included

    // Finished sessions only: how long they took, how they ended, and every amount they put on the
    // table, so that their profit is what the table paid back less these.
    ValueCounts spins;        // spins -> sessions
    ValueCounts final_cents;  // final balance in cents -> sessions
    std::int64_t real_staked_cents = 0;
    std::int64_t keep_alive_staked_cents = 0;

    // Every session.
    std::int64_t drawdown_cents_total = 0;
    std::int64_t deepest_drawdown_cents = 0;
    std::int64_t largest_stake_cents = 0;
    std::uint64_t keep_alive_bets = 0;
    std::int64_t keep_alive_cost_cents = 0;

    void add(const SessionResult& session);

    std::uint64_t count(Ending ending) const { return sessions[static_cast<std::size_t>(ending)]; }
    std::uint64_t played() const;
    std::uint64_t finished() const { return played() - count(Ending::unfinished); }
};

// A share of sessions with its 95 % Wilson score interval.
struct ShareInterval {
    double share;
    double low;
    double high;
};
ShareInterval wilson_interval(std::uint64_t hits, std::uint64_t trials);

// The fractions at which quantiles are reported: the least, 5 %, 25 %, the median, 75 %, 95 % and the most.
inline constexpr std::array<double, 7> kQuantileFractions{0.0, 0.05, 0.25, 0.5, 0.75, 0.95, 1.0};

// The nearest-rank quantile of a distribution given as value -> count: the least value v with at
// least fraction x the total at or below it (the least value for fraction 0). 0 for an empty one.
std::int64_t quantile(const ValueCounts& counts, double fraction);

// The mean of a distribution given as value -> count, less `less`; 0 for an empty one.
double mean(const ValueCounts& counts, std::int64_t less = 0);

// Half the width of the 95 % interval of the mean of a distribution given as value -> count, by the
// normal approximation from the sample's standard deviation; none for fewer than two values.
std::optional<double> mean_half_width(const ValueCounts& counts);

// `bins` bins of equal width from the least to the most value, each as its lower edge and its count;
// the last bin takes the most value too. One bin when all values are equal, none when there are none.
struct HistogramBin {
    double lower;  // in the distribution's own unit
    std::uint64_t count;
};
std::vector<HistogramBin> histogram(const ValueCounts& counts, std::size_t bins);

}  // namespace deep_harbor
