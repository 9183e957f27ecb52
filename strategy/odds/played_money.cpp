#include "strategy/odds/played_money.h"

#include "strategy/roulette/money.h"
#include "strategy/roulette/wheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace deep_harbor {
namespace {

double smallest_chip_or(const std::optional<std::vector<double>>& chips, double fallback)
{
    double smallest = std::numeric_limits<double>::infinity();
    if (chips) {
        for (const double value : *chips) {
            if (value > 0.0) {
                smallest = std::min(smallest, value);
            }
        }
    }
    return std::isinf(smallest) ? fallback : smallest;
}

}  // namespace

PlayedMoney::PlayedMoney(const MoneySettings& money, const std::optional<std::vector<double>>& chips)
    : base_unit_(money.base_unit),
      min_chip_(smallest_chip_or(chips, money.base_unit)),
      initial_(round_money(money.initial_balance)),
      goal_(round_money(money.goal)),
      max_loss_(round_money(money.max_loss))
{
}

Ending PlayedMoney::ending(double balance) const noexcept
{
    if (balance >= initial_ + goal_) {
        return Ending::won;
    }
    if (balance < initial_ - max_loss_) {
        return Ending::lost;
    }
    return balance == initial_ ? Ending::tied : Ending::table_limit;
}

double PlayedMoney::raised_unit(double unit) const noexcept
{
    return round_money(unit + min_chip_);
}

double PlayedMoney::keep_alive_stake(DummyType type) const noexcept
{
    if (type == DummyType::red) {
        return round_money(min_chip_);
    }
    double total = 0.0;
    for (std::size_t street = 0; street < SIX_DS.size(); ++street) {
        total += min_chip_;
    }
    return round_money(total);
}

double PlayedMoney::keep_alive_return(DummyType type) const noexcept
{
    constexpr double kRedReturn = 2.0;
    constexpr double kDoubleStreetReturn = 6.0;
    if (type == DummyType::red) {
        const double stake = keep_alive_stake(type);
        return round_money(kRedReturn * (stake > 0.0 ? stake : min_chip_));
    }
    return round_money(kDoubleStreetReturn * min_chip_);
}

ChipStake PlayedMoney::keep_alive_chips(DummyType type) const noexcept
{
    return {type == DummyType::red ? 1 : static_cast<std::int64_t>(SIX_DS.size()), whole_cents(min_chip_)};
}

ChipStake StepMoney::chips() const noexcept
{
    return {kSliceSize, whole_cents(per_number)};
}

std::vector<StepMoney> PlayedMoney::steps(double unit, const std::vector<std::int64_t>& progression)
{
    std::vector<StepMoney> steps;
    steps.reserve(progression.size());
    for (const std::int64_t clicks : progression) {
        const double per_number = round_money(unit * static_cast<double>(clicks));
        steps.push_back({per_number, round_money(per_number * kSliceSize), round_money(kStraightUpReturn * per_number)});
    }
    return steps;
}

}  // namespace deep_harbor
