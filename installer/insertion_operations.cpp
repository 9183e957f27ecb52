#include "installer/insertion_operations.h"

#include "capi/call.h"
#include "capi/console.h"
#include "capi/method.h"
#include "installer/form_text/block_presence.h"
#include "installer/text_files.h"

#include <new>
#include <stdexcept>
#include <string>

namespace deep_harbor::installer {
namespace {

// The installer's only way to tell the outcome. A line that cannot be printed is lost rather
// than turned into an error of the host.
void report(const std::string& line)
{
    try {
        capi::print_line(line);
    } catch (const capi::PythonError& error) {
        if (!error.is_ordinary()) {
            throw;
        }
    }
}

std::string description(const capi::PythonError& error)
{
    try {
        return capi::str(error.exception());
    } catch (const capi::PythonError&) {
        return "an error whose text cannot be shown";
    }
}

std::string text_argument(PyObject* value, const char* name)
{
    if (!PyUnicode_Check(value)) {
        const capi::PyRef type_name = capi::attr(reinterpret_cast<PyObject*>(Py_TYPE(value)), "__name__");
        throw std::invalid_argument(std::string(name) + " must be str, not " + capi::str(type_name.get()));
    }
    return capi::utf8(value);
}

void insert_or_report(PyObject* file_path, PyObject* code_to_add, PyObject* target_line, Placement placement,
                      WhenBlockStands when_block_stands)
{
    const std::string block = text_argument(code_to_add, "code_to_add");
    const std::string anchor = text_argument(target_line, "target_line");
    // A number would be taken for an open file descriptor.
    const capi::PyRef path = capi::call_method(capi::check(PyImport_ImportModule("os")).get(), "fspath", file_path);
    const std::string text = read_text(path.get());
    if (when_block_stands == WhenBlockStands::skip && block_stands(text, block)) {
        report("Code for target line '" + anchor + "' already in file '" + capi::str(path.get()) +
               "'. Code not added again.");
        return;
    }
    const Insertion insertion = insert_after_anchor(text, block, anchor, placement);
    switch (insertion.outcome) {
    case Insertion::Outcome::anchor_not_found:
        report("Target line '" + anchor + "' not found in file. Code not added.");
        return;
    case Insertion::Outcome::line_missing:
        report("An error occurred: " + insertion.error);
        return;
    case Insertion::Outcome::inserted:
        replace_text(path.get(), insertion.text);
        return;
    }
}

PyObject* add_code(PyObject* args, PyObject* kwargs, const char* format, Placement placement)
{
    static const char* const names[] = {"file_path", "code_to_add", "target_line", nullptr};
    PyObject* file_path = nullptr;
    PyObject* code_to_add = nullptr;
    PyObject* target_line = nullptr;
    if (!capi::parse_arguments(args, kwargs, format, names, &file_path, &code_to_add, &target_line)) {
        return nullptr;
    }
    return capi::guarded([&] {
        insert_into_file(file_path, code_to_add, target_line, placement, WhenBlockStands::insert_again);
        return capi::PyRef::borrow(Py_None);
    });
}

}  // namespace

void insert_into_file(PyObject* file_path, PyObject* code_to_add, PyObject* target_line, Placement placement,
                      WhenBlockStands when_block_stands)
{
    try {
        insert_or_report(file_path, code_to_add, target_line, placement, when_block_stands);
    } catch (const capi::PythonError& error) {
        if (!error.is_ordinary()) {
            throw;
        }
        report("An error occurred: " + description(error));
    } catch (const std::bad_alloc&) {
        report("An error occurred: out of memory");
    } catch (const std::exception& error) {
        report(std::string("An error occurred: ") + error.what());
    }
}

PyObject* add_code_after_line(PyObject*, PyObject* args, PyObject* kwargs)
{
    return add_code(args, kwargs, "OOO:add_code_after_line", Placement::after_anchor_line);
}

PyObject* add_code_after_two_lines(PyObject*, PyObject* args, PyObject* kwargs)
{
    return add_code(args, kwargs, "OOO:add_code_after_two_lines", Placement::after_next_line);
}

PyObject* add_code_after_three_lines(PyObject*, PyObject* args, PyObject* kwargs)
{
    return add_code(args, kwargs, "OOO:add_code_after_three_lines", Placement::after_next_three_lines);
}

}  // namespace deep_harbor::installer
