#include "strategy/backtest/recorded_results.h"

#include "strategy/roulette/wheel.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace deep_harbor {
namespace {

constexpr int kUnreadable = -1;

std::string_view trim_blanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::int8_t result_of_line(std::string_view line, std::size_t number)
{
    const std::string_view text = trim_blanks(line);
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || value < kUnreadable ||
        value > kHighestPocket) {
        const std::string shown = text.size() > 40 ? std::string(text.substr(0, 40)) + "..." : std::string(text);
        throw std::invalid_argument("line " + std::to_string(number) + ": '" + shown +
                                    "' is no result; each line holds one whole number from 0 to 36, or -1 for a "
                                    "result that could not be read");
    }
    return static_cast<std::int8_t>(value);
}

}  // namespace

std::vector<std::int8_t> read_recorded_results(std::string_view text)
{
    std::vector<std::int8_t> results;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t line_end = text.find('\n');
        results.push_back(result_of_line(text.substr(0, line_end), line_number));
        text.remove_prefix(line_end == std::string_view::npos ? text.size() : line_end + 1);
    }
    if (results.empty()) {
        throw std::invalid_argument("no results: the file is empty");
    }
    return results;
}

}  // namespace deep_harbor
