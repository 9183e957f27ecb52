// The slice trigger and the keep-alive counter as a Markov chain over the passes of a session.
//
// Between two passes a session's bets depend, beyond its money, on the slices' miss counts, the
// slice it plays and the step it is at, the slice it has armed, and the windows since its last
// keep-alive bet. Only whether a count has reached n matters, and a count only grows by one or
// falls to 0, so counts are kept up to n. Every reachable phase gets an index; a pass leads from a
// phase to another according to the kind of pocket its spin shows (which slices hold it, red, on a
// double street), each kind with its share of the 37 pockets.
#pragma once

#include "strategy/options/strategy_options.h"
#include "strategy/roulette/wheel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace deep_harbor {

struct PocketKind {
    std::uint8_t slices;  // bit k set when slice k holds the pockets
    bool red;
    bool on_double_street;
    int pockets;
    int pocket;  // one of them
};

// The kinds of the 37 pockets, each with its number of pockets.
const std::vector<PocketKind>& pocket_kinds();

struct TriggerPhase {
    std::array<std::uint8_t, kSliceCount> misses{};  // up to n
    std::int8_t active = -1;                         // the slice played, -1 for none
    std::int32_t step = 0;                           // its progression step
    std::int8_t armed = -1;                          // the slice armed in catch mode, -1 for none
    std::int32_t since_keep_alive = 0;               // windows without a real bet since the last keep-alive bet

    friend bool operator==(const TriggerPhase& a, const TriggerPhase& b)
    {
        return a.misses == b.misses && a.active == b.active && a.step == b.step && a.armed == b.armed &&
               a.since_keep_alive == b.since_keep_alive;
    }
};

// What one pass does: its bet, and for each pocket kind the phase after it and how the bets went.
struct PassStep {
    enum class Bet { none, real, keep_alive };
    Bet bet = Bet::none;
    std::size_t step = 0;  // of the progression, for a real bet
    struct Result {
        std::size_t next;  // the phase's index
        bool hit;          // the real bet won
        bool keep_alive_paid;
    };
    std::vector<Result> by_kind;  // in the order of pocket_kinds()
};

class TriggerChain {
public:
    // The chain of `options` (its progression's length, mode, n and keep-alive bets), its phases as
    // far as a session reaches from the start-up's seed results; nothing when there are more than
    // `most_phases`, or n lies beyond the counts the trigger holds (1 to kMostCountedMisses).
    static std::optional<TriggerChain> of(const StrategyOptions& options, std::size_t most_phases);

    std::size_t size() const noexcept { return steps_.size(); }
    const TriggerPhase& phase(std::size_t index) const { return phases_[index]; }
    const PassStep& pass(std::size_t index) const { return steps_[index]; }
    // The chance of each phase at the first pass.
    const std::vector<double>& start() const noexcept { return start_; }

private:
    std::vector<TriggerPhase> phases_;
    std::vector<PassStep> steps_;
    std::vector<double> start_;
};

}  // namespace deep_harbor
