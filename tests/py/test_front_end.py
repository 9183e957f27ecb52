"""The front end's `play` and `demo` commands and its help, run as a person runs them."""
import argparse
import csv
import html
import pathlib
import re
import time

import pytest

from deep_harbor_cli import option_flags, play_command
from host_standin import form_server, tables
from host_standin.virtual_clock import VirtualClock
from host_standin.virtual_table import VirtualTable

COMMANDS = ["demo", "play", "estimate", "install-form", "serve-form"]
SESSION = ["--initial-balance", "100", "--goal", "5", "--max-loss", "40"]
# Catch mode with keep-alive bets on the double streets in every second window without a bet.
WITH_KEEP_ALIVE = ["--mode", "catch", "--misses", "4", "--progression", "1,2,3", "--increment", "--keep-alive-every",
                   "2", "--keep-alive-type", "six_ds", "--seed-spins", "5"]
TRACE_LINE = re.compile(r"  spin +(\d+): (.*), result +(\d+), paid +([\d.]+), table ledger +([-+][\d.]+)$")
# The one line of --quiet: the outcome and what it means, the balance, the spins and table time, the report.
SUMMARY = re.compile(r"(Won|Lost|Table Limit|Tied) \([a-z ,;]+\): balance ([\d.]+) after (\d+) spins "
                     r"\((\d+):(\d\d):(\d\d) of table time\); report: (.+\.html)$")


def cents(text):
    return round(float(text) * 100)


@pytest.mark.parametrize("command", [None, *COMMANDS])
def test_every_command_has_help(cli, command):
    shown = cli.run(*([command] if command else []), "--help")
    assert shown.returncode == 0, shown.stderr
    assert "usage:" in shown.stdout
    if command is None:
        assert all(name in shown.stdout for name in COMMANDS)


@pytest.mark.parametrize("seed", [3, 8])
def test_play_checks_the_session_against_the_tables_ledger(cli, seed):
    played = cli.run("play", "--seed", seed, *SESSION, *WITH_KEEP_ALIVE)
    assert played.returncode == 0, played.stderr
    assert "The session's balance matches the table's own ledger" in played.stdout


def test_the_trace_says_why_the_ledger_moves_at_every_step(cli):
    played = cli.run("play", "--seed", 3, *SESSION, *WITH_KEEP_ALIVE)
    assert played.returncode == 0, played.stderr
    trace = [TRACE_LINE.match(line) for line in played.stdout.splitlines() if line.startswith("  spin ")]
    assert trace and all(trace)
    assert any("keep-alive" in line[2] for line in trace) and any("numbers" in line[2] for line in trace)
    ledger = 0
    for line in trace:
        staked = sum(cents(amount) for amount in re.findall(r"(?:= |keep-alive )([\d.]+)", line[2]))
        ledger += cents(line[4]) - staked
        assert cents(line[5]) == ledger, line[0]
    assert f"table's own ledger ({ledger / 100:+.2f})" in played.stdout


def test_quiet_keeps_one_summary_line_that_names_the_report(cli):
    played = cli.run("play", "--quiet", "--seed", 3, *SESSION, *WITH_KEEP_ALIVE)
    assert played.returncode == 0, played.stderr
    (line,) = played.stdout.splitlines()
    assert SUMMARY.match(line) and pathlib.Path(SUMMARY.match(line)[7]).is_file()


def table_seconds(summary):
    hours, minutes, seconds = map(int, summary.group(4, 5, 6))
    return 3600 * hours + 60 * minutes + seconds


@pytest.mark.parametrize("arguments, spin_seconds", [
    ([], 40),  # Brightwell / Auto Roulette, the default table
    (["--table", "Lightning Roulette"], 60),
    (["--casino", "Stake_us", "--table", "Roulette", "--base-unit", "0.1"], 35),
    (["--spin-cycle", "30"], 30),
])
def test_table_time_follows_the_tables_betting_cycle(cli, arguments, spin_seconds):
    played = cli.run("play", "--quiet", "--seed", 3, *SESSION, *arguments)
    assert played.returncode == 0, played.stderr
    summary = SUMMARY.match(played.stdout)
    spins = int(summary[3])
    assert spins > 50
    # The session's own waits (clicks, the pause after a closed window) fit inside the table's cycle.
    assert table_seconds(summary) / spins == pytest.approx(spin_seconds, abs=1)


def test_real_time_waits_the_tables_pauses(cli):
    started = time.monotonic()
    played = cli.run("play", "--quiet", "--real-time", "--spin-cycle", "1", "--seed", 4, "--goal", "1",
                     "--misses", "1", "--progression", "1", "--seed-spins", "0")
    elapsed = time.monotonic() - started
    assert played.returncode == 0, played.stderr
    summary = SUMMARY.match(played.stdout)
    assert int(summary[3]) - 1 <= table_seconds(summary) <= elapsed


def write_form_data(appdata, fields):
    form_server.store_form_data(form_server.form_data_path(appdata), fields)
    return form_server.form_data_path(appdata)


def test_play_takes_the_options_from_the_form_data(cli, tmp_path):
    form_data = write_form_data(tmp_path, {"option_menu_strategy": "Reze Ziraze", "dh_mode": "immediate",
                                           "wait": "2", "dh_prog": "3", "seed": "0"})
    played = cli.run("play", "--form-data", "--seed", 1, "--goal", 3, APPDATA=tmp_path)
    assert played.returncode == 0, played.stderr
    assert f"  options, from the form data in {form_data}:" in played.stdout
    assert "    Misses before a slice is played: 2\n    Progression (wheel clicks per step): 3\n" in played.stdout
    assert "19 numbers x 0.60 = 11.40," in played.stdout  # three clicks of the 0.2 base unit
    assert form_data.read_bytes() == b""


def cpu_seconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / 100  # user and system time, in clock ticks of 1/100 s


def test_an_empty_form_data_file_is_waited_for_in_real_time(cli, tmp_path):
    form_data = write_form_data(tmp_path, {})
    form_data.write_bytes(b"")
    waiting = cli.start("play", "--form-data", "--quiet", "--seed", 1, "--goal", 3, APPDATA=tmp_path)
    assert waiting.stdout.readline().startswith(f"Waiting for the form: submit it to fill {form_data}")
    before = cpu_seconds(waiting.pid)
    time.sleep(1.5)
    assert cpu_seconds(waiting.pid) - before < 0.3, "waiting must not spin"
    write_form_data(tmp_path, {"option_menu_strategy": "Reze Ziraze", "wait": "2", "dh_prog": "3"})
    output, errors = waiting.communicate(timeout=60)
    assert waiting.returncode == 0, errors
    assert SUMMARY.match(output)
    assert form_data.read_bytes() == b""


def test_play_keeps_its_record_and_report_mail_in_the_data_folder(cli):
    played = cli.run("play", "--quiet", "--seed", 3, *SESSION, "--mail-to", "skipper@harbor.test")
    assert played.returncode == 0, played.stderr
    summary = SUMMARY.match(played.stdout)
    session = pathlib.Path(summary[7]).stem
    with open(cli.data_folder / "sessions.csv", newline="") as file:
        (record,) = csv.DictReader(file)
    assert record["session"] == session
    assert (record["outcome"], float(record["balance"]), record["casino"]) == (summary[1], float(summary[2]),
                                                                               "Brightwell")
    with open(cli.data_folder / "balances.csv", newline="") as file:
        points = list(csv.DictReader(file))
    assert {point["session"] for point in points} == {session}
    assert [int(point["spin"]) for point in points] == sorted(int(point["spin"]) for point in points)
    assert points[-1]["balance"] == record["balance"] and None not in points[-1]
    mail = (cli.data_folder / "outbox" / f"{session}.eml").read_text()
    assert "To: skipper@harbor.test\n" in mail and f"Subject: Reze Ziraze at Brightwell / Auto Roulette: {summary[1]}" \
        in mail


def test_the_demo_goes_from_the_form_to_an_estimate_a_session_and_its_report(cli):
    demo = cli.run("demo")
    assert demo.returncode == 0, demo.stderr
    for line in ("install-form: the form in", "Form data stored in", "options, from the form data in",
                 "The session's balance matches the table's own ledger", "Form data file after the session: 0 bytes",
                 "The chance of reaching the goal: ", "Best base unit among the chips of Brightwell / Auto Roulette",
                 "1000 runs of the scheme on 1 to 13", "Best base unit, the host's choice"):
        assert line in demo.stdout
    # The estimate comes before the session, for the very options and money that the session plays.
    estimated, played = demo.stdout.split("Playing Reze Ziraze at ", 1)
    assert "The chance of reaching the goal: " in estimated
    flags = re.findall(r"^    as flags: (.*)$", demo.stdout, re.M)
    assert len(flags) == 2 and flags[0] == flags[1]
    money = re.findall(r"^  money: (.*)$", demo.stdout, re.M)
    assert len(money) == 2 and money[0] == money[1]
    report = demo.stdout.splitlines()[-1]
    assert report.startswith(f"file://{cli.data_folder}/reports/") and report.endswith(".html")


def test_the_commands_default_to_the_same_table_money_and_options(cli):
    played = cli.run("play")
    estimated = cli.run("estimate", "--seed", 1)
    backtested = cli.run("backtest", "--sessions", 20)
    swept = cli.run("sweep", "--sessions", 20)
    for ran in (played, estimated, backtested, swept):
        assert ran.returncode == 0, ran.stderr
    table, kind, money = re.search(r"Playing Reze Ziraze at (.+?) \((.+?) of virtual time\) in EUR\n  money: (.+)\n",
                                   played.stdout).groups()
    options = re.search(r"  options, the strategy's defaults:\n((?:    .*\n)+)", played.stdout)[1]
    assert f"  table: {table} ({kind}) in EUR," in estimated.stdout
    assert f"  money: {money}\n  options, the strategy's defaults:\n{options}" in estimated.stdout
    assert f"with {money}:\n" in estimated.stdout  # the host's estimator too
    assert f"  table: {table} ({kind}) in EUR," in backtested.stdout
    assert f"  money: {money}\n  options, the strategy's defaults:\n{options}" in backtested.stdout
    (point,) = csv.DictReader(swept.stdout.splitlines())
    shown = [line.split(": ", 1)[1] for line in options.splitlines()[:-1]]
    assert [point[column] for column in ("mode", "misses", "progression", "increment", "keep_alive_every",
                                         "keep_alive_type", "seed_spins")] == shown
    assert "base unit {base_unit}, starting balance {initial_balance}.00, goal +{goal}.00, loss limit " \
           "{max_loss}.00".format(**point) == money


def report_options(report):
    """The options that a session's report page shows: (label, value) rows and the flags line."""
    page = report.read_text()
    table = re.search(r'<table id="options">(.*?)</table>', page)[1]
    rows = [tuple(map(html.unescape, row)) for row in re.findall(r"<tr><th>(.*?)</th><td>(.*?)</td></tr>", table)]
    return rows, html.unescape(re.search(r'<code id="options-flags">(.*?)</code>', page)[1])


# A session in which each option changes the spins that it bets on.
REPLAYED = {"seed": 1, "money": (0.2, 100.0, 10.0, 40.0)}
OTHER_VALUES = ("immediate", 6, [1, 1, 2], False, 3, "red", 0)  # each differs from the options below


def replayed_trace(dh, monkeypatch, capsys, options):
    """The trace and outcome of Deep_Harbor_Strategy played with `options` on the virtual table that
    `play` sets up for REPLAYED."""
    clock = VirtualClock()
    trace = play_command.Trace(quiet=False)
    base_unit, initial_balance, goal, max_loss = REPLAYED["money"]
    virtual = VirtualTable(seed=REPLAYED["seed"], on_spin=trace.show, clock=clock,
                           cycle=tables.find("Brightwell", "Auto Roulette").cycle, cash=initial_balance)
    monkeypatch.setattr(dh, "Spin_Pilot", virtual)
    monkeypatch.setattr(dh, "time", clock)
    capsys.readouterr()
    dh.Deep_Harbor_Strategy("Brightwell", "Auto Roulette", "EUR", base_unit, initial_balance, goal, max_loss,
                            list(options), "player@example.com", "v1", False)
    return capsys.readouterr().out.splitlines(), virtual.records[-1][7]


@pytest.mark.parametrize("flags, options", [
    (WITH_KEEP_ALIVE, ("catch", 4, [1, 2, 3], True, 2, "six_ds", 5)),
    (["--misses", "6", "--progression", "1,1,2", "--keep-alive-every", "3", "--seed-spins", "12"],
     ("immediate", 6, [1, 1, 2], False, 3, "red", 12)),
])
def test_the_option_flags_reach_the_session_exactly(cli, dh, monkeypatch, capsys, flags, options):
    base_unit, initial_balance, goal, max_loss = REPLAYED["money"]
    played = cli.run("play", "--seed", REPLAYED["seed"], "--base-unit", base_unit, "--initial-balance",
                     initial_balance, "--goal", goal, "--max-loss", max_loss, *flags)
    assert played.returncode == 0, played.stderr
    trace = [line for line in played.stdout.splitlines() if line.startswith("  spin ")]
    outcome = re.search(r"^(Won|Lost|Table Limit|Tied): ", played.stdout, re.MULTILINE)[1]
    # The session played these options: the strategy itself, given them, plays the very same spins...
    assert replayed_trace(dh, monkeypatch, capsys, options) == (trace, outcome)
    # ... and no others: with any one of them changed it bets on other spins.
    for index, other in enumerate(OTHER_VALUES):
        if other != options[index]:
            changed = options[:index] + (other,) + options[index + 1:]
            assert replayed_trace(dh, monkeypatch, capsys, changed)[0] != trace, changed
    # What the report shows is what the command echoed before it played, and its flags play it again.
    rows, flags_line = report_options(pathlib.Path(played.stdout.splitlines()[-1].removeprefix("Report: ")))
    echoed = played.stdout.split("  options, from the command line:\n")[1].split("\n  spin ")[0].splitlines()
    assert [f"    {label}: {value}" for label, value in rows] + [f"    as flags: {flags_line}"] == echoed
    parser = argparse.ArgumentParser()
    option_flags.add_option_flags(parser)
    assert option_flags.options_of(parser.parse_args(flags_line.split())) == options
