#include "strategy/text/number_writing.h"

#include <charconv>

namespace deep_harbor {

std::string number_to_text(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

}  // namespace deep_harbor
