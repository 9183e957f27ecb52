"""The `estimate` command of the front end, run as a user runs it."""
import os
import subprocess
import sys

from conftest import BUILD, ROOT

import Spin_Pilot


def estimate(*arguments):
    env = dict(os.environ, DEEP_HARBOR_BUILD=str(BUILD))
    return subprocess.run([sys.executable, str(ROOT / "cli" / "deep_harbor.py"), "estimate", *arguments],
                          env=env, capture_output=True, text=True, timeout=120)


def test_prints_the_chance_and_the_best_chip_of_the_table_reproducibly():
    first = estimate("--seed", "4", "--casino", "Brightwell", "--table", "Auto Roulette", "--currency", "EUR")
    assert first.returncode == 0, first.stderr
    lines = first.stdout.splitlines()
    assert lines[0] == "Please wait while calculating the probability ..."
    assert lines[1].startswith("Chance of reaching the goal with base unit 1.0: ")
    assert lines[2] == "Please wait while calculating the optimal base unit ..."
    best = lines[3].removeprefix("Best base unit for Brightwell / Auto Roulette / EUR: ").split()[0]
    assert float(best) in Spin_Pilot.get_base_units("Brightwell", "Auto Roulette", "EUR")
    assert estimate("--seed", "4", "--casino", "Brightwell", "--table", "Auto Roulette",
                    "--currency", "EUR").stdout == first.stdout


def test_a_refused_setting_ends_with_its_message():
    refused = estimate("--base-unit", "0")
    assert refused.returncode == 1
    assert refused.stderr.strip() == "estimate: Deep_Harbor_Percentage() argument 'base_unit' must be above 0, not 0.0"
