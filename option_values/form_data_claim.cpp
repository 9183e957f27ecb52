#include "option_values/form_data_claim.h"

#include "capi/call.h"
#include "capi/python_error.h"
#include "option_values/whole_numbers.h"

#include <optional>

namespace deep_harbor::option_values {
namespace {

// A name beside the form-data file that no other session chooses.
capi::PyRef claim_path(PyObject* os, PyObject* path)
{
    const capi::PyRef token = capi::call_method(capi::call_method(os, "urandom", 8).get(), "hex");
    return capi::check(PyUnicode_Concat(capi::PyRef::borrow(path).get(),
                                        capi::from_utf8(".claimed-" + capi::utf8(token.get())).get()));
}

bool raises(PyObject* type, const std::function<void()>& step)
{
    try {
        step();
        return false;
    } catch (const capi::PythonError& error) {
        if (!error.matches(type)) {
            throw;
        }
        return true;
    }
}

// Moves the form-data file to `claimed`; false when it was gone. On Windows a host that holds the
// file open while writing it refuses the move for that while.
bool move_aside(PyObject* os, PyObject* path, PyObject* claimed, const ClaimPacing& pacing, const Sleep& sleep)
{
    for (int attempt = 1;; ++attempt) {
        try {
            capi::call_method(os, "rename", path, claimed);
            return true;
        } catch (const capi::PythonError& error) {
            if (error.matches(PyExc_FileNotFoundError)) {
                return false;
            }
            if (!error.matches(PyExc_PermissionError) || attempt >= pacing.settle_reads) {
                throw;
            }
        }
        sleep(pacing.settle_poll);
    }
}

// What the claimed file came to hold: its value once complete; else the reader's error for its last
// content (none when it stayed empty).
struct Settled {
    capi::PyRef value;
    capi::PyRef bytes;  // the file's bytes as they were just before the read that gave `value`
    bool complete = false;
    std::optional<capi::PythonError> error;
};

capi::PyRef file_bytes(PyObject* claimed)
{
    const capi::PyRef file = capi::call_method(capi::import("io").get(), "open", claimed, "rb");
    return capi::closing(file.get(), "close", [&] { return capi::call_method(file.get(), "read"); });
}

bool same(PyObject* one, PyObject* other)
{
    return capi::check_status(PyObject_RichCompareBool(one, other, Py_EQ)) == 1;
}

Settled settle(PyObject* claimed, const ClaimPacing& pacing, const Sleep& sleep, const Read& read)
{
    for (int reads = 1;; ++reads) {
        std::optional<capi::PythonError> error;
        try {
            capi::PyRef bytes = file_bytes(claimed);
            capi::PyRef value = read(claimed);
            if (value.get() != Py_None) {
                return {std::move(value), std::move(bytes), true, std::nullopt};
            }
        } catch (const capi::PythonError& raised) {
            if (!raised.matches(PyExc_ValueError)) {
                throw;
            }
            error = raised;
        }
        if (reads >= pacing.settle_reads) {
            return {capi::PyRef(), capi::PyRef(), false, std::move(error)};
        }
        sleep(pacing.settle_poll);
    }
}

enum class GivenBack { restored, superseded };

// Puts the claimed file back in the form-data file's place, unless a newer form stands there.
GivenBack give_back(PyObject* os, PyObject* claimed, PyObject* path)
{
    const bool superseded = raises(PyExc_FileExistsError, [&] { capi::call_method(os, "link", claimed, path); });
    capi::call_method(os, "remove", claimed);
    return superseded ? GivenBack::superseded : GivenBack::restored;
}

// Empties the claimed file where it is, so that a host that opened it before the move and writes
// into it later writes into the form-data file once the emptied file is given back.
void empty_in_place(PyObject* claimed)
{
    capi::call_method(capi::call_method(capi::import("io").get(), "open", claimed, "wb").get(), "close");
}

}  // namespace

capi::PyRef claim_form_data(PyObject* path_argument, const ClaimPacing& pacing, const Sleep& sleep,
                            const Read& read, const Accept& accept)
{
    const capi::PyRef os = capi::import("os");
    const capi::PyRef path = capi::call_method(os.get(), "fspath", capi::PyRef::borrow(path_argument));
    const capi::PyRef os_path = capi::attr(os.get(), "path");
    while (true) {
        if (equals_zero(capi::call_method(os_path.get(), "getsize", path).get())) {
            sleep(pacing.empty_poll);
            continue;
        }
        const capi::PyRef claimed = claim_path(os.get(), path.get());
        if (!move_aside(os.get(), path.get(), claimed.get(), pacing, sleep)) {
            continue;
        }
        std::optional<capi::PyRef> accepted;
        std::optional<capi::PythonError> incomplete;
        capi::undoing_on_failure(
            [&] {
                Settled settled = settle(claimed.get(), pacing, sleep, read);
                if (!settled.complete) {
                    const bool restored = give_back(os.get(), claimed.get(), path.get()) == GivenBack::restored;
                    if (restored) {
                        incomplete = std::move(settled.error);
                    }
                    return 0;
                }
                accepted = accept(settled.value.get());
                // A host that opened the file before the move may have written a newer form into it
                // meanwhile: that one stays for the next session. Else the played content goes, and
                // the emptied file takes the form-data file's place unless a newer form stands there.
                if (same(file_bytes(claimed.get()).get(), settled.bytes.get())) {
                    empty_in_place(claimed.get());
                }
                give_back(os.get(), claimed.get(), path.get());
                return 0;
            },
            [&] { give_back(os.get(), claimed.get(), path.get()); });
        if (incomplete) {
            throw *incomplete;
        }
        if (accepted) {
            return *accepted;
        }
    }
}

}  // namespace deep_harbor::option_values
