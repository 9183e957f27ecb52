// Whether a block of text already stands in a file, so that installing twice adds it once.
#pragma once

#include <string_view>

namespace deep_harbor::installer {

// True when the block's non-blank lines stand in a row, in order, among the text's non-blank
// lines, each line compared without its surrounding whitespace. An editor that re-indents the
// form, strips trailing spaces, drops empty lines or changes line breaks so still leaves the
// block recognisable. A block without any non-blank line never stands: there is nothing to
// recognise it by.
bool block_stands(std::string_view text, std::string_view block);

}  // namespace deep_harbor::installer
