"""The front end's `play` and `demo` commands and its help, run as a user runs them."""
import json
import os
import subprocess
import sys

import pytest

from conftest import BUILD, ROOT

COMMANDS = ["demo", "play", "estimate", "install-form", "serve-form"]


def front_end(*arguments, **environment):
    env = dict(os.environ, DEEP_HARBOR_BUILD=str(BUILD), **environment)
    return subprocess.run([sys.executable, str(ROOT / "cli" / "deep_harbor.py"), *arguments], env=env,
                          capture_output=True, text=True, timeout=120)


@pytest.mark.parametrize("command", [None, *COMMANDS])
def test_every_command_has_help(command):
    shown = front_end(*([command] if command else []), "--help")
    assert shown.returncode == 0, shown.stderr
    assert "usage:" in shown.stdout
    if command is None:
        assert all(name in shown.stdout for name in COMMANDS)


@pytest.mark.parametrize("seed", [3, 8])
def test_play_checks_the_session_against_the_tables_ledger(seed):
    played = front_end("play", "--seed", str(seed), "--initial-balance", "100", "--goal", "5", "--max-loss", "40",
                       "--options", "catch", "4", "1,2,3", "yes", "2", "six_ds", "5")
    assert played.returncode == 0, played.stderr
    assert "The session's balance matches the table's own ledger" in played.stdout


def test_play_takes_the_options_from_the_form_data(tmp_path):
    form_data = tmp_path / "Brightwell_Roulette" / "form_data.txt"
    form_data.parent.mkdir()
    form_data.write_text(json.dumps({"dh_mode": "immediate", "wait": "2", "dh_prog": "3", "seed": "0"}))
    played = front_end("play", "--form-data", "--seed", "1", "--goal", "3", APPDATA=str(tmp_path))
    assert played.returncode == 0, played.stderr
    assert "19 numbers x 0.60," in played.stdout  # three clicks of the 0.2 base unit
    assert form_data.read_bytes() == b""


def test_the_demo_goes_from_the_form_to_a_session_and_the_estimates():
    demo = front_end("demo")
    assert demo.returncode == 0, demo.stderr
    for line in ("install-form: the form in", "Form data stored in", "options from the form data",
                 "The session's balance matches the table's own ledger", "Form data file after the session: 0 bytes",
                 "Chance of reaching the goal with base unit 0.2:", "Best base unit for Brightwell"):
        assert line in demo.stdout
