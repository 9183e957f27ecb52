// Method-table helpers: the interpreter stores every C function under one pointer type.
#pragma once

#include <Python.h>

namespace capi {

inline PyCFunction keywords_method(PyCFunctionWithKeywords function) noexcept
{
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

// Parses exactly the named arguments, by position or by name, with the interpreter's own
// argument errors. `format` is one "O" per argument followed by ":" and the function name.
template <std::size_t Count, class... Objects>
bool parse_arguments(PyObject* args, PyObject* kwargs, const char* format, const char* const (&names)[Count],
                     Objects**... objects)
{
    static_assert(Count == sizeof...(Objects) + 1, "names end with a null entry, one per argument");
    return PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char**>(names), objects...) != 0;
}

}  // namespace capi
