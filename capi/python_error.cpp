#include "capi/python_error.h"

#include <new>
#include <stdexcept>

namespace capi {

PythonError::PythonError() noexcept : exception_(PyRef::steal(PyErr_GetRaisedException())) {}

bool PythonError::matches(PyObject* type) const noexcept
{
    return exception_ && PyObject_IsInstance(exception_.get(), type) == 1;
}

void PythonError::restore() const noexcept
{
    if (exception_) {
        PyErr_SetRaisedException(PyRef(exception_).release());
    } else {
        PyErr_SetString(PyExc_SystemError, "an error was reported without an exception");
    }
}

void throw_python_error()
{
    throw PythonError();
}

void throw_python_error(PyObject* type, const std::string& message)
{
    PyErr_SetString(type, message.c_str());
    throw PythonError();
}

namespace {

// str() of the carried exception, as UTF-8 with lone surrogates passed through.
std::string error_text(const PythonError& error) noexcept
{
    constexpr char kUnshowable[] = "an error whose text cannot be shown";
    PyObject* const text = PyObject_Str(error.exception());
    if (text == nullptr) {
        PyErr_Clear();
        return kUnshowable;
    }
    const PyRef owned = PyRef::steal(text);
    PyObject* const bytes = PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass");
    if (bytes == nullptr) {
        PyErr_Clear();
        return kUnshowable;
    }
    const PyRef owned_bytes = PyRef::steal(bytes);
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(bytes, &data, &size) < 0) {
        PyErr_Clear();
        return kUnshowable;
    }
    try {
        return std::string(data, static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
}

}  // namespace

void rethrow_unless_ordinary()
{
    try {
        throw;
    } catch (const PythonError& error) {
        if (!error.is_ordinary()) {
            throw;
        }
    } catch (const std::exception&) {
    }
}

std::string current_error_text() noexcept
{
    try {
        throw;
    } catch (const PythonError& error) {
        return error_text(error);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unknown error";
    }
}

void set_python_error_from_current_exception() noexcept
{
    try {
        throw;
    } catch (const PythonError& error) {
        error.restore();
    } catch (const std::invalid_argument& error) {
        PyErr_SetString(PyExc_ValueError, error.what());
    } catch (const std::domain_error& error) {
        PyErr_SetString(PyExc_ValueError, error.what());
    } catch (const std::overflow_error& error) {
        PyErr_SetString(PyExc_OverflowError, error.what());
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_RuntimeError, error.what());
    } catch (...) {
        PyErr_SetString(PyExc_RuntimeError, "unknown C++ exception");
    }
}

}  // namespace capi
