#include "installer/form_text/block_presence.h"

#include "installer/form_text/lines.h"

#include <algorithm>
#include <vector>

namespace deep_harbor::installer {
namespace {

std::string_view trimmed(std::string_view line)
{
    constexpr std::string_view whitespace = " \t\r\n\f\v";
    const std::size_t first = line.find_first_not_of(whitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(whitespace) - first + 1);
}

std::vector<std::string_view> visible_lines(std::string_view text)
{
    std::vector<std::string_view> visible;
    for (const std::string_view line : split_lines(text)) {
        const std::string_view content = trimmed(line);
        if (!content.empty()) {
            visible.push_back(content);
        }
    }
    return visible;
}

}  // namespace

bool block_stands(std::string_view text, std::string_view block)
{
    const std::vector<std::string_view> haystack = visible_lines(text);
    const std::vector<std::string_view> needle = visible_lines(block);
    if (needle.empty()) {
        return false;
    }
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

}  // namespace deep_harbor::installer
