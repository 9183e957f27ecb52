"""A host saving its form while sessions start: every submission is either played by a session or
left in the file for the next one, and the file is never left corrupt. A writer of its own process
(as the host is) saves submission B at a random moment around the start of a session that finds
submission A in the file; both the host's styles of saving are raced, atomic (a temporary file that
replaces the form-data file) and in place (truncate and write, in two pieces)."""
import json
import os
import random
import subprocess
import sys
import textwrap
import time

import pytest

from deep_harbor_cli import form_data as cli_form_data
from deep_harbor_cli.failures import Failure
from host_standin import form_server, strategy_texts

# 1500 rounds lost the form 3 to 90 times before sessions claimed the file; fewer keep the suite short.
ROUNDS = int(os.environ.get("DEEP_HARBOR_RACE_ROUNDS", 500))
# The writer's delay after the word to go: spread over the time that a session takes to claim the file.
MOST_DELAY_MICROSECONDS = 1500

# A submission per seed_spins: the first result that a session reads back names the one it plays.
SEED_A, SEED_B = 3, 5


def submission(seed):
    return json.dumps({"option_menu_strategy": strategy_texts.STRATEGY, "wait": "4", "dh_prog": "1,2",
                       "seed": str(seed)}).encode()


WRITER = textwrap.dedent("""
    import os, sys, time
    path, style, content = sys.argv[1], sys.argv[2], sys.argv[3].encode()
    for line in sys.stdin:
        end = time.perf_counter() + int(line) / 1e6
        while time.perf_counter() < end:
            pass
        if style == "atomic":
            temporary = path + ".tmp"
            with open(temporary, "wb") as file:
                file.write(content)
            os.replace(temporary, path)
        else:
            with open(path, "wb") as file:
                file.write(content[:len(content) // 2])
                file.flush()
                file.write(content[len(content) // 2:])
        sys.stdout.write("saved\\n")
        sys.stdout.flush()
""")


class Played(Exception):
    """Ends a session at its first look at the table's past results, naming how many it reads."""


class TableAtStart:
    """A Spin_Pilot whose table is ready and whose betting window is closed and then open, so that a
    session reads its past results at once: the first read ends the session."""

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        return lambda *args: None

    def is_light(self, *args):
        return False

    def bet_time_closed(self, *args):
        return True

    def can_I_bet(self, *args):
        return True

    def result_check(self, casino, table, i):
        raise Played(i)


def session_start(dh):
    try:
        dh.Deep_Harbor_Strategy("Casino", "Table", "EUR", 0.1, 100, 1, 20, 0, "to@example.org", "1", False)
    except Played as played:
        return played.args[0]
    raise AssertionError("the session did not read the table's results")


def command_line_start(dh):
    with cli_form_data.for_the_session(dh) as form:
        return form.options[6]


class FormDataClock:
    """Real time for the waits on the form-data file (a tenth of a second and less), none for the
    table's waits, which take longer."""

    def __getattr__(self, name):
        return getattr(time, name)

    def sleep(self, seconds):
        if seconds <= 0.1:
            time.sleep(seconds)


@pytest.fixture
def fast_host(dh, monkeypatch):
    monkeypatch.setattr(dh, "Spin_Pilot", TableAtStart())
    monkeypatch.setattr(dh, "time", FormDataClock())
    return dh


@pytest.mark.parametrize("start", [session_start, command_line_start], ids=["Deep_Harbor_Strategy", "play"])
@pytest.mark.parametrize("style", ["atomic", "in place"])
def test_a_submission_saved_while_a_session_starts_is_played_or_kept(fast_host, tmp_path, monkeypatch, style,
                                                                     start):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    path = form_server.form_data_path(tmp_path)
    path.parent.mkdir()
    writer = subprocess.Popen([sys.executable, "-c", WRITER, str(path), style.replace(" ", "_"),
                               submission(SEED_B).decode()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    draw = random.Random(15)
    lost, played_b, kept_b, corrupt, failed = 0, 0, 0, [], []
    try:
        for _ in range(ROUNDS):
            path.write_bytes(submission(SEED_A))
            writer.stdin.write(f"{draw.randrange(MOST_DELAY_MICROSECONDS)}\n")
            writer.stdin.flush()
            try:
                played = start(fast_host)
            except (ValueError, Failure) as error:
                played = None
                failed.append(str(error))
            assert writer.stdout.readline() == "saved\n"
            left = path.read_bytes()
            if left not in (b"", submission(SEED_B)):
                corrupt.append(left)
            played_b += played == SEED_B
            kept_b += left == submission(SEED_B)
            lost += played != SEED_B and left != submission(SEED_B)
    finally:
        writer.stdin.close()
        writer.wait()
    print(f"{style}, {start.__name__}: {lost} of {ROUNDS} rounds lost B; B played {played_b}, kept {kept_b}; "
          f"{len(corrupt)} corrupt, {len(failed)} sessions failed")
    assert (lost, corrupt[:3], failed[:3]) == (0, [], [])
    assert [p.name for p in path.parent.iterdir()] == [path.name], "no claimed file is left behind"
