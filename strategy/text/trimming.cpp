#include "strategy/text/trimming.h"

#include <array>

namespace deep_harbor {
namespace {

// UTF-8 encodings of the characters for which the interpreter's str.isspace() holds.
constexpr std::array<std::string_view, 29> whitespace_characters{
    "\x09", "\x0a", "\x0b", "\x0c", "\x0d", "\x1c", "\x1d", "\x1e", "\x1f", "\x20",
    "\xc2\x85",      // next line
    "\xc2\xa0",      // no-break space
    "\xe1\x9a\x80",  // ogham space mark
    "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85",
    "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a",  // en quad .. hair space
    "\xe2\x80\xa8",  // line separator
    "\xe2\x80\xa9",  // paragraph separator
    "\xe2\x80\xaf",  // narrow no-break space
    "\xe2\x81\x9f",  // medium mathematical space
    "\xe3\x80\x80",  // ideographic space
};

std::size_t leading_whitespace_size(std::string_view text)
{
    for (const std::string_view space : whitespace_characters) {
        if (text.substr(0, space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

// A UTF-8 encoding ends with a lead byte followed by continuation bytes only, so a match at
// the end is always a whole character.
std::size_t trailing_whitespace_size(std::string_view text)
{
    for (const std::string_view space : whitespace_characters) {
        if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

}  // namespace

std::string_view trim_whitespace(std::string_view text)
{
    while (const std::size_t size = leading_whitespace_size(text)) {
        text.remove_prefix(size);
    }
    while (const std::size_t size = trailing_whitespace_size(text)) {
        text.remove_suffix(size);
    }
    return text;
}

std::string trimmed_lower(std::string_view text)
{
    std::string lower(trim_whitespace(text));
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace deep_harbor
