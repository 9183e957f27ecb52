"""The sweep's page: a self-contained page that `sweep --html` writes, its heatmaps drawn by uPlot in
Debian's chromium (tests/browser/sweep_report.test.mjs), its table sorted by a click, and the texts
of its rows shown as text, never run as markup."""
import csv
import json
import re

import pytest

from browser_runs import run_browser_tests
from deep_harbor_cli import sweep_report
from test_backtest_commands import front_end

# Three settings of three values each: 27 points, two dimensions on the maps and one held.
GRID = ["--misses", "3", "4", "5", "--goal", "5", "20", "150", "--progression", "1,2", "1,2,4", "1,2,4,8",
        "--sessions", "200", "--seed", "5"]
HOSTILE = '<img src=x onerror="window.hacked=1"></script><b>'


@pytest.fixture(scope="module")
def swept(tmp_path_factory):
    folder = tmp_path_factory.mktemp("sweep")
    ran = front_end("sweep", *GRID, "--csv", str(folder / "sweep.csv"), "--html", str(folder / "sweep.html"))
    assert ran.returncode == 0, ran.stderr
    with open(folder / "sweep.csv", newline="") as file:
        rows = list(csv.DictReader(file))
    return {"folder": folder, "stdout": ran.stdout, "rows": rows}


def test_the_sweep_names_its_page_and_the_page_opens_anywhere_offline(swept):
    assert f"report: {swept['folder'] / 'sweep.html'}\n" in swept["stdout"]
    page = (swept["folder"] / "sweep.html").read_text()
    assert not re.search(r"""(src|href)=["'](?!data:)""", page), "no file or address outside the page"
    assert "uPlot" in page and "@import" not in page


def hostile_page(path, rows):
    """The page of the sweep's rows with a setting's text that would be markup if written as such:
    the mode of the points of 3 misses, so that it shows in the table and among the choices."""
    rows = [dict(row, mode=HOSTILE) if row["misses"] == "3" else row for row in rows]
    columns = ["mode", "misses", "progression", "goal"]
    path.write_text(sweep_report.render(rows, columns, "goal", 27, False, f"The leader {HOSTILE}", -1 / 37))


def test_the_sweep_page_in_chromium(swept, tmp_path):
    hostile_page(tmp_path / "hostile.html", swept["rows"])
    expected = tmp_path / "expected.json"
    expected.write_text(json.dumps({"rows": swept["rows"], "hostile": HOSTILE}))
    node = run_browser_tests("sweep_report.test.mjs", REPORT_FILE=swept["folder"] / "sweep.html",
                             HOSTILE_FILE=tmp_path / "hostile.html", EXPECTED_FILE=expected,
                             SCREENSHOT_FILE=tmp_path / "sweep.png")
    assert node.returncode == 0, node.stdout + node.stderr
