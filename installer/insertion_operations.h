// The installer's three insertion operations, as the host sees them, and the one frame that
// they and the load-time form patch share.
#pragma once

#include "capi/function.h"
#include "installer/form_text/anchored_insertion.h"

namespace deep_harbor::installer {

enum class WhenBlockStands { insert_again, skip };

// Reads the file, inserts `code_to_add` after the first line containing `target_line`, and
// writes the file back. Success prints nothing; every other outcome prints one line and leaves
// the file as it was. Only the interpreter's interrupts and exits are thrown
// (capi::PythonError); any other error, whatever the arguments, is printed.
void insert_into_file(PyObject* file_path, PyObject* code_to_add, PyObject* target_line, Placement placement,
                      WhenBlockStands when_block_stands);

// add_code_after_line(file_path, code_to_add, target_line) and its two siblings; each gives
// None, and only a wrong argument count raises.
extern const capi::Function<3> add_code_after_line;
extern const capi::Function<3> add_code_after_two_lines;
extern const capi::Function<3> add_code_after_three_lines;

}  // namespace deep_harbor::installer
