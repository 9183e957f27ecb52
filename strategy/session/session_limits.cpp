#include "strategy/session/session_limits.h"

namespace deep_harbor {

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
