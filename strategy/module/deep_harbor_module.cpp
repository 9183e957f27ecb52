// The Deep_Harbor extension module: multi-phase initialisation whose exec slot binds the
// module's names in their fixed order. A failed import drops the half-built module, so a
// later import starts again from the beginning.
#include "capi/call.h"
#include "capi/method.h"
#include "capi/module_setup.h"
#include "strategy/module/entry_points.h"

namespace deep_harbor::module {
namespace {

PyMethodDef entry_point_defs[] = {
    {"read_data_from_file", capi::keywords_method(read_data_from_file), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"process_deep_harbor_data", capi::keywords_method(process_deep_harbor_data), METH_VARARGS | METH_KEYWORDS,
     process_deep_harbor_data_doc},
    {"Deep_Harbor_Strategy", capi::keywords_method(deep_harbor_strategy), METH_VARARGS | METH_KEYWORDS,
     deep_harbor_strategy_doc},
    {"Deep_Harbor_Simulator", capi::keywords_method(deep_harbor_simulator), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"Deep_Harbor_Percentage", capi::keywords_method(deep_harbor_percentage), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"Deep_Harbor_Optimal_Base_Unit", capi::keywords_method(deep_harbor_optimal_base_unit),
     METH_VARARGS | METH_KEYWORDS, nullptr},
};

int exec_module(PyObject* module)
{
    using capi::bind;
    using capi::import;
    return capi::exec_status([module] {
        capi::watch_interpreter_exit();
        bind(module, "Spin_Pilot", import("Spin_Pilot"));
        bind(module, "time", import("time"));
        bind(module, "random", import("random"));
        bind(module, "Trend_Plot", import("Trend_Plot"));
        bind(module, "os", import("os"));
        bind(module, "tk", import("tkinter"));
        bind(module, "json", import("json"));
        bind(module, "datetime", capi::attr(import("datetime").get(), "datetime"));
        bind(module, "simpledialog", import("tkinter.simpledialog"));
        bind(module, "test", capi::to_py(0));
        capi::bind_functions(module, entry_point_defs);
    });
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "Deep_Harbor",
    nullptr,  // the module carries no documentation text
    0,
    nullptr,  // entry points are bound by the exec slot, after the facilities
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace deep_harbor::module

PyMODINIT_FUNC PyInit_Deep_Harbor(void)
{
    return PyModuleDef_Init(&deep_harbor::module::module_def);
}
