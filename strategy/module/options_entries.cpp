/*
 * Two Python entry points that prepare strategy options without starting a session. One returns
 * the decoded content of the form-data file, the other turns such content into the tuple of seven
 * options, so the result of the first can be passed to the second. Between the two a caller has to
 * look for None, which stands for an empty file and is not a mapping. Both parse their arguments
 * first and do the real work inside capi::guarded.
 */
#include "capi/method.h"
#include "capi/python_error.h"
#include "strategy/module/entry_points.h"
#include "strategy/module/options_conversion.h"

namespace deep_harbor::module {

// By this contract {"wait": "", "n": 5} gives n = 10, not 5: wait is present, so its empty value
// is the one chosen, and it cannot be read. A progression of [0.4, 2.5, -1] gives [0, 2]: -1 is
// skipped before rounding, while 0.4 is above 0 and then rounds to 0, which is why a step may be
// 0.
const char process_deep_harbor_data_doc[] =
    "Parse HTML form data for Deep_Harbor_Strategy.\n"
    "\n"
    "data: the form's fields as a mapping (the decoded JSON object of the form-data file).\n"
    "Returns the tuple (mode, n, progression, increment, dummy_every, dummy_type, seed_spins).\n"
    "\n"
    "For each option the first of its keys present in data gives the value, even when it is\n"
    "empty or None; a value that cannot be read gives the option's fallback, so any mapping\n"
    "yields a complete, valid set of options.\n"
    "\n"
    "mode         str, \"immediate\" or \"catch\" (a text beginning with c); keys start_mode,\n"
    "             dh_mode, mode; default \"immediate\".\n"
    "n            int, 1 to 20, misses that start or arm a slice; keys wait, n, misses;\n"
    "             default and fallback 10.\n"
    "progression  list of int, each 0 or more, at least one: wheel clicks per step; keys\n"
    "             progression, dh_prog, prog; a list, a number or a text such as \"1,1,2,3,5,8\"\n"
    "             or \"1;2;3\"; elements not above 0 or not numbers are skipped, the others\n"
    "             rounded half to even; default [1, 1, 2, 3, 5, 8].\n"
    "increment    bool, raise the per-number unit after a failed progression; keys increment,\n"
    "             dh_increment; true for True or the texts 1, true, yes, on; default False.\n"
    "dummy_every  int, 0 or more, spins without a real bet before a keep-alive bet, 0 for none;\n"
    "             keys dummy_every, dh_dummy_every, dummy_n; default and fallback 0.\n"
    "dummy_type   str, \"red\" or \"six_ds\", the keep-alive bet; keys dummy_type, dh_dummy_type;\n"
    "             anything else gives \"red\".\n"
    "seed_spins   int, 0 or more, recent results read at start-up; keys seed_spins, dh_seed,\n"
    "             seed; default and fallback 13.\n"
    "\n"
    "Whole numbers are truncated toward zero. Raises TypeError when data is not a mapping.";

PyObject* read_data_from_file(PyObject* module, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"file_path", nullptr};
    PyObject* file_path = nullptr;
    // The text after the colon is the function name Python puts into argument errors, so it has to
    // match the exported name.
    if (!capi::parse_arguments(args, kwargs, "O:read_data_from_file", names, &file_path)) {
        return nullptr;
    }
    return capi::guarded([&] { return read_form_data(module, file_path); });
}

PyObject* process_deep_harbor_data(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"data", nullptr};
    PyObject* data = nullptr;
    if (!capi::parse_arguments(args, kwargs, "O:process_deep_harbor_data", names, &data)) {
        return nullptr;
    }
    // The temporary options live until the end of the full expression, so the reference
    // options_to_tuple receives stays valid while the tuple is built.
    return capi::guarded([&] { return options_to_tuple(options_from_form_data(data)); });
}

}  // namespace deep_harbor::module
