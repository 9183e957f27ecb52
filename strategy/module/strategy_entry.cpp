#include "capi/method.h"
#include "capi/python_error.h"
#include "strategy/module/entry_points.h"

namespace deep_harbor::module {

const char deep_harbor_strategy_doc[] = "Play the Reze Ziraze strategy on a live table.";

PyObject* deep_harbor_strategy(PyObject*, PyObject* args, PyObject* kwargs)
{
    static const char* const names[] = {"casino",   "table",    "currency", "base_unit", "initial_balance",
                                        "goal",     "max_loss", "number",   "to_addr",   "version",
                                        "liveStats", nullptr};
    PyObject *casino, *table, *currency, *base_unit, *initial_balance, *goal, *max_loss, *number, *to_addr,
        *version, *live_stats;
    if (!capi::parse_arguments(args, kwargs, "OOOOOOOOOOO:Deep_Harbor_Strategy", names, &casino, &table, &currency,
                               &base_unit, &initial_balance, &goal, &max_loss, &number, &to_addr, &version,
                               &live_stats)) {
        return nullptr;
    }
    PyErr_SetString(PyExc_NotImplementedError, "Deep_Harbor_Strategy");
    return nullptr;
}

}  // namespace deep_harbor::module
