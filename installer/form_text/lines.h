// A text as the ordered list of its lines. The interpreter's text files have already turned
// every line-break form into '\n', so '\n' alone ends a line here.
#pragma once

#include <string_view>
#include <vector>

namespace deep_harbor::installer {

// Each line keeps its '\n'; the last one has none when the text does not end in a break.
// An empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace deep_harbor::installer
