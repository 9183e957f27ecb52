#include "strategy/odds/strategy_odds.h"

#include "strategy/odds/keep_alive_odds.h"
#include "strategy/odds/ladder_odds.h"
#include "strategy/odds/played_money.h"
#include "strategy/session/session_settings.h"

#include <cstdio>

namespace deep_harbor {
namespace {

std::string amount_text(double amount)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

std::string count_text(double count, const char* one, const char* many)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %s", count, count == 1 ? one : many);
    return text;
}

StrategyOdds exact_odds(const SessionOdds& odds, const MoneySettings& money, std::string method)
{
    StrategyOdds result{true, std::move(method), 0, {}, {}, odds.real_staked, odds.keep_alive_staked, odds.real_bets};
    for (std::size_t e = 0; e < result.chances.size(); ++e) {
        result.chances[e] = {odds.chances[e], odds.chances[e], odds.chances[e]};
    }
    const double profit = odds.mean_final - PlayedMoney(money, std::nullopt).initial();
    result.mean_profit = {profit, profit, profit};
    return result;
}

std::string ladder_method(const ExactAnswer& answer)
{
    std::string method = "Exact: worked out over the " + count_text(static_cast<double>(answer.balances), "balance", "balances");
    if (answer.balances > 0) {
        method += " (steps of " + amount_text(answer.grid_step) + ")";
    }
    method += " a session plays from";
    if (answer.levels > 1) {
        method += " and the " + count_text(static_cast<double>(answer.levels), "unit level", "unit levels") +
                  " the increment reaches";
    }
    return method + ", with the session's own rounding.";
}

std::string keep_alive_method(const ExactAnswer& answer)
{
    return "Exact to 1e-12: the session followed pass by pass over " +
           count_text(static_cast<double>(answer.balances), "balance", "balances") + " and " +
           count_text(static_cast<double>(answer.phases), "phase", "phases") +
           " of the slices' miss counts until less than 1e-13 of the chance was undecided.";
}

}  // namespace

double StrategyOdds::return_on_staked() const noexcept
{
    return total_staked() > 0 ? mean_profit.value / total_staked() : 0.0;
}

StrategyOdds strategy_odds(const OddsQuestion& question, const OddsEstimateRun& run, const Poll& poll,
                           std::atomic<std::uint64_t>& sessions_done)
{
    const PlayedMoney money(question.money, question.chips);
    const StrategyOptions& options = question.options;
    check_every_step_bets(money.base_unit(), options.progression);
    const ExactAnswer without_keep_alive = ladder_odds(money, options.progression, options.increment, poll);
    std::string why_not = without_keep_alive.why_not;
    if (options.dummy_every <= 0) {
        if (without_keep_alive.odds) {
            return exact_odds(*without_keep_alive.odds, question.money, ladder_method(without_keep_alive));
        }
    } else if (!options.increment) {
        const ExactAnswer with_keep_alive = keep_alive_odds(money, options, poll);
        if (with_keep_alive.odds) {
            return exact_odds(*with_keep_alive.odds, question.money, keep_alive_method(with_keep_alive));
        }
        why_not = with_keep_alive.why_not;
    } else {
        why_not = "keep-alive bets with the increment are not followed exactly";
    }
    const EstimatedOdds estimate =
        estimate_odds(question.money, options, question.chips, without_keep_alive.odds, run, poll, sessions_done);
    const double initial = money.initial();
    StrategyOdds result{false,
                        "",
                        run.sessions,
                        estimate.chances,
                        {estimate.mean_final.value - initial, estimate.mean_final.low - initial,
                         estimate.mean_final.high - initial},
                        estimate.odds.real_staked,
                        estimate.odds.keep_alive_staked,
                        estimate.odds.real_bets};
    const std::string sessions = count_text(static_cast<double>(run.sessions), "simulated session", "simulated sessions");
    if (estimate.controlled) {
        result.method = "Estimated from " + sessions +
                        " (95 % intervals), each beside the same session without keep-alive bets on the same wheel, "
                        "whose exact odds correct the figures; no exact answer: " +
                        why_not + ".";
    } else {
        result.method = "Estimated from " + sessions + " (95 % intervals); no exact answer: " + why_not + ".";
    }
    return result;
}

}  // namespace deep_harbor
