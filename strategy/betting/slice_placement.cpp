#include "strategy/betting/slice_placement.h"

#include "strategy/betting/chip_clicks.h"
#include "strategy/roulette/money.h"

namespace deep_harbor {
namespace {

constexpr double kBeforeDoublePress = 0.2;
constexpr double kBeforeSlowDoublePress = 0.5;

}  // namespace

void place_slice_per_number_optimized(BettingTable& table, const BetContext& money, int center_nb,
                                      double per_number_amount)
{
    const double amount = round_money(per_number_amount);
    if (!(amount > 0.0)) {
        return;
    }
    const auto plan = table.optimize_bet_placement(amount);
    if (!plan) {
        click_chip_counts(table, money, table.find_best_combination(amount),
                          [&] { table.click_on_the_wheel(center_nb); });
        return;
    }
    const double before_press = money.slow_double_button ? kBeforeSlowDoublePress : kBeforeDoublePress;
    for (const PlacementStep& step : *plan) {
        if (step.chip) {
            table.click_at_base_unit(*step.chip, money.balance, money.initial_balance);
            table.click_on_the_wheel(center_nb);
            table.sleep(kAfterChipClick);
        }
        for (std::int64_t press = 0; press < step.doubles; ++press) {
            table.sleep(before_press);
            table.click_at_double(money.initial_balance);
        }
    }
}

}  // namespace deep_harbor
