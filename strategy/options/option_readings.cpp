#include "strategy/options/option_readings.h"

#include "strategy/text/trimming.h"

#include <cmath>
#include <limits>
#include <string>

namespace deep_harbor {
namespace {

// A whole-numbered double as int64, saturated at the type's bounds.
std::int64_t saturate_to_int64(double whole)
{
    constexpr double two_to_63 = 9223372036854775808.0;
    if (whole >= two_to_63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (whole < -two_to_63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(whole);
}

// Independent of the floating-point rounding mode, which the host could have changed.
double round_half_to_even(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for every finite double
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
        return below + 1.0;
    }
    return below;
}

}  // namespace

std::optional<std::int64_t> truncate_to_whole(double value)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return saturate_to_int64(std::trunc(value));
}

StepReading read_step(double element)
{
    if (std::isnan(element) || element == std::numeric_limits<double>::infinity()) {
        return {StepReading::Outcome::unroundable};
    }
    if (element <= 0.0) {
        return {StepReading::Outcome::not_above_zero};
    }
    return {StepReading::Outcome::clicks, saturate_to_int64(round_half_to_even(element))};
}

std::vector<std::int64_t> progression_or_default(std::vector<std::int64_t> steps)
{
    if (steps.empty()) {
        return StrategyOptions().progression;
    }
    return steps;
}

std::vector<std::string_view> progression_pieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t separator = text.find_first_of(",;");
        const std::string_view piece = trim_whitespace(text.substr(0, separator));
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (separator == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(separator + 1);
    }
}

bool truthy_text(std::string_view text)
{
    const std::string word = trimmed_lower(text);
    return word == "1" || word == "true" || word == "yes" || word == "on";
}

StartMode mode_from_text(std::string_view text)
{
    const std::string word = trimmed_lower(text);
    return !word.empty() && word.front() == 'c' ? StartMode::catch_hit : StartMode::immediate;
}

DummyType dummy_type_from_text(std::string_view text)
{
    return trimmed_lower(text) == "six_ds" ? DummyType::six_double_streets : DummyType::red;
}

std::string_view mode_name(StartMode mode)
{
    return mode == StartMode::catch_hit ? "catch" : "immediate";
}

std::string_view dummy_type_name(DummyType type)
{
    return type == DummyType::six_double_streets ? "six_ds" : "red";
}

}  // namespace deep_harbor
