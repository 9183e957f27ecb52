// The module's entry points, each defined beside the conversions it needs.
// `module` is the Deep_Harbor module object: facilities are looked up on it at each use.
#pragma once

#include <Python.h>

namespace deep_harbor::module {

PyObject* read_data_from_file(PyObject* module, PyObject* args, PyObject* kwargs);
PyObject* process_deep_harbor_data(PyObject* module, PyObject* args, PyObject* kwargs);
PyObject* deep_harbor_strategy(PyObject* module, PyObject* args, PyObject* kwargs);
PyObject* deep_harbor_simulator(PyObject* module, PyObject* args, PyObject* kwargs);
PyObject* deep_harbor_percentage(PyObject* module, PyObject* args, PyObject* kwargs);
PyObject* deep_harbor_optimal_base_unit(PyObject* module, PyObject* args, PyObject* kwargs);

extern const char process_deep_harbor_data_doc[];
extern const char deep_harbor_strategy_doc[];

}  // namespace deep_harbor::module
