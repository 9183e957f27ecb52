"""The session report: a self-contained page that `play` writes for every session, its chart drawn
by uPlot in Debian's chromium (tests/browser/report.test.mjs), and the figures it shows."""
import csv
import json
import re

import pytest

import deep_harbor_lab as lab
from browser_runs import run_browser_tests
from deep_harbor_cli import session_report
from host_standin.virtual_table import Spin

KEEP_ALIVE_SESSION = ["--seed", 3, "--initial-balance", 100, "--goal", 5, "--max-loss", 40, "--mode", "catch",
                      "--misses", 4, "--progression", "1,2,3", "--increment", "--keep-alive-every", 2,
                      "--keep-alive-type", "six_ds", "--seed-spins", 5]


@pytest.fixture(scope="module")
def played(tmp_path_factory):
    """A session with real and keep-alive bets: its report and what its table saved."""
    from cli_runs import CommandLine

    cli = CommandLine(tmp_path_factory.mktemp("report") / "data")
    ran = cli.run("play", *KEEP_ALIVE_SESSION)
    assert ran.returncode == 0, ran.stderr
    report = ran.stdout.splitlines()[-1].removeprefix("Report: ")
    with open(cli.data_folder / "balances.csv", newline="") as file:
        balances = [point["balance"] for point in csv.DictReader(file)]
    keep_alive_bets = int(re.search(r"(\d+) keep-alive bets", ran.stdout)[1])
    return {"report": cli.data_folder / "reports" / report.rsplit("/", 1)[1],
            "balances": [float(balance) for balance in balances], "keep_alive_bets": keep_alive_bets}


def test_the_report_opens_anywhere_offline(played):
    page = played["report"].read_text()
    assert not re.search(r"""(src|href)=["'](?!data:)""", page), "no file or address outside the page"
    assert "uPlot" in page and "@import" not in page


def test_the_report_page_in_chromium(played, tmp_path):
    expected = tmp_path / "expected.json"
    expected.write_text(json.dumps({"balances": played["balances"], "keepAliveBets": played["keep_alive_bets"]}))
    node = run_browser_tests("report.test.mjs", REPORT_FILE=played["report"], EXPECTED_FILE=expected,
                             SCREENSHOT_FILE=tmp_path / "report.png")
    assert node.returncode == 0, node.stdout + node.stderr


def spin(number, numbers_cents=0, keep_alive_cents=0):
    return Spin(number, 0, 19 if numbers_cents else 0, numbers_cents, keep_alive_cents, 6 if keep_alive_cents else 0,
                0, 0, 0)


def test_the_chart_counts_the_tables_spins_and_puts_each_stake_at_its_window():
    # The table spun twice while the session read past results; the session saw 3 results.
    table_spins = [spin(1), spin(2), spin(3, numbers_cents=380), spin(4, keep_alive_cents=120), spin(5)]
    chart = session_report.chart([0, 1, 2, 3], [100.0, 96.2, 95.0, 96.2], table_spins, 100.0, 5.0, 40.0)
    assert (chart.x, chart.stake, chart.keep_alive) == ([2, 3, 4, 5], [3.8, 0.0, 0.0, 0.0], [None, 1.2, None, None])
    assert (chart.start, chart.goal, chart.loss_limit) == (100.0, 105.0, 60.0)


# The report's deepest drawdown is the backtest's own measure (tests/cpp/strategy/drawdown_test.cpp),
# rounded to cents as the report shows it.
@pytest.mark.parametrize("balances, drawdown", [
    ([], (0.0, 0, 0)),
    ((100.0, 101.0, 102.5), (0.0, 0, 0)),
    ([100.0, 96.2, 103.0, 99.2, 101, 95.4], (7.6, 2, 5)),  # 103.0 - 95.4 is a hair less than 7.6
])
def test_the_deepest_drawdown_is_the_largest_fall_from_a_peak(balances, drawdown):
    assert lab.deepest_drawdown(balances) == drawdown


@pytest.mark.parametrize("balances, error, message", [
    (100.0, TypeError, "deepest_drawdown() argument 'balances' must be a list of balances, not 100.0"),
    ([100.0, "96"], TypeError, "deepest_drawdown() argument 'balances'[1] must be a finite number, not '96'"),
    ([100.0, float("nan")], ValueError, "deepest_drawdown() argument 'balances'[1] must be a finite number, not nan"),
])
def test_the_deepest_drawdown_refuses_what_is_no_balance(balances, error, message):
    with pytest.raises(error) as refused:
        lab.deepest_drawdown(balances)
    assert str(refused.value) == message
