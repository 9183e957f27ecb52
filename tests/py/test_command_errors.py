"""Every mistake a person can make at the command line ends with one line on standard error that
says what was wrong, and a non-zero exit status: 2 for a command line that cannot be run as
written, 1 for what the machine lacks or refuses, 130 for Ctrl-C. Never a traceback."""
import json
import os
import pathlib
import signal
import socket
import subprocess
import sys
import time

import pytest

from cli_runs import LAUNCHER
from conftest import BUILD, ROOT, sanitizer_settings
from host_standin import form_server

DEBIAN_PYTHON = pathlib.Path("/usr/bin/python3")  # Debian 12's: Python 3.11

FORM = {"option_menu_strategy": "Reze Ziraze", "dh_mode": "immediate", "dh_prog": "2"}
FORM_DATA = "{appdata}/Brightwell_Roulette/form_data.txt"
APPDATA = {"APPDATA": "{appdata}"}
SHORT_SESSION = ["--initial-balance", "5", "--max-loss", "5", "--goal", "50", "--misses", "20", "--progression", "1",
                 "--keep-alive-every", "1", "--keep-alive-type", "six_ds", "--seed-spins", "0"]

# arguments, environment, form data (bytes, or None for no file), status, the one line on standard error
BAD_COMMAND_LINES = [
    pytest.param(["play", "--base-unit", "0"], {}, None, 2,
                 "deep-harbor play: --base-unit must be an amount above 0, not '0'", id="base unit 0"),
    pytest.param(["estimate", "--base-unit", "0"], {}, None, 2,
                 "deep-harbor estimate: --base-unit must be an amount above 0, not '0'", id="estimate base unit 0"),
    pytest.param(["play", "--base-unit", "0.15"], {}, None, 2,
                 "deep-harbor play: --base-unit 0.15 cannot be made from the chips of Brightwell / Auto Roulette: "
                 "0.2, 0.5, 1, 2, 5, 25, 100", id="base unit the chips cannot make"),
    pytest.param(["play", "--base-unit", "0.205"], {}, None, 2,
                 "deep-harbor play: --base-unit 0.205 cannot be made from the chips of Brightwell / Auto Roulette: "
                 "0.2, 0.5, 1, 2, 5, 25, 100", id="base unit with a fraction of a cent"),
    pytest.param(["play", "--base-unit", "ten"], {}, None, 2,
                 "deep-harbor play: --base-unit must be an amount above 0, not 'ten'", id="base unit not a number"),
    pytest.param(["play", "--goal", "nan"], {}, None, 2,
                 "deep-harbor play: --goal must be an amount above 0, not 'nan'", id="goal not a number"),
    pytest.param(["play", "--goal", "0"], {}, None, 2, "deep-harbor play: --goal must be an amount above 0, not '0'",
                 id="goal 0"),
    pytest.param(["estimate", "--max-loss", "-20"], {}, None, 2,
                 "deep-harbor estimate: --max-loss must be an amount above 0, not '-20'", id="negative loss limit"),
    pytest.param(["play", "--initial-balance", "5", "--max-loss", "40"], {}, None, 2,
                 "deep-harbor play: --max-loss 40 is more than the starting balance 5: the player cannot lose money "
                 "they do not have", id="loss limit above the balance"),
    pytest.param(["play", "--base-unit", "10"], {}, None, 2,
                 "deep-harbor play: one wheel click on the 19 numbers of a slice at --base-unit 10 costs 190, more "
                 "than --max-loss 100 lets the session lose: it could never bet", id="base unit beyond the loss limit"),
    pytest.param(["play", "--casino", "Harbour Lights"], {}, None, 2,
                 "deep-harbor play: no casino 'Harbour Lights': the casinos are Brightwell, Stake_us",
                 id="unknown casino"),
    pytest.param(["estimate", "--table", "Roulette"], {}, None, 2,
                 "deep-harbor estimate: no table 'Roulette' at Brightwell: its tables are Auto Roulette, Lightning "
                 "Roulette", id="unknown table"),
    pytest.param(["play", "--currency", "USD"], {}, None, 2,
                 "deep-harbor play: Brightwell / Auto Roulette plays in EUR, not USD", id="other currency"),
    pytest.param(["play", "--spin-cycle", "0"], {}, None, 2,
                 "deep-harbor play: --spin-cycle must be a number of seconds from 1 to 3600, not '0'",
                 id="no time between spins"),
    pytest.param(["play", "--form-data"], {}, None, 2,
                 "deep-harbor play: --form-data reads $APPDATA/Brightwell_Roulette/form_data.txt, but APPDATA is not "
                 "set", id="form data without APPDATA"),
    pytest.param(["play", "--form-data"], APPDATA, None, 1,
                 f"deep-harbor play: no form data at {FORM_DATA}: submit the form first (deep-harbor serve-form "
                 f"serves it)", id="missing form data"),
    pytest.param(["play", "--form-data"], APPDATA, b'{"option_menu_strategy": "Reze', 1,
                 f"deep-harbor play: the form data in {FORM_DATA} is not JSON: Unterminated string starting at: "
                 f"line 1 column 26 (char 25)", id="malformed form data"),
    pytest.param(["play", "--form-data"], APPDATA, b'["Reze Ziraze"]', 1,
                 f"deep-harbor play: the form data in {FORM_DATA} is not a form: a JSON object was expected, not "
                 f"list", id="form data not an object"),
    pytest.param(["play", "--form-data"], APPDATA, json.dumps(dict(FORM, option_menu_strategy="Tiles")).encode(), 1,
                 f"deep-harbor play: the form data in {FORM_DATA} was saved for 'Tiles', not Reze Ziraze: choose "
                 f"Reze Ziraze in the form and submit it again", id="form data of another strategy"),
    pytest.param(["play", "--form-data"], APPDATA, b'{"dh_mode": "catch"}', 1,
                 f"deep-harbor play: the form data in {FORM_DATA} was saved for no strategy, not Reze Ziraze: choose "
                 f"Reze Ziraze in the form and submit it again", id="form data of no strategy"),
    pytest.param(["play", "--chart"], {}, None, 2,
                 "deep-harbor play: --chart shows the chart in a window, but there is no display (DISPLAY is not set)",
                 id="chart without a display"),
    pytest.param(["play"], {"DEEP_HARBOR_SMTP": "mail.example"}, None, 2,
                 "deep-harbor play: DEEP_HARBOR_SMTP must be HOST:PORT, for instance localhost:25, not 'mail.example'",
                 id="mail server without a port"),
    pytest.param(["play", "--seed", "1", *SHORT_SESSION], {}, None, 1,
                 "deep-harbor play: the table refused a chip of 0.20 for spin 108: the player has 0.00 left; the "
                 "session stopped there: the player has 0.00 in hand and 0.20 on the table, table ledger -5.00",
                 id="a chip the player cannot pay for"),
    pytest.param(["play"], {"DEEP_HARBOR_BUILD": "{empty}"}, None, 1,
                 "deep-harbor play: deep_harbor_lab is not built in {empty}: run make build",
                 id="play before the build"),
    pytest.param(["estimate"], {"DEEP_HARBOR_BUILD": "{empty}"}, None, 1,
                 "deep-harbor estimate: deep_harbor_lab is not built in {empty}: run make build",
                 id="estimate before the build"),
    pytest.param(["install-form", "--fresh", "{empty}/host"], {"DEEP_HARBOR_BUILD": "{empty}"}, None, 1,
                 "deep-harbor install-form: Add_strategy_Deep_Harbor is not built in {empty}: run make build",
                 id="install-form before the build"),
    pytest.param(["serve-form", "--appdata", "{appdata}", "--port", "{busy_port}"], {}, None, 1,
                 "deep-harbor serve-form: cannot serve on 127.0.0.1:{busy_port}: Address already in use; choose "
                 "another --port (0: any free one)", id="port in use"),
    pytest.param(["serve-form", "--appdata", "{appdata}", "--port", "70000"], {}, None, 2,
                 "deep-harbor serve-form: argument --port: a port is a whole number from 0 to 65535, not '70000' "
                 "(see deep-harbor serve-form --help)", id="no such port"),
    pytest.param(["serve-form"], {}, None, 2,
                 "deep-harbor serve-form: APPDATA is not set; name the folder with --appdata",
                 id="serve without APPDATA"),
    # The strategy's options, one flag each, read strictly before anything runs.
    pytest.param(["play", "--options", "foo", "bar", "baz", "qux", "7", "zz", "-3"], {}, None, 2,
                 "deep-harbor play: unrecognized arguments: --options foo bar baz qux 7 zz -3 (see deep-harbor play "
                 "--help)", id="the seven loose options of old"),
    pytest.param(["play", "--misses", "0"], {}, None, 2,
                 "deep-harbor play: --misses must be a whole number from 1 to 20, not '0'", id="misses below 1"),
    pytest.param(["play", "--misses", "8.5"], {}, None, 2,
                 "deep-harbor play: --misses must be a whole number from 1 to 20, not '8.5'", id="misses not whole"),
    pytest.param(["play", "--mode", "chase"], {}, None, 2,
                 "deep-harbor play: --mode must be immediate or catch, not 'chase'", id="no such mode"),
    pytest.param(["play", "--progression", "2,4,,6"], {}, None, 2,
                 "deep-harbor play: --progression must be the wheel clicks of each step, whole numbers of 1 or more "
                 "separated by commas (as 1,2,4,8), not '2,4,,6'", id="a progression with an empty step"),
    pytest.param(["play", "--progression", "1,0"], {}, None, 2,
                 "deep-harbor play: --progression must be the wheel clicks of each step, whole numbers of 1 or more "
                 "separated by commas (as 1,2,4,8), not '1,0'", id="a progression step of 0 clicks"),
    pytest.param(["play", "--increment", "False"], {}, None, 2,
                 "deep-harbor play: unrecognized arguments: False (see deep-harbor play --help)",
                 id="a switch with a value"),
    pytest.param(["play", "--keep-alive-every", "-3"], {}, None, 2,
                 "deep-harbor play: --keep-alive-every must be a whole number of 0 or more, not '-3'",
                 id="negative keep-alive interval"),
    pytest.param(["play", "--keep-alive-type", "none"], {}, None, 2,
                 "deep-harbor play: --keep-alive-type must be red or six_ds, not 'none'", id="no such keep-alive bet"),
    pytest.param(["play", "--seed-spins", "13x"], {}, None, 2,
                 "deep-harbor play: --seed-spins must be a whole number of 0 or more, not '13x'",
                 id="seed spins not a number"),
    pytest.param(["play", "--incr"], {}, None, 2,
                 "deep-harbor play: unrecognized arguments: --incr (see deep-harbor play --help)",
                 id="a flag cut short"),
    pytest.param(["play", "--form-data", "--misses", "4", "--no-increment"], APPDATA, json.dumps(FORM).encode(), 2,
                 "deep-harbor play: --form-data takes the options from the form data: leave out --misses "
                 "--increment", id="form data and option flags"),
    pytest.param(["play", "--seed", "-1"], {}, None, 2,
                 "deep-harbor play: --seed must be a whole number from 0 to 18446744073709551615, not '-1'",
                 id="negative seed"),
    # backtest: the same options, money and table as play, checked the same way.
    pytest.param(["backtest", "--misses", "21"], {}, None, 2,
                 "deep-harbor backtest: --misses must be a whole number from 1 to 20, not '21'",
                 id="backtest misses above 20"),
    pytest.param(["backtest", "--base-unit", "-1"], {}, None, 2,
                 "deep-harbor backtest: --base-unit must be an amount above 0, not '-1'", id="backtest base unit"),
    pytest.param(["backtest", "--base-unit", "0.001"], {}, None, 2,
                 "deep-harbor backtest: --base-unit 0.001 cannot be made from the chips of Brightwell / Auto Roulette: "
                 "0.2, 0.5, 1, 2, 5, 25, 100", id="backtest base unit below a cent"),
    pytest.param(["backtest", "--initial-balance", "5", "--max-loss", "40"], {}, None, 2,
                 "deep-harbor backtest: --max-loss 40 is more than the starting balance 5: the player cannot lose "
                 "money they do not have", id="backtest loss limit above the balance"),
    pytest.param(["backtest", "--base-unit", "5", "--max-loss", "90"], {}, None, 2,
                 "deep-harbor backtest: one wheel click on the 19 numbers of a slice at --base-unit 5 costs 95, more "
                 "than --max-loss 90 lets the session lose: it could never bet", id="backtest click beyond the limit"),
    pytest.param(["backtest", "--casino", "Stake_us", "--table", "Auto Roulette"], {}, None, 2,
                 "deep-harbor backtest: no table 'Auto Roulette' at Stake_us: its tables are Roulette",
                 id="backtest unknown table"),
    pytest.param(["backtest", "--currency", "USD"], {}, None, 2,
                 "deep-harbor backtest: Brightwell / Auto Roulette plays in EUR, not USD", id="backtest currency"),
    pytest.param(["backtest", "--spin-cycle", "-5"], {}, None, 2,
                 "deep-harbor backtest: --spin-cycle must be a number of seconds from 1 to 3600, not '-5'",
                 id="backtest spin cycle"),
    pytest.param(["backtest", "--sessions", "0"], {}, None, 2,
                 "deep-harbor backtest: --sessions must be a whole number of 1 or more, not '0'",
                 id="backtest no sessions"),
    pytest.param(["backtest", "--seed", "x"], {}, None, 2,
                 "deep-harbor backtest: --seed must be a whole number from 0 to 18446744073709551615, not "
                 "'x'", id="backtest seed"),
    pytest.param(["backtest", "--seed", str(2 ** 64)], {}, None, 2,
                 "deep-harbor backtest: --seed must be a whole number from 0 to 18446744073709551615, not "
                 "'18446744073709551616'", id="backtest seed beyond 64 bits"),
    pytest.param(["backtest", "--spin-cap", "0"], {}, None, 2,
                 "deep-harbor backtest: --spin-cap must be a whole number from 1 to 9223372036854775807, not '0'",
                 id="backtest spin cap"),
    pytest.param(["backtest", "--results", "{empty}/table.txt"], {}, None, 1,
                 "deep-harbor backtest: --results: cannot read {empty}/table.txt: [Errno 2] No such file or directory: "
                 "'{empty}/table.txt'", id="backtest missing record"),
    pytest.param(["backtest", "--misses"], {}, None, 2,
                 "deep-harbor backtest: argument --misses: expected one argument (see deep-harbor backtest --help)",
                 id="backtest flag without its value"),
    pytest.param(["backtest", "--bogus"], {}, None, 2,
                 "deep-harbor backtest: unrecognized arguments: --bogus (see deep-harbor backtest --help)",
                 id="backtest unknown flag"),
    pytest.param(["backtest", "--rows", "{empty}/no/rows.csv", "--sessions", "2"], {}, None, 1,
                 "deep-harbor backtest: --rows: cannot write {empty}/no/rows.csv: [Errno 2] No such file or directory: "
                 "'{empty}/no/rows.csv'", id="backtest rows nowhere"),
    pytest.param(["backtest"], {"DEEP_HARBOR_BUILD": "{empty}"}, None, 1,
                 "deep-harbor backtest: deep_harbor_lab is not built in {empty}: run make build",
                 id="backtest before the build"),
    # sweep: every value of a grid read as backtest reads it, every point's money checked before any plays.
    pytest.param(["sweep", "--misses", "3", "x"], {}, None, 2,
                 "deep-harbor sweep: --misses must be a whole number from 1 to 20, not 'x'", id="sweep misses"),
    pytest.param(["sweep", "--increment", "maybe"], {}, None, 2,
                 "deep-harbor sweep: --increment must be on or off, not 'maybe'", id="sweep switch"),
    pytest.param(["sweep", "--goal", "10", "0"], {}, None, 2,
                 "deep-harbor sweep: --goal must be an amount above 0, not '0'", id="sweep goal 0"),
    pytest.param(["sweep", "--max-loss", "100", "300", "--goal", "5", "10"], {}, None, 2,
                 "deep-harbor sweep: point 1 of the grid: --max-loss 300 is more than the starting balance 200: the "
                 "player cannot lose money they do not have", id="sweep point with a loss limit above the balance"),
    pytest.param(["sweep", "--base-unit", "0.2", "0.3"], {}, None, 2,
                 "deep-harbor sweep: point 1 of the grid: --base-unit 0.3 cannot be made from the chips of Brightwell "
                 "/ Auto Roulette: 0.2, 0.5, 1, 2, 5, 25, 100", id="sweep base unit the chips cannot make"),
    pytest.param(["sweep", "--casino", "Harbour Lights"], {}, None, 2,
                 "deep-harbor sweep: no casino 'Harbour Lights': the casinos are Brightwell, Stake_us",
                 id="sweep unknown casino"),
    pytest.param(["sweep", "--slice", "4/3"], {}, None, 2,
                 "deep-harbor sweep: --slice must be K/M with 1 <= K <= M, as 2/8, not '4/3'", id="sweep slice"),
    pytest.param(["sweep", "--spin-cap", "99999999999999999999"], {}, None, 2,
                 "deep-harbor sweep: --spin-cap must be a whole number from 1 to 9223372036854775807, not "
                 "'99999999999999999999'", id="sweep spin cap beyond the lab's count"),
    pytest.param(["sweep", "--html", "{empty}/no/sweep.html", "--sessions", "2"], {}, None, 1,
                 "deep-harbor sweep: --html: cannot write {empty}/no/sweep.html: [Errno 2] No such file or directory: "
                 "'{empty}/no/sweep.html'", id="sweep page nowhere"),
    pytest.param(["sweep", "--rank-by", "luck"], {}, None, 2,
                 "deep-harbor sweep: argument --rank-by: invalid choice: 'luck' (choose from 'goal', 'profit') (see "
                 "deep-harbor sweep --help)", id="sweep ranking"),
    pytest.param(["sweep", "--merge", "{empty}/slice-1.csv"], {}, None, 1,
                 "deep-harbor sweep: --merge: cannot read {empty}/slice-1.csv: [Errno 2] No such file or directory: "
                 "'{empty}/slice-1.csv'", id="sweep merge of a missing slice"),
]


@pytest.fixture
def places(tmp_path):
    """What the command lines name: an APPDATA folder, an empty folder, and a port in use."""
    busy = socket.socket()
    busy.bind(("127.0.0.1", 0))
    busy.listen()
    (tmp_path / "appdata").mkdir()
    (tmp_path / "empty").mkdir()
    yield {"appdata": tmp_path / "appdata", "empty": tmp_path / "empty", "busy_port": busy.getsockname()[1]}
    busy.close()


@pytest.mark.parametrize("arguments, environment, form_data, status, message", BAD_COMMAND_LINES)
def test_a_bad_command_line_ends_with_one_line(cli, places, arguments, environment, form_data, status, message):
    if form_data is not None:
        path = form_server.form_data_path(places["appdata"])
        path.parent.mkdir()
        path.write_bytes(form_data)
    ran = cli.run(*(argument.format(**places) for argument in arguments),
                  **{name: value.format(**places) for name, value in environment.items()})
    assert (ran.returncode, ran.stderr.splitlines()) == (status, [message.format(**places)])
    if form_data is not None:
        assert path.read_bytes() == form_data, "a refused form stays as it was"


def interrupted(process, wait_for):
    """Ctrl-C a moment after a line with `wait_for` was printed: gives the exit status, standard
    output and standard error."""
    while wait_for not in process.stdout.readline():
        assert process.poll() is None, process.stderr.read()
    time.sleep(0.5)
    process.send_signal(signal.SIGINT)
    output, errors = process.communicate(timeout=30)
    return process.returncode, output, errors


@pytest.mark.parametrize("arguments, wait_for, message", [
    pytest.param(["play", "--real-time", "--seed", "4"], "Past results read at the start", "deep-harbor play: stopped "
                 "after 0 spins of the table: the player has 200.00 in hand and 0.00 on the table, table ledger +0.00",
                 id="a session"),
    pytest.param(["play", "--form-data"], "Waiting for the form", f"deep-harbor play: stopped while waiting for the "
                 f"form data in {FORM_DATA}", id="the wait for the form"),
    pytest.param(["serve-form", "--port", "0", "--appdata", "{appdata}"], "Serving", "deep-harbor serve-form: stopped",
                 id="the form server"),
])
def test_ctrl_c_ends_with_a_short_stopped_line(cli, places, arguments, wait_for, message):
    path = form_server.form_data_path(places["appdata"])
    path.parent.mkdir()
    path.write_bytes(b"")
    process = cli.start(*(argument.format(**places) for argument in arguments), APPDATA=places["appdata"])
    status, _, errors = interrupted(process, wait_for)
    assert (status, errors.splitlines()) == (130, [message.format(**places)])


def test_ctrl_c_while_the_flags_are_read_ends_with_the_stopped_line():
    # Ctrl-C lands while argparse reads the command line: the front end's own handlers are not set up yet.
    interrupting_parse = ("import argparse, runpy, sys\n"
                          "def interrupted(*arguments, **keywords):\n"
                          "    raise KeyboardInterrupt\n"
                          "argparse.ArgumentParser.parse_args = interrupted\n"
                          "sys.argv = ['deep-harbor', 'backtest']\n"
                          "runpy.run_module('deep_harbor_cli', run_name='__main__')\n")
    ran = subprocess.run([sys.executable, "-c", interrupting_parse], capture_output=True, text=True, timeout=60,
                         env={**os.environ, "PYTHONPATH": str(ROOT),
                              "DEEP_HARBOR_BUILD": str(BUILD)})
    assert (ran.returncode, ran.stdout, ran.stderr.splitlines()) == (130, "", ["deep-harbor: stopped"])


@pytest.mark.skipif(not DEBIAN_PYTHON.exists(), reason="needs an interpreter other than 3.12 at /usr/bin/python3")
@pytest.mark.parametrize("command, in_root, message", [
    pytest.param([str(DEBIAN_PYTHON), "-m", "deep_harbor_cli", "play"], True,
                 "the modules are built for Python 3.12, and this is Python {version} ({python}): run ./deep-harbor "
                 "instead, which runs Python 3.12", id="python -m in the project's folder"),
    pytest.param([str(DEBIAN_PYTHON), "-m", "deep_harbor_cli", "play"], False,
                 "the modules are built for Python 3.12, and this is Python {version} ({python}): run {root}/deep-harbor "
                 "instead, which runs Python 3.12", id="python -m elsewhere"),
    pytest.param([str(DEBIAN_PYTHON), str(ROOT / "deep_harbor_cli"), "play"], False,
                 "the modules are built for Python 3.12, and this is Python {version} ({python}): run {root}/deep-harbor "
                 "instead, which runs Python 3.12", id="the package's folder run"),
    pytest.param([str(LAUNCHER), "play"], False,
                 "DEEP_HARBOR_PYTHON names Python {version} ({python}), but the modules are built for Python 3.12: "
                 "name a Python 3.12 there, or leave it unset", id="the launcher told to run it"),
])
def test_under_another_python_the_command_line_says_which_to_run(tmp_path, command, in_root, message):
    version = subprocess.run([str(DEBIAN_PYTHON), "-c", "import sys; print('%d.%d' % sys.version_info[:2])"],
                             capture_output=True, text=True, check=True).stdout.strip()
    if version == "3.12":
        pytest.skip("/usr/bin/python3 is Python 3.12 here")
    ran = subprocess.run(command, cwd=ROOT if in_root else tmp_path, capture_output=True, text=True, timeout=60,
                         env={"PATH": "/usr/bin:/bin", "PYTHONPATH": str(ROOT), "DEEP_HARBOR_PYTHON": str(DEBIAN_PYTHON)}
                         if command[0] == str(LAUNCHER) else {"PATH": "/usr/bin:/bin", "PYTHONPATH": str(ROOT)})
    assert (ran.returncode, ran.stdout, ran.stderr.splitlines()) == (1, "", [
        "deep-harbor: " + message.format(version=version, python=DEBIAN_PYTHON, root=ROOT)])


def test_the_package_folder_runs_under_python_3_12(tmp_path):
    ran = subprocess.run([sys.executable, str(ROOT / "deep_harbor_cli"), "play", "--misses", "0"], cwd=tmp_path,
                         capture_output=True, text=True, timeout=60,
                         env={"PATH": "/usr/bin:/bin", "DEEP_HARBOR_BUILD": str(BUILD), **sanitizer_settings()})
    assert (ran.returncode, ran.stderr) == (2, "deep-harbor play: --misses must be a whole number from 1 to 20, not '0'\n")


def test_without_python_3_12_the_launcher_says_so(tmp_path):
    if any(os.path.exists(f"{folder}/python3.12") for folder in ("/usr/bin", "/bin")):
        pytest.skip("this machine has a python3.12 on the launcher's PATH")
    ran = subprocess.run([str(LAUNCHER), "play"], cwd=tmp_path, capture_output=True, text=True,
                         env={"PATH": "/usr/bin:/bin", "HOME": str(tmp_path)}, timeout=60)
    assert (ran.returncode, ran.stdout, ran.stderr.splitlines()) == (1, "", [
        "deep-harbor: no Python 3.12 found (pyenv's 3.12.1, python3.12 on PATH, or DEEP_HARBOR_PYTHON)"])
