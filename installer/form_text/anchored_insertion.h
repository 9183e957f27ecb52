// Inserting a block of text next to the first line that contains an anchor text.
#pragma once

#include <string>
#include <string_view>

namespace deep_harbor::installer {

// Where the block goes, relative to the anchor line.
enum class Placement {
    after_anchor_line,        // the anchor line loses its line break and the block follows it
    after_next_line,          // after the line that follows the anchor
    after_next_three_lines,   // after the three lines that follow the anchor
};

struct Insertion {
    enum class Outcome { inserted, anchor_not_found, line_missing };

    Outcome outcome;
    std::string text;   // inserted: the whole new content
    std::string error;  // line_missing: which line the placement needed
};

// Walks the lines of `text` and inserts `block`, unchanged, at the first line that contains
// `anchor` (case and spaces count). The lines that the placement copies in front of the block
// are not skipped by the walk, so they stand once more after it: that is what closes the
// elements that a block leaves open. Only the line right after the anchor has to exist for
// `after_next_three_lines`; the anchor on the last line takes the block directly.
Insertion insert_after_anchor(std::string_view text, std::string_view block, std::string_view anchor,
                              Placement placement);

}  // namespace deep_harbor::installer
