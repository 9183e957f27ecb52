#include "strategy/betting/dummy_bets.h"

#include "strategy/roulette/money.h"
#include "strategy/roulette/wheel.h"

#include <algorithm>

namespace deep_harbor {
namespace {

// A red bet and each double street pay back this many times their stake, the stake included.
constexpr double kRedReturn = 2.0;
constexpr double kDoubleStreetReturn = 6.0;
constexpr int kDoubleStreetPockets = 6;

}  // namespace

double settle_dummy(std::int64_t r, DummyType dummy_type, double min_chip, std::optional<double> dummy_stake)
{
    double payout = 0.0;
    if (dummy_type == DummyType::red) {
        if (is_red(r)) {
            const double stake = dummy_stake && *dummy_stake > 0.0 ? *dummy_stake : min_chip;
            payout += kRedReturn * stake;
        }
    } else {
        const bool covered = std::any_of(SIX_DS.begin(), SIX_DS.end(), [&](int street) { return in_ds(r, street); });
        if (covered) {
            payout += kDoubleStreetReturn * min_chip;
        }
    }
    return round_money(payout);
}

bool in_ds(std::int64_t n, std::int64_t ds_idx)
{
    if (n < 1 || n > kHighestPocket) {
        return false;
    }
    return (n - 1) / kDoubleStreetPockets * 2 + 1 == ds_idx;
}

}  // namespace deep_harbor
