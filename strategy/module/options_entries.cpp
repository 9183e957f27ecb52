#include "capi/method.h"
#include "capi/python_error.h"
#include "strategy/module/entry_points.h"

namespace deep_harbor::module {

const char process_deep_harbor_data_doc[] = "Parse HTML form data for Deep_Harbor_Strategy.";

PyObject* read_data_from_file(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"file_path", nullptr};
    PyObject* file_path = nullptr;
    if (!capi::parse_arguments(args, kwargs, "O:read_data_from_file", names, &file_path)) {
        return nullptr;
    }
    PyErr_SetString(PyExc_NotImplementedError, "read_data_from_file");
    return nullptr;
}

PyObject* process_deep_harbor_data(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"data", nullptr};
    PyObject* data = nullptr;
    if (!capi::parse_arguments(args, kwargs, "O:process_deep_harbor_data", names, &data)) {
        return nullptr;
    }
    PyErr_SetString(PyExc_NotImplementedError, "process_deep_harbor_data");
    return nullptr;
}

}  // namespace deep_harbor::module
