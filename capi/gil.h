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

// `wait()`'s result, with the thread marked while it waits.
template <class Wait>
auto wait_for_lock(Wait wait)
{
    taking_lock = true;
    try {
        const auto taken = wait();
        taking_lock = false;
        return taken;
    } catch (...) {
        // The thread is being ended. Passed on from here, the innermost of our frames, the unwind is
        // seen by the address sanitizer as a throw, which clears the stack's markings before frames of
        // ours run their clean-ups; the interpreter's own forced unwind is not seen.
        throw;
    }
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
        detail::wait_for_lock([this] {
            PyEval_RestoreThread(state_);
            return state_;
        });
    }
    GilRelease(const GilRelease&) = delete;
    GilRelease& operator=(const GilRelease&) = delete;

private:
    PyThreadState* state_;
};

// Takes the lock back for a short while inside a GilRelease scope, e.g. to check signals.
class GilReacquire {
public:
    GilReacquire() : state_(detail::wait_for_lock(PyGILState_Ensure)) {}
    ~GilReacquire() { PyGILState_Release(state_); }
    GilReacquire(const GilReacquire&) = delete;
    GilReacquire& operator=(const GilReacquire&) = delete;

private:
    PyGILState_STATE state_;
};

}  // namespace capi
