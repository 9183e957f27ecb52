// Calls into the interpreter and conversions between its objects and C++ values.
// Every function here needs the interpreter lock and throws PythonError on failure.
#pragma once

#include "capi/python_error.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace capi {

PyRef to_py(double value);
PyRef to_py(std::int64_t value);
PyRef to_py(int value);
PyRef to_py_bool(bool value);
PyRef to_py(std::string_view text);
inline PyRef to_py(const char* text) { return to_py(std::string_view(text)); }
inline PyRef to_py(PyObject* object) { return PyRef::borrow(object); }
inline PyRef to_py(const PyRef& object) { return object; }

// `object.name`.
PyRef attr(PyObject* object, const char* name);

// `import name`, giving the named (sub)module itself.
PyRef import(const char* name);

// The object's truth value, as `bool(object)`.
bool truth(PyObject* object);
// `float(object)` for a number; TypeError for anything else.
double to_double(PyObject* object);
// UTF-8 text of a str object; lone surrogates are passed through encoded, never an error.
std::string utf8(PyObject* text);
// `str(object)` as UTF-8.
std::string str(PyObject* object);
// `repr(object)` as UTF-8, for messages.
std::string repr(PyObject* object);
// The name of the object's type, as `type(object).__name__`.
std::string type_name(PyObject* object);
// A str object from UTF-8 made by `utf8`: the exact inverse, lone surrogates included.
PyRef from_utf8(std::string_view text);

namespace detail {
PyRef vectorcall(PyObject* callable, PyObject* const* args, std::size_t count);
}

// `callable(args...)`; each argument is anything `to_py` takes.
template <class... Args>
PyRef call(PyObject* callable, const Args&... args)
{
    const std::array<PyRef, sizeof...(Args)> owned{to_py(args)...};
    std::array<PyObject*, sizeof...(Args) + 1> slots{};
    for (std::size_t i = 0; i < owned.size(); ++i) {
        slots[i + 1] = owned[i].get();
    }
    return detail::vectorcall(callable, slots.data() + 1, owned.size());
}

// `callable(*args, **keywords)`; `keywords` is a dict or null.
template <class... Args>
PyRef call_with_keywords(PyObject* callable, PyObject* keywords, const Args&... args)
{
    const PyRef positional = check(PyTuple_New(sizeof...(Args)));
    Py_ssize_t index = 0;
    for (PyRef& item : std::array<PyRef, sizeof...(Args)>{to_py(args)...}) {
        check_status(PyTuple_SetItem(positional.get(), index++, item.release()));
    }
    return check(PyObject_Call(callable, positional.get(), keywords));
}

// `object.name(args...)`.
template <class... Args>
PyRef call_method(PyObject* object, const char* name, const Args&... args)
{
    return call(attr(object, name).get(), args...);
}

// `object.name(args...)` with a ready str `name`: no name and no bound method are made.
template <class... Args>
PyRef call_method(PyObject* object, PyObject* name, const Args&... args)
{
    const std::array<PyRef, sizeof...(Args)> owned{to_py(args)...};
    std::array<PyObject*, sizeof...(Args) + 1> slots{object};
    for (std::size_t i = 0; i < owned.size(); ++i) {
        slots[i + 1] = owned[i].get();
    }
    return check(PyObject_VectorcallMethod(name, slots.data(), slots.size(), nullptr));
}

// `body()`, with `object.close_method()` called once body has given its value, as a `with`
// statement closes a file: when `body` fails, an ordinary error of the close is discarded and
// body's own error goes on. `close_method` is a name as call_method takes it.
template <class Name, class Body>
auto closing(PyObject* object, Name close_method, Body&& body)
{
    auto result = undoing_on_failure(body, [&] { call_method(object, close_method); });
    call_method(object, close_method);
    return result;
}

}  // namespace capi
