// Where a simulated table's results come from: a random single-zero wheel, or a recorded sequence
// of a real table's results. Each also answers for the results it has already shown, as a table's
// display of its latest results does, and spins many times in one loop for a table that passes
// spins at once.
#pragma once

#include "strategy/always_inline.h"
#include "strategy/backtest/session_cut.h"
#include "strategy/estimators/spin_generator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace deep_harbor {

// Whether a table over `Wheel` may pass many spins at once (Wheel::spin_until) and play the windows
// in which nothing is in play in one loop of its own. A wheel that says no, with `static constexpr
// bool kPassesSpins = false`, has every window played through the driver one at a time, as a live
// session plays it: the plain way against which the shortcuts are tested.
template <class Wheel, class = void>
inline constexpr bool kPassesSpins = true;

template <class Wheel>
inline constexpr bool kPassesSpins<Wheel, std::void_t<decltype(Wheel::kPassesSpins)>> = Wheel::kPassesSpins;

// A random wheel, the stream (seed, session) of the estimators' generator: the same seed and
// session index give the same spins on any thread. One uniform 32-bit draw (each half of a
// generator word in turn) gives four spins: a whole number below 37^4 drawn without bias, whose four
// digits in base 37 are the pockets. The spins are the same whichever way a table consumes them,
// one at a time or many at once. Before the session the table has already shown `past_results`
// results (at most kShownResults are remembered), the first ones of the same stream.
class RandomWheel {
public:
    static constexpr std::int64_t kShownResults = 4096;

    RandomWheel(std::uint64_t seed, std::uint64_t session, std::int64_t past_results)
        : seed_(seed), session_(session), past_results_(past_results), engine_(seeded_engine(seed, session)),
          shown_(capacity_for(past_results)), mask_(shown_.size() - 1)
    {
        const std::int64_t remembered = std::min(past_results, kShownResults);
        for (std::int64_t i = 0; i < remembered; ++i) {
            next();
        }
    }

    // The wheel as it was built, to play the same session again.
    void restart() { *this = RandomWheel(seed_, session_, past_results_); }

    DEEP_HARBOR_ALWAYS_INLINE std::int64_t next()
    {
        if (spun_ == drawn_) {
            draw_four();
        }
        return shown_[spun_++ & mask_];
    }

    // The latest result shown, once the wheel has spun: a session reads it after every spin.
    std::int64_t latest() const { return shown_[(spun_ - 1) & mask_]; }

    // The i-th latest result shown (1 = latest); -1 beyond what the table remembers.
    std::int64_t recent(std::int64_t i) const
    {
        if (i < 1 || i > shown()) {
            return -1;
        }
        return shown_[(spun_ - static_cast<std::uint64_t>(i)) & mask_];
    }

    // How many of the latest results the table remembers.
    std::int64_t shown() const
    {
        return static_cast<std::int64_t>(std::min<std::uint64_t>(spun_, shown_.size() - kSpinsPerDraw));
    }

    // Spins up to `most` times, handing each result to `take` until it answers true; gives the
    // spins. The wheel's state stays in locals meanwhile, which the compiler can keep in registers.
    template <class Take>
    DEEP_HARBOR_ALWAYS_INLINE std::int64_t spin_until(std::int64_t most, Take&& take)
    {
        const std::int16_t* const ring = shown_.data();
        const std::uint64_t mask = mask_;
        std::uint64_t spun = spun_;
        std::int64_t spins = 0;
        while (spins < most) {
            if (spun == drawn_) {
                draw_four();
            }
            ++spins;
            if (take(ring[spun++ & mask])) {
                break;
            }
        }
        spun_ = spun;
        return spins;
    }

private:
    static constexpr std::uint32_t kPockets = 37;
    static constexpr std::uint64_t kSpinsPerDraw = 4;
    static constexpr std::uint32_t kFourSpins = kPockets * kPockets * kPockets * kPockets;

    // A power of two that holds the past results, the first spins of the session and the spins
    // drawn but not yet shown.
    static std::size_t capacity_for(std::int64_t past_results)
    {
        const std::int64_t held = std::min(past_results, kShownResults) + 2 + static_cast<std::int64_t>(kSpinsPerDraw);
        std::size_t capacity = 8;
        while (static_cast<std::int64_t>(capacity) < held) {
            capacity *= 2;
        }
        return capacity;
    }

    std::uint32_t draw32()
    {
        if (spare_half_) {
            spare_half_ = false;
            return low_half_;
        }
        const std::uint64_t word = engine_.next();
        low_half_ = static_cast<std::uint32_t>(word);
        spare_half_ = true;
        return static_cast<std::uint32_t>(word >> 32);
    }

    // The two pockets of each whole number below 37^2, its digits in base 37, high one first.
    using PocketPair = std::array<std::int16_t, 2>;
    static constexpr std::array<PocketPair, kPockets * kPockets> kPocketPairs = [] {
        std::array<PocketPair, kPockets * kPockets> pairs{};
        for (std::uint32_t pair = 0; pair < pairs.size(); ++pair) {
            pairs[pair] = {static_cast<std::int16_t>(pair / kPockets), static_cast<std::int16_t>(pair % kPockets)};
        }
        return pairs;
    }();

    // Four spins from one draw below 37^4: its base-37 digits, high one first, taken two at a time.
    // Draws come four at a time into a ring of a power of two of at least eight, so that the four
    // places are next to each other and written at once.
    void draw_four()
    {
        const std::uint32_t digits = bounded([this] { return draw32(); }, kFourSpins);
        const std::uint32_t high = digits / (kPockets * kPockets);
        std::array<PocketPair, 2> four{kPocketPairs[high], kPocketPairs[digits - high * kPockets * kPockets]};
        static_assert(sizeof(four) == kSpinsPerDraw * sizeof(std::int16_t));
        std::memcpy(shown_.data() + (drawn_ & mask_), four.data(), sizeof(four));
        drawn_ += kSpinsPerDraw;
    }

    std::uint64_t seed_;
    std::uint64_t session_;
    std::int64_t past_results_;
    Xoshiro256PlusPlus engine_;
    std::uint32_t low_half_ = 0;
    bool spare_half_ = false;
    // The results shown and, beyond the latest, those drawn but not yet spun, in a ring. Not of a
    // char type, whose stores the compiler would have to assume change any other value.
    std::vector<std::int16_t> shown_;
    std::uint64_t mask_;
    std::uint64_t spun_ = 0;   // results shown so far
    std::uint64_t drawn_ = 0;  // results drawn so far
};

// A table's recorded results (-1 for an unreadable one), played from `start` on; the results
// before `start` are those the table showed before the session. Running past the end of the
// record cuts the session.
class RecordedWheel {
public:
    RecordedWheel(const std::vector<std::int8_t>& record, std::size_t start)
        : record_(record), start_(start), position_(start)
    {
    }

    // The wheel as it was built, to play the same session again.
    void restart() { position_ = start_; }

    std::int64_t next()
    {
        if (position_ == record_.size()) {
            throw SessionCut{SessionCut::Reason::record_ended};
        }
        return record_[position_++];
    }

    std::int64_t latest() const { return recent(1); }

    std::int64_t recent(std::int64_t i) const
    {
        if (i < 1 || static_cast<std::uint64_t>(i) > position_) {
            return -1;
        }
        return record_[position_ - static_cast<std::size_t>(i)];
    }

    // Every result before the next one is shown.
    std::int64_t shown() const { return static_cast<std::int64_t>(position_); }

    // Spins up to `most` times, no further than the record goes, handing each result to `take`
    // until it answers true; gives the spins.
    template <class Take>
    DEEP_HARBOR_ALWAYS_INLINE std::int64_t spin_until(std::int64_t most, Take&& take)
    {
        const std::size_t end = position_ + static_cast<std::size_t>(
                                                std::min(most, static_cast<std::int64_t>(record_.size() - position_)));
        const std::size_t start = position_;
        while (position_ < end) {
            if (take(record_[position_++])) {
                break;
            }
        }
        return static_cast<std::int64_t>(position_ - start);
    }

    // The index of the next result to come.
    std::size_t position() const noexcept { return position_; }

private:
    const std::vector<std::int8_t>& record_;
    std::size_t start_;
    std::size_t position_;
};

}  // namespace deep_harbor
