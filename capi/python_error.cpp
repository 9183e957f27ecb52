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
