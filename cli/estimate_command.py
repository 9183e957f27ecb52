"""`estimate`: success percentage for money settings and the best base unit of a table.

Simulates 1000 sessions of the Fibonacci scheme on the numbers 1 to 13 for the given money
settings, then looks for the base unit with the best chance among the chips of the table."""
import argparse
import random

import paths
import settings
from progress import Progress
from setting_flags import whole_number


def register(commands):
    parser = commands.add_parser("estimate", help="estimate the chance of reaching the goal",
                                 description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    settings.add_money_flags(parser)
    settings.add_table_flags(parser, spin_cycle=False)
    parser.add_argument("--seed", metavar="S", help="seed for reproducible estimates (default: a fresh one each time)")
    parser.set_defaults(run=run)


def run(arguments):
    table = settings.table_of(arguments)
    money = settings.money_of(arguments, table)
    seed = None if arguments.seed is None else whole_number(arguments.seed, "--seed")
    deep_harbor = paths.import_built("Deep_Harbor")
    if seed is not None:
        random.seed(seed)
    with Progress("estimating", total=2) as progress:
        percentage = deep_harbor.Deep_Harbor_Percentage(*money)
        progress.advance()
        print(f"Chance of reaching the goal with {settings.money_text(money)}: {percentage} %")
        best, best_percentage = deep_harbor.Deep_Harbor_Optimal_Base_Unit(table.casino, table.name, table.currency,
                                                                          *money[1:])
        progress.advance()
    print(f"Best base unit for {table.casino} / {table.name} / {table.currency}: {best} ({best_percentage} %)")
    return 0
