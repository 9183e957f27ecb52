// The number-text reader (the form's numbers and progression pieces) against the C library's
// strtod where both grammars agree, and the number writer's texts read back exactly.
#include "fuzz/fuzz_check.h"
#include "strategy/text/number_reading.h"
#include "strategy/text/number_writing.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using deep_harbor::number_from_text;

bool same_double(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Texts made only of these characters hold no whitespace, underscore, word or hexadecimal
// prefix, so the reader and strtod (C locale) take exactly the same texts, with the same value.
bool plain_decimal_characters(std::string_view text)
{
    return text.find_first_not_of("0123456789.eE+-") == std::string_view::npos;
}

void check_against_strtod(std::string_view text)
{
    const std::string terminated(text);
    char* end = nullptr;
    const double expected = std::strtod(terminated.c_str(), &end);
    const bool whole_text = !terminated.empty() && end == terminated.c_str() + terminated.size();
    const std::optional<double> read = number_from_text(text);
    FUZZ_CHECK(read.has_value() == whole_text);
    if (read) {
        FUZZ_CHECK(same_double(*read, expected));
    }
}

void check_round_trip(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double)) {
        return;
    }
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const std::string text = deep_harbor::number_to_text(value);
    const std::optional<double> read = number_from_text(text);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(same_double(*read, value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> read = number_from_text(text);
    if (plain_decimal_characters(text)) {
        check_against_strtod(text);
    }
    if (read) {
        // Blanks around a text that reads change nothing.
        const std::optional<double> padded = number_from_text(" " + std::string(text) + "\t");
        FUZZ_CHECK(padded.has_value() && same_double(*padded, *read));
    }
    check_round_trip(data, size);
    return 0;
}
