// The installer's line walk, its insertions and its test for a block that already stands, on any
// text: the insertion against a plain model of the walk, and the promise that a block inserted
// (beginning and ending with a line break) is then found standing, so a second run adds nothing.
//
// Input: a first byte, then fields separated by NUL bytes. First byte below 0x80: the placement
// (its value modulo 3), then the anchor, the block and the text. First byte 0x80 or above: the
// whole rest is a form file, on which every step of the installer's own plan is tried.
#include "fuzz/fuzz_check.h"
#include "installer/form_text/anchored_insertion.h"
#include "installer/form_text/block_presence.h"
#include "installer/form_text/form_patch_plan.h"
#include "installer/form_text/lines.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace deep_harbor::installer;

void check_lines(std::string_view text)
{
    const std::vector<std::string_view> lines = split_lines(text);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        FUZZ_CHECK(!line.empty());
        const std::size_t feed = line.find('\n');
        FUZZ_CHECK(feed == std::string_view::npos ? i + 1 == lines.size() : feed + 1 == line.size());
        joined += line;
    }
    FUZZ_CHECK(joined == text);
}

// The walk as the operations describe it, written out step by step.
Insertion modelled_insertion(std::string_view text, std::string_view block, std::string_view anchor,
                             Placement placement)
{
    const std::vector<std::string_view> lines = split_lines(text);
    std::string output;
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        output += lines[i];
        if (found || lines[i].find(anchor) == std::string_view::npos) {
            continue;
        }
        found = true;
        if (placement == Placement::after_anchor_line) {
            while (!output.empty() && output.back() == '\n') {
                output.pop_back();
            }
        } else if (i + 1 < lines.size()) {
            const std::size_t copied = placement == Placement::after_next_line ? 1 : 3;
            for (std::size_t k = 1; k <= copied; ++k) {
                if (i + k >= lines.size()) {
                    return {Insertion::Outcome::line_missing, {}, {}};
                }
                output += lines[i + k];
            }
        }
        output += block;
    }
    if (!found) {
        return {Insertion::Outcome::anchor_not_found, {}, {}};
    }
    return {Insertion::Outcome::inserted, output, {}};
}

bool has_visible_line(std::string_view block)
{
    return block.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos;
}

void check_insertion(std::string_view text, std::string_view block, std::string_view anchor, Placement placement)
{
    const Insertion insertion = insert_after_anchor(text, block, anchor, placement);
    const Insertion modelled = modelled_insertion(text, block, anchor, placement);
    FUZZ_CHECK(insertion.outcome == modelled.outcome);
    FUZZ_CHECK(insertion.text == modelled.text);
    FUZZ_CHECK((insertion.outcome == Insertion::Outcome::line_missing) == !insertion.error.empty());
    const bool whole_lines = !block.empty() && block.front() == '\n' && block.back() == '\n';
    if (insertion.outcome == Insertion::Outcome::inserted && whole_lines && has_visible_line(block)) {
        FUZZ_CHECK(block_stands(insertion.text, block));
    }
    if (!has_visible_line(block)) {
        FUZZ_CHECK(!block_stands(text, block));
    }
}

std::vector<std::string_view> fields(std::string_view input, std::size_t count)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t end = input.find('\0');
        if (end == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::uint8_t selector = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (selector >= 0x80) {
        check_lines(rest);
        for (const PatchStep& step : form_patch_plan()) {
            check_insertion(rest, step.block, step.anchor, step.placement);
        }
        return 0;
    }
    const std::vector<std::string_view> parts = fields(rest, 3);
    const Placement placements[] = {Placement::after_anchor_line, Placement::after_next_line,
                                    Placement::after_next_three_lines};
    check_lines(parts[2]);
    check_insertion(parts[2], parts[1], parts[0], placements[selector % 3]);
    return 0;
}
