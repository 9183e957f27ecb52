"""The settings that `play` and `estimate` share, each with its one default, and their checks: the
table (casino, table, currency) and the money settings in the table's currency."""
import argparse
import math

import tables
from failures import usage

DEFAULTS = {"casino": "Brightwell", "table": "Auto Roulette", "base_unit": 0.2, "initial_balance": 200.0,
            "goal": 20.0, "max_loss": 100.0}
SLICE_NUMBERS = 19  # the numbers of a slice, each of which a wheel click covers with one base unit


def amount(text):
    """An amount of money from the command line: a finite number."""
    try:
        value = float(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"not an amount of money: {text!r}") from None
    if not math.isfinite(value):
        raise argparse.ArgumentTypeError(f"not an amount of money: {text!r}")
    return value


def add_arguments(parser):
    table = parser.add_argument_group("the table")
    table.add_argument("--casino", default=DEFAULTS["casino"],
                       help=f"casino (default: %(default)s; the casinos are {', '.join(casinos())})")
    table.add_argument("--table", default=DEFAULTS["table"],
                       help=f"table (default: %(default)s; the tables are {', '.join(table_names())})")
    table.add_argument("--currency", help="the table's currency, checked against the table (default: the table's)")
    money = parser.add_argument_group("money settings, in the table's currency")
    money.add_argument("--base-unit", type=amount, default=DEFAULTS["base_unit"],
                       help="stake per number of one wheel click; the table's chips must make it "
                            "(default: %(default)s)")
    money.add_argument("--initial-balance", type=amount, default=DEFAULTS["initial_balance"],
                       help="the player's money at the start (default: %(default)s)")
    money.add_argument("--goal", type=amount, default=DEFAULTS["goal"],
                       help="the profit at which the session stops (default: %(default)s)")
    money.add_argument("--max-loss", type=amount, default=DEFAULTS["max_loss"],
                       help="the loss limit: the session stops before the balance falls below the starting balance "
                            "minus this; at most the starting balance (default: %(default)s)")


def casinos():
    return sorted({table.casino for table in tables.TABLES})


def table_names():
    return [f"{table.casino} / {table.name}" for table in tables.TABLES]


def checked_table(arguments):
    """The table that the arguments name, once the table and the money settings are found sound;
    else a usage Failure that says which setting is wrong and why."""
    try:
        table = tables.find(arguments.casino, arguments.table)
    except LookupError as error:
        raise usage(str(error)) from None
    if arguments.currency not in (None, table.currency):
        raise usage(f"{table.casino} / {table.name} plays in {table.currency}, not {arguments.currency}")
    for flag, value in (("--base-unit", arguments.base_unit), ("--initial-balance", arguments.initial_balance),
                        ("--goal", arguments.goal), ("--max-loss", arguments.max_loss)):
        if value <= 0:
            raise usage(f"{flag} must be above 0, not {value:g}")
    if arguments.max_loss > arguments.initial_balance:
        raise usage(f"--max-loss {arguments.max_loss:g} is more than the starting balance "
                    f"{arguments.initial_balance:g}: the player cannot lose money they do not have")
    if not tables.can_make(arguments.base_unit, table.chips):
        raise usage(f"--base-unit {arguments.base_unit:g} cannot be made from the chips of {table.casino} / "
                    f"{table.name}: {', '.join(f'{chip:g}' for chip in table.chips)}")
    smallest_bet = round(SLICE_NUMBERS * arguments.base_unit, 2)
    if smallest_bet > arguments.max_loss:
        raise usage(f"one wheel click on the {SLICE_NUMBERS} numbers of a slice at --base-unit "
                    f"{arguments.base_unit:g} costs {smallest_bet:g}, more than --max-loss {arguments.max_loss:g} "
                    f"lets the session lose: it could never bet")
    return table


def money_text(arguments):
    """The money settings as the commands show them."""
    return (f"base unit {arguments.base_unit:g}, starting balance {arguments.initial_balance:.2f}, goal "
            f"+{arguments.goal:.2f}, loss limit {arguments.max_loss:.2f}")
