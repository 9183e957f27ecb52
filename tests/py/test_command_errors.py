"""Every mistake a person can make at the command line ends with one line on standard error that
says what was wrong, and a non-zero exit status: 2 for a command line that cannot be run as
written, 1 for what the machine lacks or refuses, 130 for Ctrl-C. Never a traceback."""
import json
import signal
import socket
import time

import pytest

import form_server

FORM = {"option_menu_strategy": "Reze Ziraze", "dh_mode": "immediate", "dh_prog": "2"}
FORM_DATA = "{appdata}/Brightwell_Roulette/form_data.txt"
APPDATA = {"APPDATA": "{appdata}"}
SHORT_SESSION = ["--initial-balance", "5", "--max-loss", "5", "--goal", "50", "--options", "immediate", "20", "1",
                 "no", "1", "six_ds", "0"]

# arguments, environment, form data (bytes, or None for no file), status, the one line on standard error
BAD_COMMAND_LINES = [
    pytest.param(["play", "--base-unit", "0"], {}, None, 2,
                 "deep_harbor play: --base-unit must be above 0, not 0", id="base unit 0"),
    pytest.param(["estimate", "--base-unit", "0"], {}, None, 2,
                 "deep_harbor estimate: --base-unit must be above 0, not 0", id="estimate base unit 0"),
    pytest.param(["play", "--base-unit", "0.15"], {}, None, 2,
                 "deep_harbor play: --base-unit 0.15 cannot be made from the chips of Brightwell / Auto Roulette: "
                 "0.2, 0.5, 1, 2, 5, 25, 100", id="base unit the chips cannot make"),
    pytest.param(["play", "--base-unit", "0.205"], {}, None, 2,
                 "deep_harbor play: --base-unit 0.205 cannot be made from the chips of Brightwell / Auto Roulette: "
                 "0.2, 0.5, 1, 2, 5, 25, 100", id="base unit with a fraction of a cent"),
    pytest.param(["play", "--base-unit", "ten"], {}, None, 2,
                 "deep_harbor play: argument --base-unit: not an amount of money: 'ten' (see deep_harbor play --help)",
                 id="base unit not a number"),
    pytest.param(["play", "--goal", "nan"], {}, None, 2,
                 "deep_harbor play: argument --goal: not an amount of money: 'nan' (see deep_harbor play --help)",
                 id="goal not a number"),
    pytest.param(["play", "--goal", "0"], {}, None, 2, "deep_harbor play: --goal must be above 0, not 0", id="goal 0"),
    pytest.param(["estimate", "--max-loss", "-20"], {}, None, 2,
                 "deep_harbor estimate: --max-loss must be above 0, not -20", id="negative loss limit"),
    pytest.param(["play", "--initial-balance", "5", "--max-loss", "40"], {}, None, 2,
                 "deep_harbor play: --max-loss 40 is more than the starting balance 5: the player cannot lose money "
                 "they do not have", id="loss limit above the balance"),
    pytest.param(["play", "--base-unit", "10"], {}, None, 2,
                 "deep_harbor play: one wheel click on the 19 numbers of a slice at --base-unit 10 costs 190, more "
                 "than --max-loss 100 lets the session lose: it could never bet", id="base unit beyond the loss limit"),
    pytest.param(["play", "--casino", "Harbour Lights"], {}, None, 2,
                 "deep_harbor play: no casino 'Harbour Lights': the casinos are Brightwell, Stake_us",
                 id="unknown casino"),
    pytest.param(["estimate", "--table", "Roulette"], {}, None, 2,
                 "deep_harbor estimate: no table 'Roulette' at Brightwell: its tables are Auto Roulette, Lightning "
                 "Roulette", id="unknown table"),
    pytest.param(["play", "--currency", "USD"], {}, None, 2,
                 "deep_harbor play: Brightwell / Auto Roulette plays in EUR, not USD", id="other currency"),
    pytest.param(["play", "--spin-seconds", "0"], {}, None, 2,
                 "deep_harbor play: argument --spin-seconds: a spin every 0 s: give 1 to 3600 seconds "
                 "(see deep_harbor play --help)", id="no time between spins"),
    pytest.param(["play", "--form-data"], {}, None, 2,
                 "deep_harbor play: --form-data reads $APPDATA/Brightwell_Roulette/form_data.txt, but APPDATA is not "
                 "set", id="form data without APPDATA"),
    pytest.param(["play", "--form-data"], APPDATA, None, 1,
                 f"deep_harbor play: no form data at {FORM_DATA}: submit the form first (deep_harbor serve-form "
                 f"serves it)", id="missing form data"),
    pytest.param(["play", "--form-data"], APPDATA, b'{"option_menu_strategy": "Reze', 1,
                 f"deep_harbor play: the form data in {FORM_DATA} is not JSON: Unterminated string starting at: "
                 f"line 1 column 26 (char 25)", id="malformed form data"),
    pytest.param(["play", "--form-data"], APPDATA, b'["Reze Ziraze"]', 1,
                 f"deep_harbor play: the form data in {FORM_DATA} is not a form: a JSON object was expected, not "
                 f"list", id="form data not an object"),
    pytest.param(["play", "--form-data"], APPDATA, json.dumps(dict(FORM, option_menu_strategy="Tiles")).encode(), 1,
                 f"deep_harbor play: the form data in {FORM_DATA} was saved for 'Tiles', not Reze Ziraze: choose "
                 f"Reze Ziraze in the form and submit it again", id="form data of another strategy"),
    pytest.param(["play", "--form-data"], APPDATA, b'{"dh_mode": "catch"}', 1,
                 f"deep_harbor play: the form data in {FORM_DATA} was saved for no strategy, not Reze Ziraze: choose "
                 f"Reze Ziraze in the form and submit it again", id="form data of no strategy"),
    pytest.param(["play", "--chart"], {}, None, 2,
                 "deep_harbor play: --chart shows the chart in a window, but there is no display (DISPLAY is not set)",
                 id="chart without a display"),
    pytest.param(["play"], {"DEEP_HARBOR_SMTP": "mail.example"}, None, 2,
                 "deep_harbor play: DEEP_HARBOR_SMTP must be HOST:PORT, for instance localhost:25, not 'mail.example'",
                 id="mail server without a port"),
    pytest.param(["play", "--seed", "1", *SHORT_SESSION], {}, None, 1,
                 "deep_harbor play: the table refused a chip of 0.20 for spin 108: the player has 0.00 left; the "
                 "session stopped there: the player has 0.00 in hand and 0.20 on the table, table ledger -5.00",
                 id="a chip the player cannot pay for"),
    pytest.param(["play"], {"DEEP_HARBOR_BUILD": "{empty}"}, None, 1,
                 "deep_harbor play: Deep_Harbor is not built in {empty}: run make build", id="play before the build"),
    pytest.param(["estimate"], {"DEEP_HARBOR_BUILD": "{empty}"}, None, 1,
                 "deep_harbor estimate: Deep_Harbor is not built in {empty}: run make build",
                 id="estimate before the build"),
    pytest.param(["install-form", "--fresh", "{empty}/host"], {"DEEP_HARBOR_BUILD": "{empty}"}, None, 1,
                 "deep_harbor install-form: Add_strategy_Deep_Harbor is not built in {empty}: run make build",
                 id="install-form before the build"),
    pytest.param(["serve-form", "--appdata", "{appdata}", "--port", "{busy_port}"], {}, None, 1,
                 "deep_harbor serve-form: cannot serve on 127.0.0.1:{busy_port}: Address already in use; choose "
                 "another --port (0: any free one)", id="port in use"),
    pytest.param(["serve-form", "--appdata", "{appdata}", "--port", "70000"], {}, None, 2,
                 "deep_harbor serve-form: argument --port: a port is a whole number from 0 to 65535, not '70000' "
                 "(see deep_harbor serve-form --help)", id="no such port"),
    pytest.param(["serve-form"], {}, None, 2,
                 "deep_harbor serve-form: APPDATA is not set; name the folder with --appdata",
                 id="serve without APPDATA"),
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
    pytest.param(["play", "--real-time", "--seed", "4"], "Past results read at the start", "deep_harbor play: stopped "
                 "after 0 spins of the table: the player has 200.00 in hand and 0.00 on the table, table ledger +0.00",
                 id="a session"),
    pytest.param(["play", "--form-data"], "Waiting for the form", f"deep_harbor play: stopped while waiting for the "
                 f"form data in {FORM_DATA}", id="the wait for the form"),
    pytest.param(["serve-form", "--port", "0", "--appdata", "{appdata}"], "Serving", "deep_harbor serve-form: stopped",
                 id="the form server"),
])
def test_ctrl_c_ends_with_a_short_stopped_line(cli, places, arguments, wait_for, message):
    path = form_server.form_data_path(places["appdata"])
    path.parent.mkdir()
    path.write_bytes(b"")
    process = cli.start(*(argument.format(**places) for argument in arguments), APPDATA=places["appdata"])
    status, _, errors = interrupted(process, wait_for)
    assert (status, errors.splitlines()) == (130, [message.format(**places)])
