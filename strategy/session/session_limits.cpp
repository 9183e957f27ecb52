#include "strategy/session/session_limits.h"

namespace deep_harbor {

bool SessionLimits::stop_before_bet(double balance, double stake) const
{
    return balance - stake < initial_balance - max_loss || balance >= initial_balance + goal;
}

bool SessionLimits::stop_after_pass(double balance) const
{
    return balance < initial_balance - max_loss || balance >= initial_balance + goal;
}

Outcome session_outcome(const SessionLimits& limits, double balance)
{
    if (balance >= limits.initial_balance + limits.goal) {
        return Outcome::won;
    }
    if (balance < limits.initial_balance - limits.max_loss) {
        return Outcome::lost;
    }
    if (balance == limits.initial_balance) {
        return Outcome::tied;
    }
    return Outcome::table_limit;
}

}  // namespace deep_harbor
