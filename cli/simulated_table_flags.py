"""The table that `backtest` and `sweep` simulate, as flags: which table (its chip rack comes from the
host stand-in), its spin cycle and the spin cap of a session; and the sessions played on it: how
many, the seed of a random wheel, or a recorded table's results file."""
import math

import deep_harbor_lab
from option_flags import FlagError, amount_text
from tables import chip_rack

DEFAULT_TABLE = ("Brightwell", "Auto Roulette", "EUR")
DEFAULT_SEED = 1


def spin_cycle_seconds(casino, table):
    """The table time from one spin to the next at `table` of `casino`. The stand-in's virtual table
    has no betting cycle of its own per table, so every table gets the lab's default
    (deep_harbor_lab.DEFAULT_SPIN_CYCLE, 40 s: between a live table's minute and an automatic
    table's 30 to 45 s). This is the one place where a table's own cycle is to be taken from."""
    return deep_harbor_lab.DEFAULT_SPIN_CYCLE


def add_table_flags(parser, default_sessions, sessions_meaning, seed_meaning):
    """Adds the table's flags and those of the sessions played on it: --sessions (`sessions_meaning`,
    `default_sessions` on a random wheel), --seed (`seed_meaning`) and --results."""
    group = parser.add_argument_group("the simulated table")
    casino, table, currency = DEFAULT_TABLE
    group.add_argument("--casino", default=casino,
                       help="casino whose table's chips are simulated (default: %(default)s)")
    group.add_argument("--table", default=table, help="table (default: %(default)s)")
    group.add_argument("--currency", default=currency, help="currency (default: %(default)s)")
    group.add_argument("--spin-cycle", metavar="SECONDS",
                       help="table time from one spin to the next (default: the table's, "
                            f"{amount_text(deep_harbor_lab.DEFAULT_SPIN_CYCLE)} s)")
    group.add_argument("--spin-cap", metavar="SPINS",
                       help="the most spins a session may watch; a session cut there counts as unfinished "
                            f"(default: {deep_harbor_lab.DEFAULT_SPIN_CAP})")
    group.add_argument("--results", metavar="FILE",
                       help="play on a recorded table: a text file of its past results, oldest first, one whole "
                            "number from 0 to 36 a line, -1 for a result that could not be read")
    group.add_argument("--sessions", metavar="N",
                       help=f"{sessions_meaning} (default: {default_sessions}; on a recorded table, as many as it "
                            "holds)")
    group.add_argument("--seed", metavar="S", help=f"{seed_meaning} (default: {DEFAULT_SEED})")


def table_from_arguments(arguments):
    """The lab's table arguments (chips, spin_cycle, spin_cap) and a line that describes the table."""
    chips = chip_rack(arguments.casino, arguments.table, arguments.currency)
    cycle = spin_cycle_seconds(arguments.casino, arguments.table)
    if arguments.spin_cycle is not None:
        cycle = _number(arguments.spin_cycle, "--spin-cycle", "a number of seconds, 0 or more", lowest=0)
    cap = deep_harbor_lab.DEFAULT_SPIN_CAP
    if arguments.spin_cap is not None:
        cap = whole_number(arguments.spin_cap, "--spin-cap")
    description = (f"{arguments.casino} / {arguments.table} ({arguments.currency}), chips "
                   f"{' '.join(amount_text(chip) for chip in chips)}; spin cycle {amount_text(cycle)} s; "
                   f"spin cap {cap}")
    return {"chips": chips, "spin_cycle": cycle, "spin_cap": cap}, description


def sessions_from_arguments(arguments, default_sessions):
    """The lab's arguments sessions, seed and results, and a line that describes the wheel."""
    results = None if arguments.results is None else read_results_file(arguments.results)
    sessions = None if arguments.sessions is None else whole_number(arguments.sessions, "--sessions")
    if sessions is None and results is None:
        sessions = default_sessions
    seed = DEFAULT_SEED if arguments.seed is None else whole_number(arguments.seed, "--seed", lowest=0)
    wheel = (f"a recorded table ({arguments.results}, {len(results)} results)" if results is not None
             else f"a random wheel (seed {seed})")
    return {"sessions": sessions, "seed": seed, "results": results}, wheel


def whole_number(text, flag, lowest=1):
    """A whole number of `lowest` or more from a flag's text."""
    if not text.isdigit() or int(text) < lowest:
        raise FlagError(f"{flag} must be a whole number of {lowest} or more, not {text!r}")
    return int(text)


def read_results_file(path):
    """The results of a recorded table's file; FlagError naming the file (and the line) otherwise."""
    try:
        with open(path, encoding="utf-8") as file:
            text = file.read()
    except (OSError, UnicodeDecodeError) as error:
        raise FlagError(f"--results: cannot read {path}: {error}") from None
    try:
        return deep_harbor_lab.read_results(text)
    except ValueError as error:
        raise FlagError(f"--results: {path}: {error}") from None


def _number(text, flag, expectation, lowest):
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not (math.isfinite(value) and value >= lowest):
        raise FlagError(f"{flag} must be {expectation}, not {text!r}")
    return value
