// Lines for the user, written through the interpreter's sys.stdout so that the host can
// redirect them.
#pragma once

#include <string_view>

namespace capi {

// Writes `line` and a line break to sys.stdout and flushes it; does nothing when the
// interpreter has no standard output (a windowed host sets sys.stdout to None).
void print_line(std::string_view line);

}  // namespace capi
