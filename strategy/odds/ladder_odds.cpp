#include "strategy/odds/ladder_odds.h"

#include "strategy/odds/balance_grid.h"
#include "strategy/odds/play_outcomes.h"
#include "strategy/odds/poll_timer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace deep_harbor {
namespace {

// What a passage carries beside its landings: the chance of each ending, and the expected final
// balance (as chance times cents), money staked (cents) and real bets on the way.
constexpr std::size_t kFinalCents = kSessionEndings.size();
constexpr std::size_t kStakedCents = kFinalCents + 1;
constexpr std::size_t kBets = kStakedCents + 1;
constexpr std::size_t kExtras = kBets + 1;

// The increment may raise the unit this many times at most before the answer is left to an estimate.
constexpr std::size_t kMostLevels = 256;
// The window of passages and the landings kept for the way down stay below this many doubles (256 MiB).
constexpr double kMostDoubles = 0x1p25;

// One unit level: its steps, and the moves of one play in grid steps, as far as no stop test
// cuts them short.
struct Level {
    std::vector<StepMoney> steps;
    bool fails = false;          // a play can miss every step from the highest balance that plays on
    std::int64_t most_gain = 0;  // the largest rise of a hit
    std::int64_t most_fall = 0;  // the largest fall of a hit
    std::int64_t failure = 0;    // the fall of a failed progression
};

// The highest balance below the target, in whole cents.
double highest_playing_balance(const PlayedMoney& money)
{
    const double target = money.initial() + money.goal();
    std::int64_t cents = to_cents(money.initial()) + to_cents(money.goal());
    while (from_whole_cents(cents) >= target) {
        --cents;
    }
    while (from_whole_cents(cents + 1) < target) {
        ++cents;
    }
    return from_whole_cents(cents);
}

std::vector<Level> unit_levels(const PlayedMoney& money, const std::vector<std::int64_t>& progression, bool increment)
{
    const double highest = highest_playing_balance(money);
    std::vector<Level> levels;
    double unit = money.base_unit();
    for (;;) {
        Level level;
        level.steps = PlayedMoney::steps(unit, progression);
        level.fails = can_fail(money, level.steps, highest);
        levels.push_back(std::move(level));
        if (!increment || !levels.back().fails || levels.size() > kMostLevels) {
            return levels;
        }
        unit = money.raised_unit(unit);
    }
}

void measure_moves(Level& level, const BalanceGrid& grid)
{
    std::int64_t spent = 0;
    for (const StepMoney& step : level.steps) {
        spent += grid.steps_of(to_cents(step.stake));
        const std::int64_t net = grid.steps_of(to_cents(step.returned)) - spent;
        level.most_gain = std::max(level.most_gain, net);
        level.most_fall = std::max(level.most_fall, -net);
    }
    level.failure = spent;
}

// The passages of the walk without resets, carried up from the lowest position, and the odds from
// every fresh peak, worked out down from the highest.
//
// A passage over c is a vector: for each level m, the chance of landing on each of the positions
// c .. c + width[m] - 1 on level m (a ring: position x in slot x % width[m]), then the extras. The
// window keeps, for each level j, the passages from the positions up to depth[j] below c, one
// column per position (x % depth[j]) and one row per landing slot from level j up and extra.
class Ladder {
public:
    Ladder(const PlayedMoney& money, const BalanceGrid& grid, std::vector<Level> levels, bool increment)
        : money_(money),
          grid_(grid),
          levels_(std::move(levels)),
          increment_(increment),
          level_count_(levels_.size()),
          positions_(grid.playing_positions()),
          start_(-grid.lowest())
    {
        // A passage lands on level m by a hit on level m, no farther up than its largest gain.
        width_.assign(level_count_, 1);
        offset_.assign(level_count_ + 1, 0);
        for (std::size_t m = 0; m < level_count_; ++m) {
            width_[m] = std::max<std::int64_t>(levels_[m].most_gain, 1);
            offset_[m + 1] = offset_[m] + width_[m];
        }
        landing_reach_ = *std::max_element(width_.begin(), width_.end());
        // How far below c a play can leave the walk on each level: a hit that loses, a failed
        // progression (on the next level with the increment, else on its own).
        depth_.assign(level_count_, 0);
        for (std::size_t j = 0; j < level_count_; ++j) {
            const Level& level = levels_[j];
            depth_[j] = std::max(depth_[j], level.most_fall);
            if (level.fails) {
                std::int64_t& landed = depth_[increment_ ? j + 1 : j];
                landed = std::max(landed, level.failure);
            }
        }
        for (std::int64_t& depth : depth_) {
            depth = std::min(depth, positions_);
        }
    }

    // Multiply-adds, at most.
    double work() const
    {
        double per_position = 0;
        for (std::size_t j = 0; j < level_count_; ++j) {
            double terms = static_cast<double>(kExtras * (level_count_ - j));
            for (std::size_t m = j; m < level_count_; ++m) {
                terms += static_cast<double>(width_[m]) * static_cast<double>(m - j + 1);
            }
            per_position += terms * static_cast<double>(depth_[j]);
        }
        return per_position * static_cast<double>(positions_);
    }

    double doubles() const
    {
        double doubles = static_cast<double>(positions_ - start_) * static_cast<double>(landing_reach_ + 2 * kExtras);
        for (std::size_t j = 0; j < level_count_; ++j) {
            doubles += static_cast<double>(rows(j)) * static_cast<double>(depth_[j] + level_count_ + 2);
        }
        return doubles;
    }

    SessionOdds odds(const Poll& poll)
    {
        carry_up(poll);
        return work_down();
    }

private:
    // Rows of a passage from level j: the landing slots of the levels from j up, then the extras.
    std::int64_t rows(std::size_t j) const
    {
        return offset_[level_count_] - offset_[j] + static_cast<std::int64_t>(kExtras);
    }
    // The row of position x on level m in a passage from level j.
    std::int64_t landing_row(std::size_t j, std::size_t m, std::int64_t x) const
    {
        return offset_[m] - offset_[j] + x % width_[m];
    }
    std::int64_t extra_row(std::size_t j, std::size_t extra) const
    {
        return offset_[level_count_] - offset_[j] + static_cast<std::int64_t>(extra);
    }

    void carry_up(const Poll& poll)
    {
        window_.assign(level_count_, {});
        for (std::size_t j = 0; j < level_count_; ++j) {
            window_[j].assign(static_cast<std::size_t>(rows(j) * depth_[j]), 0.0);
        }
        passage_.assign(level_count_, std::vector<double>(static_cast<std::size_t>(rows(0)), 0.0));
        cross_.assign(level_count_, 0.0);
        landings_.assign(static_cast<std::size_t>((positions_ - start_) * (landing_reach_ + kExtras)), 0.0);
        PollTimer timer(poll);
        for (std::int64_t c = 0; c < positions_; ++c) {
            for (std::size_t j = level_count_; j-- > 0;) {
                pass_over(c, j);
            }
            if (c >= start_) {
                keep_landings(c);
            }
            for (std::size_t j = 0; j < level_count_; ++j) {
                carry_window(c, j);
            }
            timer.tick();
        }
    }

    // passage_[j] := the passage from (c, j) over c + 1; those of the levels above are known.
    void pass_over(std::int64_t c, std::size_t j)
    {
        std::vector<double>& h = passage_[j];
        std::fill(h.begin(), h.end(), 0.0);
        std::fill(cross_.begin(), cross_.end(), 0.0);
        play_from(money_, grid_, levels_[j].steps, c + grid_.lowest(), play_);
        double* const extras = h.data() + extra_row(0, 0);
        for (const PlayOutcomes::End& end : play_.ends) {
            extras[static_cast<std::size_t>(end.ending)] += end.chance;
            extras[kFinalCents] += end.chance * static_cast<double>(end.cents);
        }
        extras[kStakedCents] += play_.staked_cents;
        extras[kBets] += play_.bets;
        for (const PlayOutcomes::Move& move : play_.moves) {
            const std::size_t level = move.failed && increment_ ? j + 1 : j;
            const std::int64_t to = move.to - grid_.lowest();
            if (to > c) {
                if (to - c > width_[level]) {
                    throw std::logic_error("a play rises farther than its largest gain");
                }
                h[static_cast<std::size_t>(landing_row(0, level, to))] += move.chance;
            } else if (to == c) {
                cross_[level] += move.chance;
            } else {
                add_passage_from(to, level, c, move.chance, h);
            }
        }
        for (std::size_t l = j + 1; l < level_count_; ++l) {
            if (cross_[l] != 0.0) {
                const std::vector<double>& above = passage_[l];
                for (std::size_t r = 0; r < h.size(); ++r) {
                    h[r] += cross_[l] * above[r];
                }
            }
        }
        const double scale = 1.0 / (1.0 - cross_[j]);
        for (double& value : h) {
            value *= scale;
        }
    }

    // Adds `chance` times the passage from (to, level) over c, except its landings on c itself,
    // which go to cross_ by level.
    void add_passage_from(std::int64_t to, std::size_t level, std::int64_t c, double chance, std::vector<double>& h)
    {
        const std::int64_t depth = depth_[level];
        if (c - to > depth) {
            throw std::logic_error("a play falls farther than the window of passages");
        }
        const double* const entry = window_[level].data() + to % depth;
        const auto at = [&](std::int64_t row) { return entry[row * depth]; };
        for (std::size_t m = level; m < level_count_; ++m) {
            const std::int64_t landing_on_c = c % width_[m];
            for (std::int64_t s = 0; s < width_[m]; ++s) {
                const double value = at(offset_[m] - offset_[level] + s);
                if (s == landing_on_c) {
                    cross_[m] += chance * value;
                } else {
                    h[static_cast<std::size_t>(offset_[m] + s)] += chance * value;
                }
            }
        }
        for (std::size_t x = 0; x < kExtras; ++x) {
            h[static_cast<std::size_t>(extra_row(0, x))] += chance * at(extra_row(level, x));
        }
    }

    // Carries every passage that the window keeps for level j over c + 1, then keeps the passage
    // from (c, j): each row gains, for every level l, its coefficient in the passage from (c, l)
    // times what lands on (c, l).
    void carry_window(std::int64_t c, std::size_t j)
    {
        const std::int64_t depth = depth_[j];
        if (depth == 0) {
            return;
        }
        double* const window = window_[j].data();
        const auto row = [&](std::int64_t r) { return window + r * depth; };
        // What lands on c, taken out first: the passages from c land on its slots again.
        landed_.assign(static_cast<std::size_t>((level_count_ - j) * depth), 0.0);
        landed_from_.clear();
        for (std::size_t l = j; l < level_count_; ++l) {
            double* const landed = row(landing_row(j, l, c));
            double* const kept = landed_.data() + (l - j) * depth;
            std::copy(landed, landed + depth, kept);
            std::fill(landed, landed + depth, 0.0);
            if (std::any_of(kept, kept + depth, [](double a) { return a != 0.0; })) {
                landed_from_.push_back(l);
            }
        }
        if (!landed_from_.empty()) {
            const auto carry_row = [&](std::int64_t target_row, std::int64_t passage_row, std::size_t highest_level) {
                terms_.clear();
                for (const std::size_t l : landed_from_) {
                    if (l > highest_level) {
                        break;
                    }
                    const double coefficient = passage_[l][static_cast<std::size_t>(passage_row)];
                    if (coefficient != 0.0) {
                        terms_.push_back({coefficient, landed_.data() + (l - j) * depth});
                    }
                }
                add_terms(row(target_row), depth);
            };
            for (std::size_t m = j; m < level_count_; ++m) {
                for (std::int64_t s = 0; s < width_[m]; ++s) {
                    carry_row(offset_[m] - offset_[j] + s, offset_[m] + s, m);
                }
            }
            for (std::size_t x = 0; x < kExtras; ++x) {
                carry_row(extra_row(j, x), extra_row(0, x), level_count_);
            }
        }
        const std::int64_t column = c % depth;
        const std::vector<double>& from_c = passage_[j];
        for (std::int64_t r = 0; r < rows(j); ++r) {
            row(r)[column] = from_c[static_cast<std::size_t>(offset_[j] + r)];
        }
    }

    // target += the sum of the terms' coefficient times their values, over `count` values.
    void add_terms(double* target, std::int64_t count) const
    {
        std::size_t t = 0;
        for (; t + 2 <= terms_.size(); t += 2) {
            const double a = terms_[t].coefficient;
            const double b = terms_[t + 1].coefficient;
            const double* const x = terms_[t].values;
            const double* const y = terms_[t + 1].values;
            for (std::int64_t i = 0; i < count; ++i) {
                target[i] += a * x[i] + b * y[i];
            }
        }
        if (t < terms_.size()) {
            const double a = terms_[t].coefficient;
            const double* const x = terms_[t].values;
            for (std::int64_t i = 0; i < count; ++i) {
                target[i] += a * x[i];
            }
        }
    }

    // The passage from the fresh peak c: its landings whatever their level, by position above c,
    // then its extras.
    void keep_landings(std::int64_t c)
    {
        double* const kept = landings_.data() + (c - start_) * (landing_reach_ + static_cast<std::int64_t>(kExtras));
        const std::vector<double>& h = passage_[0];
        for (std::size_t m = 0; m < level_count_; ++m) {
            for (std::int64_t above = 1; above <= width_[m]; ++above) {
                kept[above - 1] += h[static_cast<std::size_t>(landing_row(0, m, c + above))];
            }
        }
        for (std::size_t x = 0; x < kExtras; ++x) {
            kept[landing_reach_ + static_cast<std::int64_t>(x)] = h[static_cast<std::size_t>(extra_row(0, x))];
        }
    }

    SessionOdds work_down() const
    {
        const std::int64_t width = landing_reach_ + static_cast<std::int64_t>(kExtras);
        std::vector<double> odds(static_cast<std::size_t>((positions_ - start_) * static_cast<std::int64_t>(kExtras)), 0.0);
        const auto odds_at = [&](std::int64_t position) { return odds.data() + (position - start_) * kExtras; };
        for (std::int64_t c = positions_ - 1; c >= start_; --c) {
            const double* const kept = landings_.data() + (c - start_) * width;
            double* const here = odds_at(c);
            std::copy(kept + landing_reach_, kept + width, here);
            for (std::int64_t above = 1; above <= landing_reach_; ++above) {
                const double chance = kept[above - 1];
                if (chance == 0.0) {
                    continue;
                }
                if (c + above >= positions_) {
                    throw std::logic_error("a passage lands on a balance where the session stops");
                }
                const double* const there = odds_at(c + above);
                for (std::size_t e = 0; e < kExtras; ++e) {
                    here[e] += chance * there[e];
                }
            }
        }
        const double* const from_start = odds_at(start_);
        SessionOdds result;
        for (std::size_t e = 0; e < kSessionEndings.size(); ++e) {
            result.chances[e] = from_start[e];
        }
        result.mean_final = from_start[kFinalCents] / 100.0;
        result.real_staked = from_start[kStakedCents] / 100.0;
        result.real_bets = from_start[kBets];
        return result;
    }

    struct Term {
        double coefficient;
        const double* values;
    };

    const PlayedMoney& money_;
    const BalanceGrid& grid_;
    std::vector<Level> levels_;
    bool increment_;
    std::size_t level_count_;
    std::int64_t positions_;
    std::int64_t start_;  // the initial balance's position
    std::vector<std::int64_t> width_;   // by level: how far above c a passage can land
    std::vector<std::int64_t> offset_;  // by level: where its landing slots start in a passage
    std::int64_t landing_reach_ = 1;    // the largest width
    std::vector<std::int64_t> depth_;   // by level: how far below c the window keeps passages

    std::vector<std::vector<double>> window_;   // by level: rows x depth
    std::vector<std::vector<double>> passage_;  // by level: the passage from (c, level) over c + 1
    std::vector<double> cross_;                 // by level: what returns to c on its way
    std::vector<double> landed_;
    std::vector<std::size_t> landed_from_;  // the levels on which something lands on c
    std::vector<Term> terms_;
    std::vector<double> landings_;  // by fresh peak: landings by height above it, then extras
    PlayOutcomes play_;
};

}  // namespace

ExactAnswer ladder_odds(const PlayedMoney& money, const std::vector<std::int64_t>& progression, bool increment,
                        const Poll& poll, double most_work)
{
    ExactAnswer answer;
    if (money.stops_after_pass(money.initial())) {
        answer.odds = ended_at_once(money.ending(money.initial()), money.initial());
        return answer;
    }
    std::vector<Level> levels = unit_levels(money, progression, increment);
    answer.levels = static_cast<std::int64_t>(levels.size());
    if (levels.size() > kMostLevels) {
        answer.why_not = "the increment can raise the unit more than " + std::to_string(kMostLevels) + " times";
        return answer;
    }
    std::vector<std::int64_t> amounts;
    for (const Level& level : levels) {
        for (const StepMoney& step : level.steps) {
            amounts.push_back(to_cents(step.stake));
            amounts.push_back(to_cents(step.returned));
        }
    }
    const std::optional<BalanceGrid> grid = BalanceGrid::of(money, amounts, answer.why_not);
    if (!grid) {
        return answer;
    }
    for (Level& level : levels) {
        measure_moves(level, *grid);
    }
    answer.balances = grid->playing_positions();
    answer.grid_step = from_whole_cents(grid->step_cents());
    Ladder ladder(money, *grid, std::move(levels), increment);
    answer.work = ladder.work();
    if (answer.work > most_work || ladder.doubles() > kMostDoubles) {
        answer.why_not = "the balances lie on a grid too fine for an exact answer at a bounded cost (" +
                         std::to_string(answer.balances) + " balances of " +
                         std::to_string(grid->step_cents()) + " cent steps, " + std::to_string(answer.levels) +
                         " unit levels)";
        return answer;
    }
    answer.odds = ladder.odds(poll);
    return answer;
}

}  // namespace deep_harbor
