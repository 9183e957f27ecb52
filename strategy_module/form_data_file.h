// The host's form-data file: where it is, how it is read, and how a session claims the options it holds.
#pragma once

#include "capi/py_ref.h"
#include "strategy/options/strategy_options.h"
#include "strategy_module/deep_harbor_names.h"

namespace deep_harbor::module {

// The file's decoded JSON value, or None for an empty file.
capi::PyRef read_form_data(const DeepHarbor& module, PyObject* file_path);

// The options of the form the host stored under APPDATA, claimed by this session
// (option_values/form_data_claim.h): an empty file is looked at again every 0.1 s (through the
// module's `time`) until data arrives; after the claim the file is empty unless the host has saved
// a newer form meanwhile.
StrategyOptions options_from_form_data_file(const DeepHarbor& module);

}  // namespace deep_harbor::module
