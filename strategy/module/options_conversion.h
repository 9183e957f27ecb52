// Turning the host's option values into StrategyOptions, and back.
#pragma once

#include "capi/py_ref.h"
#include "strategy/options/strategy_options.h"

namespace deep_harbor::module {

// The form-data file's decoded JSON value, or None for an empty file.
capi::PyRef read_form_data(PyObject* module, PyObject* file_path);

// The options of a form-data mapping; never fails for a mapping.
StrategyOptions options_from_form_data(PyObject* data);

// The options of the host's `number` sequence, item by item; an item that cannot be read
// gives that option's default.
StrategyOptions options_from_sequence(PyObject* number);

// The seven options as the host sees them: a tuple in their order.
capi::PyRef options_to_tuple(const StrategyOptions& options);

}  // namespace deep_harbor::module
