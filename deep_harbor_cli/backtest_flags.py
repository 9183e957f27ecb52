"""The flags that `backtest` and `sweep` share: the sessions that they play on the lab's simulated
table (how many, on which wheel: a random one from a seed, or a recorded table's results, and the
spin cap of a session), and the simulated table of the chosen table: its chip rack and spin cycle,
from the stand-in's catalogue as `play` has them."""
from deep_harbor_cli import built_modules, table_and_money_flags
from deep_harbor_cli.failures import Failure
from deep_harbor_cli.flag_readers import amount_text, reader, whole_number

MOST_SPIN_CAP = 2 ** 63 - 1  # the most spins that the lab counts


def add_session_flags(parser, default_sessions, sessions_meaning, seed_meaning):
    """Adds --sessions (`sessions_meaning`, `default_sessions` on a random wheel), --seed
    (`seed_meaning`), --results and --spin-cap."""
    group = parser.add_argument_group("the simulated sessions")
    group.add_argument("--sessions", metavar="N", type=reader(whole_number, "--sessions", lowest=1),
                       help=f"{sessions_meaning} (default: {default_sessions}; on a recorded table, as many as it "
                            "holds)")
    table_and_money_flags.add_seed_flag(group, seed_meaning)
    group.add_argument("--results", metavar="FILE",
                       help="play on a recorded table: a text file of its past results, oldest first, one whole "
                            "number from 0 to 36 a line, -1 for a result that could not be read")
    group.add_argument("--spin-cap", metavar="SPINS", type=reader(whole_number, "--spin-cap", lowest=1, highest=MOST_SPIN_CAP),
                       default=built_modules.lab().DEFAULT_SPIN_CAP,
                       help="the most spins a session may watch; a session cut there counts as unfinished "
                            "(default: %(default)s)")


def simulated_table(table, arguments):
    """The lab's table arguments (chips, spin_cycle, spin_cap) for `table` of the catalogue, and a
    line that describes it."""
    description = (f"{table_and_money_flags.table_text(table)}, chips "
                   f"{' '.join(amount_text(chip) for chip in table.chips)}; spin cap {arguments.spin_cap}")
    return {"chips": list(table.chips), "spin_cycle": table.cycle.spin_seconds, "spin_cap": arguments.spin_cap}, \
        description


def sessions_of(arguments, default_sessions):
    """The lab's arguments sessions, seed and results, and a line that describes the wheel."""
    results = None if arguments.results is None else read_results_file(arguments.results)
    sessions = default_sessions if arguments.sessions is None and results is None else arguments.sessions
    wheel = (f"a recorded table ({arguments.results}, {len(results)} results)" if results is not None
             else f"a random wheel (seed {arguments.seed})")
    return {"sessions": sessions, "seed": arguments.seed, "results": results}, wheel


def read_results_file(path):
    """The results of a recorded table's file; a Failure naming the file (and the line) otherwise."""
    try:
        with open(path, encoding="utf-8") as file:
            text = file.read()
    except (OSError, UnicodeDecodeError) as error:
        raise Failure(f"--results: cannot read {path}: {error}") from None
    try:
        return built_modules.lab().read_results(text)
    except ValueError as error:
        raise Failure(f"--results: {path}: {error}") from None


def play(work, *arguments, **named):
    """work(...), a function of the lab; its refusal of what passed the flags' checks (a record too
    short for any session, say) as a Failure."""
    try:
        return work(*arguments, **named)
    except (ValueError, TypeError, OverflowError) as error:
        raise Failure(str(error)) from None
