#include "strategy/betting/dummy_bets.h"

#include "strategy/betting/chip_clicks.h"
#include "strategy/roulette/money.h"
#include "strategy/roulette/wheel.h"

#include <algorithm>
#include <array>

namespace deep_harbor {
namespace {

constexpr std::array<int, 18> kRedNumbers{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

bool is_red(std::int64_t n)
{
    return std::find(kRedNumbers.begin(), kRedNumbers.end(), n) != kRedNumbers.end();
}

}  // namespace

double place_dummy_and_cost(BettingTable& table, const BetContext& money, DummyType dummy_type,
                            double min_chip)
{
    if (dummy_type == DummyType::red) {
        click_chip_counts(table, money, table.find_best_combination(min_chip), [&] { table.click_on_red(); });
        return round_money(min_chip);
    }
    double total = 0.0;
    for (const int street : SIX_DS) {
        click_chip_counts(table, money, table.find_best_combination(min_chip),
                          [&] { table.click_on_six(street); });
        total += min_chip;
    }
    return round_money(total);
}

double settle_dummy(std::int64_t r, DummyType dummy_type, double min_chip, std::optional<double> dummy_stake)
{
    double payout = 0.0;
    if (dummy_type == DummyType::red) {
        if (is_red(r)) {
            const double stake = dummy_stake && *dummy_stake > 0.0 ? *dummy_stake : min_chip;
            payout += 2.0 * stake;
        }
    } else {
        const bool covered = std::any_of(SIX_DS.begin(), SIX_DS.end(), [&](int street) { return in_ds(r, street); });
        if (covered) {
            payout += 6.0 * min_chip;
        }
    }
    return round_money(payout);
}

bool in_ds(std::int64_t n, std::int64_t ds_idx)
{
    if (n < 1 || n > 36) {
        return false;
    }
    return (n - 1) / 6 * 2 + 1 == ds_idx;
}

}  // namespace deep_harbor
