#include "strategy/odds/played_money.h"

#include "strategy/betting/minimum_chip.h"
#include "strategy/betting/per_number_unit.h"
#include "strategy/betting/slice_amounts.h"
#include "strategy/roulette/money.h"
#include "strategy/roulette/wheel.h"

namespace deep_harbor {

PlayedMoney::PlayedMoney(const MoneySettings& money, const std::optional<std::vector<double>>& chips)
    : base_unit_(money.base_unit),
      min_chip_(minimum_chip(chips, money.base_unit)),
      limits_{round_money(money.initial_balance), round_money(money.goal), round_money(money.max_loss)}
{
}

double PlayedMoney::raised_unit(double unit) const
{
    PerNumberUnit<double> raised{base_unit_, unit, min_chip_, true, 0.0};
    raised.maybe_increment_after_fail();
    return raised.current_per_number_unit;
}

ChipStake PlayedMoney::keep_alive_chips(DummyType type) const noexcept
{
    return {type == DummyType::red ? 1 : static_cast<std::int64_t>(SIX_DS.size()), to_cents(min_chip_)};
}

ChipStake StepMoney::chips() const noexcept
{
    return {kSliceSize, to_cents(per_number)};
}

std::vector<StepMoney> PlayedMoney::steps(double unit, const std::vector<std::int64_t>& progression)
{
    std::vector<StepMoney> steps;
    steps.reserve(progression.size());
    for (const std::int64_t clicks : progression) {
        const double per_number = per_number_amount(unit, clicks);
        steps.push_back({per_number, slice_stake(per_number), slice_return(per_number)});
    }
    return steps;
}

}  // namespace deep_harbor
