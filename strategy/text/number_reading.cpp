#include "strategy/text/number_reading.h"

#include "strategy/text/trimming.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace deep_harbor {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The text without its digit-group underscores; nullopt when an underscore does not stand
// between two digits.
std::optional<std::string> without_digit_separators(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            plain += text[i];
        } else if (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1])) {
            return std::nullopt;
        }
    }
    return plain;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower_word)
{
    if (text.size() != lower_word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower_word[i]) {
            return false;
        }
    }
    return true;
}

std::optional<double> special_value(std::string_view word)
{
    if (equals_ignoring_case(word, "inf") || equals_ignoring_case(word, "infinity")) {
        return std::numeric_limits<double>::infinity();
    }
    if (equals_ignoring_case(word, "nan")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
}

struct DecimalParts {
    std::string_view integer;
    std::string_view fraction;
    std::string_view exponent_digits;
    bool negative_exponent = false;
};

// Digits, an optional point with digits (at least one digit in all), an optional exponent.
std::optional<DecimalParts> split_decimal(std::string_view text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
        }
        return text.substr(start, i - start);
    };
    DecimalParts parts;
    parts.integer = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        parts.fraction = digits();
    }
    if (parts.integer.empty() && parts.fraction.empty()) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            parts.negative_exponent = text[i] == '-';
            ++i;
        }
        parts.exponent_digits = digits();
        if (parts.exponent_digits.empty()) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return parts;
}

// The exponent, bounded far beyond any double's range so that sums with digit counts stay exact.
std::int64_t bounded_exponent(const DecimalParts& parts)
{
    constexpr std::int64_t bound = std::int64_t{1} << 62;
    std::int64_t exponent = 0;
    for (const char c : parts.exponent_digits) {
        exponent = exponent > bound / 10 ? bound : std::min<std::int64_t>(exponent * 10 + (c - '0'), bound);
    }
    return parts.negative_exponent ? -exponent : exponent;
}

// For a value out of a double's range: true when it is too large, false when too small.
// The value is 0.d... x 10^e with d its leading significant digit; it is at least 1 when e > 0.
bool is_at_least_one(const DecimalParts& parts)
{
    std::int64_t leading_digit_exponent = 0;
    if (const std::size_t first = parts.integer.find_first_not_of('0'); first != std::string_view::npos) {
        leading_digit_exponent = static_cast<std::int64_t>(parts.integer.size() - first);
    } else if (const std::size_t first = parts.fraction.find_first_not_of('0'); first != std::string_view::npos) {
        leading_digit_exponent = -static_cast<std::int64_t>(first);
    } else {
        return false;
    }
    return leading_digit_exponent + bounded_exponent(parts) > 0;
}

std::optional<double> decimal_value(std::string_view text)
{
    const std::optional<DecimalParts> parts = split_decimal(text);
    if (!parts) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        return is_at_least_one(*parts) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (read.ec != std::errc() || read.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> number_from_text(std::string_view text)
{
    const std::optional<std::string> plain = without_digit_separators(trim_whitespace(text));
    if (!plain) {
        return std::nullopt;
    }
    std::string_view body = *plain;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    std::optional<double> magnitude = special_value(body);
    if (!magnitude) {
        magnitude = decimal_value(body);
    }
    if (!magnitude) {
        return std::nullopt;
    }
    return negative ? -*magnitude : *magnitude;
}

}  // namespace deep_harbor
