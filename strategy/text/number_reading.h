// Reading a number from a text in the decimal floating-point syntax of the interpreter's
// float(), independent of the C locale.
#pragma once

#include <optional>
#include <string_view>

namespace deep_harbor {

// The correctly rounded double of a UTF-8 text: optional surrounding whitespace, an optional
// sign, digits with an optional point and fraction (".5" and "5." too), an optional exponent,
// or inf, infinity or nan in any case; single underscores between digits group them.
// Out of range: ±inf above the largest double, ±0 below the smallest.
// nullopt for anything else: an empty text, a decimal comma, hexadecimal, "nan(...)".
std::optional<double> number_from_text(std::string_view text);

}  // namespace deep_harbor
