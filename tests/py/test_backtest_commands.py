"""The front end's `backtest` and `sweep` commands, run as a person runs them: their output, their
files and their exit status; the sweep split into slices that GNU parallel runs, then merged."""
import contextlib
import csv
import json
import os
import pty
import re
import select
import signal
import subprocess
import sys
import time

import pytest

from cli_runs import LAUNCHER, launcher_environment
from conftest import BUILD
from host_standin import tables

FRONT_END = [str(LAUNCHER)]
QUICK = ["--misses", "4", "--progression", "1,2,3", "--goal", "10", "--max-loss", "40"]


def environment(**settings):
    return launcher_environment(dict(os.environ, DEEP_HARBOR_BUILD=str(BUILD), **settings))


def front_end(*arguments, stderr=subprocess.PIPE):
    env = environment()
    return subprocess.run([*FRONT_END, *arguments], env=env, stdout=subprocess.PIPE, stderr=stderr, text=True,
                          timeout=300)


def backtest_json(*arguments):
    shown = front_end("backtest", "--json", *arguments)
    assert shown.returncode == 0, shown.stderr
    return json.loads(shown.stdout)


def test_backtest_reports_the_shares_and_figures_as_json():
    summary = backtest_json(*QUICK, "--sessions", "2000", "--seed", "4")
    assert summary["sessions"] == 2000
    assert sum(summary[key] for key in ("won", "lost", "table_limit", "tied", "refused", "unfinished")) == 2000
    # The finished sessions' spins, a whole number that the mean times the count gives to within rounding.
    assert summary["spins_total"] >= round(summary["spins"]["mean"] * summary["finished"]) > 0
    won = summary["shares"]["won"]
    assert won["low"] < won["share"] == summary["won"] / 2000 < won["high"]
    assert summary["interval"] == "95 % Wilson score"
    assert summary["table_time"]["mean"] == pytest.approx(summary["spins"]["mean"] * 40)
    assert summary["final_balance"]["quantiles"]["min"] <= summary["final_balance"]["quantiles"]["max"]
    assert summary["mean_profit"] == pytest.approx(summary["final_balance"]["mean"] - 200)
    interval = summary["mean_profit_interval"]
    assert interval["low"] < summary["mean_profit"] < interval["high"]
    # The money staked: per finished session, and the profit's share of it.
    staked = summary["staked"]
    assert staked["total"] == pytest.approx(staked["real"] + staked["keep_alive"])
    assert staked["real"] > 0 and staked["keep_alive"] == 0
    assert summary["return_on_staked"] == pytest.approx(summary["mean_profit"] / staked["total"])
    assert sum(count for _, count in summary["final_balance_counts"]) == summary["finished"]
    assert summary["partial"] is False
    for figure in ("deepest_drawdown", "largest_stake", "keep_alive_cost", "mean_drawdown"):
        assert figure in summary
    assert summary["options"] == ["immediate", 4, [1, 2, 3], False, 0, "red", 13]
    assert summary["money"] == {"base_unit": 0.2, "initial_balance": 200, "goal": 10, "max_loss": 40}
    assert summary["table"]["chips"] == [0.2, 0.5, 1, 2, 5, 25, 100]
    assert backtest_json(*QUICK, "--sessions", "2000", "--seed", "4") == summary


@pytest.mark.parametrize("table", tables.TABLES, ids=lambda table: f"{table.casino} / {table.name}")
def test_table_time_is_counted_in_the_cycle_of_the_table_that_play_spins(table):
    summary = backtest_json(*QUICK, "--casino", table.casino, "--table", table.name, "--sessions", "200")
    assert summary["spin_cycle"] == table.cycle.spin_seconds
    assert summary["table_time"]["mean"] == pytest.approx(summary["spins"]["mean"] * table.cycle.spin_seconds)
    assert summary["table"] == {"casino": table.casino, "table": table.name, "currency": table.currency,
                                "chips": list(table.chips)}


def test_backtest_reads_as_a_report_on_the_terminal():
    shown = front_end("backtest", *QUICK, "--sessions", "300", "--keep-alive-every", "2")
    assert shown.returncode == 0, shown.stderr
    for line in ("Backtest of Reze Ziraze: 300 sessions on a random wheel (seed 1)\n",
                 "  table: Brightwell / Auto Roulette (automatic table, a spin every 40 s) in EUR, chips 0.2 0.5 1 2 "
                 "5 25 100; spin cap 100000\n",
                 "  money: base unit 0.2, starting balance 200.00, goal +10.00, loss limit 40.00\n",
                 "  options, from the command line:\n    Start mode: immediate\n"
                 "    Misses before a slice is played: 4\n",
                 "    as flags: --mode immediate --misses 4 --progression 1,2,3 --no-increment --keep-alive-every 2 "
                 "--keep-alive-type red --seed-spins 13\n",
                 "95 % Wilson score interval", "table time (hours)",
                 "deepest drawdown:", "keep-alive bets:",
                 "\nTable Limit: the session stopped before its next bet, which could have taken the balance below",
                 "\nTied: the session stopped before its next bet", "\nunfinished: cut by the spin cap (100000 spins)"):
        assert line in shown.stdout
    # It leads with what the money does, beside what the wheel takes, before how sessions end.
    lead = re.search(r"\nThe money: a session makes [-+]\d+\.\d\d on average \(95 % interval [-+]\d+\.\d\d to "
                     r"[-+]\d+\.\d\d\),\n  staking \d+\.\d\d on the table \(\d+\.\d\d on slices, \d+\.\d\d on "
                     r"keep-alive bets\)\.\n  Return on the money staked: -?\d+\.\d\d %; the wheel's is -2\.70 %:\n",
                     shown.stdout)
    assert lead and lead.end() < shown.stdout.index("95 % Wilson score interval"), shown.stdout
    assert ("\nPlaying 10 sessions in a row, each like one of these:\n  chance of being ahead after them: "
            in shown.stdout)
    assert "Refused:" not in shown.stdout  # explained only where it happens


@pytest.mark.parametrize("spin_cap, cut_short", [
    pytest.param("200", True, id="sessions cut by the spin cap"),
    pytest.param("100000", False, id="every session finished"),
])
def test_the_money_says_when_sessions_cut_short_are_left_out(spin_cap, cut_short):
    shown = front_end("backtest", *QUICK, "--sessions", "200", "--spin-cap", spin_cap)
    assert shown.returncode == 0, shown.stderr
    unfinished = int(re.search(r"\nunfinished +(\d+) ", shown.stdout).group(1))
    assert (unfinished > 0) == cut_short, shown.stdout
    note = f"  These figures are of the {200 - unfinished} finished sessions: the {unfinished} cut short are left out"
    assert (note in shown.stdout) == cut_short, shown.stdout


def test_a_refused_session_is_explained_where_it_happens():
    # Keep-alive bets on the six double streets until the cash runs out: no slice is ever played.
    shown = front_end("backtest", "--misses", "20", "--initial-balance", "4", "--max-loss", "4", "--goal", "5",
                      "--keep-alive-every", "1", "--keep-alive-type", "six_ds", "--sessions", "50",
                      "--spin-cap", "2000")
    assert shown.returncode == 0, shown.stderr
    assert "\nRefused             50 100.00 %" in shown.stdout
    assert ("\nRefused: the table refused a stake that the player could not pay for, and the session ended there.\n"
            in shown.stdout)
    assert "(0.00 on slices, " in shown.stdout


def test_playing_again_and_again_comes_from_the_sessions_profits():
    summary = backtest_json(*QUICK, "--sessions", "500", "--in-a-row", "1", "--bankroll", "60")
    won = sum(count for balance, count in summary["final_balance_counts"] if balance > 200)
    lost_the_limit = sum(count for balance, count in summary["final_balance_counts"] if balance < 180)
    # One session: ahead when it ends above its start; ruined from 60 when it leaves less than the
    # 40 that one more session can lose.
    assert summary["in_a_row"] == {"sessions": 1, "ahead": pytest.approx(won / summary["finished"]), "bankroll": 60,
                                   "session_needs": 40, "ruin": pytest.approx(lost_the_limit / summary["finished"])}
    shown = front_end("backtest", *QUICK, "--sessions", "500", "--in-a-row", "3", "--bankroll", "60")
    assert re.search(r"\nPlaying 3 sessions in a row, each like one of these:\n  chance of being ahead after them: "
                     r"\d+\.\d\d %\n  chance of ruin from a bankroll of 60\.00: \d+\.\d\d % \(below 40\.00, what one "
                     r"more session can lose, after one of them\)\n", shown.stdout), shown.stdout


@pytest.mark.parametrize("flags, message", [
    (["--in-a-row", "0"], "--in-a-row must be a whole number from 1 to 100, not '0'"),
    (["--in-a-row", "101"], "--in-a-row must be a whole number from 1 to 100, not '101'"),
    (["--bankroll", "-5"], "--bankroll must be an amount above 0, not '-5'"),
])
def test_playing_again_and_again_refuses_what_it_cannot_work_out(flags, message):
    shown = front_end("backtest", *flags)
    assert (shown.returncode, shown.stderr) == (2, f"deep-harbor backtest: {message}\n")


def test_backtest_plays_a_recorded_table_and_writes_its_sessions(tmp_path):
    results = tmp_path / "table.txt"
    results.write_text("\n".join(str((7 * i + i // 37) % 38 - 1) for i in range(3000)) + "\n")
    rows = tmp_path / "rows.csv"
    summary = backtest_json(*QUICK, "--results", str(results), "--rows", str(rows), "--spin-cycle", "60")
    assert summary["seed"] is None and summary["spin_cycle"] == 60
    with open(rows, newline="") as file:
        sessions = list(csv.DictReader(file))
    assert len(sessions) == summary["sessions"] > 3
    assert [row["ending"] for row in sessions[:-1]].count("unfinished") == 0
    assert sum(int(row["spins"]) for row in sessions) == summary["spins_total"] == 3000 - 13


def test_a_bad_line_of_a_recorded_table_is_named(tmp_path):
    results = tmp_path / "table.txt"
    results.write_text("17\n0\nzero\n")
    shown = front_end("backtest", "--results", str(results))
    assert shown.returncode == 1
    assert shown.stderr == (f"deep-harbor backtest: --results: {results}: line 3: 'zero' is no result; each line "
                            "holds one whole number from 0 to 36, or -1 for a result that could not be read\n")


def lab_threads_running(process):
    """Whether the process runs more than its interpreter's thread: the lab's sessions have started."""
    with open(f"/proc/{process.pid}/status") as status:
        return any(line.startswith("Threads:") and int(line.split()[1]) > 1 for line in status)


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="reads /proc")
def test_ctrl_c_stops_a_backtest_in_one_line():
    # The sessions could never end by themselves: no limit is in reach, and the cap lies far away.
    # They are enough for a second thread to join the first: it shows that the backtest runs.
    env = environment(DEEP_HARBOR_THREADS="2")
    process = subprocess.Popen([*FRONT_END, "backtest", "--goal", "1e9", "--max-loss", "1e9", "--initial-balance",
                                "1e9", "--spin-cap", "1000000000000", "--sessions", "1000"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + 60
        while not lab_threads_running(process) and time.monotonic() < deadline:
            time.sleep(0.05)
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=60)
    finally:
        process.kill()
    assert (process.returncode, out, err) == (130, "", "deep-harbor backtest: stopped\n")


def cpu_seconds(process):
    """The CPU time that the process has used so far."""
    with open(f"/proc/{process.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# Work that once ran on after Ctrl-C: sessions too short to reach a table's check-in, alone or as a
# sweep, and sessions that read more seed results than any table shows.
@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="reads /proc")
@pytest.mark.parametrize("command", [
    ["backtest", "--misses", "1", "--sessions", "1000000000000"],
    ["backtest", "--seed-spins", "99999999999", "--sessions", "1000000000000"],
], ids=["short sessions", "a long seed reading"])
def test_ctrl_c_stops_long_work_within_seconds(command):
    process = subprocess.Popen([*FRONT_END, *command], env=environment(DEEP_HARBOR_THREADS="2"),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + 60
        while cpu_seconds(process) < 1.5 and time.monotonic() < deadline:  # well inside the lab's work
            time.sleep(0.05)
        process.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = process.communicate(timeout=60)
        stopped_after = time.monotonic() - sent
    finally:
        process.kill()
    assert process.returncode == 130
    if command[0] == "backtest" and out:  # the sessions that finished, reported
        assert out.startswith("Backtest of Reze Ziraze: PARTIAL, stopped by Ctrl-C after "), out[:200]
        assert re.fullmatch(r"deep-harbor backtest: stopped; the report is of the \d+ sessions that finished before "
                            r"it\n", err), err
    else:
        assert (out, err) == ("", f"deep-harbor {command[0]}: stopped\n")
    assert stopped_after < 10


def test_seed_results_beyond_what_a_table_shows_are_read_at_once():
    summary = backtest_json("--seed-spins", "99999999999", "--sessions", "1")
    assert summary["sessions"] == 1


@pytest.mark.parametrize("command", ["backtest", "sweep"])
def test_the_commands_explain_themselves(command):
    shown = front_end(command, "--help")
    assert shown.returncode == 0
    for flag in ("--keep-alive-every", "--no-increment", "--spin-cycle", "--spin-cap", "--results", "--seed"):
        assert flag in shown.stdout
    listed = front_end("--help")
    assert command in listed.stdout


# --- the sweep ------------------------------------------------------------------------------

GRID = ["--misses", "3", "5", "--progression", "1,2", "1,2,4", "--goal", "5", "10", "--increment", "on", "off",
        "--sessions", "150", "--seed", "7"]


def read_csv(path):
    with open(path, newline="") as file:
        return list(csv.DictReader(file))


def test_a_sweep_ranks_every_point_of_the_grid(tmp_path):
    swept = front_end("sweep", *GRID, "--csv", str(tmp_path / "sweep.csv"))
    assert swept.returncode == 0, swept.stderr
    assert swept.stderr == ""  # no progress bar off a terminal
    assert "16 of the grid's 16 points written to" in swept.stdout
    rows = read_csv(tmp_path / "sweep.csv")
    assert [row["rank"] for row in rows] == [str(rank) for rank in range(1, 17)]
    assert sorted(int(row["point"]) for row in rows) == list(range(16))
    shares = [float(row["won_share"]) for row in rows]
    assert shares == sorted(shares, reverse=True)
    # Point 13 = 1·8 + 1·4 + 0·2 + 1: misses 5, progression 1,2,4, increment on, goal 10 (the last
    # flag varies fastest).
    (point,) = [row for row in rows if row["point"] == "13"]
    assert (point["misses"], point["progression"], point["increment"], point["goal"]) == ("5", "1,2,4", "on", "10")
    again = backtest_json("--misses", "5", "--progression", "1,2,4", "--increment", "--goal", "10", "--sessions",
                          "150", "--seed", point["seed"])
    assert (again["won"], f"{again['mean_profit']:.2f}") == (int(point["won"]), point["mean_profit"])


def test_a_sweep_can_rank_by_mean_profit():
    swept = front_end("sweep", *GRID, "--rank-by", "profit")
    assert swept.returncode == 0, swept.stderr
    profits = [float(row["mean_profit"]) for row in csv.DictReader(swept.stdout.splitlines())]
    assert profits == sorted(profits, reverse=True)


def test_slices_run_by_gnu_parallel_merge_into_the_csv_of_one_run(tmp_path):
    whole = tmp_path / "whole.csv"
    assert front_end("sweep", *GRID, "--csv", str(whole)).returncode == 0
    command = " ".join([*FRONT_END, "sweep", *GRID, "--slice", "{}/3", "--csv", str(tmp_path / "slice-{}.csv")])
    env = environment(DEEP_HARBOR_THREADS="1")
    jobs = subprocess.run(["parallel", "--jobs", "3", "--halt", "now,fail=1", command, ":::", "1", "2", "3"], env=env,
                          capture_output=True, text=True, timeout=300)
    assert jobs.returncode == 0, jobs.stderr
    slices = [str(tmp_path / f"slice-{k}.csv") for k in (1, 2, 3)]
    assert [len(read_csv(path)) for path in slices] == [6, 5, 5]  # points 0, 3, ...; 1, 4, ...; 2, 5, ...
    merged = front_end("sweep", "--merge", *slices, "--csv", str(tmp_path / "merged.csv"))
    assert merged.returncode == 0, merged.stderr
    assert (tmp_path / "merged.csv").read_bytes() == whole.read_bytes()


@pytest.mark.parametrize("given, message", [
    ([1, 2], "--merge: 5 of the grid's 16 points are in none of the files: 2, 5, 8, 11, 14"),
    ([1, 2, 2, 3], "is in both"),
])
def test_a_merge_refuses_slices_that_do_not_make_the_grid(tmp_path, given, message):
    for k in (1, 2, 3):
        assert front_end("sweep", *GRID, "--slice", f"{k}/3", "--csv", str(tmp_path / f"{k}.csv")).returncode == 0
    merged = front_end("sweep", "--merge", *(str(tmp_path / f"{k}.csv") for k in given))
    assert merged.returncode == 1
    assert message in merged.stderr and merged.stderr.count("\n") == 1


def test_a_merge_refuses_a_file_that_is_no_sweep(tmp_path):
    other = tmp_path / "other.csv"
    other.write_text("a,b\n1,2\n")
    merged = front_end("sweep", "--merge", str(other))
    assert merged.stderr == f"deep-harbor sweep: --merge: {other} is not a sweep's CSV: its columns differ\n"


# Two goals far apart and two miss counts close together: the far goal's points can be told apart
# from the leader, some of the near ones cannot.
APART_GRID = ["--misses", "3", "4", "--goal", "5", "150", "--sessions", "400", "--seed", "3"]
FIGURE_TEXT = {"count": r"[0-9]+", "money": r"-?[0-9]+\.[0-9]{2}", "share": r"-?[0-9]\.[0-9]{5}",
               "spins": r"[0-9]+\.[0-9]{2}", "seconds": r"[0-9]+\.[0-9]"}
FIGURE_KINDS = {
    "count": ["sessions", "won", "lost", "table_limit", "tied", "refused", "unfinished", "median_spins",
              "spins_total"],
    "money": ["mean_profit", "mean_profit_low", "mean_profit_high", "staked_per_session", "deepest_drawdown",
              "mean_drawdown", "largest_stake", "keep_alive_cost_per_session"],
    "share": ["won_share", "won_low", "won_high", "lost_share", "lost_low", "lost_high", "return_on_staked"],
    "spins": ["mean_spins"], "seconds": ["mean_table_time"],
}
HONEST_LINE = re.compile(r"The leader, point ([0-9]+): mean profit per session [+-][0-9]+\.[0-9]{2} \(95 %: "
                         r"[+-][0-9]+\.[0-9]{2} to [+-][0-9]+\.[0-9]{2}\), staked [0-9]+\.[0-9]{2} per session, return "
                         r"on staked -?[0-9]+\.[0-9]{2} % \(the wheel's: -2\.70 %\)\n")


def test_the_sweeps_csv_holds_its_figures_to_the_cent_and_to_five_digits(tmp_path):
    assert front_end("sweep", *GRID, "--csv", str(tmp_path / "sweep.csv")).returncode == 0
    for row in read_csv(tmp_path / "sweep.csv"):
        for kind, columns in FIGURE_KINDS.items():
            for column in columns:
                assert re.fullmatch(FIGURE_TEXT[kind], row[column]), (column, row[column])
        assert row["won_share"] == f"{int(row['won']) / int(row['sessions']):.5f}"
        endings = ("won", "lost", "table_limit", "tied", "refused", "unfinished")
        assert sum(int(row[ending]) for ending in endings) == int(row["sessions"]), "every session has its ending"
        assert float(row["won_low"]) <= float(row["won_share"]) <= float(row["won_high"])
        assert float(row["mean_profit_low"]) <= float(row["mean_profit"]) <= float(row["mean_profit_high"])


@pytest.mark.parametrize("rank_by, figure, low, high", [
    ("goal", "won_share", "won_low", "won_high"),
    ("profit", "mean_profit", "mean_profit_low", "mean_profit_high"),
])
def test_rows_that_cannot_be_told_apart_from_the_leader_are_marked(tmp_path, rank_by, figure, low, high):
    swept = front_end("sweep", *APART_GRID, "--rank-by", rank_by, "--csv", str(tmp_path / "sweep.csv"))
    assert swept.returncode == 0, swept.stderr
    rows = read_csv(tmp_path / "sweep.csv")
    leader = rows[0]
    assert leader["apart_from_leader"] == "leader"
    marks = [row["apart_from_leader"] for row in rows[1:]]
    assert marks == ["yes" if float(row[high]) < float(leader[low]) else "no" for row in rows[1:]]
    assert "yes" in marks and "no" in marks
    # The summary leads with what the leader is worth, and shows every leading row's loss.
    assert HONEST_LINE.match(swept.stdout) and HONEST_LINE.match(swept.stdout)[1] == leader["point"]
    shown = [line for line in swept.stdout.splitlines() if " point " in line and line.startswith("  ")]
    assert len(shown) == len(rows)
    for line, row in zip(shown, rows):
        assert line.startswith(f"  {'=' if row['apart_from_leader'] == 'no' else ' '}{row['rank']:>4}. point ")
        profit = float(row["mean_profit"])
        assert (f"an expected loss of {-profit:.2f} a session" if profit < 0
                else f"an expected gain of {profit:.2f} a session") in line


def test_a_sweep_reports_its_points_as_json(tmp_path):
    swept = front_end("sweep", *APART_GRID, "--json", "--csv", str(tmp_path / "sweep.csv"))
    assert swept.returncode == 0, swept.stderr
    summary = json.loads(swept.stdout)
    rows = read_csv(tmp_path / "sweep.csv")
    assert (summary["partial"], summary["rank_by"], summary["points_in_grid"]) == (False, "goal", 4)
    assert summary["wheel_return"] == pytest.approx(-1 / 37)
    assert [point["point"] for point in summary["points"]] == [int(row["point"]) for row in rows]
    first = summary["points"][0]
    assert (first["won"], first["won_share"], first["misses"], first["apart_from_leader"]) == \
        (int(rows[0]["won"]), float(rows[0]["won_share"]), rows[0]["misses"], "leader")


LARGEST_GRID = ["--misses", *map(str, range(1, 21)), "--seed-spins", *map(str, range(1000)),
                "--initial-balance", *map(str, range(1000, 2000)), "--max-loss", *map(str, range(50, 100))]


def test_a_slice_of_a_huge_grid_works_out_its_own_points_alone(tmp_path):
    # 20 x 1000 x 1000 x 50 = 10^9 points, a thousand of them in the slice: points 0, 10^6, 2 10^6, ...
    swept = front_end("sweep", *LARGEST_GRID, "--sessions", "1", "--slice", "1/1000000", "--csv",
                      str(tmp_path / "slice.csv"))
    assert swept.returncode == 0, swept.stderr
    rows = sorted(read_csv(tmp_path / "slice.csv"), key=lambda row: int(row["point"]))
    assert [int(row["point"]) for row in rows] == list(range(0, 10 ** 9, 10 ** 6))
    for row in rows:
        # The point's digits in the radix of the dimensions: the last, 50 loss limits, fastest.
        number = int(row["point"])
        expected = (str(number // 50_000_000 + 1), str(number // 50_000 % 1000), str(number // 50 % 1000 + 1000),
                    str(number % 50 + 50))
        assert (row["misses"], row["seed_spins"], row["initial_balance"], row["max_loss"]) == expected
        assert row["points"] == str(10 ** 9)


def test_a_grid_beyond_a_64_bit_count_is_refused():
    thousand = [str(value) for value in range(1000, 2000)]
    swept = front_end("sweep", "--misses", *map(str, range(1, 21)), "--progression", *thousand,
                      "--keep-alive-every", *map(str, range(1, 21)), "--seed-spins", *thousand,
                      "--base-unit", *[f"0.{value}" for value in thousand], "--initial-balance", *thousand,
                      "--goal", *thousand, "--max-loss", *thousand)
    assert swept.returncode == 2
    assert swept.stderr == ("deep-harbor sweep: the grid has 400000000000000000000 points (1 x 20 x 1000 x 1 x 20 x 1 "
                            "x 1000 x 1000 x 1000 x 1000 x 1000 values), more than a 64-bit count holds: at most "
                            "18446744073709551615\n")


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="reads /proc")
@pytest.mark.parametrize("shown", ["summary", "json"])
def test_ctrl_c_keeps_the_points_that_finished(tmp_path, shown):
    # Two hundred points of sessions at the strategy's defaults, too many to finish here, each of its
    # own starting balance: none plays its sessions together with another.
    path = tmp_path / "sweep.csv"
    command = [*FRONT_END, "sweep", "--initial-balance", *map(str, range(200, 400)), "--sessions", "300", "--csv",
               str(path)]
    command += ["--json"] if shown == "json" else []
    with on_a_terminal(command) as (process, controller):
        deadline = time.monotonic() + 120
        drawn = b""
        while time.monotonic() < deadline:
            drawn += _read(controller, 1)
            done = re.findall(rb"sweeping \[[#.]+\] ([0-9]+)/60000 sessions", drawn)
            if done and int(done[-1]) >= 1500:  # five points' worth: some points have finished
                break
        process.send_signal(signal.SIGINT)
        out, _ = process.communicate(timeout=60)
        while chunk := _read(controller, 5):
            drawn += chunk
    assert process.returncode == 130
    rows = read_csv(path)
    assert 0 < len(rows) < 200
    assert drawn.endswith(b"deep-harbor sweep: stopped\r\n"), drawn[-300:]
    if shown == "json":
        summary = json.loads(out)
        assert summary["partial"] is True and summary["points_ranked"] == len(rows)
        assert [point["point"] for point in summary["points"]] == [int(row["point"]) for row in rows]
    else:
        assert out.startswith("PARTIAL: stopped by Ctrl-C; ")
        assert HONEST_LINE.search(out)
    # A finished point holds all its sessions: the figures that the whole point gives.
    again = backtest_json("--initial-balance", rows[-1]["initial_balance"], "--sessions", "300", "--seed", "1")
    assert (again["sessions"], again["won"]) == (300, int(rows[-1]["won"]))


# Sessions that could never end by themselves: no limit is in reach, and the cap lies far away.
ENDLESS = ["--initial-balance", "1e9", "--max-loss", "1e9", "--goal", "1e9", "--spin-cap", "1000000000000"]


# A sweep stopped before any point finished says so above the line that says it stopped.
@pytest.mark.parametrize("command, bar, last_lines", [
    ("backtest", rb"backtesting \[\.+\] 0/8 sessions  0 %  00:0[1-9]", ""),
    ("sweep", rb"sweeping \[\.+\] 0/8 sessions  0 %  00:0[1-9]",
     "PARTIAL: stopped by Ctrl-C; 0 points finished, and only they are ranked and written\r\n"
     "no point finished: nothing to rank\r\n"),
])
def test_long_work_draws_its_progress_on_a_terminal_until_it_is_stopped(command, bar, last_lines):
    with on_a_terminal([*FRONT_END, command, *ENDLESS, "--sessions", "8"]) as (process, controller):
        drawn, deadline = b"", time.monotonic() + 60
        while not re.search(bar, drawn) and time.monotonic() < deadline:
            drawn += _read(controller)
        process.send_signal(signal.SIGINT)
        while chunk := _read(controller):
            drawn += chunk
        process.communicate(timeout=60)
    assert re.search(bar, drawn), drawn[-200:]
    # The bar is taken off its line before the one line that says the work stopped.
    assert drawn.endswith(f"\r\x1b[K{last_lines}deep-harbor {command}: stopped\r\n".encode()), drawn[-200:]
    assert process.returncode == 130


@pytest.mark.parametrize("as_json", [False, True], ids=["report", "json"])
def test_ctrl_c_reports_the_sessions_that_finished_as_partial(as_json):
    # Quick sessions, far too many to finish here: stopped once the bar has counted some.
    command = [*FRONT_END, "backtest", *QUICK, "--sessions", "100000000", *(["--json"] if as_json else [])]
    with on_a_terminal(command) as (process, controller):
        drawn, deadline = b"", time.monotonic() + 60
        while not re.search(rb"\] [1-9]\d*/100000000 sessions", drawn) and time.monotonic() < deadline:
            drawn += _read(controller)
        process.send_signal(signal.SIGINT)
        while chunk := _read(controller):
            drawn += chunk
        out, _ = process.communicate(timeout=60)
    assert process.returncode == 130
    # (The bar is taken off its line first, unless Ctrl-C cut a redraw short: then the line follows
    # the cut bar.)
    stopped = re.search(rb"deep-harbor backtest: stopped; the report is of the (\d+) sessions that finished "
                        rb"before it\r\n$", drawn)
    assert stopped, drawn[-300:]
    finished = int(stopped.group(1))
    assert 0 < finished < 100000000
    if as_json:
        summary = json.loads(out)
        assert (summary["partial"], summary["sessions"]) == (True, finished)
        assert summary["staked"]["total"] > 0 and summary["in_a_row"]["sessions"] == 10
    else:
        assert out.startswith(f"Backtest of Reze Ziraze: PARTIAL, stopped by Ctrl-C after {finished} of 100000000 "
                              "sessions on a random wheel (seed 1)\n"), out[:300]
        assert "\nThe money: a session makes " in out and "\nWon " in out


PROGRESS = re.compile(rb"\r\x1b\[Kbacktesting \[[#.]+\] (\d+)/1000000 sessions  (\d+) %  \d\d:\d\d, about "
                      rb"\d+:\d\d(?::\d\d)? left")


def test_a_backtest_counts_its_sessions_on_a_terminal_with_the_time_left():
    # Sessions at the strategy's defaults, far too many to finish here: stopped once the count has moved.
    with on_a_terminal([*FRONT_END, "backtest", "--sessions", "1000000"]) as (process, controller):
        drawn, deadline = b"", time.monotonic() + 60
        while len(PROGRESS.findall(drawn)) < 3 and time.monotonic() < deadline:
            drawn += _read(controller)
        process.send_signal(signal.SIGINT)
        process.communicate(timeout=60)
    counted = [(int(done), int(share)) for done, share in PROGRESS.findall(drawn)]
    assert len(counted) >= 3, drawn[-300:]
    assert all(share == done * 100 // 1000000 for done, share in counted)
    assert [done for done, _ in counted] == sorted(done for done, _ in counted), "the count only grows"


@contextlib.contextmanager
def on_a_terminal(command):
    """The command running with its standard error on a pseudo-terminal, the terminal's other end to
    read it from; its standard output is a pipe."""
    controller, terminal = pty.openpty()
    try:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=terminal, env=environment(), text=True)
        os.close(terminal)
        terminal = None
        yield process, controller
    finally:
        os.close(controller)
        if terminal is not None:
            os.close(terminal)


def _read(fd, seconds=30):
    """What the terminal has to read, waiting for it at most `seconds`; nothing once its other end is
    closed."""
    if not select.select([fd], [], [], seconds)[0]:
        return b""
    try:
        return os.read(fd, 4096)
    except OSError:  # the terminal's other end is closed: all was read
        return b""
