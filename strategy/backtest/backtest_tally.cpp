#include "strategy/backtest/backtest_tally.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace deep_harbor {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 97.5 %

}  // namespace

std::string_view ending_key(Ending ending)
{
    switch (ending) {
    case Ending::won:
        return "won";
    case Ending::lost:
        return "lost";
    case Ending::table_limit:
        return "table_limit";
    case Ending::tied:
        return "tied";
    case Ending::refused:
        return "refused";
    case Ending::unfinished:
        break;
    }
    return "unfinished";
}

std::optional<Outcome> outcome_of(Ending ending)
{
    for (const auto& [outcome, own] : kOutcomeEndings) {
        if (own == ending) {
            return outcome;
        }
    }
    return std::nullopt;
}

std::string_view ending_label(Ending ending)
{
    if (const std::optional<Outcome> outcome = outcome_of(ending)) {
        return outcome_label(*outcome);
    }
    return ending == Ending::refused ? "Refused" : ending_key(ending);
}

std::optional<std::string_view> ending_meaning(Ending ending)
{
    if (const std::optional<Outcome> outcome = outcome_of(ending)) {
        return outcome_meaning(*outcome);
    }
    if (ending == Ending::refused) {
        return "the table refused a stake that the player could not pay for, and the session ended there";
    }
    return std::nullopt;
}

void BacktestTally::add(const SessionResult& session)
{
    ++sessions[static_cast<std::size_t>(session.ending)];
    spins_total += static_cast<std::uint64_t>(session.spins);
    if (session.ending != Ending::unfinished) {
        spins.add(session.spins);
        final_cents.add(session.final_cents);
        real_staked_cents += session.real_staked_cents;
        keep_alive_staked_cents += session.keep_alive_staked_cents;
    }
    drawdown_cents_total += session.deepest_drawdown_cents;
    deepest_drawdown_cents = std::max(deepest_drawdown_cents, session.deepest_drawdown_cents);
    largest_stake_cents = std::max(largest_stake_cents, session.largest_stake_cents);
    keep_alive_bets += static_cast<std::uint64_t>(session.keep_alive_bets);
    keep_alive_cost_cents += session.keep_alive_cost_cents;
}

std::uint64_t BacktestTally::played() const
{
    std::uint64_t total = 0;
    for (const std::uint64_t count : sessions) {
        total += count;
    }
    return total;
}

ShareInterval wilson_interval(std::uint64_t hits, std::uint64_t trials)
{
    if (trials == 0) {
        return {0.0, 0.0, 1.0};
    }
    const auto n = static_cast<double>(trials);
    const double p = static_cast<double>(hits) / n;
    const double z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half_width = kZ95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    // At the ends the interval reaches 0 or 1 exactly; the formula would miss them by a rounding error.
    return {p, hits == 0 ? 0.0 : std::max(0.0, centre - half_width),
            hits == trials ? 1.0 : std::min(1.0, centre + half_width)};
}

std::int64_t quantile(const ValueCounts& counts, double fraction)
{
    std::uint64_t total = 0;
    for (const auto& entry : counts) {
        total += entry.second;
    }
    if (total == 0) {
        return 0;
    }
    // The rank is worked out in whole numbers where it can be, so that 0.5 of 10 is exactly 5.
    const double wanted = std::ceil(fraction * static_cast<double>(total));
    const std::uint64_t rank = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(wanted));
    std::uint64_t seen = 0;
    for (const auto& [value, count] : counts) {
        seen += count;
        if (seen >= rank) {
            return value;
        }
    }
    return counts.entries().back().first;
}

namespace {

constexpr std::int64_t kLeastWhole = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMostWhole = std::numeric_limits<std::int64_t>::max();

// a + b, a - b and a * b in whole numbers, or nothing when the result leaves the range of
// std::int64_t.
std::optional<std::int64_t> checked_plus(std::int64_t a, std::int64_t b)
{
    if ((b > 0 && a > kMostWhole - b) || (b < 0 && a < kLeastWhole - b)) {
        return std::nullopt;
    }
    return a + b;
}

std::optional<std::int64_t> checked_minus(std::int64_t a, std::int64_t b)
{
    if ((b < 0 && a > kMostWhole + b) || (b > 0 && a < kLeastWhole + b)) {
        return std::nullopt;
    }
    return a - b;
}

std::optional<std::int64_t> checked_times(std::int64_t a, std::uint64_t b)
{
    if (b == 0) {
        return 0;
    }
    if (b > static_cast<std::uint64_t>(kMostWhole)) {
        return std::nullopt;
    }
    const auto factor = static_cast<std::int64_t>(b);
    if (a > kMostWhole / factor || a < kLeastWhole / factor) {
        return std::nullopt;
    }
    return a * factor;
}

// The sum of (value - less) * count over the distribution, or nothing when a step of it leaves the
// range of std::int64_t.
std::optional<std::int64_t> whole_sum(const ValueCounts& counts, std::int64_t less)
{
    std::optional<std::int64_t> sum = 0;
    for (const auto& [value, count] : counts) {
        const std::optional<std::int64_t> difference = checked_minus(value, less);
        const std::optional<std::int64_t> term = difference ? checked_times(*difference, count) : std::nullopt;
        sum = term ? checked_plus(*sum, *term) : std::nullopt;
        if (!sum) {
            break;
        }
    }
    return sum;
}

}  // namespace

double mean(const ValueCounts& counts, std::int64_t less)
{
    std::uint64_t total = 0;
    for (const auto& entry : counts) {
        total += entry.second;
    }
    if (total == 0) {
        return 0.0;
    }
    // Summed exactly in whole numbers and divided once, as a whole quotient (exact as a double up
    // to 2^53) and the remainder's fraction, so that large values that cancel lose nothing. A sum
    // beyond 64 bits, which no backtest comes near, is summed in doubles instead.
    const std::optional<std::int64_t> sum =
        total <= static_cast<std::uint64_t>(kMostWhole) ? whole_sum(counts, less) : std::nullopt;
    if (sum) {
        const auto sessions = static_cast<std::int64_t>(total);
        return static_cast<double>(*sum / sessions) +
               static_cast<double>(*sum % sessions) / static_cast<double>(sessions);
    }
    double approximate = 0;
    for (const auto& [value, count] : counts) {
        approximate += (static_cast<double>(value) - static_cast<double>(less)) * static_cast<double>(count);
    }
    return approximate / static_cast<double>(total);
}

std::optional<double> mean_half_width(const ValueCounts& counts)
{
    std::uint64_t total = 0;
    for (const auto& entry : counts) {
        total += entry.second;
    }
    if (total < 2) {
        return std::nullopt;
    }
    const double centre = mean(counts);
    double squares = 0;
    for (const auto& [value, count] : counts) {
        const double deviation = static_cast<double>(value) - centre;
        squares += deviation * deviation * static_cast<double>(count);
    }
    const auto n = static_cast<double>(total);
    return kZ95 * std::sqrt(squares / (n - 1) / n);
}

std::vector<HistogramBin> histogram(const ValueCounts& counts, std::size_t bins)
{
    if (counts.empty() || bins == 0) {
        return {};
    }
    const std::int64_t least = counts.begin()->first;
    const std::int64_t most = counts.entries().back().first;
    if (least == most) {
        return {{static_cast<double>(least), counts.begin()->second}};
    }
    const double width = static_cast<double>(most - least) / static_cast<double>(bins);
    std::vector<HistogramBin> result(bins);
    for (std::size_t i = 0; i < bins; ++i) {
        result[i].lower = static_cast<double>(least) + width * static_cast<double>(i);
    }
    for (const auto& [value, count] : counts) {
        const auto bin = static_cast<std::size_t>(static_cast<double>(value - least) / width);
        result[std::min(bin, bins - 1)].count += count;
    }
    return result;
}

}  // namespace deep_harbor
