// The money limits of a session and its stop tests. All compare with the rounded initial
// balance, goal and loss limit: reaching the loss limit exactly does not stop a session,
// reaching the goal exactly does. The tests are written for doubles, as a live session holds its
// money; in whole cents (a simulation), each test compares the cents and settles an exact tie as
// the doubles do.
#pragma once

#include "strategy/ports/session_records.h"
#include "strategy/roulette/cents.h"
#include "strategy/roulette/money.h"
#include "strategy/session/session_settings.h"

namespace deep_harbor {

template <class Money>
struct SessionLimits;

template <>
struct SessionLimits<double> {
    double initial_balance;
    double goal;
    double max_loss;

    // The balance after a real bet of `stake` would lie below the loss limit.
    bool crosses_loss_limit(double balance, double stake) const
    {
        return balance - stake < initial_balance - max_loss;
    }
    bool below_loss_limit(double balance) const { return balance < initial_balance - max_loss; }
    bool reached_goal(double balance) const { return balance >= initial_balance + goal; }
    bool at_start(double balance) const { return balance == initial_balance; }

    // Before a real bet of `stake`: the bet would take the balance below the loss limit, or
    // the goal is already reached.
    bool stop_before_bet(double balance, double stake) const
    {
        return crosses_loss_limit(balance, stake) || reached_goal(balance);
    }
    // After a pass: below the loss limit, or at or above the goal.
    bool stop_after_pass(double balance) const { return below_loss_limit(balance) || reached_goal(balance); }
};

template <>
struct SessionLimits<Cents> {
    // The limits in cents, from the rounded amounts; CentsOutOfRange for one that cents cannot hold.
    explicit SessionLimits(const SessionLimits<double>& amounts)
        : amounts_(amounts),
          initial_balance_(Cents::exactly(amounts.initial_balance)),
          loss_line_(initial_balance_ - Cents::exactly(amounts.max_loss)),
          goal_line_(initial_balance_ + Cents::exactly(amounts.goal))
    {
    }

    bool crosses_loss_limit(Cents balance, Cents stake) const
    {
        const Cents after = balance - stake;
        return after != loss_line_ ? after < loss_line_
                                   : amounts_.crosses_loss_limit(balance.amount(), stake.amount());
    }
    bool below_loss_limit(Cents balance) const
    {
        return balance != loss_line_ ? balance < loss_line_ : amounts_.below_loss_limit(balance.amount());
    }
    bool reached_goal(Cents balance) const
    {
        return balance != goal_line_ ? balance > goal_line_ : amounts_.reached_goal(balance.amount());
    }
    bool at_start(Cents balance) const { return balance == initial_balance_; }

    bool stop_before_bet(Cents balance, Cents stake) const
    {
        return crosses_loss_limit(balance, stake) || reached_goal(balance);
    }
    bool stop_after_pass(Cents balance) const { return below_loss_limit(balance) || reached_goal(balance); }

private:
    SessionLimits<double> amounts_;  // as a live session holds them, for exact ties
    Cents initial_balance_;
    Cents loss_line_;  // initial balance less the loss limit
    Cents goal_line_;  // initial balance plus the goal
};

// The limits of a session of `settings`, rounded to cents as a session holds them.
inline SessionLimits<double> rounded_limits(const SessionSettings& settings)
{
    return {round_money(settings.initial_balance), round_money(settings.goal), round_money(settings.max_loss)};
}

template <class Money>
Outcome session_outcome(const SessionLimits<Money>& limits, Money balance)
{
    if (limits.reached_goal(balance)) {
        return Outcome::won;
    }
    if (limits.below_loss_limit(balance)) {
        return Outcome::lost;
    }
    if (limits.at_start(balance)) {
        return Outcome::tied;
    }
    return Outcome::table_limit;
}

}  // namespace deep_harbor
