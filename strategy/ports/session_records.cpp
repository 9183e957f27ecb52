#include "strategy/ports/session_records.h"

namespace deep_harbor {

std::string_view outcome_label(Outcome outcome)
{
    switch (outcome) {
    case Outcome::won:
        return "Won";
    case Outcome::lost:
        return "Lost";
    case Outcome::tied:
        return "Tied";
    case Outcome::table_limit:
        break;
    }
    return "Table Limit";
}

}  // namespace deep_harbor
