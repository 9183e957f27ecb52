// Releases the interpreter lock for the lifetime of the guard, so that other Python
// threads run and pure C++ work does not block the host.
#pragma once

#include <Python.h>

namespace capi {

class GilRelease {
public:
    GilRelease() noexcept : state_(PyEval_SaveThread()) {}
    ~GilRelease() { PyEval_RestoreThread(state_); }
    GilRelease(const GilRelease&) = delete;
    GilRelease& operator=(const GilRelease&) = delete;

private:
    PyThreadState* state_;
};

// Takes the lock back for a short while inside a GilRelease scope, e.g. to check signals.
class GilReacquire {
public:
    GilReacquire() noexcept : state_(PyGILState_Ensure()) {}
    ~GilReacquire() { PyGILState_Release(state_); }
    GilReacquire(const GilReacquire&) = delete;
    GilReacquire& operator=(const GilReacquire&) = delete;

private:
    PyGILState_STATE state_;
};

}  // namespace capi
