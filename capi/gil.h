// Releases the interpreter lock for the lifetime of the guard, so that other Python
// threads run and pure C++ work does not block the host.
//
// Taking the lock back may end the thread: a finalizing interpreter ends every other thread that
// asks for the lock, by a forced unwind (see interpreter_exit.h). So nothing here that takes the
// lock is noexcept, and a thread whose wait for the lock never returned neither takes nor releases
// it again on its way out.
#pragma once

#include <Python.h>

namespace capi {

namespace detail {

// True while the thread waits for the lock; still true on the unwind of a thread that the wait ended.
inline thread_local bool taking_lock = false;

inline PyGILState_STATE ensure_lock()
{
    taking_lock = true;
    const PyGILState_STATE state = PyGILState_Ensure();
    taking_lock = false;
    return state;
}

}  // namespace detail

class GilRelease {
public:
    GilRelease() noexcept : state_(PyEval_SaveThread()) {}
    ~GilRelease() noexcept(false)
    {
        if (detail::taking_lock) {
            return;  // a wait for the lock in this scope ended the thread
        }
        detail::taking_lock = true;
        PyEval_RestoreThread(state_);
        detail::taking_lock = false;
    }
    GilRelease(const GilRelease&) = delete;
    GilRelease& operator=(const GilRelease&) = delete;

private:
    PyThreadState* state_;
};

// Takes the lock back for a short while inside a GilRelease scope, e.g. to check signals.
class GilReacquire {
public:
    GilReacquire() : state_(detail::ensure_lock()) {}
    ~GilReacquire() { PyGILState_Release(state_); }
    GilReacquire(const GilReacquire&) = delete;
    GilReacquire& operator=(const GilReacquire&) = delete;

private:
    PyGILState_STATE state_;
};

}  // namespace capi
