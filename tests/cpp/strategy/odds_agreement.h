// The exact odds against backtests of a million sessions or more: a table of settings (both modes,
// the increment on and off, several progressions and money grids, keep-alive bets where the odds
// are exact), and for each the distance of every backtested figure from its exact value in standard
// errors. The test asserts the distances; bench/odds_agreement prints them.
#pragma once

#include "strategy/backtest/backtest.h"
#include "strategy/odds/keep_alive_odds.h"
#include "strategy/odds/ladder_odds.h"
#include "odds_options.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace deep_harbor::testing {

struct AgreementCase {
    std::string name;
    MoneySettings money;
    StrategyOptions options;
    std::optional<std::vector<double>> chips;
};

// Settings whose sessions last a few dozen spins, so that a million of them take a second or two.
inline std::vector<AgreementCase> agreement_cases()
{
    using M = StartMode;
    const std::vector<double> fine_chips{0.1, 0.5, 1, 5};
    return {
        {"immediate n1 [1] base 1", {1, 100, 34, 40}, odds_options(M::immediate, 1, {1}, false), std::nullopt},
        {"immediate n2 [1,2,4] base 0.2", {0.2, 20, 4, 12}, odds_options(M::immediate, 2, {1, 2, 4}, false),
         std::nullopt},
        {"catch n1 [1,1,2,3] base 0.5 increment", {0.5, 60, 10, 40},
         odds_options(M::catch_hit, 1, {1, 1, 2, 3}, true), fine_chips},
        {"immediate n1 [1,2] base 1 chip 0.5 increment", {1, 100, 20, 100},
         odds_options(M::immediate, 1, {1, 2}, true), std::vector<double>{0.5, 1, 5}},
        {"catch n2 [1,1] base 2.675", {2.675, 100, 45.5, 60}, odds_options(M::catch_hit, 2, {1, 1}, false),
         std::nullopt},
        {"immediate n1 [1,1] base 0.3 chip 0.1 increment", {0.3, 30.3, 7.1, 20.1},
         odds_options(M::immediate, 1, {1, 1}, true), fine_chips},
        {"immediate n1 [1] base 1 limit below the rounded balance", {1, 50.7, 17, 19},
         odds_options(M::immediate, 1, {1}, false), std::nullopt},
        {"catch n1 [1] base 1 keep-alive six streets every 1 no real bet fits", {1, 30, 10, 10},
         odds_options(M::catch_hit, 1, {1}, false, 1, DummyType::six_double_streets), std::nullopt},
        {"immediate n2 [1] base 1 keep-alive red every 1", {1, 50, 34, 45},
         odds_options(M::immediate, 2, {1}, false, 1), std::nullopt},
        {"catch n2 [1,2] base 1 keep-alive six streets every 2", {1, 60, 34, 50},
         odds_options(M::catch_hit, 2, {1, 2}, false, 2, DummyType::six_double_streets), std::nullopt},
        {"catch n3 [1] base 1 keep-alive red every 3", {1, 60, 40, 50}, odds_options(M::catch_hit, 3, {1}, false, 3),
         std::nullopt},
        // The loss limit at the whole balance: the session plays down to nothing; beyond it, the table
        // refuses a stake the player's cash cannot pay.
        {"immediate n1 [1,2] base 0.5 loss limit the whole balance", {0.5, 30, 10, 30},
         odds_options(M::immediate, 1, {1, 2}, false), std::nullopt},
        {"catch n1 [1,2] base 0.2 chip 0.2 loss limit the whole balance increment", {0.2, 20, 6, 20},
         odds_options(M::catch_hit, 1, {1, 2}, true), std::vector<double>{0.2, 1}},
        {"immediate n1 [1,2] base 0.5 loss limit beyond the balance refused", {0.5, 30, 15, 100},
         odds_options(M::immediate, 1, {1, 2}, false), std::nullopt},
        {"catch n1 [1,1,2] base 0.5 chip 0.5 loss limit beyond the balance refused increment", {0.5, 20, 10, 50},
         odds_options(M::catch_hit, 1, {1, 1, 2}, true), std::vector<double>{0.5, 1}},
        {"immediate n2 [1] base 1 chip 5 keep-alive red every 2 loss limit the whole balance refused",
         {1, 30, 20, 30}, odds_options(M::immediate, 2, {1}, false, 2), std::vector<double>{5, 25}},
    };
}

// The figures compared: the chance of each ending, the mean final balance, the mean money staked
// on slices and on keep-alive bets, and the mean real bets.
inline constexpr std::array<const char*, 9> kAgreementFigures{
    "won", "lost", "table_limit", "tied", "refused", "final", "real_staked", "keep_alive_staked", "real_bets"};

struct Agreement {
    std::array<double, kAgreementFigures.size()> exact{};
    std::array<double, kAgreementFigures.size()> backtested{};
    std::array<double, kAgreementFigures.size()> distance{};  // in standard errors; 0 where both are certain
    double seconds_per_million = 0;
};

inline Agreement agreement_of(const AgreementCase& agreement_case, std::size_t sessions, std::uint64_t seed,
                              unsigned threads)
{
    const PlayedMoney money(agreement_case.money, agreement_case.chips);
    const StrategyOptions& options = agreement_case.options;
    const ExactAnswer answer = options.dummy_every > 0
                                   ? keep_alive_odds(money, options, [] {})
                                   : ladder_odds(money, options.progression, options.increment, [] {});
    Agreement agreement;
    if (!answer.odds) {
        agreement.distance.fill(std::numeric_limits<double>::infinity());
        return agreement;
    }
    const SessionOdds& odds = *answer.odds;
    agreement.exact = {odds.chances[0], odds.chances[1],  odds.chances[2],         odds.chances[3], odds.chances[4],
                       odds.mean_final, odds.real_staked, odds.keep_alive_staked, odds.real_bets};
    SimulatedTableSettings table{std::nullopt, kDefaultSpinCycleSeconds, std::numeric_limits<std::int64_t>::max()};
    table.chips = agreement_case.chips;
    const BacktestPoint point{{agreement_case.money.base_unit, agreement_case.money.initial_balance,
                               agreement_case.money.goal, agreement_case.money.max_loss, false},
                              options,
                              seed};
    std::atomic<std::uint64_t> done{0};
    const auto started = std::chrono::steady_clock::now();
    const std::vector<PointResult> played = backtest({point}, {sessions, nullptr, table, threads, true}, [] {}, done);
    agreement.seconds_per_million = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() *
                                    1e6 / static_cast<double>(sessions);
    const auto n = static_cast<double>(sessions);
    for (std::size_t f = 0; f < kAgreementFigures.size(); ++f) {
        double sum = 0;
        double squares = 0;
        for (const SessionResult& session : played[0].sessions) {
            const std::array<double, kAgreementFigures.size()> figures{
                session.ending == Ending::won ? 1.0 : 0.0,
                session.ending == Ending::lost ? 1.0 : 0.0,
                session.ending == Ending::table_limit ? 1.0 : 0.0,
                session.ending == Ending::tied ? 1.0 : 0.0,
                session.ending == Ending::refused ? 1.0 : 0.0,
                from_whole_cents(session.final_cents),
                from_whole_cents(session.real_staked_cents),
                from_whole_cents(session.keep_alive_staked_cents),
                static_cast<double>(session.real_bets)};
            sum += figures[f];
            squares += figures[f] * figures[f];
        }
        const double mean = sum / n;
        agreement.backtested[f] = mean;
        // The standard error of the mean: from the exact chance for an ending, else from the sample.
        const double variance = f < kSessionEndings.size() ? agreement.exact[f] * (1 - agreement.exact[f])
                                                           : std::max(squares / n - mean * mean, 0.0);
        const double error = std::sqrt(variance / n);
        const double off = mean - agreement.exact[f];
        agreement.distance[f] = error > 0 ? off / error : (std::fabs(off) < 1e-9 ? 0.0 : std::numeric_limits<double>::infinity());
    }
    return agreement;
}

}  // namespace deep_harbor::testing
