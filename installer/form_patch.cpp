#include "installer/form_patch.h"

#include "capi/call.h"
#include "installer/form_text/form_patch_plan.h"
#include "installer/insertion_operations.h"

namespace deep_harbor::installer {

capi::PyRef form_folder(PyObject* module, PyObject* os, PyObject* sys)
{
    const capi::PyRef os_path = capi::attr(os, "path");
    capi::PyRef folder = capi::call_method(
        os_path.get(), "dirname", capi::call_method(os_path.get(), "abspath", capi::attr(module, "__file__")));
    PyObject* const unpack_folder = PyObject_GetAttrString(sys, "_MEIPASS");
    if (unpack_folder != nullptr) {
        return capi::PyRef::steal(unpack_folder);
    }
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) {
        capi::throw_python_error();
    }
    PyErr_Clear();
    return folder;
}

void apply_form_patch(PyObject* html_path, PyObject* js_path)
{
    for (const PatchStep& step : form_patch_plan()) {
        PyObject* const path = step.file == FormFile::index_html ? html_path : js_path;
        insert_into_file(path, capi::from_utf8(step.block).get(), capi::from_utf8(step.anchor).get(), step.placement,
                         WhenBlockStands::skip);
    }
}

}  // namespace deep_harbor::installer
