#include "strategy/odds/odds_estimate.h"

#include "strategy/backtest/backtest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace deep_harbor {
namespace {

constexpr double kZ = 1.959963984540054;  // the normal quantile of 97.5 %
// Sessions are played and kept this many at a time; each batch after the first plays the wheels of
// a seed of its own (derived_seed(seed, batch)).
constexpr std::size_t kSessionsPerBatch = std::size_t{1} << 20;

// The figures of a session, as played with its options (y) and as its twin without keep-alive bets (x).
enum Figures : std::size_t {
    kWon,
    kLost,
    kTableLimit,
    kTied,
    kRefused,
    kFinal,
    kRealStaked,
    kRealBets,
    kKeepAliveStaked,
    kFigures
};
static_assert(kFinal == kSessionEndings.size(), "the endings' chances come first, in the order of Ending");

std::array<double, kFigures> figures_of(const SessionResult& session)
{
    std::array<double, kFigures> figures{};
    for (std::size_t e = 0; e < kSessionEndings.size(); ++e) {
        figures[e] = session.ending == kSessionEndings[e] ? 1.0 : 0.0;
    }
    figures[kFinal] = static_cast<double>(session.final_cents) / 100.0;
    figures[kRealStaked] = static_cast<double>(session.real_staked_cents) / 100.0;
    figures[kRealBets] = static_cast<double>(session.real_bets);
    figures[kKeepAliveStaked] = static_cast<double>(session.keep_alive_staked_cents) / 100.0;
    return figures;
}

// The twin's figure that serves as the control of each figure: the same one, or for the keep-alive
// stakes (the twin places none) its real bets, which tell how long it went on.
constexpr std::array<std::size_t, kFigures> kControl{kWon,  kLost,       kTableLimit, kTied,    kRefused,
                                                     kFinal, kRealStaked, kRealBets,   kRealBets};

// Means, sums of squares and of products about them, of pairs (x, y), merged batch by batch (Chan).
struct PairMoments {
    double n = 0;
    double mean_x = 0;
    double mean_y = 0;
    double sxx = 0;
    double sxy = 0;
    double syy = 0;

    void merge(const PairMoments& other)
    {
        const double total = n + other.n;
        if (other.n == 0) {
            return;
        }
        const double dx = other.mean_x - mean_x;
        const double dy = other.mean_y - mean_y;
        const double weight = n * other.n / total;
        sxx += other.sxx + dx * dx * weight;
        sxy += other.sxy + dx * dy * weight;
        syy += other.syy + dy * dy * weight;
        mean_x += dx * other.n / total;
        mean_y += dy * other.n / total;
        n = total;
    }

    // The mean of y with its 95 % interval, corrected by x's deviation from its exact mean with the
    // fitted coefficient (a control variate), or plain without a control.
    Figure mean(bool controlled, double exact_x) const
    {
        const double slope = controlled && sxx > 0 ? sxy / sxx : 0.0;
        const double value = mean_y - slope * (mean_x - exact_x);
        const double residual = std::max(syy - slope * sxy, 0.0);
        const double half_width = n > 1 ? kZ * std::sqrt(residual / (n - 1) / n) : 0.0;
        return {value, value - half_width, value + half_width};
    }
};

PairMoments batch_moments(const std::vector<SessionResult>& sessions, const std::vector<SessionResult>* twins,
                          std::size_t figure)
{
    PairMoments moments;
    moments.n = static_cast<double>(sessions.size());
    const auto pair = [&](std::size_t i) {
        const double y = figures_of(sessions[i])[figure];
        const double x = twins != nullptr ? figures_of((*twins)[i])[kControl[figure]] : 0.0;
        return std::make_pair(x, y);
    };
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const auto [x, y] = pair(i);
        moments.mean_x += x;
        moments.mean_y += y;
    }
    moments.mean_x /= moments.n;
    moments.mean_y /= moments.n;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const auto [x, y] = pair(i);
        moments.sxx += (x - moments.mean_x) * (x - moments.mean_x);
        moments.sxy += (x - moments.mean_x) * (y - moments.mean_y);
        moments.syy += (y - moments.mean_y) * (y - moments.mean_y);
    }
    return moments;
}

Figure clamped_chance(Figure chance)
{
    chance.value = std::clamp(chance.value, 0.0, 1.0);
    chance.low = std::clamp(chance.low, 0.0, 1.0);
    chance.high = std::clamp(chance.high, 0.0, 1.0);
    return chance;
}

}  // namespace

EstimatedOdds estimate_odds(const MoneySettings& money, const StrategyOptions& options,
                            const std::optional<std::vector<double>>& chips,
                            const std::optional<SessionOdds>& without_keep_alive, const OddsEstimateRun& run,
                            const Poll& poll, std::atomic<std::uint64_t>& sessions_done)
{
    if (run.sessions == 0) {
        throw std::invalid_argument("an estimate needs one simulated session or more");
    }
    const SessionSettings settings{money.base_unit, money.initial_balance, money.goal, money.max_loss, false};
    const bool controlled = without_keep_alive.has_value() && options.dummy_every > 0;
    StrategyOptions twin = options;
    twin.dummy_every = 0;
    SimulatedTableSettings table{std::nullopt, kDefaultSpinCycleSeconds, std::numeric_limits<std::int64_t>::max()};
    table.chips = chips;

    std::array<PairMoments, kFigures> moments{};
    std::array<std::uint64_t, kSessionEndings.size()> ended{};
    for (std::size_t done = 0, batch = 0; done < run.sessions; ++batch) {
        const std::size_t sessions = std::min(kSessionsPerBatch, run.sessions - done);
        const std::uint64_t seed = batch == 0 ? run.seed : derived_seed(run.seed, batch);
        std::vector<BacktestPoint> points{{settings, options, seed}};
        if (controlled) {
            points.push_back({settings, twin, seed});
        }
        const std::vector<PointResult> played =
            backtest(points, BacktestRun{sessions, nullptr, table, run.threads, true}, poll, sessions_done);
        for (std::size_t e = 0; e < kSessionEndings.size(); ++e) {
            ended[e] += played[0].tally.count(kSessionEndings[e]);
        }
        for (std::size_t figure = 0; figure < kFigures; ++figure) {
            moments[figure].merge(batch_moments(played[0].sessions, controlled ? &played[1].sessions : nullptr, figure));
        }
        done += sessions;
    }

    const SessionOdds exact = without_keep_alive.value_or(SessionOdds{});
    std::array<double, kFigures> exact_controls{};
    std::copy(exact.chances.begin(), exact.chances.end(), exact_controls.begin());
    exact_controls[kFinal] = exact.mean_final;
    exact_controls[kRealStaked] = exact.real_staked;
    exact_controls[kRealBets] = exact.real_bets;
    exact_controls[kKeepAliveStaked] = exact.real_bets;
    EstimatedOdds estimate{};
    estimate.controlled = controlled;
    for (std::size_t e = 0; e < kSessionEndings.size(); ++e) {
        Figure chance;
        if (!controlled) {
            const ShareInterval share = wilson_interval(ended[e], run.sessions);
            chance = {share.share, share.low, share.high};
        } else {
            chance = moments[e].mean(true, exact_controls[e]);
            if (chance.low == chance.high) {
                // Every session ended as its twin did: by the rule of three, the sessions that part
                // ways make up less than 3 / n.
                const double parting = 3.0 / static_cast<double>(run.sessions);
                chance.low -= parting;
                chance.high += parting;
            }
        }
        estimate.chances[e] = clamped_chance(chance);
        estimate.odds.chances[e] = estimate.chances[e].value;
    }
    estimate.mean_final = moments[kFinal].mean(controlled, exact_controls[kFinal]);
    estimate.odds.mean_final = estimate.mean_final.value;
    estimate.odds.real_staked = moments[kRealStaked].mean(controlled, exact_controls[kRealStaked]).value;
    estimate.odds.real_bets = moments[kRealBets].mean(controlled, exact_controls[kRealBets]).value;
    estimate.odds.keep_alive_staked =
        moments[kKeepAliveStaked].mean(controlled, exact_controls[kKeepAliveStaked]).value;
    return estimate;
}

}  // namespace deep_harbor
