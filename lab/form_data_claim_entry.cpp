// claim_form_data(path, read, accept): the host's form-data file claimed as a session claims it, for the
// command line's `play --form-data`.
#include "capi/call.h"
#include "lab/lab_entries.h"
#include "option_values/form_data_claim.h"

#include <string>

namespace deep_harbor::lab {
namespace {

constexpr char kClaimFormDataDoc[] =
    "Claim the host's form-data file at path as Deep_Harbor_Strategy does with number 0, and give\n"
    "accept(data) for its value as read(file_path) reads it (Deep_Harbor.read_data_from_file). While\n"
    "the file is empty it is looked at again every 0.1 s (time.sleep; Ctrl-C stops). The file is moved\n"
    "aside and read until its content is complete JSON; once accept has given its value the file is\n"
    "empty, unless the host has saved a newer form meanwhile. When accept raises, or the content never\n"
    "completes (read's ValueError after 2 s), the content is put back unless a newer form stands in its\n"
    "place. FileNotFoundError when there is no file.";

capi::PyRef claim(PyObject*, const capi::Function<3>::Arguments& arguments)
{
    const capi::PyRef time = capi::import("time");
    return option_values::claim_form_data(
        arguments[0], option_values::ClaimPacing(),
        [&](double seconds) { capi::call_method(time.get(), "sleep", seconds); },
        [&](PyObject* path) { return capi::call(arguments[1], capi::PyRef::borrow(path)); },
        [&](PyObject* data) { return capi::call(arguments[2], capi::PyRef::borrow(data)); });
}

}  // namespace

const capi::Function<3> claim_form_data{"claim_form_data", {"path", "read", "accept"},
                                        [] { return std::string(kClaimFormDataDoc); }, claim};

}  // namespace deep_harbor::lab
