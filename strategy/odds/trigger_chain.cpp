#include "strategy/odds/trigger_chain.h"

#include "strategy/betting/dummy_bets.h"
#include "strategy/session/slice_trigger.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

namespace deep_harbor {
namespace {

// The most seed results a session reads on a random wheel: what the simulated table remembers.
constexpr std::int64_t kMostSeedResults = 4097;
// The counts' chances are taken as settled when a seed result changes them by less than this in all.
constexpr double kSettled = 1e-16;

struct PhaseHash {
    std::size_t operator()(const TriggerPhase& phase) const noexcept
    {
        std::uint64_t key = 0;
        for (const std::uint8_t misses : phase.misses) {
            key = key * 31 + misses;
        }
        key = key * 1000003 + static_cast<std::uint64_t>(phase.active + 1);
        key = key * 1000003 + static_cast<std::uint64_t>(phase.step);
        key = key * 1000003 + static_cast<std::uint64_t>(phase.armed + 1);
        key = key * 1000003 + static_cast<std::uint64_t>(phase.since_keep_alive);
        return std::hash<std::uint64_t>()(key);
    }
};

// The session's own slice trigger (slice_trigger.h) run from a phase, and the keep-alive counter
// beside it. The miss counts are kept up to n, which is all the trigger tells apart.
class Rules {
public:
    explicit Rules(const StrategyOptions& options)
        : trigger_(options.mode, options.n, options.progression.size()),
          n_(static_cast<std::uint8_t>(options.n)),
          keep_alive_every_(options.dummy_every),
          keep_alive_(options.dummy_type)
    {
    }

    // The counts after a seed result of `kind`.
    std::array<std::uint8_t, kSliceCount> counted(const std::array<std::uint8_t, kSliceCount>& misses,
                                                 const PocketKind& kind) const
    {
        TriggerPhase phase;
        phase.misses = misses;
        trigger_.restore(state_of(phase));
        trigger_.count_seed_result(kind.pocket);
        return phase_of(trigger_.state(), phase).misses;
    }

    // Before the bet: a slice armed (catch) or started (immediate), and the keep-alive counter.
    TriggerPhase top_of_pass(TriggerPhase phase, PassStep::Bet& bet) const
    {
        trigger_.restore(state_of(phase));
        trigger_.top_of_pass();
        phase = phase_of(trigger_.state(), phase);
        bet = PassStep::Bet::none;
        if (phase.active >= 0) {
            bet = PassStep::Bet::real;
            phase.since_keep_alive = 0;
        } else if (keep_alive_every_ > 0 && ++phase.since_keep_alive >= keep_alive_every_) {
            bet = PassStep::Bet::keep_alive;
            phase.since_keep_alive = 0;
        }
        return phase;
    }

    // The phase after the pass's spin shows a pocket of `kind`; `hit` tells whether the real bet won.
    TriggerPhase settle(const TriggerPhase& phase, PassStep::Bet bet, const PocketKind& kind, bool& hit) const
    {
        trigger_.restore(state_of(phase));
        hit = trigger_.settle(kind.pocket, bet == PassStep::Bet::real).hit;
        return phase_of(trigger_.state(), phase);
    }

    bool keep_alive_paid(PassStep::Bet bet, const PocketKind& kind) const
    {
        return bet == PassStep::Bet::keep_alive && dummy_wins(pocket_facts(kind.pocket), keep_alive_);
    }

private:
    static SliceTrigger::State state_of(const TriggerPhase& phase)
    {
        SliceTrigger::State state;
        std::copy(phase.misses.begin(), phase.misses.end(), state.misses.begin());
        if (phase.active >= 0) {
            state.active = static_cast<std::size_t>(phase.active);
        }
        state.step = static_cast<std::size_t>(phase.step);
        if (phase.armed >= 0) {
            state.armed = static_cast<std::size_t>(phase.armed);
        }
        return state;
    }

    // `phase` with the trigger's `state`, its counts kept up to n.
    TriggerPhase phase_of(const SliceTrigger::State& state, TriggerPhase phase) const
    {
        for (std::size_t k = 0; k < kSliceCount; ++k) {
            phase.misses[k] = static_cast<std::uint8_t>(std::min<std::int64_t>(state.misses[k], n_));
        }
        phase.active = state.active ? static_cast<std::int8_t>(*state.active) : std::int8_t{-1};
        phase.step = static_cast<std::int32_t>(state.step);
        phase.armed = state.armed ? static_cast<std::int8_t>(*state.armed) : std::int8_t{-1};
        return phase;
    }

    mutable SliceTrigger trigger_;
    std::uint8_t n_;
    std::int64_t keep_alive_every_;
    DummyType keep_alive_;
};

}  // namespace

const std::vector<PocketKind>& pocket_kinds()
{
    static const std::vector<PocketKind> kinds = [] {
        std::vector<PocketKind> found;
        for (int pocket = 0; pocket < kPocketCount; ++pocket) {
            const PocketFacts& facts = pocket_facts(pocket);
            PocketKind kind{0, facts.red, facts.double_street >= 0, 1, pocket};
            for (std::size_t k = 0; k < kSliceCount; ++k) {
                if (SLICES[k].contains(pocket)) {
                    kind.slices = static_cast<std::uint8_t>(kind.slices | 1u << k);
                }
            }
            const auto same = std::find_if(found.begin(), found.end(), [&](const PocketKind& other) {
                return other.slices == kind.slices && other.red == kind.red &&
                       other.on_double_street == kind.on_double_street;
            });
            if (same == found.end()) {
                found.push_back(kind);
            } else {
                ++same->pockets;
            }
        }
        return found;
    }();
    return kinds;
}

namespace {

using Misses = std::array<std::uint8_t, kSliceCount>;
using MissChances = std::unordered_map<std::uint32_t, double>;  // by packed miss counts

std::uint32_t packed(const Misses& misses)
{
    std::uint32_t key = 0;
    for (const std::uint8_t count : misses) {
        key = key << 8 | count;
    }
    return key;
}

Misses unpacked(std::uint32_t key)
{
    Misses misses{};
    for (std::size_t k = kSliceCount; k-- > 0;) {
        misses[k] = static_cast<std::uint8_t>(key & 0xFFu);
        key >>= 8;
    }
    return misses;
}

// The chance of each miss count at the first pass. The session counts `seed` results of the wheel
// (the simulated table remembers kMostSeedResults at most), then the result of one more spin, unless
// that shows the very pocket the last seed result showed. Nothing when the counts reach more than
// `most` vectors.
std::optional<MissChances> start_misses(const Rules& rules, std::int64_t seed_spins, std::size_t most)
{
    const std::vector<PocketKind>& kinds = pocket_kinds();
    const double pocket = 1.0 / kPocketCount;
    MissChances chances{{packed(Misses{}), 1.0}};
    const std::int64_t seed = std::min(std::max<std::int64_t>(seed_spins, 0), kMostSeedResults);
    for (std::int64_t spin = 0; spin + 1 < seed; ++spin) {
        MissChances next;
        for (const auto& [key, chance] : chances) {
            for (const PocketKind& kind : kinds) {
                next[packed(rules.counted(unpacked(key), kind))] += chance * kind.pockets * pocket;
            }
        }
        if (next.size() > most) {
            return std::nullopt;
        }
        // Once the counts no longer change, further seed results change nothing either.
        double change = 0;
        for (const auto& [key, chance] : next) {
            const auto before = chances.find(key);
            change += std::fabs(chance - (before == chances.end() ? 0.0 : before->second));
        }
        chances.swap(next);
        if (change < kSettled) {
            break;
        }
    }
    MissChances last;
    for (const auto& [key, chance] : chances) {
        const Misses misses = unpacked(key);
        if (seed == 0) {
            for (const PocketKind& kind : kinds) {
                last[packed(rules.counted(misses, kind))] += chance * kind.pockets * pocket;
            }
            continue;
        }
        for (const PocketKind& seen : kinds) {
            const Misses counted = rules.counted(misses, seen);
            const double shown = chance * seen.pockets * pocket;
            last[packed(counted)] += shown * pocket;  // the same pocket again: not counted
            for (const PocketKind& kind : kinds) {
                const int others = kind.pockets - (&kind == &seen ? 1 : 0);
                last[packed(rules.counted(counted, kind))] += shown * others * pocket;
            }
        }
    }
    return last;
}

}  // namespace

std::optional<TriggerChain> TriggerChain::of(const StrategyOptions& options, std::size_t most_phases)
{
    if (options.n < 1 || options.n > kMostCountedMisses ||
        options.progression.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    const Rules rules(options);
    const std::vector<PocketKind>& kinds = pocket_kinds();
    std::unordered_map<TriggerPhase, std::size_t, PhaseHash> index;
    std::vector<TriggerPhase> phases;
    const auto index_of = [&](const TriggerPhase& phase) {
        const auto [at, added] = index.emplace(phase, phases.size());
        if (added) {
            phases.push_back(phase);
        }
        return at->second;
    };
    const std::optional<MissChances> start = start_misses(rules, options.seed_spins, most_phases);
    if (!start) {
        return std::nullopt;
    }
    TriggerChain chain;
    for (const auto& [key, chance] : *start) {
        TriggerPhase phase;
        phase.misses = unpacked(key);
        const std::size_t at = index_of(phase);
        chain.start_.resize(phases.size(), 0.0);
        chain.start_[at] += chance;
        if (phases.size() > most_phases) {
            return std::nullopt;
        }
    }
    for (std::size_t next = 0; next < phases.size(); ++next) {
        PassStep step;
        const TriggerPhase before = rules.top_of_pass(phases[next], step.bet);
        step.step = before.active >= 0 ? before.step : 0;
        for (const PocketKind& kind : kinds) {
            bool hit = false;
            const TriggerPhase after = rules.settle(before, step.bet, kind, hit);
            step.by_kind.push_back({index_of(after), hit, rules.keep_alive_paid(step.bet, kind)});
        }
        chain.steps_.push_back(std::move(step));
        if (phases.size() > most_phases) {
            return std::nullopt;
        }
    }
    chain.start_.resize(phases.size(), 0.0);
    chain.phases_ = std::move(phases);
    return chain;
}

}  // namespace deep_harbor
