// The lab module's functions, each declared once beside the conversions it needs. The module's
// exec slot binds them in this order.
#pragma once

#include "capi/function.h"

namespace deep_harbor::lab {

extern const capi::Function<0> option_facts;
extern const capi::Function<1> read_results;
extern const capi::Function<12> backtest;
extern const capi::Function<10> sweep;
extern const capi::Function<4> exact_goal_chance_function;
extern const capi::Function<4> eligible_base_unit_function;
extern const capi::Function<0> outcomes;
extern const capi::Function<1> deepest_drawdown;
extern const capi::Function<6> strategy_odds_function;
extern const capi::Function<3> claim_form_data;

}  // namespace deep_harbor::lab
