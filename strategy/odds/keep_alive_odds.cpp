#include "strategy/odds/keep_alive_odds.h"

#include "strategy/odds/balance_grid.h"
#include "strategy/odds/ladder_odds.h"
#include "strategy/odds/poll_timer.h"
#include "strategy/odds/trigger_chain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>

namespace deep_harbor {
namespace {

// The trigger's phases and the (phase, balance) pairs followed stay below these.
constexpr std::size_t kMostPhases = std::size_t{1} << 16;
constexpr double kMostStates = 0x1p18;
// A session is followed for many times its mean length before less than kUndecided is left: at least
// this many times its real bets.
constexpr double kPassesPerRealBet = 10;

// One way a pass leads on from a phase: to `next`, the balance moved by `move` grid steps.
struct Way {
    std::size_t next;
    std::int64_t move;
    double chance;
};

// A sum of many small terms, with the rounding error of each addition carried (Neumaier).
class CarefulSum {
public:
    void add(double term) noexcept
    {
        const double sum = sum_ + term;
        error_ += std::fabs(sum_) >= std::fabs(term) ? (sum_ - sum) + term : (term - sum) + sum_;
        sum_ = sum;
    }
    double value() const noexcept { return sum_ + error_; }

private:
    double sum_ = 0;
    double error_ = 0;
};

struct PhaseMoves {
    PassStep::Bet bet;
    std::int64_t playing_from = 0;  // positions below this stop before the real bet
    std::int64_t paying_from = 0;   // positions from playing_from below this cannot pay the stake
    ChipStake chips{0, 0};
    std::int64_t stake_cents = 0;
    std::vector<Way> ways;
};

class PassByPass {
public:
    PassByPass(const PlayedMoney& money, const BalanceGrid& grid, const TriggerChain& chain,
               const StrategyOptions& options)
        : money_(money), grid_(grid), positions_(grid.playing_positions()), start_(-grid.lowest())
    {
        const std::vector<StepMoney> steps = PlayedMoney::steps(money.base_unit(), options.progression);
        const DummyAmounts<double> keep_alive = money.keep_alive(options.dummy_type);
        const std::int64_t keep_alive_cents = to_cents(keep_alive.stake);
        const std::int64_t keep_alive_net = to_cents(keep_alive.payout) - keep_alive_cents;
        const std::vector<PocketKind>& kinds = pocket_kinds();
        // Where each step's bet no longer fits: the stop test compares in doubles.
        std::vector<std::int64_t> playing_from(steps.size(), 0);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            while (playing_from[k] < positions_ &&
                   money.stops_before_bet(grid.balance(playing_from[k] + grid.lowest()), steps[k].stake)) {
                ++playing_from[k];
            }
        }
        moves_.resize(chain.size());
        for (std::size_t phase = 0; phase < chain.size(); ++phase) {
            const PassStep& pass = chain.pass(phase);
            PhaseMoves& moves = moves_[phase];
            moves.bet = pass.bet;
            std::int64_t lost = 0;
            std::int64_t won = 0;
            if (pass.bet == PassStep::Bet::real) {
                const StepMoney& step = steps[pass.step];
                moves.playing_from = playing_from[pass.step];
                moves.chips = step.chips();
                moves.stake_cents = to_cents(step.stake);
                lost = -grid.steps_of(moves.stake_cents);
                won = grid.steps_of(to_cents(step.returned) - moves.stake_cents);
            } else if (pass.bet == PassStep::Bet::keep_alive) {
                moves.chips = money.keep_alive_chips(options.dummy_type);
                moves.stake_cents = keep_alive_cents;
                lost = -grid.steps_of(keep_alive_cents);
                won = grid.steps_of(keep_alive_net);
            }
            moves.paying_from = moves.playing_from;
            while (moves.paying_from < positions_ &&
                   grid.cents(moves.paying_from + grid.lowest()) < moves.chips.cents()) {
                ++moves.paying_from;
            }
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                const PassStep::Result& result = pass.by_kind[k];
                const std::int64_t move = result.hit || result.keep_alive_paid ? won : lost;
                const double chance = static_cast<double>(kinds[k].pockets) / kPocketCount;
                const auto same = std::find_if(moves.ways.begin(), moves.ways.end(), [&](const Way& way) {
                    return way.next == result.next && way.move == move;
                });
                if (same == moves.ways.end()) {
                    moves.ways.push_back({result.next, move, chance});
                } else {
                    same->chance += chance;
                }
            }
        }
        mass_.assign(chain.size() * static_cast<std::size_t>(positions_), 0.0);
        for (std::size_t phase = 0; phase < chain.size(); ++phase) {
            mass_[phase * static_cast<std::size_t>(positions_) + static_cast<std::size_t>(start_)] = chain.start()[phase];
        }
    }

    // Plays passes until less than kUndecided is left; false when that would take more than
    // `most_work`, which is foreseen from how fast the undecided chance falls once it has begun to.
    bool play(const Poll& poll, double most_work, double& work)
    {
        constexpr std::size_t kPassesPerForecast = 64;
        std::vector<double> next(mass_.size(), 0.0);
        std::vector<double> phase_mass(moves_.size(), 0.0);
        PollTimer timer(poll, 1);
        double undecided_before = 1.0;
        for (std::size_t passes = 0;; ++passes) {
            double undecided = 0;
            for (std::size_t phase = 0; phase < moves_.size(); ++phase) {
                const double* const here = row(mass_, phase);
                phase_mass[phase] = std::accumulate(here, here + positions_, 0.0);
                undecided += phase_mass[phase];
            }
            if (undecided < kUndecided) {
                return true;
            }
            if (passes % kPassesPerForecast == 0 && passes > 0) {
                if (undecided < 0.5 && undecided < undecided_before) {
                    const double fall_per_pass = std::log(undecided / undecided_before) / kPassesPerForecast;
                    const double passes_left = std::log(kUndecided / undecided) / fall_per_pass;
                    if (work + passes_left * work / static_cast<double>(passes) > most_work) {
                        return false;
                    }
                }
                undecided_before = undecided;
            }
            std::fill(next.begin(), next.end(), 0.0);
            for (std::size_t phase = 0; phase < moves_.size(); ++phase) {
                if (phase_mass[phase] != 0.0) {
                    pass_from(phase, next);
                    work += static_cast<double>(positions_) * static_cast<double>(moves_[phase].ways.size() + 1);
                }
            }
            mass_.swap(next);
            if (work > most_work) {
                return false;
            }
            timer.tick();
        }
    }

    SessionOdds odds() const
    {
        SessionOdds result;
        for (std::size_t e = 0; e < result.chances.size(); ++e) {
            result.chances[e] = chances_[e].value();
        }
        result.mean_final = final_cents_.value() / 100.0;
        result.real_staked = real_staked_cents_.value() / 100.0;
        result.keep_alive_staked = keep_alive_staked_cents_.value() / 100.0;
        result.real_bets = real_bets_.value();
        return result;
    }

private:
    double* row(std::vector<double>& mass, std::size_t phase) const
    {
        return mass.data() + phase * static_cast<std::size_t>(positions_);
    }

    void end_at(std::int64_t position, double chance)
    {
        const double balance = grid_.balance(position + grid_.lowest());
        chances_[static_cast<std::size_t>(money_.ending(balance))].add(chance);
        final_cents_.add(chance * static_cast<double>(grid_.cents(position + grid_.lowest())));
    }

    // The table takes what chips of the pass's bet the cash at `position` pays for and refuses the next.
    void refuse_at(std::int64_t position, double chance, const PhaseMoves& moves)
    {
        const std::int64_t cash = grid_.cents(position + grid_.lowest());
        const std::int64_t paid_cents = moves.chips.paid_from(cash) * moves.chips.chip_cents;
        chances_[static_cast<std::size_t>(Ending::refused)].add(chance);
        final_cents_.add(chance * static_cast<double>(cash - paid_cents));
        if (moves.bet == PassStep::Bet::real) {
            real_bets_.add(paid_cents > 0 ? chance : 0.0);
            real_staked_cents_.add(chance * static_cast<double>(paid_cents));
        } else {
            keep_alive_staked_cents_.add(chance * static_cast<double>(paid_cents));
        }
    }

    void pass_from(std::size_t phase, std::vector<double>& next)
    {
        const PhaseMoves& moves = moves_[phase];
        const double* const here = row(mass_, phase);
        const std::int64_t playing_from = moves.bet == PassStep::Bet::real ? moves.playing_from : 0;
        for (std::int64_t p = 0; p < playing_from; ++p) {
            if (here[p] != 0.0) {
                end_at(p, here[p]);
            }
        }
        const std::int64_t first = moves.bet == PassStep::Bet::none ? playing_from : moves.paying_from;
        for (std::int64_t p = playing_from; p < first; ++p) {
            if (here[p] != 0.0) {
                refuse_at(p, here[p], moves);
            }
        }
        const double playing = std::accumulate(here + first, here + positions_, 0.0);
        if (moves.bet == PassStep::Bet::real) {
            real_bets_.add(playing);
            real_staked_cents_.add(playing * static_cast<double>(moves.stake_cents));
        } else if (moves.bet == PassStep::Bet::keep_alive) {
            keep_alive_staked_cents_.add(playing * static_cast<double>(moves.stake_cents));
        }
        for (const Way& way : moves.ways) {
            double* const there = row(next, way.next);
            const std::int64_t from = std::max(first, -way.move);
            const std::int64_t to = std::min(positions_, positions_ - way.move);
            for (std::int64_t p = first; p < std::min(from, positions_); ++p) {
                if (here[p] != 0.0) {
                    end_at(p + way.move, way.chance * here[p]);
                }
            }
            for (std::int64_t p = from; p < to; ++p) {
                there[p + way.move] += way.chance * here[p];
            }
            for (std::int64_t p = std::max(to, first); p < positions_; ++p) {
                if (here[p] != 0.0) {
                    end_at(p + way.move, way.chance * here[p]);
                }
            }
        }
    }

    const PlayedMoney& money_;
    const BalanceGrid& grid_;
    std::int64_t positions_;
    std::int64_t start_;
    std::vector<PhaseMoves> moves_;
    std::vector<double> mass_;  // by phase, then position
    std::array<CarefulSum, kSessionEndings.size()> chances_;
    CarefulSum final_cents_;
    CarefulSum real_staked_cents_;
    CarefulSum keep_alive_staked_cents_;
    CarefulSum real_bets_;
};

}  // namespace

ExactAnswer keep_alive_odds(const PlayedMoney& money, const StrategyOptions& options, const Poll& poll,
                            double most_work)
{
    ExactAnswer answer;
    if (money.stops_after_pass(money.initial())) {
        answer.odds = ended_at_once(money.ending(money.initial()), money.initial());
        return answer;
    }
    if (options.increment) {
        answer.why_not = "keep-alive bets with the increment are not followed exactly";
        return answer;
    }
    std::vector<std::int64_t> amounts;
    for (const StepMoney& step : PlayedMoney::steps(money.base_unit(), options.progression)) {
        amounts.push_back(to_cents(step.stake));
        amounts.push_back(to_cents(step.returned));
    }
    const DummyAmounts<double> keep_alive = money.keep_alive(options.dummy_type);
    amounts.push_back(to_cents(keep_alive.stake));
    amounts.push_back(to_cents(keep_alive.payout));
    amounts.erase(std::remove(amounts.begin(), amounts.end(), 0), amounts.end());
    const std::optional<BalanceGrid> grid = BalanceGrid::of(money, amounts, answer.why_not);
    if (!grid) {
        return answer;
    }
    answer.balances = grid->playing_positions();
    answer.grid_step = from_whole_cents(grid->step_cents());
    const auto most_phases = static_cast<std::size_t>(
        std::min(static_cast<double>(kMostPhases), kMostStates / static_cast<double>(std::max<std::int64_t>(answer.balances, 1))));
    const std::optional<TriggerChain> chain = TriggerChain::of(options, most_phases);
    const auto too_large = [&] {
        answer.why_not = "keep-alive bets make the session's states too many for an exact answer at a bounded cost";
        if (answer.phases > 0) {
            answer.why_not += " (" + std::to_string(answer.balances) + " balances x " + std::to_string(answer.phases) +
                              " phases of the slices' miss counts)";
        }
        return answer;
    };
    if (!chain) {
        return too_large();
    }
    answer.phases = static_cast<std::int64_t>(chain->size());
    const double states = static_cast<double>(answer.phases) * static_cast<double>(answer.balances);
    // The real bets of a session without keep-alive bets foretell how many passes it takes at least.
    const ExactAnswer without = ladder_odds(money, options.progression, false, poll, most_work);
    const double least_passes = without.odds ? kPassesPerRealBet * without.odds->real_bets : 0.0;
    if (states > kMostStates || states * static_cast<double>(pocket_kinds().size()) * least_passes > most_work) {
        return too_large();
    }
    PassByPass passes(money, *grid, *chain, options);
    if (!passes.play(poll, most_work, answer.work)) {
        return too_large();
    }
    answer.odds = passes.odds();
    return answer;
}

}  // namespace deep_harbor
