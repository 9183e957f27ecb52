// The Add_strategy_Deep_Harbor extension module: multi-phase initialisation whose exec slot
// binds the module's names in their fixed order and then patches the host's form files.
// Whatever the patch meets is printed, never raised, so the module always loads.
#include "capi/module_setup.h"
#include "installer/form_text/form_patch_plan.h"
#include "installer/form_patch.h"
#include "installer/insertion_operations.h"

namespace deep_harbor::installer {
namespace {

int exec_module(PyObject* module)
{
    using capi::bind;
    using capi::import;
    return capi::exec_status([module] {
        const capi::PyRef os = import("os");
        bind(module, "os", os);
        const capi::PyRef sys = import("sys");
        bind(module, "sys", sys);
        capi::bind_functions<add_code_after_line, add_code_after_two_lines, add_code_after_three_lines>(module);
        bind(module, "code1", capi::from_utf8(code1()));
        bind(module, "code2", capi::from_utf8(code2()));
        bind(module, "code3", capi::from_utf8(code3()));
        bind(module, "code4", capi::from_utf8(code4()));
        const capi::PyRef base_path = form_folder(module, os.get(), sys.get());
        bind(module, "base_path", base_path);
        const capi::PyRef os_path = capi::attr(os.get(), "path");
        const capi::PyRef html_path = capi::call_method(os_path.get(), "join", base_path, "index.html");
        bind(module, "file_path_html", html_path);
        const capi::PyRef js_path = capi::call_method(os_path.get(), "join", base_path, "scripts.js");
        bind(module, "file_path_js", js_path);
        apply_form_patch(html_path.get(), js_path.get());
    });
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "Add_strategy_Deep_Harbor",
    nullptr,  // the module carries no documentation text
    0,
    nullptr,  // the operations are bound by the exec slot, after `os` and `sys`
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace deep_harbor::installer

PyMODINIT_FUNC PyInit_Add_strategy_Deep_Harbor(void)
{
    return PyModuleDef_Init(&deep_harbor::installer::module_def);
}
