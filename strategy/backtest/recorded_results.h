// A recorded table's results, as a text file: one result a line, a whole number from 0 to 36, or
// -1 for a result that could not be read; blanks around a number and a line break after the last
// line are allowed (Windows line breaks too), nothing else is.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace deep_harbor {

// The results of the text, oldest first. A line that holds anything else is refused with
// std::invalid_argument naming its line number ("line 7: ..."); so is a text without results.
std::vector<std::int8_t> read_recorded_results(std::string_view text);

}  // namespace deep_harbor
