// The deep_harbor_lab extension module: its exec slot binds the module's functions and the defaults
// they document.
#include "capi/module_setup.h"
#include "lab/lab_entries.h"
#include "strategy/backtest/backtest.h"
#include "strategy/ports/session_records.h"

namespace deep_harbor::lab {
namespace {

void exec_module(PyObject* module)
{
    capi::bind_functions<option_facts, read_results, backtest, sweep, exact_goal_chance_function,
                         eligible_base_unit_function, outcomes, deepest_drawdown, strategy_odds_function,
                         claim_form_data>(module);
    capi::bind(module, "DEFAULT_SPIN_CYCLE", capi::to_py(kDefaultSpinCycleSeconds));
    capi::bind(module, "DEFAULT_SPIN_CAP", capi::to_py(kDefaultSpinCap));
    capi::bind(module, "REPORT_SENDER_SETTING", capi::to_py(kReportSenderSetting));
    capi::bind(module, "DEFAULT_REPORT_SENDER", capi::to_py(kDefaultReportSender));
}

const capi::Module kModule{
    "deep_harbor_lab",
    "Deep Harbor's own tools beside the host's modules: backtests of the strategy on simulated tables,\n"
    "sweeps over its settings, the facts of its options, the odds of the strategy as played, and the exact\n"
    "chance of the estimators' scheme.",
    exec_module};

}  // namespace
}  // namespace deep_harbor::lab

PyMODINIT_FUNC PyInit_deep_harbor_lab(void)
{
    return capi::module_init<deep_harbor::lab::kModule>();
}
