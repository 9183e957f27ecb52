// exact_goal_chance(): the chance that one run of the estimators' scheme reaches the goal, worked
// out instead of sampled, for the `estimate` command to show beside the 1000-run figure.
#include "capi/gil.h"
#include "lab/lab_entries.h"
#include "strategy/estimators/exact_chance.h"
#include "strategy/module/number_arguments.h"

#include <stdexcept>
#include <string>

namespace deep_harbor::lab {
namespace {

constexpr char kFunction[] = "exact_goal_chance";
constexpr char kExactChanceDoc[] =
    "The chance, from 0 to 1, that one run of Deep_Harbor_Simulator with these money settings reaches\n"
    "the goal, worked out instead of sampled: a pair (lower, upper), equal when the chance is exact,\n"
    "else the bracket that holds it; None when no answer is at hand at a bounded cost (money that lies\n"
    "on no grid of whole cents or finer units, or a grid too large for the goal).";

capi::PyRef chance(PyObject*, const capi::Function<4>::Arguments& arguments)
{
    const auto [base_unit, initial_balance, goal, max_loss] = arguments;
    const MoneySettings money{module::number_argument(kFunction, "base_unit", base_unit),
                              module::number_argument(kFunction, "initial_balance", initial_balance),
                              module::number_argument(kFunction, "goal", goal),
                              module::number_argument(kFunction, "max_loss", max_loss)};
    if (!(money.base_unit > 0)) {
        throw std::invalid_argument(std::string(kFunction) + "() argument 'base_unit' must be above 0, not " +
                                    capi::str(base_unit));
    }
    std::optional<GoalChance> found;
    {
        const capi::GilRelease released;  // up to some tens of milliseconds
        found = exact_goal_chance(money);
    }
    if (!found) {
        return capi::PyRef::borrow(Py_None);
    }
    const capi::PyRef lower = capi::to_py(found->lower);
    const capi::PyRef upper = capi::to_py(found->upper);
    return capi::check(PyTuple_Pack(2, lower.get(), upper.get()));
}

}  // namespace

const capi::Function<4> exact_goal_chance_function{
    kFunction, {"base_unit", "initial_balance", "goal", "max_loss"}, [] { return std::string(kExactChanceDoc); },
    chance};

}  // namespace deep_harbor::lab
