#include "capi/method.h"
#include "capi/python_error.h"
#include "strategy/module/entry_points.h"

namespace deep_harbor::module {

PyObject* deep_harbor_simulator(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"base_unit", "initial_balance", "goal", "max_loss", nullptr};
    PyObject *base_unit, *initial_balance, *goal, *max_loss;
    if (!capi::parse_arguments(args, kwargs, "OOOO:Deep_Harbor_Simulator", names, &base_unit, &initial_balance,
                               &goal, &max_loss)) {
        return nullptr;
    }
    PyErr_SetString(PyExc_NotImplementedError, "Deep_Harbor_Simulator");
    return nullptr;
}

PyObject* deep_harbor_percentage(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"base_unit", "initial_balance", "goal", "max_loss", nullptr};
    PyObject *base_unit, *initial_balance, *goal, *max_loss;
    if (!capi::parse_arguments(args, kwargs, "OOOO:Deep_Harbor_Percentage", names, &base_unit, &initial_balance,
                               &goal, &max_loss)) {
        return nullptr;
    }
    PyErr_SetString(PyExc_NotImplementedError, "Deep_Harbor_Percentage");
    return nullptr;
}

PyObject* deep_harbor_optimal_base_unit(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"casino", "table", "currency", "initial_balance", "goal", "max_loss",
                                        nullptr};
    PyObject *casino, *table, *currency, *initial_balance, *goal, *max_loss;
    if (!capi::parse_arguments(args, kwargs, "OOOOOO:Deep_Harbor_Optimal_Base_Unit", names, &casino, &table,
                               &currency, &initial_balance, &goal, &max_loss)) {
        return nullptr;
    }
    PyErr_SetString(PyExc_NotImplementedError, "Deep_Harbor_Optimal_Base_Unit");
    return nullptr;
}

}  // namespace deep_harbor::module
