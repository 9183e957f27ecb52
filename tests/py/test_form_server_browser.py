"""The form server in a real browser: Debian's chromium, driven by playwright-core from npm, runs
tests/browser/form_origin.test.mjs, where pages of another port post to the form server, the form
server is reached under a name that is not its own, and the served form submits from its own page."""
import functools
import html
import http.server
import threading

from browser_runs import require_browser_tools, run_browser_tests
from installer_runs import copy_host_form

from host_standin import form_server

# Another site's page, whose forms post a host's form to the form server.
OTHER_PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,"><title>Another site</title></head>
<body>
<form id="with_token" method="post" action="{submit_url}">
<input name="option_menu_strategy" value="Tiles"><input name="tiles_count" value="6"><button>Play</button></form>
<form id="without_token" method="post" action="{form_url}submit">
<input name="option_menu_strategy" value="Tiles"><input name="tiles_count" value="6"><button>Play</button></form>
</body></html>
"""


def serving(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def test_form_server_refuses_other_pages_in_chromium(tmp_path):
    require_browser_tools()
    appdata, other = tmp_path / "appdata", tmp_path / "other"
    other.mkdir()
    with serving(form_server.FormServer(copy_host_form(tmp_path / "host"), appdata)) as server, \
            serving(http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(
                http.server.SimpleHTTPRequestHandler, directory=str(other)))) as other_server:
        (other / "other.html").write_text(OTHER_PAGE.format(submit_url=html.escape(server.submit_url),
                                                            form_url=server.url))
        try:
            node = run_browser_tests("form_origin.test.mjs", FORM_URL=server.url,
                                     OTHER_URL=f"http://127.0.0.1:{other_server.server_address[1]}/",
                                     FORM_DATA_FILE=form_server.form_data_path(appdata))
        finally:
            server.shutdown()
            other_server.shutdown()
    assert node.returncode == 0, node.stdout + node.stderr
