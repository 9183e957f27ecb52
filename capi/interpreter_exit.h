// A daemon thread that is still inside one of our calls when the interpreter finalizes is ended
// by the interpreter when it next tries to take the lock: the thread has no state any more, and
// on glibc it is ended by a forced unwind of its stack (abi::__forced_unwind). For the process to
// end as it would with the same loop written in Python, that unwind must
//  - pass every catch (...) untouched: pass_thread_end() rethrows it;
//  - meet no noexcept frame on its way (std::terminate);
//  - touch no Python object: from the interpreter's exit on, PyRef lets its reference go.
#pragma once

#include <atomic>
#include <exception>

namespace capi {

// Called first in every catch (...): rethrows the exception being handled when it is the thread's
// forced end, which is no C++ exception (std::current_exception() holds nothing for it, and a
// catch by its type would bind a reference to no object); returns for every C++ exception.
inline void pass_thread_end()
{
    if (!std::current_exception()) {
        throw;
    }
}

namespace detail {
inline std::atomic<bool> exit_started{false};
}

// True from the interpreter's exit functions on. They run before the interpreter starts ending
// other threads, so a thread being unwound sees it; the process is about to end, and a reference
// that is not released then costs nothing.
inline bool interpreter_exiting() noexcept
{
    return detail::exit_started.load(std::memory_order_acquire);
}

// Registers the exit function that sets interpreter_exiting(); every module runs it as it loads.
void watch_interpreter_exit();

}  // namespace capi
