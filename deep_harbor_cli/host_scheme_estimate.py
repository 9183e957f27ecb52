"""The host's estimator of a Fibonacci scheme, as `estimate` shows it below the strategy's figures.

The host's estimators simulate 1000 sessions of their Fibonacci scheme on the numbers 1 to 13: the
share that reaches the goal is the host's figure, and it varies from one set of 1000 to the next.
Beside it stands the chance itself, worked out instead of sampled, and how far a 1000-run figure
strays from it. The base units offered are the table's chips; the host's "optimal base unit" is its
choice among the same 1000-run figures shown here. No session plays this scheme: the strategy that
`play`, `backtest` and the host's sessions play is another."""
import contextlib
import io
import math
import random

from deep_harbor_cli import built_modules, table_and_money_flags
from deep_harbor_cli.flag_readers import amount_text

RUNS = 1000  # the host's estimate plays this many runs
SPREAD_Z = 1.96  # 95 of 100 shares of RUNS runs lie within this many standard deviations of the chance
HEADING = "The host's estimator of a Fibonacci scheme (what the host's \"optimal base unit\" computes; no session " \
          "plays this scheme)"


def figures(table, money, seed):
    """The host's figures for `money` at `table`, every one drawn as the host's own calls draw it
    from `seed`: its 1000-run figure at the base unit, at each chip it would consider, its choice of
    base unit, and the exact chances beside them."""
    deep_harbor = built_modules.deep_harbor()
    lab = built_modules.lab()
    candidates = [chip for chip in table.chips if lab.eligible_base_unit(chip, *money[1:])]
    # Each figure is drawn as the host's own calls draw it from the same seed, so the table and the
    # host's choice show the very same figures.
    random.seed(seed)
    own = host_share(deep_harbor, money.base_unit, money)
    shares = {}
    random.seed(seed)
    for chip in candidates:
        shares[chip] = host_share(deep_harbor, chip, money)
    random.seed(seed)
    with contextlib.redirect_stdout(io.StringIO()):
        best, best_share = deep_harbor.Deep_Harbor_Optimal_Base_Unit(table.casino, table.name, table.currency,
                                                                     *money[1:])
    chances = {chip: lab.exact_goal_chance(chip, *money[1:]) for chip in {money.base_unit, *table.chips}}
    known = {chip: middle(chances[chip]) for chip in candidates if chances[chip] is not None}
    # The first of the highest, as the host breaks a tie.
    surest = max(known, key=lambda chip: (known[chip], -candidates.index(chip))) if known else None
    # An exact chance is a bracket (low, high), of width 0 where the doubles settle it.
    return {"seed": seed, "runs": RUNS, "percentage": own, "exact_chance": middle(chances[money.base_unit]),
            "exact_bracket": chances[money.base_unit], "best_base_unit": best, "best_percentage": best_share,
            "best_by_exact_chance": surest,
            "base_units": [{"base_unit": chip, "considered": chip in shares, "percentage": shares.get(chip),
                            "exact_chance": middle(chances[chip]), "exact_bracket": chances[chip]}
                           for chip in table.chips]}


def lines(host, table, money):
    """The host's figures as `estimate` shows them."""
    shown = [f"{HEADING}: 1000 runs of the scheme on 1 to 13 an estimate (seed {host['seed']}), with "
             f"{table_and_money_flags.money_text(money)}:",
             f"  {RUNS} runs: {host['percentage']:.1f} %; {chance_text(host['exact_bracket'])}",
             f"  base units of {table.casino} / {table.name} ({table.currency}), the table's chips:",
             f"  {'base unit':>10}  {f'{RUNS} runs':>9}  chance   {RUNS}-run figures, 95 in 100"]
    for row in host["base_units"]:
        chip = row["base_unit"]
        if row["considered"]:
            shown.append(f"  {amount_text(chip):>10}  {row['percentage']:>7.1f} %  {chance_row(row['exact_bracket'])}")
        else:
            shown.append(f"  {amount_text(chip):>10}  {'0.0 %':>9}  not played: above the goal, the balance or the "
                         f"loss limit")
    shown.append(f"  Best base unit, the host's choice by its {RUNS}-run figures: "
                 f"{amount_text(host['best_base_unit'])} ({host['best_percentage']:.1f} %)")
    surest = host["best_by_exact_chance"]
    if surest is not None:
        (bracket,) = (row["exact_bracket"] for row in host["base_units"] if row["base_unit"] == surest)
        shown.append(f"  Best base unit of the scheme by the exact chance: {amount_text(surest)} "
                     f"({chance_value(bracket)})")
    return shown


def host_share(deep_harbor, base_unit, money):
    """Deep_Harbor_Percentage for `base_unit` and the other money settings, its progress line unshown."""
    with contextlib.redirect_stdout(io.StringIO()):
        return deep_harbor.Deep_Harbor_Percentage(base_unit, *money[1:])


def middle(chance):
    """The middle of an exact chance's bracket (low, high), None where it is not at hand."""
    return None if chance is None else sum(chance) / 2


def spread(chance):
    """The range in which 95 of 100 shares of RUNS runs lie, in percent."""
    half = SPREAD_Z * math.sqrt(chance * (1 - chance) / RUNS) * 100
    return max(0.0, chance * 100 - half), min(100.0, chance * 100 + half)


def chance_value(chance):
    lower, upper = chance
    if upper - lower < 5e-5:
        return f"{(lower + upper) * 50:.2f} %"
    return f"{lower * 100:.3f} to {upper * 100:.3f} %"


def spread_text(chance):
    low, high = spread(sum(chance) / 2)
    return f"{low:.1f} to {high:.1f} %"


def chance_text(chance):
    if chance is None:
        return "the exact chance is not at hand for these amounts"
    return f"the exact chance is {chance_value(chance)}, and {RUNS}-run figures lie within {spread_text(chance)} " \
           f"95 times in 100"


def chance_row(chance):
    if chance is None:
        return "not at hand"
    return f"{chance_value(chance):>7}  {spread_text(chance)}"
