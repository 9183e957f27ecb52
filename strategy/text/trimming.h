// Option texts as the host's interpreter compares them: trimmed of its whitespace and
// lower-cased. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace deep_harbor {

// The text without the surrounding whitespace that the interpreter's str.strip() removes
// (ASCII whitespace, the separators \x1c to \x1f and the Unicode spaces).
std::string_view trim_whitespace(std::string_view text);

// The trimmed text with ASCII letters lower-cased. Every option word is ASCII, and no other
// character lower-cases to a single ASCII letter but the Kelvin sign (to "k", in none of
// them), so comparing these texts with a word gives the interpreter's answer.
std::string trimmed_lower(std::string_view text);

}  // namespace deep_harbor
