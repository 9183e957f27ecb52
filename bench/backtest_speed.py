"""Backtest speed, every figure measured side by side in one run: spins per CPU second of
deep_harbor_lab's backtest on one thread and on two, and of the same strategy simulated in plain
Python (the driver and a minimal table written in Python), for the typical settings (progression
1,2,4,8 with the increment, a keep-alive bet every third window, a slice after 8 misses) and for the
same settings without keep-alive bets; then the time of a sweep of 1,000 grid points x 1,000
sessions on two threads, with where its threads' time went (on a CPU, waiting for one while the
machine does other work, or asleep) and the time it would take on two cores of its own. The sweep's
points differ in goal and loss limit 25 ways for each setting of the rest, and such points play their
sessions as one: its spins are its sessions' spins, of which the machine plays about one in 13.
First checks that the plain Python session plays the same sessions as the lab, so that both measure
the same strategy.

The machine is shared: compare the figures of one run with each other. Spins per CPU second are what
a core gives when it is not shared; the CPUs busy printed beside them tell how much of the machine
the run had. Each figure is the best of --rounds measurements, the lab's and plain Python's taken in
turn, so that both meet the same spells of a busy machine."""
import argparse
import os
import pathlib
import random
import sys
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
# The built modules' folder, the project's packages and the plain Python strategy beside this file.
sys.path[:0] = [os.environ.get("DEEP_HARBOR_BUILD", str(ROOT / "build")), str(ROOT),
                str(pathlib.Path(__file__).parent)]

import deep_harbor_lab as lab  # noqa: E402
import plain_python_session  # noqa: E402
from plain_python_table import NoWaiting, PlainTable  # noqa: E402
from host_standin.tables import chip_rack  # noqa: E402

TABLE = ("Brightwell", "Auto Roulette", "EUR")
CHIPS = chip_rack(*TABLE)
MONEY = (0.2, 200.0, 20.0, 100.0)
# The typical settings: a slice after 8 misses, four steps doubling, the unit raised after a failed
# progression, a red keep-alive bet every third window without a bet; and the same without them.
SETTINGS = {
    "typical": ["immediate", 8, [1, 2, 4, 8], True, 3, "red", 13],
    "no keep-alive": ["immediate", 8, [1, 2, 4, 8], True, 0, "red", 13],
}
# The ratios to plain Python that the lab aims at, on one thread.
TARGETS = {"typical": 500, "no keep-alive": 1000}


def timed(work):
    """work()'s result, its wall-clock seconds and the CPU seconds of this process meanwhile."""
    wall, cpu = time.perf_counter(), time.process_time()
    result = work()
    return result, time.perf_counter() - wall, time.process_time() - cpu


class ThreadTimes(threading.Thread):
    """Where the time of this process's other threads went while it runs (Linux only): seconds on a
    CPU, seconds runnable but waiting for a CPU (the machine busy with other work), and seconds
    asleep (a thread with nothing to do), from each thread's /proc/self/task/<id>/schedstat, read
    every few milliseconds so that threads which end meanwhile are counted up to their last reading.
    Its own CPU time is kept apart (`own_cpu`)."""

    INTERVAL = 0.01

    def __init__(self):
        super().__init__(daemon=True)
        self.first, self.last = {}, {}  # thread id -> (seconds on a CPU, seconds waiting, reading time)
        self.own_cpu = 0.0
        self.done = threading.Event()

    @staticmethod
    def available():
        return os.path.exists(f"/proc/self/task/{threading.get_native_id()}/schedstat")

    def read(self):
        me = threading.get_native_id()
        for task in os.listdir("/proc/self/task"):
            if int(task) == me:
                continue
            try:
                with open(f"/proc/self/task/{task}/schedstat") as stats:
                    on_cpu, waiting = (int(field) / 1e9 for field in stats.read().split()[:2])
            except OSError:  # the thread has just ended
                continue
            reading = (on_cpu, waiting, time.perf_counter())
            self.first.setdefault(task, reading)
            self.last[task] = reading

    def run(self):
        start = time.thread_time()
        while not self.done.wait(self.INTERVAL):
            self.read()
        self.read()
        self.own_cpu = time.thread_time() - start

    def measure(self, work):
        """work()'s result and, summed over the threads, the seconds (on a CPU, waiting, asleep)."""
        self.start()
        try:
            result = work()
        finally:
            self.done.set()
            self.join()
        on_cpu = waiting = asleep = 0.0
        for task, (cpu0, wait0, seen0) in self.first.items():
            cpu1, wait1, seen1 = self.last[task]
            on_cpu += cpu1 - cpu0
            waiting += wait1 - wait0
            asleep += max(0.0, (seen1 - seen0) - (cpu1 - cpu0) - (wait1 - wait0))
        return result, (on_cpu, waiting, asleep)


def plain_session(table, options):
    return plain_python_session.play_session(table, NoWaiting, *TABLE, *MONEY, options, "v1")


def check_same_sessions(options, count):
    """The plain Python session and the lab's end every recorded session alike."""
    generator = random.Random(1)
    for _ in range(count):
        record = [generator.randint(-1, 36) for _ in range(20000)]
        (row,) = lab.backtest(MONEY, options, 1, results=record, chips=CHIPS, rows=True)["rows"]
        if row["ending"] == "unfinished":
            continue
        table = PlainTable(CHIPS, results=record, past_results=options[6])
        outcome, balance, _ = plain_session(table, options)
        lab_outcome = {"won": "Won", "lost": "Lost", "table_limit": "Table Limit", "tied": "Tied"}[row["ending"]]
        if (outcome, balance, table.spins) != (lab_outcome, row["final_balance"], row["spins"]):
            raise SystemExit(f"plain Python and the lab differ on a recorded session of {options}: {outcome} "
                             f"{balance} {table.spins} against {lab_outcome} {row['final_balance']} {row['spins']}")


def lab_rate(options, sessions, threads):
    """Spins per CPU second and per second, and the CPUs busy, of a backtest of `sessions`."""
    summary, wall, cpu = timed(lambda: lab.backtest(MONEY, options, sessions, seed=1, chips=CHIPS, threads=threads))
    spins = summary["spins_total"]
    return spins / cpu, spins / wall, cpu / wall


def plain_rate(options, sessions):
    def play():
        spins = 0
        for seed in range(sessions):
            table = PlainTable(CHIPS, seed=seed, past_results=options[6])
            plain_session(table, options)
            spins += table.spins
        return spins

    spins, wall, cpu = timed(play)
    return spins / cpu, spins / wall, cpu / wall


def sweep_points():
    """1,000 points around the typical settings."""
    points = []
    for misses in (6, 7, 8, 9):
        for progression in ([1, 2, 4, 8], [1, 2, 4], [1, 1, 2, 4, 8], [1, 2, 3, 5], [2, 4, 8]):
            for increment in (True, False):
                for goal in (10.0, 15.0, 20.0, 25.0, 30.0):
                    for max_loss in (60.0, 80.0, 100.0, 120.0, 140.0):
                        options = ["immediate", misses, progression, increment, 3, "red", 13]
                        points.append(((0.2, 200.0, goal, max_loss), options))
    return points


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sessions", type=int, default=50000, help="sessions of each lab measurement")
    parser.add_argument("--plain-sessions", type=int, default=100, help="sessions of each plain Python measurement")
    parser.add_argument("--rounds", type=int, default=3, help="measurements of each figure, the best one kept")
    parser.add_argument("--no-sweep", action="store_true", help="leave out the sweep of 1,000 x 1,000")
    parser.add_argument("--sweep-only", action="store_true", help="measure the sweep of 1,000 x 1,000 alone")
    arguments = parser.parse_args()
    if not arguments.sweep_only:
        measure_settings(arguments)
    if not arguments.no_sweep:
        measure_sweep()


def measure_settings(arguments):
    for options in SETTINGS.values():
        check_same_sessions(options, 10)
    print("plain Python and deep_harbor_lab end the same recorded sessions alike, with and without keep-alive bets")
    print(f"money {MONEY}, chips {CHIPS}; M spins per CPU second (per second, CPUs busy)")
    print(f"  {'settings':<14} {'lab, 1 thread':>24} {'lab, 2 threads':>24} {'plain Python':>22} "
          f"{'lab 1 thread / plain':>21}")
    for name, options in SETTINGS.items():
        rounds = [(lab_rate(options, arguments.sessions, 1), lab_rate(options, arguments.sessions, 2),
                   plain_rate(options, arguments.plain_sessions)) for _ in range(arguments.rounds)]
        one, two, plain = (max(measured) for measured in zip(*rounds))

        def cell(rate, digits):
            return f"{rate[0] / 1e6:.{digits}f} ({rate[1] / 1e6:.{digits}f}, {rate[2]:.2f})"

        ratio = one[0] / plain[0]
        verdict = "meets" if ratio >= TARGETS[name] else "misses"
        print(f"  {name:<14} {cell(one, 1):>24} {cell(two, 1):>24} {cell(plain, 3):>22} "
              f"{ratio:>8.0f}x ({verdict} {TARGETS[name]}x)")



def measure_sweep():
    points = sweep_points()
    times = ThreadTimes() if ThreadTimes.available() else None
    sweep = lambda: lab.sweep(points, 1000, 1, threads=2)  # noqa: E731
    (summaries, threads), wall, cpu = timed(lambda: times.measure(sweep) if times else (sweep(), None))
    cpu -= times.own_cpu if times else 0.0
    spins = sum(summary["spins_total"] for summary in summaries)
    rate = spins / cpu
    print(f"  sweep of {len(points)} points x 1000 sessions on 2 threads: {wall:.1f} s (target: well under 10 s) "
          f"({spins / 1e9:.2f} G spins of its sessions, {spins / len(points) / 1000:.0f} a session, {rate / 1e6:.1f} M "
          f"of them per CPU second, {cpu / wall:.2f} CPUs busy)")
    if threads:
        on_cpu, waiting, asleep = (seconds / wall for seconds in threads)
        print(f"    its threads, in CPUs: {on_cpu:.2f} on a CPU, {waiting:.2f} runnable but waiting for one "
              f"(the machine shared), {asleep:.2f} asleep (nothing to do)")
    print(f"    on two cores of its own at {rate / 1e6:.1f} M spins per CPU second: {spins / rate / 2:.1f} s")


if __name__ == "__main__":
    main()
