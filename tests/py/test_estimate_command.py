"""The `estimate` command of the front end, run as a person runs it: the strategy as `play` and
`backtest` play it first, the host's estimator of its Fibonacci scheme below."""
import json
import re
import signal
import time

import pytest

from host_standin import tables

HOST_ESTIMATE = ("estimate", "--seed", "4", "--casino", "Stake_us", "--table", "Roulette", "--base-unit", "1",
                 "--sessions", "50")
HOST_HEADING = "The host's estimator of a Fibonacci scheme"
FEW = ("--sessions", "300")  # backtests short enough for a test, long enough to compare


def estimate_json(cli, *flags):
    ran = cli.run("estimate", "--json", *flags)
    assert ran.returncode == 0, ran.stderr
    return json.loads(ran.stdout)


def backtest_json(cli, *flags):
    ran = cli.run("backtest", "--json", *flags)
    assert ran.returncode == 0, ran.stderr
    return json.loads(ran.stdout)


def host_rows(output):
    """{base unit: (1000-run figure, the rest of the row)} of the host's table of base units."""
    found = {}
    for line in output.split(HOST_HEADING, 1)[1].splitlines():
        match = re.fullmatch(r"\s+([0-9.]+)\s+([0-9.]+) %  (.*)", line)
        if match:
            found[float(match[1])] = (float(match[2]), match[3])
    return found


def test_the_default_settings_recommend_the_strategys_best_unit_not_the_hosts(cli):
    ran = cli.run("estimate")
    assert ran.returncode == 0, ran.stderr
    shown = ran.stdout
    # The strategy's own figures come first, the host's below, labelled as its Fibonacci scheme.
    assert shown.index("The chance of reaching the goal: ") < shown.index(HOST_HEADING)
    assert re.search(r"^The chance of reaching the goal: 7[0-9]\.[0-9]{2} % \(exact\)$", shown, re.M)
    assert re.search(r"^Money staked per session: [0-9.]+ on average .*; the expected loss is 2\.70 % of it, and the "
                     r"wheel takes 2\.70 % \(1/37\) of every amount staked", shown, re.M)
    assert re.search(r"^A session lasts [0-9,]+ spins on average \(95 % interval [0-9,]+ to [0-9,]+\), median [0-9,]+: "
                     r"[0-9.]+ days of table time on average, median [0-9.]+ days, at a spin every 40 s$", shown, re.M)
    assert re.search(r"^  Best: 0\.2 \(7[0-9.]+ %\); runner-up: 0\.5 \([0-9.]+ %\), [0-9.]+ points lower: exact "
                     r"chances, told apart$", shown, re.M)
    assert re.search(r"^  Loses least on average: 2 \(-[0-9.]+ a session against -[0-9.]+ at 0\.2\)", shown, re.M)
    assert "  Best base unit, the host's choice by its 1000-run figures: 1 (" in shown
    assert "The two advise different base units: 0.2 for the strategy as played, 1 by the host's estimator." in shown


def test_json_gives_the_strategys_figures_and_the_hosts(cli):
    figures = estimate_json(cli)
    strategy, host = figures["strategy"], figures["host"]
    assert strategy["exact"] is True and strategy["low"] == strategy["chance"] == strategy["high"]
    assert (strategy["best_base_unit"], strategy["runner_up"], strategy["least_loss_base_unit"]) == (0.2, 0.5, 2)
    assert strategy["ranked_by"] == "exact chance" and strategy["told_apart"] is True
    # Every bet returns 36/37 of its stake on average: an exact loss is 1/37 of the money staked.
    assert strategy["return_on_staked"] == pytest.approx(-1 / 37)
    assert strategy["mean_profit"] == pytest.approx(-strategy["staked"] / 37)
    assert sum(ending["chance"] for ending in strategy["endings"].values()) == pytest.approx(1)
    assert strategy["endings"]["won"]["chance"] == strategy["chance"]
    units = {unit["base_unit"]: unit for unit in strategy["base_units"]}
    assert sorted(units) == sorted(tables.find("Brightwell").chips)
    assert not units[25]["played"] and "could never bet" in units[25]["reason"]
    assert units[0.2]["chance"] == strategy["chance"]
    assert host["best_base_unit"] == 1 and 0 <= host["percentage"] <= 100 and 0 < host["exact_chance"] < 1


@pytest.mark.parametrize("flags", [
    pytest.param((), id="the defaults"),
    pytest.param(("--misses", "4", "--progression", "1,2", "--increment", "--base-unit", "0.5", "--goal", "10",
                  "--casino", "Stake_us"), id="options, money and table"),
])
def test_the_flags_mean_what_backtest_reads_and_the_session_length_is_backtests(cli, flags):
    # One seed: the estimate's backtest plays the very sessions that backtest plays without a cap.
    figures = estimate_json(cli, *FEW, "--seed", "3", *flags)
    played = backtest_json(cli, *FEW, "--seed", "3", "--spin-cap", str(2**63 - 1), *flags)
    assert (figures["options"], figures["money"], figures["table"]["chips"]) == \
        (played["options"], played["money"], played["table"]["chips"])
    spins = figures["strategy"]["duration"]["spins"]
    assert (spins["mean"], spins["median"]) == (played["spins"]["mean"], played["spins"]["quantiles"]["median"])
    assert spins["low"] < spins["mean"] < spins["high"]
    # An exact chance lies within the backtest's interval (a 95 % interval: this seed's sessions do).
    won = played["shares"]["won"]
    assert won["low"] < figures["strategy"]["chance"] < won["high"]


def test_without_an_exact_chance_the_best_unit_is_found_on_shared_wheels(cli):
    figures = estimate_json(cli, "--keep-alive-every", "3", *FEW)
    strategy = figures["strategy"]
    assert strategy["exact"] is False and strategy["sessions"] == 300
    assert strategy["low"] < strategy["chance"] < strategy["high"]
    assert strategy["ranked_by"] == "backtests"
    played = [unit for unit in strategy["base_units"] if unit["played"]]
    best = max(played, key=lambda unit: unit["chance"])
    assert strategy["best_base_unit"] == best["base_unit"]
    # Each unit's share is that of backtest with the same seed and settings.
    at_best = backtest_json(cli, "--keep-alive-every", "3", *FEW, "--spin-cap", str(2**63 - 1), "--base-unit",
                            str(best["base_unit"]))
    assert best["chance"] == at_best["shares"]["won"]["share"]
    gap = strategy["difference"]
    runner_up = next(unit for unit in played if unit["base_unit"] == strategy["runner_up"])
    assert gap["value"] == pytest.approx(best["chance"] - runner_up["chance"])
    assert gap["low"] <= gap["value"] <= gap["high"] and strategy["told_apart"] == (gap["low"] > 0)
    ran = cli.run("estimate", "--keep-alive-every", "3", *FEW)
    assert re.search(r"^The chance of reaching the goal: [0-9.]+ % \(estimated from 300 simulated sessions, 95 % "
                     r"interval [0-9.]+ % to [0-9.]+ %\)$", ran.stdout, re.M)
    assert "(by the backtests of 300 sessions on the same wheels, seed 1)" in ran.stdout
    assert re.search(r"points lower on the same wheels \(95 % interval -?[0-9.]+ to [0-9.]+\): (told apart|not told "
                     r"apart)", ran.stdout)


def test_a_spin_cap_shows_what_it_changes(cli):
    figures = estimate_json(cli, *FEW, "--spin-cap", "20000")
    capped = backtest_json(cli, *FEW, "--spin-cap", "20000")
    cap = figures["strategy"]["spin_cap"]
    assert (cap["unfinished"], cap["won_share"]) == (capped["unfinished"], capped["shares"]["won"])
    assert cap["unfinished"] > 0 and cap["won_share"]["share"] < cap["won_share_uncapped"]["share"]
    assert estimate_json(cli, *FEW)["strategy"]["spin_cap"] is None
    shown = cli.run("estimate", *FEW, "--spin-cap", "20000").stdout
    assert re.search(rf"^With a spin cap of 20,000 spins, as backtest --spin-cap plays: {cap['unfinished']} of 300 "
                     r"sessions \([0-9.]+ %, 95 % interval [0-9.]+ % to [0-9.]+ %\) are cut unfinished, and [0-9.]+ % "
                     r"reach the goal within the cap, against [0-9.]+ % of the same sessions without it$", shown, re.M)


@pytest.mark.parametrize("flags, message", [
    (["--sessions", "0"], "--sessions must be a whole number of 1 or more, not '0'"),
    (["--spin-cap", "-5"], "--spin-cap must be a whole number of 1 or more, not '-5'"),
    (["--misses", "0"], "--misses must be a whole number from 1 to 20, not '0'"),
    (["--keep-alive-type", "none"], "--keep-alive-type must be red or six_ds, not 'none'"),
    (["--base-unit", "25"], "one wheel click on the 19 numbers of a slice at --base-unit 25 costs 475, more than "
                            "--max-loss 100 lets the session lose: it could never bet"),
    (["--spin-cycle", "0.5"], "--spin-cycle must be a number of seconds from 1 to 3600, not '0.5'"),
])
def test_a_flag_mistake_ends_with_one_line_and_status_2(cli, flags, message):
    ran = cli.run("estimate", *flags)
    assert (ran.returncode, ran.stderr.splitlines()) == (2, [f"deep-harbor estimate: {message}"])


def test_ctrl_c_stops_the_estimate_with_status_130(cli):
    # An estimate of keep-alive bets over a million sessions: minutes of work, far from done when
    # Ctrl-C comes, and well into it on a busy machine.
    process = cli.start("estimate", "--keep-alive-every", "3", "--sessions", "1000000")
    time.sleep(5)
    assert process.poll() is None
    process.send_signal(signal.SIGINT)
    output, errors = process.communicate(timeout=30)
    assert (process.returncode, output, errors) == (130, "", "deep-harbor estimate: stopped\n")


def test_the_host_section_shows_each_chip_with_its_figure_and_its_exact_chance_reproducibly(cli):
    first = cli.run(*HOST_ESTIMATE)
    assert first.returncode == 0, first.stderr
    host = first.stdout.split(HOST_HEADING, 1)[1].splitlines()
    assert host[0] == (" (what the host's \"optimal base unit\" computes; no session plays this scheme): 1000 runs of "
                       "the scheme on 1 to 13 an estimate (seed 4), with base unit 1, starting balance 200.00, goal "
                       "+20.00, loss limit 100.00:")
    assert re.fullmatch(r"  1000 runs: [0-9.]+ %; the exact chance is [0-9.]+ %, and 1000-run figures lie within "
                        r"[0-9.]+ to [0-9.]+ % 95 times in 100", host[1]), host[1]
    table = host_rows(first.stdout)
    chips = tables.find("Stake_us", "Roulette").chips
    assert sorted(table) == sorted(chips)
    assert table[25][1].startswith("not played") and table[100][1].startswith("not played")
    assert all(re.fullmatch(r"\s*[0-9.]+ %  [0-9.]+ to [0-9.]+ %", rest) for chip, (_, rest) in table.items()
               if chip <= 20)
    assert cli.run(*HOST_ESTIMATE).stdout == first.stdout


def test_the_hosts_choice_is_the_first_highest_figure_of_its_table(cli):
    shown = cli.run(*HOST_ESTIMATE).stdout
    table = host_rows(shown)
    highest = max(figure for figure, _ in table.values())
    first_highest = next(chip for chip in tables.find("Stake_us", "Roulette").chips if table[chip][0] == highest)
    choice = re.search(r"the host's choice by its 1000-run figures: ([0-9.]+) \(([0-9.]+) %\)", shown)
    assert (float(choice[1]), float(choice[2])) == (first_highest, highest)
    assert re.search(r"Best base unit of the scheme by the exact chance: [0-9.]+ \([0-9.]+ %\)", shown)
