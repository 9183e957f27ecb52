"""`backtest`: how often the strategy reaches the goal with these options and money settings.

Plays many sessions of Reze Ziraze, each by the very driver and betting code that play a live
session, on a simulated table: a random single-zero wheel, or a recorded table's past results
(--results). The report leads with what the money does: the mean profit per session with its 95 %
interval, the money staked per session (slice bets and keep-alive bets), and the return on the money
staked beside the wheel's -2.70 %: every bet on a single-zero wheel pays back 36/37 of its stake on
average, whatever the strategy. Then the share of sessions Won, Lost, Table Limit, Tied, Refused and
unfinished (cut by the spin cap or by the end of the record), each with its 95 % Wilson score
interval; how many spins and how much table time a session takes; the final balance; the deepest
drawdown; the largest stake; what the keep-alive bets cost; and what playing again and again does:
the chance of being ahead after --in-a-row sessions, and with --bankroll the chance of ruin.

Playing again and again takes the finished sessions' profits as the chances of one session's profit,
each session independent of the others. Ahead: the K sessions' profits add up to more than 0. Ruin:
starting with the bankroll and playing the K sessions one after another, the bankroll falls below
what one more session needs, the most a session can lose (its loss limit, or its starting balance
when that is less), after one of them; the player stops there. Over ever more sessions ruin becomes
certain when the mean profit is below 0.

The sessions share every core (DEEP_HARBOR_THREADS sets how many threads), and the same seed gives
the same answer whatever the thread count. Ctrl-C stops the backtest and reports the sessions that
finished before it, marked as partial ("partial": true in --json), with exit status 130."""
import argparse
import csv
import json

from deep_harbor_cli import backtest_flags, built_modules, option_flags, sessions_in_a_row, table_and_money_flags
from deep_harbor_cli.failures import STOPPED, Failure
from deep_harbor_cli.flag_readers import amount, reader, whole_number
from deep_harbor_cli.progress import Progress
from deep_harbor_cli.wheel import WHEEL_RETURN

DEFAULT_SESSIONS = 10000
DEFAULT_IN_A_ROW = 10
EXPLAINED = ("table_limit", "tied", "unfinished")  # the endings that the report explains below its table
QUANTILES = [("min", "min"), ("p5", "5 %"), ("p25", "25 %"), ("median", "median"), ("p75", "75 %"), ("p95", "95 %"),
             ("max", "max")]
ROW_FIELDS = ["session", "ending", "final_balance", "spins", "table_time", "deepest_drawdown", "largest_stake",
              "real_bets", "real_staked", "keep_alive_bets", "keep_alive_staked", "keep_alive_cost"]


def register(commands):
    parser = commands.add_parser("backtest", help="backtest the strategy over many simulated sessions",
                                 description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_flags_when_chosen(add_flags)
    parser.set_defaults(run=run)


def add_flags(parser):
    option_flags.add_option_flags(parser)
    table_and_money_flags.add_money_flags(parser)
    table_and_money_flags.add_table_flags(parser)
    backtest_flags.add_session_flags(parser, DEFAULT_SESSIONS, "sessions to play", "seed of the random wheel")
    shown = parser.add_argument_group("what is shown and kept")
    shown.add_argument("--json", action="store_true", help="print the summary as JSON")
    shown.add_argument("--rows", metavar="FILE", help="also write one CSV row per session, in order, to FILE")
    again = parser.add_argument_group("playing again and again")
    again.add_argument("--in-a-row", metavar="K", default=DEFAULT_IN_A_ROW,
                       type=reader(whole_number, "--in-a-row", lowest=1, highest=sessions_in_a_row.MOST_SESSIONS),
                       help="sessions played one after another: the chance of being ahead after them, and of ruin "
                            "within them (default: %(default)s)")
    again.add_argument("--bankroll", metavar="AMOUNT", type=reader(amount, "--bankroll"),
                       help="the money to play the sessions in a row from: the chance of ruin, the bankroll "
                            "falling below what one more session needs")


def run(arguments):
    options = option_flags.options_of(arguments)
    table = table_and_money_flags.table_of(arguments)
    money = table_and_money_flags.money_of(arguments, table)
    simulated_table, table_line = backtest_flags.simulated_table(table, arguments)
    sessions, wheel = backtest_flags.sessions_of(arguments, DEFAULT_SESSIONS)
    with Progress("backtesting", unit="sessions") as progress:
        summary = backtest_flags.play(built_modules.lab().backtest, money, options, **sessions, **simulated_table,
                                      rows=arguments.rows is not None, progress=progress.reached, keep_partial=True)
    if summary["partial"] and not summary["sessions"]:
        raise KeyboardInterrupt  # stopped before any session finished: nothing to report
    rows = summary.pop("rows", None)
    if rows is not None:
        write_rows(arguments.rows, rows)
    summary["in_a_row"] = again_and_again(summary, money, arguments.in_a_row, arguments.bankroll)
    if arguments.json:
        summary["money"] = money._asdict()
        summary["table"] = {"casino": table.casino, "table": table.name, "currency": table.currency,
                            "chips": simulated_table["chips"]}
        print(json.dumps(summary, indent=2))
    else:
        # The options as the lab read them: those that the sessions played.
        print(report(summary, wheel, table_line, money, option_flags.source_of(arguments), sessions["sessions"]))
    if summary["partial"]:
        raise Failure(f"stopped; the report is of the {summary['sessions']} sessions that finished before it",
                      STOPPED)
    return 0


def cents(money):
    return round(money * 100)


def again_and_again(summary, money, sessions, bankroll):
    """What playing `sessions` sessions in a row does, from the finished sessions' profits: the
    chance of being ahead after them, and with a `bankroll` the chance of ruin within them; None
    when no session finished."""
    if not summary["finished"]:
        return None
    start = cents(money.initial_balance)
    profits = [(cents(balance) - start, count) for balance, count in summary["final_balance_counts"]]
    figures = {"sessions": sessions, "ahead": sessions_in_a_row.chance_ahead(profits, sessions),
               "bankroll": bankroll, "session_needs": min(money.max_loss, money.initial_balance),
               "ruin": None}
    if bankroll is not None:
        figures["ruin"] = sessions_in_a_row.chance_of_ruin(profits, sessions, cents(bankroll),
                                                           cents(figures["session_needs"]))
    return figures


def write_rows(path, rows):
    try:
        with open(path, "w", newline="", encoding="utf-8") as file:
            writer = csv.DictWriter(file, ROW_FIELDS, extrasaction="ignore")
            writer.writeheader()
            for number, row in enumerate(rows, 1):
                writer.writerow({"session": number, **row})
    except OSError as error:
        raise Failure(f"--rows: cannot write {path}: {error}") from None


def report(summary, wheel, table_line, money, options_source, asked):
    """The report for a person; `asked`, the sessions asked for (None: as many as a record holds)."""
    played = f"{summary['sessions']} sessions"
    if summary["partial"]:
        of_asked = "" if asked is None else f" of {asked}"
        played = f"PARTIAL, stopped by Ctrl-C after {summary['sessions']}{of_asked} sessions"
    lines = [f"Backtest of Reze Ziraze: {played} on {wheel}", f"  table: {table_line}",
             f"  money: {table_and_money_flags.money_text(money)}",
             *option_flags.option_lines(summary["options"], options_source),
             "", *money_lines(summary),
             "", f"{'outcome':<12} {'sessions':>9} {'share':>8}   {summary['interval']} interval"]
    endings = built_modules.lab().outcomes()
    for label, key, _ in endings:
        share = summary["shares"][key]
        lines.append(f"{label:<12} {summary[key]:>9} {percent(share['share']):>8}   "
                     f"{percent(share['low'])} to {percent(share['high'])}")
    lines.append("")
    # An unfinished session has no meaning of the session's own: the backtest cut it short.
    cut_short = f"cut by the spin cap ({summary['spin_cap']} spins), or by the end of a recorded table"
    lines += [f"{label}: {meaning or cut_short}." for label, key, meaning in endings
              if key in EXPLAINED or (key == "refused" and summary[key])]
    lines.append("")
    if summary["finished"]:
        lines.append(f"{'finished sessions':<22}{'mean':>10}" + "".join(f"{label:>10}" for _, label in QUANTILES))
        lines.append(distribution_line("spins", summary["spins"], lambda spins: f"{spins:.0f}", "{:.1f}"))
        lines.append(distribution_line("table time (hours)", summary["table_time"],
                                       lambda seconds: f"{seconds / 3600:.2f}", None))
        lines.append(distribution_line("final balance", summary["final_balance"], lambda money: f"{money:.2f}",
                                       None))
    else:
        lines.append("no session finished: no spins, table time or final balance to report")
    lines.append(f"deepest drawdown: {summary['deepest_drawdown']:.2f} (mean {summary['mean_drawdown']:.2f}); "
                 f"largest single stake: {summary['largest_stake']:.2f}")
    lines.append(f"keep-alive bets: {summary['keep_alive_bets']}, costing {summary['keep_alive_cost']:.2f} in all, "
                 f"{summary['keep_alive_cost_per_session']:.2f} a session")
    lines.append(f"spins in all: {summary['spins_total']}")
    lines += again_lines(summary["in_a_row"], summary["unfinished"])
    return "\n".join(lines)


def money_lines(summary):
    """The lead of the report: what a session does with the money, beside what the wheel takes."""
    if not summary["finished"]:
        return ["The money: no session finished, so there is no profit to report."]
    interval = summary["mean_profit_interval"]
    spread = (f" (95 % interval {interval['low']:+.2f} to {interval['high']:+.2f})" if interval
              else " (one session: no interval)")
    staked = summary["staked"]
    lines = [f"The money: a session makes {summary['mean_profit']:+.2f} on average{spread},",
             f"  staking {staked['total']:.2f} on the table ({staked['real']:.2f} on slices, "
             f"{staked['keep_alive']:.2f} on keep-alive bets)."]
    if summary["return_on_staked"] is None:
        lines.append("  Nothing was staked: the wheel took nothing.")
    else:
        lines.append(f"  Return on the money staked: {percent(summary['return_on_staked'])}; the wheel's is "
                     f"{percent(WHEEL_RETURN)}:")
        lines.append("  each bet pays back 36/37 of its stake on average, whatever the strategy.")
    if summary["unfinished"]:
        # The sessions cut short are the long ones: leaving them out leans the figures, which a person
        # would otherwise read as the strategy's.
        finished = summary["sessions"] - summary["unfinished"]
        lines.append(f"  These figures are of the {finished} finished sessions: the {summary['unfinished']} cut short "
                     f"are left out, and they are the longest, so the figures lean from what the strategy does; a "
                     f"higher --spin-cap takes them in.")
    return lines


def again_lines(figures, unfinished):
    if figures is None:
        return []
    k = figures["sessions"]
    lines = ["", f"Playing {k} session{'s' if k > 1 else ''} in a row, each like one of these"
                 f"{' finished ones' if unfinished else ''}:",
             f"  chance of being ahead after them: {percent(figures['ahead'])}"]
    if figures["ruin"] is not None:
        lines.append(f"  chance of ruin from a bankroll of {figures['bankroll']:.2f}: {percent(figures['ruin'])} "
                     f"(below {figures['session_needs']:.2f}, what one more session can lose, after one of them)")
    return lines


def distribution_line(label, figures, show, mean_format):
    mean = mean_format.format(figures["mean"]) if mean_format else show(figures["mean"])
    return f"{label:<22}{mean:>10}" + "".join(f"{show(figures['quantiles'][key]):>10}" for key, _ in QUANTILES)


def percent(share):
    return f"{share * 100:.2f} %"
