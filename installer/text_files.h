// Whole-file text input and output through the interpreter's own text files, as the host's
// own code would do it: the platform's default encoding, every line-break form read as '\n',
// the platform's native line break written.
#pragma once

#include <Python.h>

#include <string>
#include <string_view>

namespace deep_harbor::installer {

// The file's whole content, as UTF-8. Throws capi::PythonError with the interpreter's error, and
// std::invalid_argument, without waiting, for a file that is not a regular one (a named pipe, a
// device, a folder).
std::string read_text(PyObject* path);

// Replaces the file's whole content with `text` (UTF-8). The text goes to a temporary file in
// the same folder, which then takes the file's place: the file holds its old content or its
// new content, never a part. The file keeps its permission bits, a link keeps pointing at it,
// and a file that may not be written is left alone with the error that writing it in place
// would give. Throws capi::PythonError with the interpreter's error.
void replace_text(PyObject* path, std::string_view text);

}  // namespace deep_harbor::installer
