#include "installer/form_text/anchored_insertion.h"

#include "installer/form_text/lines.h"

#include <vector>

namespace deep_harbor::installer {
namespace {

std::size_t lines_copied_before_block(Placement placement)
{
    switch (placement) {
    case Placement::after_anchor_line:
        return 0;
    case Placement::after_next_line:
        return 1;
    case Placement::after_next_three_lines:
        return 3;
    }
    return 0;
}

std::string_view without_trailing_line_feeds(std::string_view line)
{
    while (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    return line;
}

std::string missing_line_error(std::size_t anchor, std::size_t count, std::size_t wanted)
{
    const std::size_t after = count - anchor - 1;
    return "the code goes after the " + std::to_string(wanted) + " lines that follow the target line " +
           std::to_string(anchor + 1) + ", but the file ends " + std::to_string(after) +
           (after == 1 ? " line" : " lines") + " after it";
}

}  // namespace

Insertion insert_after_anchor(std::string_view text, std::string_view block, std::string_view anchor,
                              Placement placement)
{
    const std::vector<std::string_view> lines = split_lines(text);
    const std::size_t copied = lines_copied_before_block(placement);
    std::string output;
    output.reserve(text.size() + block.size());
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (found || line.find(anchor) == std::string_view::npos) {
            output += line;
            continue;
        }
        found = true;
        if (placement == Placement::after_anchor_line) {
            output += without_trailing_line_feeds(line);
        } else {
            output += line;
            if (i + 1 < lines.size()) {
                if (i + copied >= lines.size()) {
                    return {Insertion::Outcome::line_missing, {}, missing_line_error(i, lines.size(), copied)};
                }
                for (std::size_t k = 1; k <= copied; ++k) {
                    output += lines[i + k];
                }
            }
        }
        output += block;
    }
    if (!found) {
        return {Insertion::Outcome::anchor_not_found, {}, {}};
    }
    return {Insertion::Outcome::inserted, std::move(output), {}};
}

}  // namespace deep_harbor::installer
