// The tolerant readings that turn loose option values into StrategyOptions fields. Values beyond
// 64 bits saturate; the readings never overflow. Which reading an option takes, and its limits,
// come from its row of the option table (option_table.h).
#pragma once

#include "strategy/options/strategy_options.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace deep_harbor {

// A whole number truncated toward zero (7.9 gives 7, -2.5 gives -2); nullopt for inf and NaN.
std::optional<std::int64_t> truncate_to_whole(double value);

// One progression element read as wheel clicks.
struct StepReading {
    enum class Outcome {
        clicks,          // `clicks` holds the element rounded to the nearest whole number, halves to even
        not_above_zero,  // 0, negative or -inf: no step
        unroundable,     // NaN or +inf
    };
    Outcome outcome;
    std::int64_t clicks = 0;
};
StepReading read_step(double element);

// The steps read, or the default progression when there are none.
std::vector<std::int64_t> progression_or_default(std::vector<std::int64_t> steps);

// The pieces of a progression text that is no literal: ";" separates like ",", each piece is
// trimmed, empty pieces are dropped ("1; 2;;3" gives "1", "2", "3").
std::vector<std::string_view> progression_pieces(std::string_view text);

// The text form of an `increment` value: true for "1", "true", "yes" and "on", trimmed, in any case.
bool truthy_text(std::string_view text);
// "catch" when the trimmed, lower-cased text begins with "c"; "immediate" otherwise.
StartMode mode_from_text(std::string_view text);
// "red" or "six_ds", trimmed, in any case; anything else is red.
DummyType dummy_type_from_text(std::string_view text);

// The option words as the host sees them.
std::string_view mode_name(StartMode mode);
std::string_view dummy_type_name(DummyType type);

}  // namespace deep_harbor
