"""The sweep's page: one self-contained HTML file with heatmaps of the chance of the goal and of the
mean profit per session over two dimensions of the grid (the others held at chosen values), drawn by
uPlot (from npm, inlined so that the page opens anywhere, offline), and the table of points, sorted
by a click on a column's header. The page is sweep_report.html, a string.Template as the session
report's page is (its own dollar signs written $$); the rows go in as JSON and the page's script
writes every text of them as text, never as markup."""
import html
import json
import pathlib
import string

from deep_harbor_cli import session_report

TEMPLATE = pathlib.Path(__file__).with_name("sweep_report.html")


def dimensions(rows, setting_columns):
    """Each setting's values in the order of the grid (that of the points that first take them)."""
    by_point = sorted(rows, key=lambda row: int(row["point"]))
    return [{"name": column, "values": list(dict.fromkeys(row[column] for row in by_point))}
            for column in setting_columns]


def render(ranked, setting_columns, rank_by, points_in_grid, partial, honest_line, wheel_return):
    """The page of the ranked rows (the sweep's CSV rows, best first)."""
    session_report.check_chart_library()
    data = {"rows": ranked, "dimensions": dimensions(ranked, setting_columns), "rankBy": rank_by,
            "pointsInGrid": points_in_grid, "partial": partial, "wheelReturn": wheel_return}
    title = f"Sweep of {len(ranked)} points" + (" (partial: stopped by Ctrl-C)" if partial else "")
    parts = {
        "title": html.escape(title), "honest_line": html.escape(honest_line),
        # In a script element only "</" could end it early; JSON may write "<" as \u003c.
        "sweep_data": json.dumps(data).replace("<", "\\u003c"),
        "chart_library_css": session_report.CHART_LIBRARY_CSS.read_text(encoding="utf-8"),
        "chart_library_js": session_report.CHART_LIBRARY_JS.read_text(encoding="utf-8"),
    }
    return string.Template(TEMPLATE.read_text(encoding="utf-8")).substitute(parts)
