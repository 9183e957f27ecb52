"""`play`: a live session of the strategy on the host stand-in's virtual table.

The table spins on its own betting cycle (a live table about once a minute, an automatic one every
30 to 45 seconds); the session's waits and the table's run on a virtual clock, so that hours of table
time play in seconds, unless --real-time is given. The player's cash is real: the table refuses a chip
that the player cannot pay for. The options are given one flag each, or taken from the host's form
data (--form-data); every setting is read and checked before the session starts, and the options are
shown as the session plays them. At the end, the session's balance is checked against the table's own
ledger, its record and report mail are kept in the data folder, and a report page with the balance
chart is written there."""
import argparse
import contextlib
import dataclasses
import datetime
import math
import os
import pathlib
import sys
import time

from deep_harbor_cli import (built_modules, form_data, option_flags, paths, session_length, session_report,
                             table_and_money_flags)
from deep_harbor_cli.argument_parser import PROG
from deep_harbor_cli.failures import STOPPED, Failure, usage
from deep_harbor_cli.progress import Progress
from host_standin import Spin_Pilot, kept_text, report_mail, session_files, strategy_texts, tables
from host_standin.virtual_clock import VirtualClock
from host_standin.virtual_table import TableError, VirtualTable

VERSION = "standin-1"  # the host's version value, handed through to its chip operations
DEFAULT_MAIL_TO = "player@example.com"
REPORTS_FOLDER = "reports"


def register(commands):
    parser = commands.add_parser("play", help="play a session on the virtual table", description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_flags_when_chosen(add_flags)
    parser.set_defaults(run=run)


def add_flags(parser):
    option_flags.add_option_flags(parser)
    parser.add_argument("--form-data", action="store_true",
                        help="take the options from the host's form-data file, $APPDATA/Brightwell_Roulette/"
                             "form_data.txt, as the host does with number 0, in place of the option flags; an empty "
                             "file is waited for")
    table_and_money_flags.add_money_flags(parser)
    table_and_money_flags.add_table_flags(parser)
    table = parser.add_argument_group("the virtual table")
    table_and_money_flags.add_seed_flag(table, "seed of the virtual wheel")
    table.add_argument("--real-time", action="store_true", help="wait the table's and the session's real pauses")
    shown = parser.add_argument_group("what is shown and kept")
    shown.add_argument("--quiet", action="store_true", help="print only the summary line")
    shown.add_argument("--chart", action="store_true",
                       help="show the live balance chart in a window (needs a display); the command ends when the "
                            "window is closed")
    shown.add_argument("--data-folder", type=pathlib.Path,
                       help=f"where the session records, report mails and reports go (default: ${paths.DATA_SETTING}, "
                            f"else ~/.local/share/deep-harbor)")
    shown.add_argument("--mail-to", default=DEFAULT_MAIL_TO, help="the report mail's recipient (default: %(default)s)")


def run(arguments):
    session(arguments)
    return 0


def session(arguments):
    """Plays the session that the arguments describe, once every setting is read and checked; gives
    its report's path."""
    options, source = option_flags.options_of(arguments), option_flags.source_of(arguments)
    if arguments.form_data and option_flags.given_flags(arguments):
        raise usage(f"--form-data takes the options from the form data: leave out "
                    f"{' '.join(option_flags.given_flags(arguments))}")
    table = table_and_money_flags.table_of(arguments)
    money = table_and_money_flags.money_of(arguments, table)
    seed = arguments.seed
    smtp = smtp_server()
    check_mail_addresses(arguments.mail_to)
    check_data_folder(arguments)
    if arguments.chart and not os.environ.get("DISPLAY"):
        raise usage("--chart shows the chart in a window, but there is no display (DISPLAY is not set)")
    deep_harbor = built_modules.deep_harbor()
    session_report.check_chart_library()
    with form_data.for_the_session(deep_harbor) if arguments.form_data else contextlib.nullcontext() as form:
        if form:
            options, source = form.options, f"from the form data in {form.path}"
        return play(SessionSetup(arguments, table, money, seed, options, source), smtp, deep_harbor,
                    0 if form else list(options))


@dataclasses.dataclass
class SessionSetup:
    """What a session plays with: the table, the money settings, the wheel's seed and the options,
    with where they come from."""
    arguments: argparse.Namespace
    table: tables.Table
    money: table_and_money_flags.Money
    seed: int
    options: tuple
    options_source: str


@dataclasses.dataclass
class Played:
    """A session that has played, and what it played with."""
    setup: SessionSetup
    virtual: VirtualTable
    files: session_files.SessionFiles
    trace: "Trace"


def play(setup, smtp, deep_harbor, number):
    """Plays the session with the options given as `number` (0: the form data) on a new virtual table."""
    arguments, table, money = setup.arguments, setup.table, setup.money
    folder = data_folder(arguments)
    files = session_files.SessionFiles(folder, new_session_name(folder, setup.seed), smtp)
    clock = time if arguments.real_time else VirtualClock()
    trace = Trace(arguments.quiet, arguments.real_time)
    virtual = Spin_Pilot.use_table(VirtualTable(seed=setup.seed, on_spin=trace.show, clock=clock, cycle=table.cycle,
                                                cash=money.initial_balance, files=files))
    deep_harbor.time = clock
    if not arguments.quiet:
        announce(setup)
    for warning in session_length.warnings(money, setup.options, table):
        print(f"{PROG} play: {warning}", file=sys.stderr)
    status = SessionStatus(virtual, money.initial_balance, arguments)
    with contextlib.nullcontext() if arguments.quiet else Progress("playing", status=status.text):
        try:
            deep_harbor.Deep_Harbor_Strategy(table.casino, table.name, table.currency, *money, number,
                                             arguments.mail_to, VERSION, arguments.chart)
        except KeyboardInterrupt:
            if not virtual.records:
                raise Failure(f"stopped after {virtual.spins_played} spins of the table: {table_state(virtual)}",
                              STOPPED) from None
            # The session had ended, and its chart waited to be closed: what it played is whole.
            status.closing = True
            close(Played(setup, virtual, files, trace))
            raise Failure("stopped while the chart waited to be closed, after the session had ended",
                          STOPPED) from None
        except TableError as error:
            raise Failure(f"{error}; the session stopped there: {table_state(virtual)}") from None
        except (TypeError, ValueError) as error:
            if virtual.records:
                raise Failure(f"the session ended ({virtual.records[-1][7]}), but its close failed: {error}") \
                    from None
            raise Failure(f"the session did not play: {error}") from None
        status.closing = True
        return close(Played(setup, virtual, files, trace))


def close(played):
    """Prints how the session ended, checks it against the table's ledger and writes its report."""
    arguments, table, virtual, files, trace = (played.setup.arguments, played.setup.table, played.virtual,
                                               played.files, played.trace)
    max_loss = played.setup.money.max_loss
    date, casino, label, base_unit, initial, goal, balance, outcome, duration = virtual.records[-1]
    spins, balances = virtual.balance_lists[-2:]
    session_cents = round((balance - initial) * 100)
    report = report_path(files.folder, files.session)
    chart = session_report.chart(spins, balances, virtual.spins, initial, goal, max_loss)
    drawdown, peak_at, low_at = built_modules.lab().deepest_drawdown(balances)
    largest = max(virtual.spins, key=lambda spin: spin.numbers_cents, default=None)
    matches = session_cents == virtual.ledger_cents
    facts = [
        ("Outcome", strategy_texts.outcome_text(outcome)),
        ("Final balance", f"{balance:.2f} {table.currency} ({(balance - initial):+.2f})"),
        ("Table", table_and_money_flags.table_text(table)),
        ("Spins of the table", f"{virtual.spins_played}, of which the session read {spins[-1]}"),
        ("Table time", f"{duration}{' (virtual clock)' if not arguments.real_time else ''}"),
        ("Deepest drawdown", f"{drawdown:.2f} {table.currency}, from {balances[peak_at]:.2f} at spin "
                             f"{chart.x[peak_at]} to {balances[low_at]:.2f} at spin {chart.x[low_at]}"),
        ("Largest stake", f"{largest.numbers_cents / 100:.2f} {table.currency} on {largest.numbers} numbers, spin "
                          f"{largest.number}" if largest and largest.numbers_cents else "no bet on numbers"),
        ("Keep-alive bets", f"{trace.keep_alive_bets}, {trace.keep_alive_cents / 100:.2f} {table.currency} staked"),
        ("Table's own ledger", f"{virtual.ledger_cents / 100:+.2f}: "
                               + ("matches the session's balance" if matches else "DOES NOT match the balance")),
    ]
    # The session's own rounded values where it recorded them.
    money = list(zip((setting.label for setting in table_and_money_flags.MONEY), (
        f"{base_unit} {table.currency}", f"{initial:.2f}", f"+{goal:.2f}: the session stops at {chart.goal:.2f}",
        f"{max_loss:.2f}: the session stops before falling below {chart.loss_limit:.2f}"), strict=True))
    mail = mail_status(files)
    report_kept = files.keep(f"the report page {report}", session_report.write, report, session_report.Report(
        title=f"{label} at {casino} / {table.name}: {outcome}", outcome=strategy_texts.outcome_text(outcome),
        currency=table.currency, chart=chart, facts=facts, money=money,
        options=option_flags.option_texts(played.setup.options), options_flags=option_flags.flags_text(
            played.setup.options), options_source=played.setup.options_source,
        record_columns=list(session_files.RECORD_COLUMNS),
        record=[files.session, date, casino, label, base_unit, initial, goal, balance, outcome, duration],
        mail_path=files.mail_path, mail_status=f"Report mail {mail}"))
    report_text = report if report_kept else "not kept"
    summary = f"after {virtual.spins_played} spins ({duration} of table time)"
    if arguments.quiet:
        print(f"{outcome} ({strategy_texts.outcome_meanings()[outcome]}): balance {balance:.2f} {summary}; "
              f"report: {report_text}")
    else:
        print(f"{strategy_texts.outcome_text(outcome)}.")
        print(f"Balance {balance:.2f} {summary}, {trace.keep_alive_bets} keep-alive bets; deepest drawdown "
              f"{drawdown:.2f}")
        if matches:
            print(f"The session's balance matches the table's own ledger ({virtual.ledger_cents / 100:+.2f}).")
        print(f"Session record: {files.records_path}; report mail: {files.mail_path} ({mail})")
        print(f"Report: {report_text}")
    if not matches:
        raise Failure(f"MISMATCH: the session counts {session_cents / 100:+.2f}, the table "
                      f"{virtual.ledger_cents / 100:+.2f}")
    if files.not_kept:
        raise Failure(f"the session ended, but these could not be kept: {'; '.join(files.not_kept)}")
    if files.mail_error:
        raise Failure(f"the report mail was {mail}; it is in {files.mail_path}")
    return report


def mail_status(files):
    if not files.mail_written:
        return "not written"
    if files.smtp_server is None:
        return "written"
    server = ":".join(map(str, files.smtp_server))
    return f"written, not sent through {server}: {files.mail_error}" if files.mail_error else \
        f"written and sent through {server}"


def announce(setup):
    clock = "" if setup.arguments.real_time else " of virtual time"
    print(f"Playing {strategy_texts.STRATEGY} at {table_and_money_flags.table_text(setup.table, clock)}")
    print(f"  money: {table_and_money_flags.money_text(setup.money)}")
    for line in option_flags.option_lines(setup.options, setup.options_source):
        print(line)


def table_state(virtual):
    """The player's money where a session stopped: in hand, on the table, and the table's ledger."""
    return (f"the player has {virtual.cash_cents / 100:.2f} in hand and {sum(virtual.bets.values()) / 100:.2f} on "
            f"the table, table ledger {virtual.ledger_cents / 100:+.2f}")


class SessionStatus:
    """Where a session stands, for the progress line of a session that runs long: the table's spins,
    the balance after the last one, the table time, and in real time the wait for the next spin; then
    what it waits for once it has ended."""

    def __init__(self, virtual, initial_balance, arguments):
        self.virtual = virtual
        self.initial_cents = tables.cents(initial_balance)
        self.real_time = arguments.real_time
        self.chart = arguments.chart
        self.started = virtual.clock.time()
        self.closing = False  # the session is over, and its report is being written

    def text(self):
        virtual = self.virtual
        if self.closing:
            return "the session has ended: writing its report"
        if virtual.records:
            return "the session has ended" + (": close the chart window to finish" if self.chart else "")
        ledger_cents = virtual.spins[-1].ledger_cents if virtual.spins else 0
        now = virtual.clock.time()
        text = (f"spin {virtual.spins_played}, balance {(self.initial_cents + ledger_cents) / 100:.2f}, "
                f"{virtual.format_time(now - self.started)} of table time")
        if self.real_time:
            text += f", the wheel spins in {math.ceil(max(0, virtual.window_closes_at - now))} s"
        return text


class Trace:
    """The per-spin trace: a line for every spin that carried a bet of the session, a real bet on
    numbers or a keep-alive bet, so that the ledger column moves only where a line says why; in real
    time, a line for every other spin too, so that a long wait between bets shows itself."""

    def __init__(self, quiet, real_time=False):
        self.quiet = quiet
        self.real_time = real_time
        self.keep_alive_bets = 0
        self.keep_alive_cents = 0

    def show(self, spin):
        if spin.keep_alive_cents:
            self.keep_alive_bets += 1
            self.keep_alive_cents += spin.keep_alive_cents
        if self.quiet:
            return
        if not (spin.numbers_cents or spin.keep_alive_cents):
            if self.real_time:
                print(f"  spin {spin.number:>5}: no bet, result {spin.result:>2}")
            return
        bets = []
        if spin.numbers_cents:
            bets.append(f"{spin.numbers} numbers x {spin.numbers_cents / spin.numbers / 100:.2f} = "
                        f"{spin.numbers_cents / 100:.2f}")
        if spin.keep_alive_cents:
            where = "red" if spin.keep_alive_spots == 1 else f"{spin.keep_alive_spots} double streets"
            bets.append(f"keep-alive {spin.keep_alive_cents / 100:.2f} on {where}")
        print(f"  spin {spin.number:>5}: {', '.join(bets)}, result {spin.result:>2}, "
              f"paid {spin.paid_cents / 100:6.2f}, table ledger {spin.ledger_cents / 100:+8.2f}")


def smtp_server():
    try:
        return report_mail.smtp_server(os.environ.get(report_mail.SMTP_SETTING))
    except ValueError as error:
        raise usage(str(error)) from None


def check_mail_addresses(mail_to):
    """The report mail's recipient and sender, checked before the session plays: the mail is made at
    its end."""
    lab = built_modules.lab()
    sender = os.environ.get(lab.REPORT_SENDER_SETTING, lab.DEFAULT_REPORT_SENDER)
    for setting, address in (("--mail-to", mail_to), (lab.REPORT_SENDER_SETTING, sender)):
        if problem := report_mail.address_problem(address):
            raise usage(f"{setting} \"{kept_text.one_line(address)}\" is no mail address: it {problem}")


def data_folder(arguments):
    return arguments.data_folder or paths.data_folder()


def check_data_folder(arguments):
    """The data folder made and checked before the session plays, so that what it keeps at its end
    has a place; a usage failure that names the setting that chose the folder."""
    folder = data_folder(arguments)
    try:
        session_files.check_folder(folder, (REPORTS_FOLDER,))
    except OSError as error:
        setting = "--data-folder" if arguments.data_folder else \
            f"${paths.DATA_SETTING}" if os.environ.get(paths.DATA_SETTING) else "the data folder"
        raise usage(f"{setting} {folder} cannot keep the session's records: {error}") from None


def new_session_name(folder, seed):
    """A name for the session's files, from the time it starts, that no other session has."""
    return session_files.claim_session_name(folder, f"{datetime.datetime.now():%Y%m%d-%H%M%S}-seed{seed}",
                                            taken=lambda name: report_path(folder, name).exists())


def report_path(folder, session):
    return folder / REPORTS_FOLDER / f"{session}.html"

