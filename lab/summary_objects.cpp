#include "lab/summary_objects.h"

#include "capi/call.h"
#include "option_values/options_conversion.h"
#include "strategy/roulette/cents.h"
#include "strategy/roulette/money.h"

#include <optional>
#include <string>

namespace deep_harbor::lab {
namespace {

// How many equal bins the final balance's distribution is shown in.
constexpr std::size_t kBalanceBins = 10;

// The names of kQuantileFractions, in their order.
constexpr const char* kQuantileNames[] = {"min", "p5", "p25", "median", "p75", "p95", "max"};
static_assert(std::size(kQuantileNames) == kQuantileFractions.size());

class Dict {
public:
    Dict() : dict_(capi::check(PyDict_New())) {}

    template <class Value>
    Dict& set(const char* key, const Value& value)
    {
        capi::check_status(PyDict_SetItemString(dict_.get(), key, capi::to_py(value).get()));
        return *this;
    }

    const capi::PyRef& object() const noexcept { return dict_; }

private:
    capi::PyRef dict_;
};

double from_cents(double cents)
{
    return cents / 100.0;
}

capi::PyRef money(std::int64_t cents)
{
    return capi::to_py(from_cents(static_cast<double>(cents)));
}

capi::PyRef count(std::uint64_t value)
{
    return capi::check(PyLong_FromUnsignedLongLong(value));
}

capi::PyRef list_of(std::vector<capi::PyRef> items)
{
    capi::PyRef list = capi::check(PyList_New(static_cast<Py_ssize_t>(items.size())));
    for (std::size_t i = 0; i < items.size(); ++i) {
        capi::check_status(PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), items[i].release()));
    }
    return list;
}

// The mean and the quantiles of a distribution given in whole units (spins, cents), each in the
// unit that `convert` turns them into; None for no finished session.
template <class Convert>
capi::PyRef distribution(const ValueCounts& counts, Convert convert)
{
    if (counts.empty()) {
        return capi::PyRef::borrow(Py_None);
    }
    Dict quantiles;
    for (std::size_t i = 0; i < kQuantileFractions.size(); ++i) {
        quantiles.set(kQuantileNames[i], convert(static_cast<double>(quantile(counts, kQuantileFractions[i]))));
    }
    return Dict().set("mean", convert(mean(counts))).set("quantiles", quantiles.object()).object();
}

// The final balance in equal bins: (lower edge, sessions) each, the edge rounded to cents.
capi::PyRef balance_histogram(const BacktestTally& tally)
{
    std::vector<capi::PyRef> bins;
    for (const HistogramBin& bin : histogram(tally.final_cents, kBalanceBins)) {
        const capi::PyRef lower = capi::to_py(round_money(from_cents(bin.lower)));
        bins.push_back(capi::check(PyTuple_Pack(2, lower.get(), count(bin.count).get())));
    }
    return list_of(std::move(bins));
}

// The final balance exactly: (balance, sessions) for each balance that a finished session ended with, lowest first.
capi::PyRef balance_counts(const BacktestTally& tally)
{
    std::vector<capi::PyRef> counts;
    counts.reserve(tally.final_cents.size());
    for (const auto& [cents, sessions] : tally.final_cents) {
        counts.push_back(capi::check(PyTuple_Pack(2, money(cents).get(), count(sessions).get())));
    }
    return list_of(std::move(counts));
}

capi::PyRef row_object(const SessionResult& session, double spin_cycle, bool recorded)
{
    Dict row;
    row.set("ending", ending_key(session.ending))
        .set("final_balance", money(session.final_cents))
        .set("spins", session.spins)
        .set("table_time", static_cast<double>(session.spins) * spin_cycle)
        .set("deepest_drawdown", money(session.deepest_drawdown_cents))
        .set("largest_stake", money(session.largest_stake_cents))
        .set("real_bets", session.real_bets)
        .set("real_staked", money(session.real_staked_cents))
        .set("keep_alive_bets", session.keep_alive_bets)
        .set("keep_alive_staked", money(session.keep_alive_staked_cents))
        .set("keep_alive_cost", money(session.keep_alive_cost_cents));
    if (recorded) {
        row.set("first_result", count(session.first_result));
    }
    return row.object();
}

}  // namespace

capi::PyRef summary_object(const PointResult& result, const BacktestPoint& point, const SimulatedTableSettings& table,
                           bool recorded, bool with_rows, bool partial)
{
    const BacktestTally& tally = result.tally;
    const std::int64_t initial_cents = to_cents(round_money(point.money.initial_balance));
    Dict summary;
    summary.set("sessions", count(tally.played()));
    Dict shares;
    for (const Ending ending : kEndings) {
        const char* const key = ending_key(ending).data();
        summary.set(key, count(tally.count(ending)));
        const ShareInterval interval = wilson_interval(tally.count(ending), tally.played());
        Dict share;
        share.set("share", interval.share).set("low", interval.low).set("high", interval.high);
        shares.set(key, share.object());
    }
    summary.set("spins_total", count(tally.spins_total))
        .set("shares", shares.object())
        .set("interval", "95 % Wilson score")
        .set("finished", count(tally.finished()))
        .set("spins", distribution(tally.spins, [](double spins) { return spins; }))
        .set("table_time", distribution(tally.spins, [&](double spins) { return spins * table.spin_cycle_seconds; }))
        .set("final_balance", distribution(tally.final_cents, from_cents))
        .set("final_balance_histogram", balance_histogram(tally))
        .set("final_balance_counts", balance_counts(tally));
    summary.set("mean_profit", Py_None).set("mean_profit_interval", Py_None);
    summary.set("staked", Py_None).set("return_on_staked", Py_None);
    if (!tally.final_cents.empty()) {
        const double profit_cents = mean(tally.final_cents, initial_cents);
        summary.set("mean_profit", from_cents(profit_cents));
        if (const std::optional<double> half_width = mean_half_width(tally.final_cents)) {
            summary.set("mean_profit_interval", Dict()
                                                    .set("low", from_cents(profit_cents - *half_width))
                                                    .set("high", from_cents(profit_cents + *half_width))
                                                    .object());
        }
        const auto finished = static_cast<double>(tally.finished());
        const std::int64_t staked_cents = tally.real_staked_cents + tally.keep_alive_staked_cents;
        summary.set("staked", Dict()
                                  .set("real", from_cents(static_cast<double>(tally.real_staked_cents)) / finished)
                                  .set("keep_alive",
                                       from_cents(static_cast<double>(tally.keep_alive_staked_cents)) / finished)
                                  .set("total", from_cents(static_cast<double>(staked_cents)) / finished)
                                  .object());
        if (staked_cents > 0) {
            summary.set("return_on_staked", profit_cents * finished / static_cast<double>(staked_cents));
        }
    }
    const double played = static_cast<double>(tally.played());
    const auto per_session = [&](double cents) { return played > 0 ? from_cents(cents) / played : 0.0; };
    summary.set("deepest_drawdown", money(tally.deepest_drawdown_cents))
        .set("mean_drawdown", per_session(static_cast<double>(tally.drawdown_cents_total)))
        .set("largest_stake", money(tally.largest_stake_cents))
        .set("keep_alive_bets", count(tally.keep_alive_bets))
        .set("keep_alive_cost", money(tally.keep_alive_cost_cents))
        .set("keep_alive_cost_per_session", per_session(static_cast<double>(tally.keep_alive_cost_cents)))
        .set("seed", recorded ? capi::PyRef::borrow(Py_None) : count(point.seed))
        .set("options", option_values::options_to_tuple(point.options))
        .set("spin_cycle", table.spin_cycle_seconds)
        .set("spin_cap", table.spin_cap)
        .set("partial", capi::to_py_bool(partial));
    if (with_rows) {
        std::vector<capi::PyRef> rows;
        rows.reserve(result.sessions.size());
        for (const SessionResult& session : result.sessions) {
            rows.push_back(row_object(session, table.spin_cycle_seconds, recorded));
        }
        summary.set("rows", list_of(std::move(rows)));
    }
    return summary.object();
}

}  // namespace deep_harbor::lab
