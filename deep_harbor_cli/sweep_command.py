"""`sweep`: which options and money settings reach the goal most often, or win the most on average.

Every option and money flag takes one value or more, and the grid is every combination of them:
its points are numbered from 0 in the order of the flags below, the last flag's values varying
fastest. Each point's settings (with --slice, each of the slice's) are checked as `backtest` checks
them before any point is played (a grid with a loss limit above a starting balance, say, is refused,
naming the point). Each point
is backtested as `backtest` does it, with --sessions sessions on a random wheel seeded from --seed,
or along a recorded table (--results). The points play on common random numbers: session i of every
point reads the same stream of results, the one that session i of `backtest --seed` reads, so that
the differences between points are differences of their settings, not of luck. The points are
written as CSV, ranked by the share of sessions Won (--rank-by goal) or by the mean profit per
session (--rank-by profit), ties going to the lower point number; a row whose 95 % interval of the
ranked figure overlaps the leader's cannot be told apart from the leader, and is marked so. The
summary leads with the leader's mean profit per session, its 95 % interval, the money it stakes per
session and its return on that money beside the wheel's -2.70 %. --html writes a page with heatmaps
of both figures over two dimensions of the grid and the table of points. A sweep that lasts more
than a second draws a progress bar on a terminal; Ctrl-C stops it, keeps the points that finished
(written as the CSV, marked partial) and exits with 130.

A grid too big for one machine is split into slices: --slice K/M takes the points whose number
leaves K - 1 when divided by M, worked out from their numbers without the rest of the grid. Each
point's figures depend only on the seed and its settings, so the slices can run anywhere, and
--merge puts their CSV files together into exactly the CSV that one run of the whole grid writes.
For instance with GNU parallel, over two other hosts and this one:

  parallel --sshlogin 2/alpha,2/beta,: --workdir "$PWD" --return slice-{}.csv --cleanup \\
      ./deep-harbor sweep --misses 6 8 10 --goal 10 20 40 --slice {}/6 --csv slice-{}.csv \\
      ::: 1 2 3 4 5 6
  ./deep-harbor sweep --merge slice-*.csv --csv sweep.csv"""
import argparse
import csv
import json
import math
import pathlib
import sys

from deep_harbor_cli import backtest_flags, built_modules, option_flags, sweep_report, table_and_money_flags
from deep_harbor_cli.failures import STOPPED, Failure, usage
from deep_harbor_cli.flag_readers import amount_text, reader
from deep_harbor_cli.progress import Progress
from deep_harbor_cli.wheel import WHEEL_RETURN

DEFAULT_SESSIONS = 1000
RANKINGS = {"goal": ("won_share", "mean_profit"), "profit": ("mean_profit", "won_share")}
# The 95 % interval of each ranked figure, as its low and high columns.
INTERVALS = {"won_share": ("won_low", "won_high"), "mean_profit": ("mean_profit_low", "mean_profit_high")}
MONEY_COLUMNS = [setting.name for setting in table_and_money_flags.MONEY]
# Each figure's column with the format of its text: money to the cent, shares to 5 digits.
FIGURE_FORMATS = {
    "sessions": "d", "won": "d", "lost": "d", "table_limit": "d", "tied": "d", "refused": "d",
    "unfinished": "d",
    "won_share": ".5f", "won_low": ".5f", "won_high": ".5f", "lost_share": ".5f", "lost_low": ".5f",
    "lost_high": ".5f", "mean_profit": ".2f", "mean_profit_low": ".2f", "mean_profit_high": ".2f",
    "staked_per_session": ".2f", "return_on_staked": ".5f", "mean_spins": ".2f", "median_spins": "d",
    "mean_table_time": ".1f", "deepest_drawdown": ".2f", "mean_drawdown": ".2f", "largest_stake": ".2f",
    "keep_alive_cost_per_session": ".2f", "spins_total": "d",
}
FIGURE_COLUMNS = list(FIGURE_FORMATS)
LEADER, APART, NOT_APART = "leader", "yes", "no"  # the column apart_from_leader
LARGEST_GRID = 2 ** 64 - 1  # the most points a 64-bit count holds
TOP_SHOWN = 5


def register(commands):
    parser = commands.add_parser("sweep", help="backtest a grid of settings and rank them",
                                 description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_flags_when_chosen(add_flags)
    parser.set_defaults(run=run)


def add_flags(parser):
    option_flags.add_option_flags(parser, grid=True)
    table_and_money_flags.add_money_flags(parser, grid=True)
    table_and_money_flags.add_table_flags(parser)
    backtest_flags.add_session_flags(parser, DEFAULT_SESSIONS, "sessions of each point",
                                     "the seed of the random wheel whose streams every point plays")
    ranked = parser.add_argument_group("the ranked points")
    ranked.add_argument("--rank-by", choices=sorted(RANKINGS), default="goal",
                        help="goal: the share of sessions Won; profit: the mean profit per session (default: goal)")
    ranked.add_argument("--slice", metavar="K/M", type=reader(slice_number, "--slice"),
                        help="only the points whose number leaves K - 1 divided by M")
    ranked.add_argument("--csv", metavar="FILE", help="where the ranked CSV goes (default: standard output)")
    ranked.add_argument("--json", action="store_true",
                        help="print the ranked points as JSON (the CSV then goes only to --csv)")
    ranked.add_argument("--html", metavar="FILE",
                        help="also write a page with heatmaps of the chance of the goal and the mean profit, and "
                             "the table of points")
    ranked.add_argument("--merge", metavar="FILE", nargs="+",
                        help="put the CSV files of a sweep's slices together, ranked, instead of sweeping")


def option_columns():
    return [setting.flag.replace("-", "_") for setting in option_flags.option_settings()]


def setting_columns():
    return option_columns() + MONEY_COLUMNS


def columns():
    return ["rank", "point", "points", "seed", *setting_columns(), *FIGURE_COLUMNS, "apart_from_leader"]


def run(arguments):
    if arguments.merge:
        rows, points_in_grid, partial = merged_rows(arguments.merge), None, False
    else:
        rows, points_in_grid, partial = swept_rows(arguments)
    ranked = rank(rows, arguments.rank_by)
    points_in_grid = int(ranked[0]["points"]) if ranked else points_in_grid or 0
    data_on_stdout = arguments.json or arguments.csv is None
    say = (lambda line: print(line, file=sys.stderr)) if data_on_stdout else print
    if arguments.csv is None and not arguments.json:
        write_csv(sys.stdout, ranked)
    elif arguments.csv is not None:
        try:
            with open(arguments.csv, "w", newline="", encoding="utf-8") as file:
                write_csv(file, ranked)
        except OSError as error:
            raise Failure(f"--csv: cannot write {arguments.csv}: {error}") from None
    if arguments.html is not None:
        write_html(arguments.html, ranked, arguments.rank_by, points_in_grid, partial)
    if arguments.json:
        print(json.dumps(json_summary(ranked, arguments.rank_by, points_in_grid, partial), indent=2))
    if not data_on_stdout or partial:
        for line in summary_lines(ranked, arguments.rank_by, points_in_grid, partial, arguments.csv):
            say(line)
    if arguments.html is not None:
        say(f"report: {pathlib.Path(arguments.html).resolve()}")
    if partial:
        raise Failure("stopped", STOPPED)
    return 0


# --- what a person reads ----------------------------------------------------------------------

def summary_lines(ranked, rank_by, points_in_grid, partial, csv_path):
    """The summary: the honest line of the leader first, then where the rows went and the leading
    rows, each with its loss."""
    lines = []
    if partial:
        lines.append(f"PARTIAL: stopped by Ctrl-C; {len(ranked)} points finished, and only they are ranked and "
                     f"written")
    if not ranked:
        return lines + ["no point finished: nothing to rank"]
    leader = ranked[0]
    lines.append(honest_line(leader))
    where = f"written to {csv_path}" if csv_path else "written"
    close = sum(row["apart_from_leader"] == NOT_APART for row in ranked)
    lines.append(f"{len(ranked)} of the grid's {points_in_grid} points {where}, ranked by {rank_by}; {close} other "
                 f"point{'s' if close != 1 else ''} cannot be told apart from the leader (95 % intervals of the "
                 f"{RANKED_WORDS[rank_by]} that overlap its own: marked =). The leading points, by the settings "
                 f"that vary:")
    varying = [column for column in setting_columns() if len({row[column] for row in ranked}) > 1]
    for row in ranked[:TOP_SHOWN]:
        mark = "=" if row["apart_from_leader"] == NOT_APART else " "
        shown = " ".join(f"{column} {row[column]}" for column in varying)
        lines.append(f"  {mark}{row['rank']:>4}. point {row['point']}: won {share_text(row)}, "
                     f"{profit_text(row)}; {shown}")
    return lines


RANKED_WORDS = {"goal": "share Won", "profit": "mean profit"}


def honest_line(row):
    """What the point is worth, before anything else: its mean profit per session with its 95 %
    interval, the money it stakes per session and its return on that money beside the wheel's."""
    if not row["mean_profit"]:
        return f"The leader, point {row['point']}: no session finished, so no mean profit to report."
    return (f"The leader, point {row['point']}: mean profit per session {float(row['mean_profit']):+.2f} "
            f"(95 %: {interval_text(row)}), staked "
            f"{row['staked_per_session'] or '-'} per session, return on staked {percent_text(row['return_on_staked'])} "
            f"(the wheel's: {WHEEL_RETURN * 100:.2f} %)")


def share_text(row):
    return f"{percent_text(row['won_share'])} ({percent_text(row['won_low'])} to {percent_text(row['won_high'])})"


def profit_text(row):
    """The mean profit with its interval, as the expected loss (or gain) per session that it is."""
    if not row["mean_profit"]:
        return "no session finished"
    profit = float(row["mean_profit"])
    expected = f"an expected loss of {-profit:.2f}" if profit < 0 else f"an expected gain of {profit:.2f}"
    return (f"{expected} a session ({interval_text(row)}), return on staked {percent_text(row['return_on_staked'])}")


def interval_text(row):
    """The mean profit's 95 % interval; none for fewer than two finished sessions."""
    if not row["mean_profit_low"]:
        return "no interval from fewer than two sessions"
    return f"{float(row['mean_profit_low']):+.2f} to {float(row['mean_profit_high']):+.2f}"


def percent_text(share):
    return f"{float(share) * 100:.2f} %" if share else "-"


def json_summary(ranked, rank_by, points_in_grid, partial):
    return {"partial": partial, "rank_by": rank_by, "points_in_grid": points_in_grid, "points_ranked": len(ranked),
            "interval": "95 %: Wilson score for shares, normal for the mean profit", "wheel_return": WHEEL_RETURN,
            "points": [typed(row) for row in ranked]}


def typed(row):
    """A row with its figures as numbers, its settings as their flags spell them, nothing as None."""
    def value(column, text):
        if text == "" or column in option_columns() or column == "apart_from_leader":
            return text or None
        whole = FIGURE_FORMATS.get(column) == "d" or column in ("rank", "point", "points", "seed")
        return int(text) if whole else float(text)
    return {column: value(column, text) for column, text in row.items()}


def write_html(path, ranked, rank_by, points_in_grid, partial):
    page = sweep_report.render(ranked, setting_columns(), rank_by, points_in_grid, partial,
                               honest_line(ranked[0]) if ranked else "no point finished", WHEEL_RETURN)
    try:
        pathlib.Path(path).write_text(page, encoding="utf-8")
    except OSError as error:
        raise Failure(f"--html: cannot write {path}: {error}") from None


# --- the grid ---------------------------------------------------------------------------------

def grid_dimensions(arguments):
    """The values of every option, then of every money setting: the grid's dimensions, and how many
    of them are options. A usage failure when the grid has more points than a 64-bit count holds."""
    options = option_flags.options_grid(arguments)
    dimensions = options + table_and_money_flags.money_grid(arguments)
    size = math.prod(len(values) for values in dimensions)
    if size > LARGEST_GRID:
        raise usage(f"the grid has {size} points ({' x '.join(str(len(values)) for values in dimensions)} values), "
                    f"more than a 64-bit count holds: at most {LARGEST_GRID}")
    return dimensions, len(options), size


def point_at(dimensions, index):
    """The values of point `index` of the grid: its digits in the mixed radix of the dimensions' sizes,
    the last dimension varying fastest."""
    values = []
    for dimension in reversed(dimensions):
        index, digit = divmod(index, len(dimension))
        values.append(dimension[digit])
    return values[::-1]


def grid_points(arguments, table):
    """The points that the sweep plays, as (number, money, options), each worked out from its number
    and checked as `backtest` checks its settings, before any is played; and the grid's size."""
    dimensions, option_count, size = grid_dimensions(arguments)
    k, m = arguments.slice or (1, 1)
    points = []
    for index in range(k - 1, size, m):
        values = point_at(dimensions, index)
        point_options, money = values[:option_count], table_and_money_flags.Money(*values[option_count:])
        try:
            table_and_money_flags.check_money(money, table)
        except Failure as failure:
            raise usage(f"point {index} of the grid: {failure}") from None
        points.append((index, money, point_options))
    return points, size


def slice_number(text, flag):
    """(K, M) of a slice K/M; a usage failure unless 1 <= K <= M."""
    parts = text.split("/")
    if len(parts) != 2 or not all(part.isdigit() for part in parts) or not 1 <= int(parts[0]) <= int(parts[1]):
        raise usage(f"{flag} must be K/M with 1 <= K <= M, as 2/8, not {text!r}")
    return int(parts[0]), int(parts[1])


def swept_rows(arguments):
    """The rows of the points that finished, the grid's size, and whether Ctrl-C stopped the sweep
    before every point finished."""
    table = table_and_money_flags.table_of(arguments)
    points, size = grid_points(arguments, table)
    simulated_table, _ = backtest_flags.simulated_table(table, arguments)
    sessions, _ = backtest_flags.sessions_of(arguments, DEFAULT_SESSIONS)
    with Progress("sweeping", unit="sessions") as progress:
        summaries = backtest_flags.play(built_modules.lab().sweep, [(money, options) for _, money, options in points],
                                        **sessions, **simulated_table, progress=progress.reached, keep_partial=True)
    rows = [row_of(point, size, summary) for point, summary in zip(points, summaries) if summary is not None]
    return rows, size, len(rows) < len(points)


def row_of(point, points, summary):
    """One point's CSV row, every value as its text."""
    index, money, options = point
    shares = summary["shares"]
    interval = summary["mean_profit_interval"] or {"low": None, "high": None}
    figures = {
        "sessions": summary["sessions"], "won": summary["won"], "lost": summary["lost"],
        "table_limit": summary["table_limit"], "tied": summary["tied"], "refused": summary["refused"],
        "unfinished": summary["unfinished"],
        "won_share": shares["won"]["share"], "won_low": shares["won"]["low"], "won_high": shares["won"]["high"],
        "lost_share": shares["lost"]["share"], "lost_low": shares["lost"]["low"],
        "lost_high": shares["lost"]["high"], "mean_profit": summary["mean_profit"],
        "mean_profit_low": interval["low"], "mean_profit_high": interval["high"],
        "staked_per_session": summary["staked"]["total"], "return_on_staked": summary["return_on_staked"],
        "mean_spins": summary["spins"] and summary["spins"]["mean"],
        "median_spins": summary["spins"] and summary["spins"]["quantiles"]["median"],
        "mean_table_time": summary["table_time"] and summary["table_time"]["mean"],
        "deepest_drawdown": summary["deepest_drawdown"], "mean_drawdown": summary["mean_drawdown"],
        "largest_stake": summary["largest_stake"],
        "keep_alive_cost_per_session": summary["keep_alive_cost_per_session"], "spins_total": summary["spins_total"],
    }
    row = {"rank": "", "point": str(index), "points": str(points),
           "seed": "" if summary["seed"] is None else str(summary["seed"])}
    row.update((column, setting.spell(value))
               for column, setting, value in zip(option_columns(), option_flags.option_settings(), options))
    row.update(zip(MONEY_COLUMNS, map(amount_text, money)))
    row.update((column, figure_text(value, FIGURE_FORMATS[column])) for column, value in figures.items())
    row["apart_from_leader"] = ""
    return row


def figure_text(value, form):
    """A figure as the CSV holds it, in its format (no float noise, no minus zero); nothing for none."""
    if value is None:
        return ""
    if form == "d":
        return str(int(value))
    text = format(value, form)
    return text.lstrip("-") if float(text) == 0 else text


# --- ranking and merging ----------------------------------------------------------------------

def rank(rows, by):
    """The rows best first by the ranking `by`, ties to the lower point number, with their rank and
    whether they can be told apart from the leader. Two points' figures differ at the 95 % level when
    their 95 % intervals do not overlap: whatever the correlation between the points (they play the
    same streams), the standard deviation of a difference is at most the sum of the two standard
    deviations, so this errs only towards "cannot be told apart"."""
    first, second = RANKINGS[by]

    def key(row):
        return (-figure(row[first]), -figure(row[second]), int(row["point"]))

    ranked = sorted(rows, key=key)
    low, high = INTERVALS[first]
    for number, row in enumerate(ranked, 1):
        row["rank"] = str(number)
        if number == 1:
            row["apart_from_leader"] = LEADER
        else:
            # Without an interval (fewer than two sessions) a row cannot be told apart.
            behind = row[high] != "" and figure(row[high]) < figure(ranked[0][low])
            row["apart_from_leader"] = APART if behind else NOT_APART
    return ranked


def figure(text):
    return float(text) if text else float("-inf")


def merged_rows(paths):
    """The rows of a sweep's slices, checked to make one whole grid, each point once."""
    rows, seen, points = [], {}, None
    for path in paths:
        try:
            with open(path, newline="", encoding="utf-8") as file:
                reader = csv.DictReader(file)
                if reader.fieldnames != columns():
                    raise Failure(f"--merge: {path} is not a sweep's CSV: its columns differ")
                for row in reader:
                    if points is not None and row["points"] != points:
                        raise Failure(f"--merge: {path} comes from a grid of {row['points']} points, the files "
                                      f"before it from one of {points}")
                    points = row["points"]
                    if row["point"] in seen:
                        raise Failure(f"--merge: point {row['point']} is in both {seen[row['point']]} and {path}")
                    seen[row["point"]] = path
                    rows.append(row)
        except (OSError, UnicodeDecodeError, csv.Error) as error:
            raise Failure(f"--merge: cannot read {path}: {error}") from None
    missing = sorted(set(range(int(points or 0))) - {int(point) for point in seen})
    if missing:
        shown = ", ".join(map(str, missing[:10])) + (", ..." if len(missing) > 10 else "")
        raise Failure(f"--merge: {len(missing)} of the grid's {points} points are in none of the files: {shown}")
    return rows


def write_csv(file, rows):
    writer = csv.DictWriter(file, columns(), lineterminator="\n")
    writer.writeheader()
    writer.writerows(rows)
