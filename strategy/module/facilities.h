// The interpreter facilities and host modules that the module binds while loading.
// They are looked up on the module object at each use, so that the host or a test can
// substitute them (a virtual clock as `time`, a seeded `random`, a fake `Spin_Pilot`).
#pragma once

#include "capi/call.h"

namespace deep_harbor::module {

inline capi::PyRef facility(PyObject* module, const char* name)
{
    return capi::attr(module, name);
}

// `time.sleep(seconds)` through the module's `time`.
inline void sleep(PyObject* module, double seconds)
{
    capi::call_method(facility(module, "time").get(), "sleep", seconds);
}

}  // namespace deep_harbor::module
