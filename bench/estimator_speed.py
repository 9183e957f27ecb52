"""Spins per second of the estimator scheme, measured side by side on the same money settings:
the plain Python version (what a user would otherwise run), the bare C++ loop and the core
estimate (Google Benchmark), and Deep_Harbor_Percentage on one thread and on two.

Spins are counted the same way everywhere: by the run itself in Python, by the C++ loop, and for
Deep_Harbor_Percentage by replaying each call's seed through the core (bench/estimate_spins).
The machine is shared and noisy: the native variants are measured in several interleaved rounds
and each keeps its best round."""
import argparse
import contextlib
import io
import json
import os
import pathlib
import random
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
RUNS = 1000


def plain_python_run(base_unit, initial_balance, goal, max_loss):
    """One run of the scheme as plainly written; returns (reached the goal, spins)."""
    balance = initial_balance
    fibonacci = [1, 1]
    bet_sequence_index = 0
    spins = 0
    while (balance >= initial_balance - max_loss + 13 * base_unit * fibonacci[bet_sequence_index]
           and balance < initial_balance + goal):
        bet_amount = fibonacci[bet_sequence_index] * base_unit * 13
        result = random.randint(0, 36)
        spins += 1
        balance -= bet_amount
        if 1 <= result <= 13:
            balance += round(36 * fibonacci[bet_sequence_index] * base_unit, 2)
            fibonacci = [1, 1]
            bet_sequence_index = 0
        else:
            if bet_sequence_index + 1 >= len(fibonacci):
                fibonacci.append(fibonacci[-1] + fibonacci[-2])
            bet_sequence_index += 1
    return balance >= initial_balance + goal, spins


def measure_plain_python(money):
    random.seed(1)
    start = time.perf_counter()
    spins = sum(plain_python_run(*money)[1] for _ in range(RUNS))
    return spins, time.perf_counter() - start


def measure_google_benchmark(build, money_text):
    output = subprocess.run([str(build / "bench" / "progression_bench"), f"--money={money_text}",
                             "--benchmark_format=json", "--benchmark_min_time=0.5"],
                            check=True, capture_output=True, text=True).stdout
    return {entry["name"].removesuffix("/real_time"): entry["spins_per_second"]
            for entry in json.loads(output)["benchmarks"]}


def measure_percentage(build, money, money_text, threads, calls, seed):
    import Deep_Harbor

    os.environ["DEEP_HARBOR_THREADS"] = threads
    random.seed(seed)
    state = random.getstate()
    seeds = [random.getrandbits(64) for _ in range(calls)]
    random.setstate(state)
    with contextlib.redirect_stdout(io.StringIO()):
        start = time.perf_counter()
        for _ in range(calls):
            Deep_Harbor.Deep_Harbor_Percentage(*money)
        elapsed = time.perf_counter() - start
    counts = subprocess.run([str(build / "bench" / "estimate_spins"), money_text, *map(str, seeds)],
                            check=True, capture_output=True, text=True).stdout.split()
    return sum(map(int, counts)), elapsed


def load():
    return "load average %.2f %.2f %.2f" % os.getloadavg()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build", type=pathlib.Path, help="the build folder")
    parser.add_argument("--money", default="0.01,1000,200,500",
                        help="base_unit,initial_balance,goal,max_loss (%(default)s)")
    parser.add_argument("--calls", type=int, default=60,
                        help="Deep_Harbor_Percentage calls per thread count and round (%(default)s)")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the native variants (%(default)s)")
    arguments = parser.parse_args()
    build = arguments.build.resolve()
    sys.path[:0] = [str(build), str(ROOT / "host_standin")]
    money = tuple(float(field) for field in arguments.money.split(","))

    print(f"money settings {arguments.money}, {RUNS} runs per estimate; {load()}")
    rates = {}
    spins, elapsed = measure_plain_python(money)
    print(f"plain Python: {spins} spins in {elapsed:.2f} s")
    rates["plain Python"] = spins / elapsed
    for round_number in range(arguments.rounds):
        native = measure_google_benchmark(build, arguments.money)
        measured = {
            "bare C++ loop": native["bare_loop"],
            "core estimate, 1 thread": native["core_estimate/threads:1"],
            "core estimate, 2 threads": native["core_estimate/threads:2"],
        }
        for threads in ("1", "2"):
            spins, elapsed = measure_percentage(build, money, arguments.money, threads, arguments.calls,
                                                seed=round_number)
            measured[f"Deep_Harbor_Percentage, {threads} thread{'s' if threads != '1' else ''}"] = spins / elapsed
        for name, rate in measured.items():
            rates[name] = max(rates.get(name, 0.0), rate)

    plain, bare = rates["plain Python"], rates["bare C++ loop"]
    print(f"{'':34}{'spins/s':>14}{'x plain Python':>16}{'of bare loop':>14}")
    for name, rate in rates.items():
        print(f"{name:34}{rate:14.4g}{rate / plain:16.1f}{rate / bare:14.0%}")
    one, two = rates["Deep_Harbor_Percentage, 1 thread"], rates["Deep_Harbor_Percentage, 2 threads"]
    print(f"Deep_Harbor_Percentage, 2 threads / 1 thread: {two / one:.2f}; {load()}")


if __name__ == "__main__":
    main()
