#include "capi/call.h"

namespace capi {

PyRef to_py(double value)
{
    return check(PyFloat_FromDouble(value));
}

PyRef to_py(std::int64_t value)
{
    return check(PyLong_FromLongLong(value));
}

PyRef to_py(int value)
{
    return check(PyLong_FromLong(value));
}

PyRef to_py_bool(bool value)
{
    return PyRef::borrow(value ? Py_True : Py_False);
}

PyRef to_py(std::string_view text)
{
    return check(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

PyRef attr(PyObject* object, const char* name)
{
    return check(PyObject_GetAttrString(object, name));
}

PyRef import(const char* name)
{
    return check(PyImport_ImportModule(name));
}

bool truth(PyObject* object)
{
    return check_status(PyObject_IsTrue(object)) == 1;
}

double to_double(PyObject* object)
{
    const double value = PyFloat_AsDouble(object);
    if (value == -1.0 && PyErr_Occurred()) {
        throw_python_error();
    }
    return value;
}

std::string utf8(PyObject* text)
{
    const PyRef bytes = check(PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass"));
    char* data = nullptr;
    Py_ssize_t size = 0;
    check_status(PyBytes_AsStringAndSize(bytes.get(), &data, &size));
    return std::string(data, static_cast<std::size_t>(size));
}

std::string str(PyObject* object)
{
    return utf8(check(PyObject_Str(object)).get());
}

std::string repr(PyObject* object)
{
    return utf8(check(PyObject_Repr(object)).get());
}

std::string type_name(PyObject* object)
{
    const PyRef type = check(PyObject_Type(object));
    return utf8(check(PyType_GetName(reinterpret_cast<PyTypeObject*>(type.get()))).get());
}

PyRef from_utf8(std::string_view text)
{
    return check(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogatepass"));
}

namespace detail {

PyRef vectorcall(PyObject* callable, PyObject* const* args, std::size_t count)
{
    return check(PyObject_Vectorcall(callable, args, count | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
}

}  // namespace detail
}  // namespace capi
