// The money limits of a session and its stop tests. All compare with the rounded initial
// balance, goal and loss limit: reaching the loss limit exactly does not stop a session,
// reaching the goal exactly does.
#pragma once

#include "strategy/ports/session_records.h"

namespace deep_harbor {

struct SessionLimits {
    double initial_balance;
    double goal;
    double max_loss;

    // Before a real bet of `stake`: the bet would take the balance below the loss limit, or
    // the goal is already reached.
    bool stop_before_bet(double balance, double stake) const
    {
        return balance - stake < initial_balance - max_loss || balance >= initial_balance + goal;
    }
    // After a pass: below the loss limit, or at or above the goal.
    bool stop_after_pass(double balance) const
    {
        return balance < initial_balance - max_loss || balance >= initial_balance + goal;
    }
};

Outcome session_outcome(const SessionLimits& limits, double balance);

}  // namespace deep_harbor
