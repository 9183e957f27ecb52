// What the exec slot of a multi-phase module needs: binding names in order, imports, and one
// way of reporting a failure to the import machinery.
#pragma once

#include "capi/call.h"
#include "capi/function.h"
#include "capi/interpreter_exit.h"

#include <cstddef>

namespace capi {

// `module.name = value`.
inline void bind(PyObject* module, const char* name, const PyRef& value)
{
    check_status(PyModule_AddObjectRef(module, name, value.get()));
}

// Binds each of `functions` (Function objects of static storage), in order, as a function of
// `module`. Their method-table entries are made at the first load and kept for the process: the
// interpreter keeps pointers into them.
template <const auto&... functions>
void bind_functions(PyObject* module)
{
    static PyMethodDef defs[] = {method_def<functions>()...};
    const PyRef module_name = check(PyObject_GetAttrString(module, "__name__"));
    for (PyMethodDef& def : defs) {
        bind(module, def.ml_name, check(PyCFunction_NewEx(&def, module, module_name.get())));
    }
}

// Runs an exec slot's body: 0 when it completed, -1 with the Python error set when it threw. Every
// module watches for the interpreter's exit from its load on. Not noexcept: an import on a daemon
// thread may meet the interpreter's exit (interpreter_exit.h).
template <class Body>
int exec_status(Body&& body)
{
    try {
        watch_interpreter_exit();
        body();
        return 0;
    } catch (...) {
        pass_thread_end();
        set_python_error_from_current_exception();
        return -1;
    }
}

}  // namespace capi
