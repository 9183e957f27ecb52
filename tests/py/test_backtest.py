"""A backtest plays the strategy that is played live: the same sessions end alike on the lab's
simulated table and through Deep_Harbor_Strategy on the stand-in's virtual table, session by
session on recorded results (with all the player's cash at risk too) and in their shares on random
wheels. Ctrl-C stops every long loop of the lab, and with keep_partial gives back what finished."""
import math
import random
import subprocess
import sys
import textwrap

import pytest

import deep_harbor_lab as lab
from conftest import BUILD, CLOCK_START, subprocess_env
from host_standin import tables
from host_standin.tables import chip_rack
from host_standin.virtual_clock import VirtualClock
from host_standin.virtual_table import TableError, VirtualTable

# The catalogue's Stake_us / Roulette and a table it does not know, hosted as its OTHER_TABLE: both
# racks hold a 0.1 chip.
TABLES = [("Brightwell", "Roulette 7", "EUR"), ("Stake_us", "Roulette", "USD")]
# The endings of a backtest that are no outcome of the session's own: a live session refused a stake
# ends with the table's error, and one cut short does not end.
BACKTEST_ENDINGS = ("refused", "unfinished")
# The ending keys of a backtest's rows and the outcomes that the sessions record, in the lab's words.
OUTCOMES = {key: label for label, key, _ in lab.outcomes() if key not in BACKTEST_ENDINGS}


class RecordedWheel:
    """Stands in for the virtual table's random generator: the recorded results, in order."""

    def __init__(self, results):
        self.results = iter(results)

    def randint(self, low, high):
        return next(self.results)


class BetLog:
    """What the virtual table saw of a session's bets, spin by spin (its on_spin)."""

    def __init__(self):
        self.real_bets = self.real_staked_cents = self.keep_alive_bets = self.keep_alive_cost_cents = 0
        self.keep_alive_staked_cents = 0

    def __call__(self, spin):
        self.real_bets += bool(spin.numbers_cents)
        self.real_staked_cents += spin.numbers_cents
        self.keep_alive_bets += bool(spin.keep_alive_cents)
        self.keep_alive_staked_cents += spin.keep_alive_cents
        self.keep_alive_cost_cents += spin.keep_alive_cents - spin.keep_alive_paid_cents


def timed_table(dh, monkeypatch, table, **settings):
    """The virtual table of `table` on its betting cycle, as Spin_Pilot, and its clock as the
    session's `time`: the session's waits and the table's spins run on the same clock."""
    clock = VirtualClock(CLOCK_START)
    virtual = VirtualTable(clock=clock, cycle=tables.hosted(*table).cycle, **settings)
    monkeypatch.setattr(dh, "Spin_Pilot", virtual)
    monkeypatch.setattr(dh, "time", clock)
    return virtual


def random_settings(generator):
    """Options, money and a table with which sessions end within a few hundred spins. Goals and loss
    limits of odd cents, where the doubles of a live session can land on either side of a limit
    that the cents of a backtest land on exactly."""
    options = [generator.choice(["immediate", "catch"]), generator.randint(1, 6),
               [generator.randint(1, 4) for _ in range(generator.randint(1, 4))], generator.random() < 0.5,
               generator.randint(0, 3), generator.choice(["red", "six_ds"]), generator.randint(0, 8)]
    money = (generator.choice([0.1, 0.2, 0.5, 1.0]), 100.0, generator.randint(200, 3000) / 100,
             generator.randint(2000, 8000) / 100)
    return options, money, generator.choice(TABLES)


def play_live(dh, monkeypatch, record, start, options, money, table, cash=None):
    """Deep_Harbor_Strategy on the virtual table, whose wheel gives the record from `start` on and
    which shows the results before it as its past ones; with `cash`, the table refuses a stake that
    the player cannot pay for, and the session ends with its TableError (returned, else None)."""
    log = BetLog()
    virtual = timed_table(dh, monkeypatch, table, on_spin=log, cash=cash)
    virtual.history = list(record[:start])
    virtual.wheel = RecordedWheel(record[start:])
    try:
        dh.Deep_Harbor_Strategy(*table, *money, options, "player@example.com", "v1", False)
    except TableError as error:
        return virtual, log, error
    return virtual, log, None


def bets_on_table(virtual):
    """The cents on the numbers and on the keep-alive spots that the virtual table holds now."""
    numbers = sum(cents for spot, cents in virtual.bets.items() if spot[0] == "n")
    return numbers, sum(virtual.bets.values()) - numbers


@pytest.mark.parametrize("batch", range(4))
def test_sessions_along_a_record_end_as_the_live_sessions_do(dh, monkeypatch, batch):
    generator = random.Random(batch)
    compared = 0
    for _ in range(60):  # 4 batches of 60 records, up to three sessions laid along each
        options, money, table = random_settings(generator)
        record = [generator.randint(-1, 36) for _ in range(4000)]
        summary = lab.backtest(money, options, 3, results=record, chips=chip_rack(*table), rows=True)
        for row in summary["rows"]:
            if row["ending"] == "unfinished":
                continue
            virtual, log, _ = play_live(dh, monkeypatch, record, row["first_result"], options, money, table)
            saved = virtual.records[-1]
            context = (options, money, table, row["first_result"])
            assert (OUTCOMES[row["ending"]], row["final_balance"]) == (saved[7], saved[6]), context
            assert row["spins"] == virtual.spins_played, context
            assert (row["real_bets"], round(row["real_staked"] * 100), row["keep_alive_bets"],
                    round(row["keep_alive_staked"] * 100), round(row["keep_alive_cost"] * 100)) == (
                log.real_bets, log.real_staked_cents, log.keep_alive_bets, log.keep_alive_staked_cents,
                log.keep_alive_cost_cents), context
            compared += 1
    assert compared >= 150


@pytest.mark.parametrize("batch", range(2))
def test_sessions_with_all_the_cash_at_risk_end_as_the_live_sessions_do(dh, monkeypatch, batch):
    # The loss limit is the whole starting balance, with keep-alive bets and the increment on: a
    # keep-alive chip can find the player without the cash to pay for it. The table refuses it and
    # the live session ends with the table's error; the backtest's session ends Refused, after the
    # same spins, with the same cash left and the same chips on the table.
    generator = random.Random(100 + batch)
    compared = refused = 0
    for _ in range(60):
        options, _, table = random_settings(generator)
        # Long waits between plays with a keep-alive bet in most windows: time for them to drain the cash.
        options[1], options[3], options[4] = generator.randint(5, 9), True, generator.randint(1, 2)
        initial = generator.randint(190, 1000) / 100
        money = (generator.choice([0.1, 0.2]), initial, generator.randint(50, 2000) / 100, initial)
        record = [generator.randint(-1, 36) for _ in range(4000)]
        summary = lab.backtest(money, options, 3, results=record, chips=chip_rack(*table), rows=True)
        for row in summary["rows"]:
            if row["ending"] == "unfinished":
                continue
            virtual, log, error = play_live(dh, monkeypatch, record, row["first_result"], options, money, table,
                                            cash=money[1])
            context = (options, money, table, row["first_result"])
            real_on_table, keep_alive_on_table = bets_on_table(virtual) if error else (0, 0)
            if row["ending"] == "refused":
                assert error is not None and "the player has" in str(error), context
                assert round(row["final_balance"] * 100) == virtual.cash_cents, context
                refused += 1
            else:
                assert error is None, (context, error)
                saved = virtual.records[-1]
                assert (OUTCOMES[row["ending"]], row["final_balance"]) == (saved[7], saved[6]), context
            assert row["spins"] == virtual.spins_played, context
            assert (row["real_bets"], round(row["real_staked"] * 100), row["keep_alive_bets"],
                    round(row["keep_alive_staked"] * 100), round(row["keep_alive_cost"] * 100)) == (
                log.real_bets + bool(real_on_table), log.real_staked_cents + real_on_table,
                log.keep_alive_bets + bool(keep_alive_on_table), log.keep_alive_staked_cents + keep_alive_on_table,
                log.keep_alive_cost_cents + keep_alive_on_table), context
            compared += 1
    assert compared >= 100 and refused >= 10, (compared, refused)


def test_the_shares_agree_with_sessions_played_on_the_virtual_table(dh, monkeypatch):
    options = ["immediate", 3, [1, 2, 3], True, 2, "red", 6]
    money = (0.1, 100.0, 5.0, 25.0)
    table = TABLES[0]
    live_sessions = 300
    counts = dict.fromkeys(OUTCOMES.values(), 0)
    for seed in range(live_sessions):
        virtual = timed_table(dh, monkeypatch, table, seed=seed)
        dh.Deep_Harbor_Strategy(*table, *money, options, "player@example.com", "v1", False)
        counts[virtual.records[-1][7]] += 1
    summary = lab.backtest(money, options, 20000, seed=5, chips=chip_rack(*table))
    assert summary["unfinished"] == 0
    for key, outcome in OUTCOMES.items():
        backtest_share = summary["shares"][key]["share"]
        live_share = counts[outcome] / live_sessions
        # Five standard errors of the difference: a fixed seed never fails by chance, a wrong
        # strategy (a share off by ten points, as the Fibonacci estimate was) always does.
        spread = math.sqrt(backtest_share * (1 - backtest_share) * (1 / live_sessions + 1 / 20000))
        assert abs(backtest_share - live_share) <= 5 * spread + 1e-9, (outcome, backtest_share, live_share)


def test_the_same_seed_gives_the_same_figures_whatever_the_thread_count():
    arguments = ((0.2, 200, 20, 100), ["catch", 5, [1, 2, 4], True, 3, "six_ds", 13], 2000)
    one, two = (lab.backtest(*arguments, seed=9, threads=threads, rows=True) for threads in (1, 2))
    assert one == two
    assert lab.backtest(*arguments, seed=10, threads=2) != {key: one[key] for key in one if key != "rows"}


def test_a_sweeps_points_play_on_common_random_numbers():
    # Session i of every point reads the stream (seed, i), that of session i of a backtest with the
    # seed: two points of the same settings give the same figures, and a point alone gives those it
    # gives among others.
    money, options = (0.2, 200, 20, 100), ["immediate", 6, [1, 2], False, 0, "red", 13]
    other = ["catch", 4, [1, 2, 3], True, 3, "six_ds", 13]
    swept = lab.sweep([(money, options), (money, other), (money, options)], 300, 42)
    assert swept[0] == swept[2] == lab.backtest(money, options, 300, seed=42)
    assert swept[1] == lab.sweep([(money, other)], 300, 42)[0] == lab.backtest(money, other, 300, seed=42)
    assert swept[0]["seed"] == swept[1]["seed"] == 42


def test_points_that_differ_only_in_goal_and_loss_limit_each_give_what_they_give_alone():
    # Such points play their sessions as one, each to its own stop, as many at a time as a play
    # holds: equal limits, points of other options among them, and more points than one play
    # holds, change nothing.
    options, other = ["immediate", 6, [1, 2, 4], True, 3, "red", 13], ["catch", 4, [1, 2], False, 2, "six_ds", 13]
    goals = [0.01, 10, 25.05, 25.05] + [half / 2 for half in range(1, 21)]
    grid = [((0.2, 200, goal, loss), options) for goal in goals for loss in (30, 99.95, 200)]
    grid.insert(5, ((0.2, 200, 10, 30), other))
    grid.append(((0.2, 200, 25.05, 99.95), other))
    swept = lab.sweep(grid, 200, 7, threads=2)
    assert swept == [lab.backtest(money, point_options, 200, seed=7) for money, point_options in grid]


def test_the_mean_profit_comes_with_its_95_percent_interval():
    summary = lab.backtest((0.2, 200, 20, 100), ["immediate", 6, [1, 2], False, 0, "red", 13], 2000, seed=5,
                           rows=True)
    profits = [row["final_balance"] - 200 for row in summary["rows"] if row["ending"] != "unfinished"]
    mean = sum(profits) / len(profits)
    error = (sum((profit - mean) ** 2 for profit in profits) / (len(profits) - 1) / len(profits)) ** 0.5
    interval = summary["mean_profit_interval"]
    assert summary["mean_profit"] == pytest.approx(mean)
    assert (interval["low"], interval["high"]) == pytest.approx((mean - 1.96 * error, mean + 1.96 * error), rel=1e-3)


@pytest.mark.parametrize("call, error, message", [
    (lambda: lab.backtest((0.2, 200, 20), [], 10), ValueError, "argument 'money' must be a sequence"),
    (lambda: lab.backtest((0.2, 200, 20, float("nan")), [], 10), ValueError, "argument 'money'[3] must be a finite"),
    (lambda: lab.backtest((0.2, 200, 20, 100), 0, 10), TypeError, "argument 'options' must be a sequence"),
    (lambda: lab.backtest((0.2, 200, 20, 100), [], 0), ValueError, "'sessions' must be a whole number of 1 or more"),
    (lambda: lab.backtest((0.2, 200, 20, 100), []), ValueError, "needs 'sessions' on a random wheel"),
    (lambda: lab.backtest((0.2, 200, 20, 100), [], 5, seed=-1), ValueError, "'seed' must be a whole number from 0"),
    (lambda: lab.backtest((0.2, 200, 20, 100), [], 5, results=[1, 37]), ValueError,
     "'results'[1] must be a whole number from -1 to 36, not 37"),
    (lambda: lab.backtest((0.2, 200, 20, 100), [], 5, chips=[0.1, 0]), ValueError, "'chips'[1] must be a chip value"),
    (lambda: lab.backtest((0.2, 200, 20, 100), [], 5, spin_cap=0), ValueError, "'spin_cap' must be a whole number"),
    (lambda: lab.backtest((0.001, 200, 20, 100), [], 5), ValueError, "puts less than 0.01 on each number"),
    (lambda: lab.sweep([((0.2, 200, 20, 100), []), ((0.2, 200, 20, 100), ["immediate", 3, [0.2]])], 5),
     ValueError, "argument 'points'[1]: progression step 1 has 0 wheel clicks"),
    (lambda: lab.read_results("1\n2\nx\n"), ValueError, "line 3: 'x' is no result"),
])
def test_refusals_say_what_was_wrong(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


def test_the_option_facts_follow_the_option_table():
    facts = lab.option_facts()
    assert [fact["name"] for fact in facts] == ["mode", "n", "progression", "increment", "dummy_every", "dummy_type",
                                                "seed_spins"]
    assert tuple(fact["default"] for fact in facts) == ("immediate", 10, [1, 1, 2, 3, 5, 8], False, 0, "red", 13)
    n = facts[1]
    assert (n["flag"], n["label"], n["kind"], n["lowest"], n["highest"]) == (
        "misses", "Misses before a slice is played", "whole_number", 1, 20)
    assert facts[5]["choices"] == ("red", "six_ds") and facts[6]["highest"] is None


# Long work for the lab, each of which once ran on after Ctrl-C: sessions that never end; a million
# million sessions too short to reach a table's check-in; the same as a sweep; and sessions that read
# more seed results than any table shows.
MONEY = (0.2, 200, 20, 100)
SHORT = ["immediate", 1, [1, 1, 2, 3, 5, 8], False, 0, "red", 13]
LONG_WORK = {
    "endless sessions": "lab.backtest((0.1, 1e9, 1e9, 1e9), ['immediate', 2, [1], False, 0, 'red', 0], 4, "
                        "spin_cap=2**62{partial})",
    "short sessions": f"lab.backtest({MONEY}, {SHORT}, 10**12{{partial}})",
    "a sweep of short sessions": f"lab.sweep([({MONEY}, {SHORT})], 10**12{{partial}})",
    "a long seed reading": f"lab.backtest({MONEY}, {SHORT[:6] + [99999999999]}, 10**12{{partial}})",
}


def interrupted(call):
    """Runs `call` (the lab as `lab`) in a child interpreter that Ctrl-C interrupts after half a
    second; gives what it printed: the seconds from the interrupt to the KeyboardInterrupt, or
    the repr of what the call gave back."""
    code = textwrap.dedent(f"""
        import _thread, signal, threading, time
        import deep_harbor_lab as lab

        def alarm(signum, frame):
            raise TimeoutError("not stopped")

        signal.signal(signal.SIGALRM, alarm)
        signal.setitimer(signal.ITIMER_REAL, 30)
        sent = []
        threading.Timer(0.5, lambda: (sent.append(time.monotonic()), _thread.interrupt_main())).start()
        try:
            print(repr({call}))
        except KeyboardInterrupt:
            print(time.monotonic() - sent[0])
    """)
    child = subprocess.run([sys.executable, "-c", code], env=subprocess_env(BUILD), capture_output=True, text=True,
                           timeout=60)
    assert child.returncode == 0, child.stderr
    return child.stdout


@pytest.mark.skipif(sys.platform == "win32", reason="uses SIGALRM")
@pytest.mark.parametrize("work", LONG_WORK)
def test_ctrl_c_stops_the_labs_long_work_within_seconds(work):
    assert float(interrupted(LONG_WORK[work].format(partial=""))) < 10


def test_seed_results_beyond_what_a_table_shows_are_read_at_once():
    options = SHORT[:6] + [99999999999]
    summary = lab.backtest(MONEY, options, 1, seed=3)
    assert summary["sessions"] == 1
    # A table remembers 4096 results before the session: reading more is reading those.
    assert summary == {**lab.backtest(MONEY, SHORT[:6] + [5000], 1, seed=3), "options": summary["options"]}


@pytest.mark.skipif(sys.platform == "win32", reason="uses SIGALRM")
def test_ctrl_c_with_keep_partial_gives_back_the_sessions_finished():
    # Sessions of a thousand spins or so, a million of them: seconds of work, rows that fit in memory.
    options = ["immediate", 8, [1, 2, 4, 8], True, 3, "red", 13]
    summary = eval(interrupted(f"lab.backtest({MONEY}, {options}, 10**6, seed=2, rows=True, keep_partial=True)"))
    assert summary["partial"] is True
    assert 0 < summary["sessions"] < 10**6
    endings = [key for _, key, _ in lab.outcomes()]
    assert sum(summary[key] for key in endings) == summary["sessions"] == len(summary["rows"])
    assert summary["spins_total"] == sum(row["spins"] for row in summary["rows"])


def test_without_ctrl_c_every_summary_is_whole():
    assert lab.backtest(MONEY, SHORT, 50, keep_partial=True)["partial"] is False
    assert [summary["partial"] for summary in lab.sweep([(MONEY, SHORT), (MONEY, SHORT)], 50)] == [False, False]


def stopping_progress(calls):
    """A sweep's progress that a Ctrl-C interrupts at its `calls`-th call."""
    seen = []

    def progress(done, in_all):
        seen.append(done)
        if len(seen) == calls:
            raise KeyboardInterrupt

    return progress


def test_a_sweep_interrupted_with_keep_partial_gives_back_the_points_it_finished():
    options = ["immediate", 3, [1, 2], False, 2, "red", 13]
    # Each point of its own starting balance: none plays its sessions together with another.
    points = [((0.2, 50 + cents / 100, 2, 10), options) for cents in range(200)]
    summaries = lab.sweep(points, 20000, 8, threads=2, progress=stopping_progress(4), keep_partial=True)
    assert len(summaries) == len(points)
    finished = [i for i, summary in enumerate(summaries) if summary is not None]
    assert 0 < len(finished) < len(points)
    for i in (finished[0], finished[-1]):
        money, _ = points[i]
        whole = lab.backtest(money, options, 20000, seed=8)
        assert summaries[i] == whole and whole["partial"] is False


def test_a_sweep_interrupted_without_keep_partial_raises_the_interrupt():
    points = [(MONEY, ["immediate", 3, [1, 2], False, 2, "red", 13])]
    with pytest.raises(KeyboardInterrupt):
        lab.sweep(points, 10**9, 8, progress=stopping_progress(2))
