// Numbers in messages, written as the interpreter's repr() writes them: shortest round-trip form.
#pragma once

#include <cstdint>
#include <string>

namespace deep_harbor {

std::string number_to_text(double value);

}  // namespace deep_harbor
