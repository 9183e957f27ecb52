// The host's form-data file, claimed by the one session that plays what it holds. The file is moved
// aside under a name of the session's own (one atomic rename on every system), and the moved file is
// read until it holds complete JSON: a host that writes in place may still be writing into it. What
// the session accepts is then its own: the moved file is emptied and put back in the form-data file's
// place, unless the host has saved a newer form meanwhile (beside it, or into the moved file, which a
// host writing in place may have opened before the move), which stays for the next session. What the session does not play
// (content that never completes, a form it refuses, an interruption) is put back where it was, unless
// a newer form has taken its place. The moved file is removed in every case.
#pragma once

#include "capi/py_ref.h"

#include <functional>

namespace deep_harbor::option_values {

// The pauses of a claim, in seconds, and the bound on reads of content that is not complete JSON.
struct ClaimPacing {
    double empty_poll = 0.1;    // between two looks at an empty form-data file
    double settle_poll = 0.05;  // between two reads of claimed content that is not yet complete JSON
    int settle_reads = 40;      // reads of such content before it is put back and refused
};

using Sleep = std::function<void(double seconds)>;
// The value of the file at a path: None for a file of zero bytes, a ValueError for content that is
// not JSON (the module's read_data_from_file).
using Read = std::function<capi::PyRef(PyObject* path)>;
// Turns the decoded form data into what the claim gives; an exception refuses the form (it is put back).
using Accept = std::function<capi::PyRef(PyObject* data)>;

// Waits while the form-data file at `path` is empty (FileNotFoundError when there is none), claims
// it, and gives what `accept` makes of its value as `read` reads it. Content that is not complete
// JSON after the bound is put back and the reader's ValueError raised; content that stays empty is
// put back and waited for again, as is content that a newer form has replaced.
capi::PyRef claim_form_data(PyObject* path, const ClaimPacing& pacing, const Sleep& sleep, const Read& read,
                            const Accept& accept);

}  // namespace deep_harbor::option_values
