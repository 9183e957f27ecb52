"""`estimate`: success percentage for money settings and the best base unit of a table.

Simulates 1000 sessions of the Fibonacci scheme on the numbers 1 to 13 for the given money
settings, then looks for the base unit with the best chance among the chips that the host
stand-in offers for the casino, table and currency."""
import argparse
import random


def register(commands):
    parser = commands.add_parser("estimate", help="estimate the chance of reaching the goal",
                                 description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    money = parser.add_argument_group("money settings, in the table's currency")
    money.add_argument("--base-unit", type=float, default=1.0, help="stake per number at factor 1 (%(default)s)")
    money.add_argument("--initial-balance", type=float, default=1000.0, help="balance at the start (%(default)s)")
    money.add_argument("--goal", type=float, default=100.0, help="profit to reach (%(default)s)")
    money.add_argument("--max-loss", type=float, default=500.0, help="largest loss allowed (%(default)s)")
    table = parser.add_argument_group("table whose chips are the candidate base units")
    table.add_argument("--casino", default="Stake_us", help="casino (%(default)s)")
    table.add_argument("--table", default="Roulette", help="table (%(default)s)")
    table.add_argument("--currency", default="USD", help="currency (%(default)s)")
    parser.add_argument("--seed", type=int, help="seed for reproducible estimates (default: a fresh one each time)")
    parser.set_defaults(run=run)


def run(arguments):
    import Deep_Harbor

    if arguments.seed is not None:
        random.seed(arguments.seed)
    money = (arguments.initial_balance, arguments.goal, arguments.max_loss)
    try:
        percentage = Deep_Harbor.Deep_Harbor_Percentage(arguments.base_unit, *money)
        print(f"Chance of reaching the goal with base unit {arguments.base_unit}: {percentage} %")
        best, best_percentage = Deep_Harbor.Deep_Harbor_Optimal_Base_Unit(
            arguments.casino, arguments.table, arguments.currency, *money)
    except (TypeError, ValueError) as error:
        raise SystemExit(f"estimate: {error}") from None
    print(f"Best base unit for {arguments.casino} / {arguments.table} / {arguments.currency}: "
          f"{best} ({best_percentage} %)")
    return 0
