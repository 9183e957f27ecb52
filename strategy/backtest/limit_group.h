// The stop tests of sessions that differ only in their goals and loss limits, played as one session
// on the same results. Until a stop test ends one of them they bet alike, since nothing but the stop
// tests reads the goal and the loss limit; so one play holds every one of them, each from its start
// to the pass at which its own tests stop it. The play goes on while any of them does.
//
// A wider goal or loss limit only stops later: every test is monotone in the goal and in the loss
// limit, doubles and cents alike. So whether any session left would stop is one test, against the
// nearest goal and the nearest loss limit among them, as cheap as a single session's; the sessions
// are looked at one by one only when it says yes.
#pragma once

#include "strategy/always_inline.h"
#include "strategy/ports/session_records.h"
#include "strategy/session/session_limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace deep_harbor {

// The most sessions a group holds: at a stop every session left is looked at, which stays short.
inline constexpr std::size_t kMostSessionsInALimitGroup = 64;

// `Money`: double or Cents. `OnStop`: called as on_stop(session, outcome, balance) when a stop test
// ends `session` (an index into the limits), with the outcome and balance of its close.
template <class Money, class OnStop>
class LimitGroup {
public:
    // `limits`: each session's, rounded, of one initial balance; from 1 to kMostSessionsInALimitGroup
    // of them, which must outlive the group. Throws CentsOutOfRange (Money = Cents) for limits that
    // cents cannot hold.
    LimitGroup(const std::vector<SessionLimits<double>>& limits, OnStop on_stop)
        : amounts_(limits),
          on_stop_(std::move(on_stop)),
          left_(all_of(limits.size())),
          nearest_(nearest_of_left())
    {
        limits_.reserve(limits.size());
        for (const SessionLimits<double>& amounts : limits) {
            limits_.emplace_back(amounts);
        }
    }

    // Ends each session left that a real bet of `stake` would stop; true when none is left.
    DEEP_HARBOR_ALWAYS_INLINE bool stop_before_bet(Money balance, Money stake)
    {
        return nearest_.stop_before_bet(balance, stake) &&
               stop_each(balance, [&](const SessionLimits<Money>& l) { return l.stop_before_bet(balance, stake); });
    }

    // Ends each session left that the balance after a pass stops; true when none is left.
    DEEP_HARBOR_ALWAYS_INLINE bool stop_after_pass(Money balance)
    {
        return nearest_.stop_after_pass(balance) &&
               stop_each(balance, [&](const SessionLimits<Money>& l) { return l.stop_after_pass(balance); });
    }

    // The sessions that no stop test has ended, by index.
    template <class Each>
    void for_each_left(Each&& each) const
    {
        for (std::size_t i = 0; i < amounts_.size(); ++i) {
            if (is_left(i)) {
                each(i);
            }
        }
    }

    // The outcome of the session that stopped last, the play's own.
    friend Outcome session_outcome(const LimitGroup& group, Money) { return group.last_outcome_; }

private:
    static std::uint64_t all_of(std::size_t sessions)
    {
        if (sessions == 0 || sessions > kMostSessionsInALimitGroup) {
            throw std::invalid_argument("a group of limits holds 1 to " + std::to_string(kMostSessionsInALimitGroup) +
                                        " sessions, not " + std::to_string(sessions));
        }
        return ~std::uint64_t{0} >> (kMostSessionsInALimitGroup - sessions);
    }

    bool is_left(std::size_t session) const { return ((left_ >> session) & 1u) != 0; }

    template <class Stops>
    DEEP_HARBOR_NEVER_INLINE bool stop_each(Money balance, const Stops& stops)
    {
        for (std::size_t i = 0; i < limits_.size(); ++i) {
            if (is_left(i) && stops(limits_[i])) {
                left_ &= ~(std::uint64_t{1} << i);
                last_outcome_ = session_outcome(limits_[i], balance);
                on_stop_(i, last_outcome_, balance);
            }
        }
        if (left_ == 0) {
            return true;
        }
        nearest_ = nearest_of_left();
        return false;
    }

    // The nearest goal and the nearest loss limit of the sessions left: a balance that stops any of
    // them stops these.
    SessionLimits<Money> nearest_of_left() const
    {
        SessionLimits<double> nearest{};
        bool first = true;
        for (std::size_t i = 0; i < amounts_.size(); ++i) {
            if (!is_left(i)) {
                continue;
            }
            const SessionLimits<double>& a = amounts_[i];
            nearest = first ? a
                            : SessionLimits<double>{a.initial_balance, std::min(nearest.goal, a.goal),
                                                    std::min(nearest.max_loss, a.max_loss)};
            first = false;
        }
        return SessionLimits<Money>(nearest);
    }

    const std::vector<SessionLimits<double>>& amounts_;
    OnStop on_stop_;
    std::uint64_t left_;  // bit i: session i is left
    std::vector<SessionLimits<Money>> limits_;
    SessionLimits<Money> nearest_;
    Outcome last_outcome_ = Outcome::table_limit;
};

}  // namespace deep_harbor
