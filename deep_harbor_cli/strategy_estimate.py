"""What the strategy as `play` and `backtest` play it is worth with given options, money settings and
table, as `estimate` shows it: the chance of each ending (deep_harbor_lab.strategy_odds: exact, or
estimated with its interval), the expected profit and the money staked per session beside what the
wheel takes, how long a session lasts (backtested sessions), and the best base unit among the
table's chips.

Every backtest here plays session i on the wheel (seed, i), whatever its base unit or spin cap: two
backtests with one seed share their random numbers, so that the difference of two base units is
measured on the same wheels, paired, and not buried under the noise of two sets of wheels."""
import math
import statistics

from deep_harbor_cli import backtest_flags, built_modules, table_and_money_flags
from deep_harbor_cli.failures import Failure
from deep_harbor_cli.flag_readers import amount_text
from deep_harbor_cli.session_length import duration_text
from deep_harbor_cli.wheel import WHEEL_RETURN

DEFAULT_SESSIONS = 2000  # backtested sessions: the mean spins of the defaults within some 4 %
NO_SPIN_CAP = 2**63 - 1  # a session at a table watches as many spins as it takes
Z = 1.96  # a 95 % interval of a mean is its mean within this many standard errors
BY_EXACT_CHANCE, BY_BACKTESTS = "exact chance", "backtests"
EXACT_TIE = 1e-12  # two exact chances closer than this are the same but for the rounding of their sums


class Stage:
    """Where the estimate stands, for the progress line: what it works on, and the sessions of the
    backtest under way."""

    def __init__(self):
        self.text = "starting"
        self.done = self.total = None

    def doing(self, text):
        self.text, self.done, self.total = text, None, None

    def reached(self, done, total):
        self.done, self.total = done, total

    def status(self):
        counted = f": {self.done}/{self.total} sessions" if self.total else ""
        return f"{self.text}{counted}"


def figures(table, money, options, sessions, seed, spin_cap, stage):
    """The strategy's figures for `options` and `money` at `table` (tables.Table). `sessions` and
    `seed`: the backtests' (and an estimate's); `spin_cap`: None, or a cap whose effect is shown."""
    lab = built_modules.lab()
    rack = {"chips": list(table.chips)}
    wheel = {"sessions": sessions, "seed": seed}

    def odds_of(base_unit):
        stage.doing(f"the odds at base unit {amount_text(base_unit)}")
        return backtest_flags.play(lab.strategy_odds, (base_unit, *money[1:]), options, **rack, **wheel)

    def backtest(base_unit, cap=NO_SPIN_CAP, rows=True):
        stage.doing(f"backtest at base unit {amount_text(base_unit)}")
        return backtest_flags.play(lab.backtest, (base_unit, *money[1:]), options, **rack, **wheel, rows=rows,
                        spin_cycle=table.cycle.spin_seconds, spin_cap=cap, progress=stage.reached)

    odds = {money.base_unit: odds_of(money.base_unit)}
    played = {money.base_unit: backtest(money.base_unit)}
    found = {**headline(odds[money.base_unit]), "duration": duration(played[money.base_unit], table, seed)}
    units = [{"base_unit": chip, "played": False, "reason": reason} for chip, reason in unplayable(table, money)]
    candidates = [chip for chip in table.chips if chip not in {unit["base_unit"] for unit in units}]
    if odds[money.base_unit]["exact"]:
        for chip in candidates:
            if chip not in odds:
                odds[chip] = odds_of(chip)
    if all(chip in odds and odds[chip]["exact"] for chip in candidates):
        ranked_by = BY_EXACT_CHANCE
        units += [{"base_unit": chip, "played": True, "exact": True, "chance": odds[chip]["won"]["chance"],
                   "low": odds[chip]["won"]["low"], "high": odds[chip]["won"]["high"],
                   "mean_profit": odds[chip]["mean_profit"]["value"], "staked": odds[chip]["staked"]["total"]}
                  for chip in candidates]
    else:
        ranked_by = BY_BACKTESTS
        for chip in candidates:
            if chip not in played:
                played[chip] = backtest(chip)
        units += [backtested_unit(chip, played[chip]) for chip in candidates]
    units.sort(key=lambda unit: table.chips.index(unit["base_unit"]))
    found.update(ranking(units, ranked_by, played))
    found["base_units"] = units
    found["spin_cap"] = None
    if spin_cap is not None:
        capped = backtest(money.base_unit, cap=spin_cap, rows=False)
        found["spin_cap"] = cap_effect(capped, played[money.base_unit], spin_cap)
    return found


def unplayable(table, money):
    """(chip, why) for each chip of `table` that cannot be played as the base unit with the other
    money settings."""
    refused = []
    for chip in table.chips:
        try:
            table_and_money_flags.check_money(money._replace(base_unit=chip), table)
        except Failure as failure:
            refused.append((chip, str(failure)))
    return refused


def headline(odds):
    won, profit, staked = odds["won"], odds["mean_profit"], odds["staked"]
    endings = {key: {name: odds[key][name] for name in ("chance", "low", "high")}
               for _, key, _ in built_modules.lab().outcomes() if isinstance(odds.get(key), dict)}
    return {"exact": odds["exact"], "method": odds["method"], "sessions": odds["sessions"],
            "chance": won["chance"], "low": won["low"], "high": won["high"], "endings": endings,
            "mean_profit": profit["value"], "mean_profit_low": profit["low"], "mean_profit_high": profit["high"],
            "staked": staked["total"], "staked_real": staked["real"], "staked_keep_alive": staked["keep_alive"],
            "return_on_staked": odds["return_on_staked"], "wheel_return": WHEEL_RETURN,
            "mean_plays": odds["mean_plays"]}


def duration(summary, table, seed):
    """How long the sessions of a backtest without a spin cap lasted: spins (mean with its 95 %
    interval, and median, as backtest reports them) and table time at the table's spin cycle."""
    mean, median = summary["spins"]["mean"], summary["spins"]["quantiles"]["median"]
    _, low, high = mean_interval([row["spins"] for row in summary["rows"]])
    cycle = table.cycle.spin_seconds
    return {"sessions": summary["sessions"], "seed": seed, "spin_cycle": cycle,
            "spins": {"mean": mean, "low": low, "high": high, "median": median},
            "table_time": {"mean": mean * cycle, "median": median * cycle}}


def backtested_unit(chip, summary):
    won = summary["shares"]["won"]
    return {"base_unit": chip, "played": True, "exact": False, "chance": won["share"], "low": won["low"],
            "high": won["high"], "mean_profit": summary["mean_profit"], "staked": None}


def ranking(units, ranked_by, played):
    """The best base unit and the runner-up by the chance of the goal, whether they can be told apart,
    and the base unit that loses least on average. Ties go to the first chip."""
    ranked = sorted((unit for unit in units if unit["played"]), key=lambda unit: -unit["chance"])
    if not ranked:
        return {"ranked_by": ranked_by, "best_base_unit": None, "runner_up": None, "told_apart": None,
                "difference": None, "least_loss_base_unit": None}
    best = ranked[0]
    runner_up = ranked[1] if len(ranked) > 1 else None
    difference = told_apart = None
    if runner_up is not None and ranked_by == BY_EXACT_CHANCE:
        gap = best["chance"] - runner_up["chance"]
        difference, told_apart = {"value": gap, "low": gap, "high": gap}, gap > EXACT_TIE
    elif runner_up is not None:
        difference = paired_difference(played[best["base_unit"]]["rows"], played[runner_up["base_unit"]]["rows"])
        told_apart = difference["low"] is not None and difference["low"] > 0
    least_loss = max(ranked, key=lambda unit: (unit["mean_profit"], -units.index(unit)))
    return {"ranked_by": ranked_by, "best_base_unit": best["base_unit"],
            "runner_up": None if runner_up is None else runner_up["base_unit"],
            "told_apart": told_apart, "difference": difference,
            "least_loss_base_unit": least_loss["base_unit"]}


def paired_difference(rows, other_rows):
    """The difference of the shares of sessions won, session by session on the same wheels, with its
    95 % interval."""
    mean, low, high = mean_interval([(row["ending"] == "won") - (other["ending"] == "won")
                                     for row, other in zip(rows, other_rows, strict=True)])
    return {"value": mean, "low": low, "high": high}


def mean_interval(values):
    """The mean of `values` with its 95 % interval (normal); bounds None for a single value."""
    mean = statistics.fmean(values)
    if len(values) < 2:
        return mean, None, None
    half = Z * statistics.stdev(values) / math.sqrt(len(values))
    return mean, mean - half, mean + half


def cap_effect(capped, uncapped, spin_cap):
    return {"spins": spin_cap, "sessions": capped["sessions"], "unfinished": capped["unfinished"],
            "unfinished_share": capped["shares"]["unfinished"], "won_share": capped["shares"]["won"],
            "won_share_uncapped": uncapped["shares"]["won"]}


def lines(found, table, money):
    """The strategy's figures as `estimate` shows them."""
    endings = {key: (label, meaning) for label, key, meaning in built_modules.lab().outcomes()}
    how = "exact" if found["exact"] else (f"estimated from {found['sessions']} simulated sessions, 95 % interval "
                                          f"{percent(found['low'])} to {percent(found['high'])}")
    shown = [f"The chance of reaching the goal: {percent(found['chance'])} ({how})", f"  how: {found['method']}",
             "The other endings:"]
    for key, ending in found["endings"].items():
        if key != "won":
            label, meaning = endings.get(key, (key, None))
            interval = "" if found["exact"] else f" ({percent(ending['low'])} to {percent(ending['high'])})"
            shown.append(f"  {label:<12} {percent(ending['chance']):>8}{interval}   {meaning or ''}".rstrip())
    profit = f"{found['mean_profit']:+.2f}"
    if not found["exact"]:
        profit += f" (95 % interval {found['mean_profit_low']:+.2f} to {found['mean_profit_high']:+.2f})"
    shown += [f"Expected profit per session: {profit}",
              f"Money staked per session: {found['staked']:.2f} on average (real bets {found['staked_real']:.2f}, "
              f"keep-alive bets {found['staked_keep_alive']:.2f}); the expected loss is "
              f"{-found['return_on_staked'] * 100:.2f} % of it, and the wheel takes {-WHEEL_RETURN * 100:.2f} % "
              f"(1/37) of every amount staked: no setting wins on average"]
    shown += duration_lines(found["duration"])
    if found["spin_cap"] is not None:
        shown += cap_lines(found["spin_cap"])
    shown += ["", *ranking_lines(found, table, money)]
    return shown


def duration_lines(lasted):
    spins, time_ = lasted["spins"], lasted["table_time"]
    interval = "" if spins["low"] is None else f" (95 % interval {spins['low']:,.0f} to {spins['high']:,.0f})"
    return [f"A session lasts {spins['mean']:,.0f} spins on average{interval}, median {spins['median']:,.0f}: "
            f"{duration_text(time_['mean'])} of table time on "
            f"average, median {duration_text(time_['median'])}, at a spin every {lasted['spin_cycle']:g} s",
            f"  from {lasted['sessions']} backtested sessions (seed {lasted['seed']}), without a spin cap, as a "
            f"session at a table plays"]


def cap_lines(cap):
    cut, won, uncapped = cap["unfinished_share"], cap["won_share"], cap["won_share_uncapped"]
    return [f"With a spin cap of {cap['spins']:,} spins, as backtest --spin-cap plays: {cap['unfinished']} of "
            f"{cap['sessions']} sessions ({percent(cut['share'])}, 95 % interval {percent(cut['low'])} to "
            f"{percent(cut['high'])}) are cut unfinished, and {percent(won['share'])} reach the goal within the cap, "
            f"against {percent(uncapped['share'])} of the same sessions without it"]


def ranking_lines(found, table, money):
    exact = found["ranked_by"] == BY_EXACT_CHANCE
    shown = [f"Best base unit among the chips of {table.casino} / {table.name}, for the strategy as played (by the "
             + ("exact chance)" if exact else f"backtests of {found['duration']['sessions']} sessions on the same "
                                              f"wheels, seed {found['duration']['seed']})") + ":",
             f"  {'base unit':>10}  {'goal':>8}  {'95 % interval':>20}  "
             f"{'expected profit' if exact else 'mean profit':>15}  {'staked' if exact else '':>8}".rstrip()]
    for unit in found["base_units"]:
        if not unit["played"]:
            shown.append(f"  {amount_text(unit['base_unit']):>10}  not played: {unit['reason']}")
            continue
        interval = "exact" if unit["exact"] else f"{percent(unit['low'])} to {percent(unit['high'])}"
        staked = "" if unit["staked"] is None else f"{unit['staked']:.2f}"
        shown.append(f"  {amount_text(unit['base_unit']):>10}  {percent(unit['chance']):>8}  {interval:>20}  "
                     f"{unit['mean_profit']:>+15.2f}  {staked:>8}".rstrip())
    best = found["best_base_unit"]
    if best is None:
        return shown + ["  No chip of the table can be played as the base unit with these money settings."]
    chance = {unit["base_unit"]: unit for unit in found["base_units"] if unit["played"]}
    line = f"  Best: {amount_text(best)} ({percent(chance[best]['chance'])})"
    if found["runner_up"] is not None:
        gap = found["difference"]
        line += f"; runner-up: {amount_text(found['runner_up'])} ({percent(chance[found['runner_up']]['chance'])}), "
        if exact:
            line += (f"{gap['value'] * 100:.2f} points lower: exact chances, told apart" if found["told_apart"]
                     else "the same exact chance")
        else:
            interval = "" if gap["low"] is None else \
                f" (95 % interval {gap['low'] * 100:.2f} to {gap['high'] * 100:.2f})"
            line += (f"{gap['value'] * 100:.2f} points lower on the same wheels{interval}: "
                     + ("told apart" if found["told_apart"] else "not told apart by these sessions; more "
                                                                   "--sessions may tell them apart"))
    shown.append(line)
    least = found["least_loss_base_unit"]
    if least != best:
        shown.append(f"  Loses least on average: {amount_text(least)} ({chance[least]['mean_profit']:+.2f} a session "
                     f"against {chance[best]['mean_profit']:+.2f} at {amount_text(best)}), at a smaller chance of the "
                     f"goal ({percent(chance[least]['chance'])})")
    if money.base_unit != best:
        shown.append(f"  (These settings play base unit {amount_text(money.base_unit)}; the figures above are its "
                     f"own.)")
    return shown


def percent(share):
    return f"{share * 100:.2f} %"
