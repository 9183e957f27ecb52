// Owning handle for one strong reference to an interpreter object.
#pragma once

#include "capi/interpreter_exit.h"

#include <Python.h>

#include <utility>

namespace capi {

class PyRef {
public:
    PyRef() noexcept = default;
    PyRef(const PyRef& other) noexcept : object_(other.object_) { Py_XINCREF(object_); }
    PyRef(PyRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    PyRef& operator=(PyRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    // A thread that the exiting interpreter ends unwinds through here without a thread state.
    ~PyRef()
    {
        if (object_ != nullptr && !interpreter_exiting()) {
            Py_DECREF(object_);
        }
    }

    // Takes over a reference that the caller owns (a "new reference" of the C API).
    static PyRef steal(PyObject* object) noexcept { return PyRef(object); }
    // Adds a reference of our own to a borrowed object.
    static PyRef borrow(PyObject* object) noexcept
    {
        Py_XINCREF(object);
        return PyRef(object);
    }

    PyObject* get() const noexcept { return object_; }
    // Hands the reference to the caller, typically as a function's return value.
    PyObject* release() noexcept { return std::exchange(object_, nullptr); }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    explicit PyRef(PyObject* object) noexcept : object_(object) {}

    PyObject* object_ = nullptr;
};

}  // namespace capi
