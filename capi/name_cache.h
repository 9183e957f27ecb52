// Attribute names made once and kept: a live session asks the host the same few questions every
// spin, and making a str object for each name at each call would cost more than the call itself.
#pragma once

#include "capi/python_error.h"

#include <unordered_map>

namespace capi {

class NameCache {
public:
    // The str object for a string literal (keyed by the literal's address); borrowed, valid
    // while the cache lives.
    PyObject* operator()(const char* literal)
    {
        PyRef& name = names_[literal];
        if (!name) {
            name = check(PyUnicode_InternFromString(literal));
        }
        return name.get();
    }

private:
    std::unordered_map<const char*, PyRef> names_;
};

}  // namespace capi
