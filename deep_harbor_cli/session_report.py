"""The session report: one self-contained HTML page per session with the balance chart, drawn by
uPlot (from npm, inlined so that the page opens anywhere, offline), and what the session played,
how it ended, its record and its report mail. The page is session_report.html, a string.Template:
its places are ${name}, and the page's own dollar signs (in its script) are written $$."""
import dataclasses
import html
import json
import pathlib
import string

from deep_harbor_cli import paths
from deep_harbor_cli.failures import Failure
from host_standin import atomic_files, kept_text

TEMPLATE = pathlib.Path(__file__).with_name("session_report.html")
CHART_LIBRARY_JS = paths.UPLOT / "uPlot.iife.min.js"
CHART_LIBRARY_CSS = paths.UPLOT / "uPlot.min.css"


def check_chart_library():
    if not (CHART_LIBRARY_JS.is_file() and CHART_LIBRARY_CSS.is_file()):
        raise Failure(f"the session report draws its chart with uPlot, which is not installed in {paths.UPLOT}: "
                      f"run make setup")


@dataclasses.dataclass
class Chart:
    """The chart's series, one entry per point of the session's balance list: the x values count the
    table's spins, the stake is what the session put on numbers in that betting window, and
    keep_alive the stake of the window's keep-alive bet, None where it had none (a window has a
    keep-alive bet only when it has no bet on numbers)."""
    x: list
    balance: list
    stake: list
    keep_alive: list
    start: float
    goal: float
    loss_limit: float


def chart(spins, balances, table_spins, initial_balance, goal, max_loss):
    """The chart of a session's balance list (`spins`, `balances`: the x values and balances that the
    session saved) and the table's spins (virtual_table.Spin, the first spin numbered 1). The table
    spun before the session's first window too (while the session read past results), so the
    session's x values are moved by the spins it did not count: its last x value is the table's last
    spin. The bets of the window at x are settled by spin x + 1."""
    offset = len(table_spins) - spins[-1] if spins else 0
    x = [spin + offset for spin in spins]
    settled_by = {spin.number: spin for spin in table_spins}
    stake, keep_alive = [], []
    for at in x:
        spin = settled_by.get(at + 1)
        stake.append(spin.numbers_cents / 100 if spin else 0.0)
        keep_alive.append(spin.keep_alive_cents / 100 if spin and spin.keep_alive_cents else None)
    return Chart(x, list(balances), stake, keep_alive, initial_balance, initial_balance + goal,
                 initial_balance - max_loss)


@dataclasses.dataclass
class Report:
    title: str
    outcome: str
    currency: str
    chart: Chart
    facts: list  # (label, text) pairs
    money: list
    options: list  # (label, text) pairs
    options_flags: str  # the command line's flags that play them
    options_source: str
    record_columns: list
    record: list
    mail_path: pathlib.Path
    mail_status: str


def render(report):
    data = {"x": report.chart.x, "balance": report.chart.balance, "stake": report.chart.stake,
            "keepAlive": report.chart.keep_alive, "start": report.chart.start, "goal": report.chart.goal,
            "lossLimit": report.chart.loss_limit, "currency": report.currency}
    record = (f"<table><tr>{''.join(f'<th>{text(column)}</th>' for column in report.record_columns)}</tr>"
              f"<tr>{''.join(f'<td>{text(value)}</td>' for value in report.record)}</tr></table>")
    mail_text = report.mail_path.read_text(encoding="utf-8", errors="replace") if report.mail_path.is_file() else ""
    mail = (f"<p>{text(report.mail_status)}: <code>{text(report.mail_path)}</code></p>"
            f"<pre id=\"mail\">{text(mail_text)}</pre>")
    parts = {
        "title": text(report.title), "outcome": text(report.outcome), "facts": rows(report.facts),
        "money": rows(report.money),
        "options": f"<p>{text(report.options_source)}</p>{rows(report.options, 'options')}"
                   f"<p>As flags: <code id=\"options-flags\">{text(report.options_flags)}</code></p>",
        "record": record, "mail": mail,
        # In a script element only "</" could end it early; JSON may write "<" as \u003c.
        "session_data": json.dumps(data).replace("<", "\\u003c"),
        "chart_library_css": CHART_LIBRARY_CSS.read_text(encoding="utf-8"),
        "chart_library_js": CHART_LIBRARY_JS.read_text(encoding="utf-8"),
    }
    return string.Template(TEMPLATE.read_text(encoding="utf-8")).substitute(parts)


def write(path, report):
    """Writes the page whole or not at all."""
    path.parent.mkdir(parents=True, exist_ok=True)
    atomic_files.replace_file(path, render(report).encode("utf-8"))


def rows(pairs, table_id=None):
    cells = "".join(f"<tr><th>{text(label)}</th><td>{text(value)}</td></tr>" for label, value in pairs)
    opening = f'<table id="{table_id}">' if table_id else "<table>"
    return f"{opening}{cells}</table>"


def text(value):
    return html.escape(kept_text.text(value))
