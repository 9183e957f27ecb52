// The load-time patch of the host's web form: the four steps of the plan, each after the
// previous one, whatever its outcome.
#pragma once

#include "capi/py_ref.h"

namespace deep_harbor::installer {

// The folder of the host's form files: the unpack folder of a packaged host (`sys._MEIPASS`)
// when there is one, else the folder of the module's own file.
capi::PyRef form_folder(PyObject* module, PyObject* os, PyObject* sys);

// Runs the plan on the two files; a step whose block already stands in its file is skipped.
// Reports by printed lines; throws only the interpreter's interrupts and exits.
void apply_form_patch(PyObject* html_path, PyObject* js_path);

}  // namespace deep_harbor::installer
