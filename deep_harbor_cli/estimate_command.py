"""`estimate`: what the strategy is worth with these options, money settings and table, as `play`
and `backtest` play it, and the best base unit among the table's chips.

For the strategy as played: the chance of reaching the goal (exact where it can be worked out, else
estimated from simulated sessions, with its 95 % interval), the chance of each other ending, the
expected profit per session, the money staked per session and the expected loss as a share of it
beside what the wheel takes of every bet (1/37), and how long a session lasts (spins and table
time, from backtested sessions without a spin cap; with --spin-cap, what the cap changes). The
best base unit among the table's chips is found by the exact chance where there is one, else by
backtests that play the same wheels, with the runner-up and whether the two can be told apart.

Below stand the host's figures: its estimator of a Fibonacci scheme on the numbers 1 to 13, which
the host's "optimal base unit" computes, and which no session plays."""
import argparse
import json

from deep_harbor_cli import host_scheme_estimate, option_flags, strategy_estimate, table_and_money_flags
from deep_harbor_cli.flag_readers import amount_text, reader, whole_number
from deep_harbor_cli.progress import Progress
from host_standin import strategy_texts


def register(commands):
    parser = commands.add_parser("estimate", help="what the strategy is worth with these settings, and the best "
                                                  "base unit", description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_flags_when_chosen(add_flags)
    parser.set_defaults(run=run)


def add_flags(parser):
    option_flags.add_option_flags(parser)
    table_and_money_flags.add_money_flags(parser)
    table_and_money_flags.add_table_flags(parser)
    group = parser.add_argument_group("the simulated sessions")
    group.add_argument("--sessions", metavar="N", type=reader(whole_number, "--sessions", lowest=1),
                       default=strategy_estimate.DEFAULT_SESSIONS,
                       help="sessions of each backtest (how long a session lasts; the best base unit where there "
                            "is no exact chance) and of an estimated chance (default: %(default)s)")
    table_and_money_flags.add_seed_flag(group, "seed of the backtests' wheels and of the host's estimator")
    group.add_argument("--spin-cap", metavar="SPINS", type=reader(whole_number, "--spin-cap", lowest=1),
                       help="also show what a cap of SPINS spins a session, as backtest --spin-cap plays it, changes "
                            "(default: no cap, as a session at a table plays)")
    group.add_argument("--json", action="store_true", help="print the figures as JSON")


def run(arguments):
    options = option_flags.options_of(arguments)
    table = table_and_money_flags.table_of(arguments)
    money = table_and_money_flags.money_of(arguments, table)
    stage = strategy_estimate.Stage()
    with Progress("estimating", status=stage.status):
        strategy = strategy_estimate.figures(table, money, options, arguments.sessions, arguments.seed,
                                             arguments.spin_cap, stage)
        stage.doing("the host's estimator")
        host = host_scheme_estimate.figures(table, money, arguments.seed)
    if arguments.json:
        print(json.dumps({"strategy": strategy, "host": host, "money": money._asdict(), "options": options,
                          "table": {"casino": table.casino, "table": table.name, "currency": table.currency,
                                    "chips": list(table.chips), "spin_cycle": table.cycle.spin_seconds}}, indent=2))
        return 0
    shown = [f"{strategy_texts.STRATEGY} as play and backtest play it, per session",
             f"  table: {table_and_money_flags.table_text(table)}, chips "
             f"{' '.join(amount_text(chip) for chip in table.chips)}",
             f"  money: {table_and_money_flags.money_text(money)}",
             *option_flags.option_lines(options, option_flags.source_of(arguments)), "",
             *strategy_estimate.lines(strategy, table, money), "",
             *host_scheme_estimate.lines(host, table, money), *advice_lines(strategy, host)]
    print("\n".join(shown))
    return 0


def advice_lines(strategy, host):
    """Where the strategy's best base unit and the host's choice differ, which one describes the
    strategy that is played."""
    ours, theirs = strategy["best_base_unit"], host["best_base_unit"]
    if ours is None or ours == theirs:
        return []
    return ["", f"The two advise different base units: {amount_text(ours)} for the strategy as played, "
                f"{amount_text(theirs)} by the host's estimator. The strategy's figures describe the sessions that "
                f"play, backtest and the host play; the host's estimator describes its Fibonacci scheme, which no "
                f"session plays."]
