#include "installer/text_files.h"

#include "capi/call.h"

namespace deep_harbor::installer {
namespace {

capi::PyRef open_text(PyObject* file, const char* mode)
{
    return capi::call_method(capi::import("io").get(), "open", file, mode);
}

// Writes the text through the open descriptor, which the file object takes over and closes.
void write_and_sync(PyObject* os, PyObject* descriptor, std::string_view text)
{
    capi::PyRef file;
    try {
        file = open_text(descriptor, "w");
    } catch (...) {
        capi::tolerating_errors([&] { capi::call_method(os, "close", descriptor); });
        throw;
    }
    capi::closing(file.get(), "close", [&] {
        capi::call_method(file.get(), "write", capi::from_utf8(text));
        capi::call_method(file.get(), "flush");
        return capi::call_method(os, "fsync", capi::call_method(file.get(), "fileno"));
    });
}

}  // namespace

std::string read_text(PyObject* path)
{
    const capi::PyRef file = open_text(path, "r");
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
    try {
        write_and_sync(os.get(), descriptor.get(), text);
        capi::call_method(os.get(), "chmod", temporary, permissions);
        capi::call_method(os.get(), "replace", temporary, target);
    } catch (...) {
        capi::tolerating_errors([&] { capi::call_method(os.get(), "remove", temporary); });
        throw;
    }
}

}  // namespace deep_harbor::installer
