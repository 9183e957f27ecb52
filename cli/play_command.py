"""`play`: a live session of the strategy on the host stand-in's virtual table, with the table's
own ledger checked against the session's balance at the end."""
import sys

DEFAULT_OPTIONS = ["immediate", 8, "1,2,4,8", True, 3, "red", 13]


class FastClock:
    """Stands in for the `time` module: the session's waits pass at once."""

    def __init__(self, start):
        self.now = start

    def time(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


def register(commands):
    parser = commands.add_parser("play", help="play a session on the virtual table", description=__doc__)
    parser.add_argument("--seed", type=int, default=2024, help="seed of the virtual wheel (default: %(default)s)")
    parser.add_argument("--casino", default="Brightwell")
    parser.add_argument("--table", default="Auto Roulette")
    parser.add_argument("--currency", default="EUR")
    parser.add_argument("--base-unit", type=float, default=0.2, help="per-number unit (default: %(default)s)")
    parser.add_argument("--initial-balance", type=float, default=200.0)
    parser.add_argument("--goal", type=float, default=20.0)
    parser.add_argument("--max-loss", type=float, default=100.0)
    parser.add_argument("--options", nargs=7, metavar=("MODE", "N", "PROGRESSION", "INCREMENT", "DUMMY_EVERY",
                                                       "DUMMY_TYPE", "SEED_SPINS"),
                        help="the seven strategy options (default: %s)" % " ".join(map(str, DEFAULT_OPTIONS)))
    parser.add_argument("--form-data", action="store_true",
                        help="take the options from the host's form-data file (as the host does with number 0)")
    parser.add_argument("--real-time", action="store_true", help="wait the session's real pauses")
    parser.add_argument("--quiet", action="store_true", help="print only the summary")
    parser.set_defaults(run=run)


def run(arguments):
    import Deep_Harbor
    import Spin_Pilot
    from virtual_table import VirtualTable

    keep_alive_spins = 0

    def show_spin(result, bets, paid):
        nonlocal keep_alive_spins
        numbers = {spot: cents for spot, cents in bets.items() if spot[0] == "n"}
        if not numbers:
            keep_alive_spins += bool(bets)
            return
        if not arguments.quiet:
            per_number = max(numbers.values())
            print(f"  spin {table.spins_played:>4}: {len(numbers)} numbers x {per_number / 100:.2f}, "
                  f"result {result:>2}, paid {paid / 100:6.2f}, table ledger {table.ledger_cents / 100:+7.2f}")

    table = Spin_Pilot.use_table(VirtualTable(seed=arguments.seed, on_spin=show_spin))
    if not arguments.real_time:
        Deep_Harbor.time = FastClock(Deep_Harbor.time.time())
    number = 0 if arguments.form_data else (arguments.options or DEFAULT_OPTIONS)
    print(f"Playing Reze Ziraze on {arguments.casino} / {arguments.table} ({arguments.currency}), "
          f"base unit {arguments.base_unit}, balance {arguments.initial_balance}, goal {arguments.goal}, "
          f"max loss {arguments.max_loss}, options {number if number else 'from the form data'}")
    Deep_Harbor.Deep_Harbor_Strategy(arguments.casino, arguments.table, arguments.currency, arguments.base_unit,
                                     arguments.initial_balance, arguments.goal, arguments.max_loss, number,
                                     "player@example.com", "standin-1", False)
    date, casino, label, base_unit, initial, goal, balance, outcome, duration = table.records[-1]
    session_cents = round((balance - initial) * 100)
    print(f"{outcome}: balance {balance:.2f} after {table.spins_played} spins ({duration} of table time), "
          f"{keep_alive_spins} keep-alive bets")
    if session_cents != table.ledger_cents:
        print(f"MISMATCH: the session counts {session_cents / 100:+.2f}, the table {table.ledger_cents / 100:+.2f}",
              file=sys.stderr)
        return 1
    print(f"The session's balance matches the table's own ledger ({table.ledger_cents / 100:+.2f}).")
    return 0
