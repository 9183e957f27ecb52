#include "strategy/odds/play_outcomes.h"

#include "strategy/roulette/money.h"

namespace deep_harbor {

void PlayOutcomes::clear()
{
    moves.clear();
    ends.clear();
    staked_cents = 0;
    bets = 0;
}

void play_from(const PlayedMoney& money, const BalanceGrid& grid, const std::vector<StepMoney>& steps,
               std::int64_t position, PlayOutcomes& outcomes)
{
    outcomes.clear();
    double balance = grid.balance(position);
    double reached = 1.0;  // the chance that the play gets to this step
    const auto settle_at = [&](double chance, double after, bool failed) {
        if (money.stops_after_pass(after)) {
            outcomes.ends.push_back({chance, money.ending(after), to_cents(after)});
        } else {
            outcomes.moves.push_back({chance, grid.position_of(after), failed});
        }
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const StepMoney& step = steps[k];
        if (money.stops_before_bet(balance, step.stake)) {
            outcomes.ends.push_back({reached, money.ending(balance), to_cents(balance)});
            return;
        }
        const ChipStake chips = step.chips();
        const std::int64_t cash = to_cents(balance);
        if (chips.cents() > cash) {
            // The table takes the chips the player can pay for and refuses the next.
            const std::int64_t paid_cents = chips.paid_from(cash) * chips.chip_cents;
            outcomes.bets += paid_cents > 0 ? reached : 0.0;
            outcomes.staked_cents += reached * static_cast<double>(paid_cents);
            outcomes.ends.push_back({reached, Ending::refused, cash - paid_cents});
            return;
        }
        outcomes.bets += reached;
        outcomes.staked_cents += reached * static_cast<double>(to_cents(step.stake));
        const double staked = round_money(balance - step.stake);
        settle_at(reached * kStepHit, round_money(staked + step.returned), false);
        reached *= kStepMiss;
        if (money.stops_after_pass(staked) || k + 1 == steps.size()) {
            settle_at(reached, staked, true);
            return;
        }
        balance = staked;
    }
}

bool can_fail(const PlayedMoney& money, const std::vector<StepMoney>& steps, double balance)
{
    for (const StepMoney& step : steps) {
        if (money.stops_before_bet(balance, step.stake) || step.chips().cents() > to_cents(balance)) {
            return false;
        }
        balance = round_money(balance - step.stake);
        if (money.stops_after_pass(balance)) {
            return false;
        }
    }
    return true;
}

}  // namespace deep_harbor
