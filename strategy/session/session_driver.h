// One live session of the strategy on one table, from set-up to the close.
#pragma once

#include "strategy/options/strategy_options.h"
#include "strategy/session/session_host.h"

#include <cstdint>
#include <string>

namespace deep_harbor {

struct SessionSettings {
    std::string casino;  // the casino's name, when the host gave one as text
    double base_unit;
    double initial_balance;
    double goal;
    double max_loss;
    bool live_stats;
};

struct SessionSummary {
    Outcome outcome;
    double balance;
    std::int64_t results_read;
};

// Refuses a session that could never place a bet: every progression step must put at least one
// cent on each number with the base unit. Throws std::invalid_argument naming the step.
void check_every_step_bets(double base_unit, const std::vector<std::int64_t>& progression);

// Plays the session until a stop test ends it, then records and reports it through the host.
SessionSummary run_session(const SessionSettings& settings, const StrategyOptions& options, SessionHost& host);

}  // namespace deep_harbor
