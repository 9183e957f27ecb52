#include "installer/text_files.h"

#include "capi/call.h"

#include <fcntl.h>

#include <stdexcept>

namespace deep_harbor::installer {
namespace {

// Opening never waits: a named pipe would otherwise block the host in open until some other
// program wrote to it. Binary at the descriptor level: the text file above it reads line breaks.
constexpr int kReadFlags = O_RDONLY
#ifdef O_NONBLOCK
                           | O_NONBLOCK
#endif
#ifdef O_BINARY
                           | O_BINARY
#endif
    ;

capi::PyRef open_text(PyObject* file, const char* mode)
{
    return capi::call_method(capi::import("io").get(), "open", file, mode);
}

// A text file over an open descriptor, which the file then owns; the descriptor is closed when no
// file could be made.
capi::PyRef open_descriptor(PyObject* os, PyObject* descriptor, const char* mode)
{
    return capi::undoing_on_failure([&] { return open_text(descriptor, mode); },
                                    [&] { capi::call_method(os, "close", descriptor); });
}

// The file opened for reading as text. Only a regular file is read: a named pipe or a device is
// refused before anything is read from it.
capi::PyRef open_regular_file(PyObject* path)
{
    const capi::PyRef os = capi::import("os");
    const capi::PyRef descriptor = capi::call_method(os.get(), "open", path, kReadFlags);
    capi::undoing_on_failure(
        [&] {
            const capi::PyRef status = capi::call_method(os.get(), "fstat", descriptor);
            const capi::PyRef mode = capi::attr(status.get(), "st_mode");
            if (!capi::truth(capi::call_method(capi::import("stat").get(), "S_ISREG", mode).get())) {
                throw std::invalid_argument("not a regular file: " + capi::repr(path));
            }
        },
        [&] { capi::call_method(os.get(), "close", descriptor); });
    return open_descriptor(os.get(), descriptor.get(), "r");
}

// Writes the text through the open descriptor, which the file object takes over and closes.
void write_and_sync(PyObject* os, PyObject* descriptor, std::string_view text)
{
    const capi::PyRef file = open_descriptor(os, descriptor, "w");
    capi::closing(file.get(), "close", [&] {
        capi::call_method(file.get(), "write", capi::from_utf8(text));
        capi::call_method(file.get(), "flush");
        return capi::call_method(os, "fsync", capi::call_method(file.get(), "fileno"));
    });
}

}  // namespace

std::string read_text(PyObject* path)
{
    const capi::PyRef file = open_regular_file(path);
    const capi::PyRef text = capi::closing(file.get(), "close", [&] { return capi::call_method(file.get(), "read"); });
    return capi::utf8(text.get());
}

void replace_text(PyObject* path, std::string_view text)
{
    const capi::PyRef os = capi::import("os");
    const capi::PyRef os_path = capi::attr(os.get(), "path");
    const capi::PyRef target =
        capi::call_method(os.get(), "fsdecode", capi::call_method(os_path.get(), "realpath", path));
    const capi::PyRef status = capi::call_method(os.get(), "stat", target);
    const capi::PyRef permissions =
        capi::check(PyNumber_And(capi::attr(status.get(), "st_mode").get(), capi::to_py(07777).get()));
    // Replacing a file needs only a writable folder; opening it for appending, which changes
    // nothing, fails where writing it in place would.
    capi::call_method(open_text(target.get(), "a").get(), "close");

    const capi::PyRef folder = capi::call_method(os_path.get(), "dirname", target);
    const capi::PyRef prefix =
        capi::check(PyUnicode_FromFormat(".%U.", capi::call_method(os_path.get(), "basename", target).get()));
    const capi::PyRef made = capi::call_method(capi::import("tempfile").get(), "mkstemp", ".tmp", prefix, folder);
    const capi::PyRef descriptor = capi::check(PySequence_GetItem(made.get(), 0));
    const capi::PyRef temporary = capi::check(PySequence_GetItem(made.get(), 1));
    capi::undoing_on_failure(
        [&] {
            write_and_sync(os.get(), descriptor.get(), text);
            capi::call_method(os.get(), "chmod", temporary, permissions);
            capi::call_method(os.get(), "replace", temporary, target);
        },
        [&] { capi::call_method(os.get(), "remove", temporary); });
}

}  // namespace deep_harbor::installer
