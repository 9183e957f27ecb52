"""The host's form in a real browser: Debian's chromium, driven by playwright-core from npm,
runs tests/browser/form.test.mjs against our host's form served as the host serves it,
unpatched, patched, and patched without its script; then the form data that the browser
submitted is read as a session would read it."""
import json
import os
import shutil
import subprocess
import threading

import pytest

from conftest import ROOT, SANITIZER_SETTINGS
from installer_runs import copy_host_form, import_installer

import form_server

CHROMIUM = "/usr/bin/chromium"
PLAYWRIGHT = ROOT / "node_modules" / "playwright-core" / "package.json"
BROWSER_TESTS = ROOT / "tests" / "browser" / "form.test.mjs"
# The options of the submission that the browser tests make.
CHOSEN_OPTIONS = ("catch", 10, [2, 4, 6], True, 5, "six_ds", 13)


def missing_tools():
    missing = [str(path) for path in (CHROMIUM, PLAYWRIGHT) if not os.path.exists(path)]
    if shutil.which("node") is None:
        missing.append("node")
    return missing


@pytest.fixture(scope="module")
def browser_run(tmp_path_factory):
    missing = missing_tools()
    if missing:
        message = f"browser tests need {', '.join(missing)}: run scripts/setup.sh"
        if os.environ.get("CI"):
            pytest.fail(message)
        pytest.skip(message)
    root = tmp_path_factory.mktemp("forms")
    copy_host_form(root / "pristine")
    import_installer(copy_host_form(root / "patched"))
    half = import_installer(copy_host_form(root / "half"))
    shutil.copy(root / "pristine" / "scripts.js", root / "half" / "scripts.js")
    assert half == ([], [])
    appdata = root / "appdata"
    submission = root / "submission.json"
    server = form_server.make_server(root, appdata)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        env = dict({name: value for name, value in os.environ.items() if name not in SANITIZER_SETTINGS},
                   PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD="1",
                   FORM_ROOT_URL=f"http://127.0.0.1:{server.server_address[1]}/",
                   FORM_DATA_FILE=str(form_server.form_data_path(appdata)), SUBMISSION_FILE=str(submission))
        node = subprocess.run(["node", "--test", "--test-reporter=spec", str(BROWSER_TESTS)], cwd=ROOT, env=env,
                              capture_output=True, text=True, timeout=300)
    finally:
        server.shutdown()
        server.server_close()
    return node, submission


def test_form_behaves_in_chromium(browser_run):
    node, _ = browser_run
    assert node.returncode == 0, node.stdout + node.stderr


def test_browser_submission_is_stored_as_chosen(browser_run):
    _, submission = browser_run
    assert json.loads(submission.read_text()) == {
        "option_menu_strategy": "Reze Ziraze", "tiles_count": "", "followYourHotNumber_center": "",
        "dh_mode": "catch", "dh_prog": "2,4,6", "dh_increment": "True", "dh_dummy_type": "six_ds",
        "dummy_every": "5",
    }


def test_browser_submission_gives_the_chosen_options(browser_run, dh):
    _, submission = browser_run
    data = json.loads(submission.read_text())
    try:
        options = dh.process_deep_harbor_data(data)
    except NotImplementedError:
        pytest.skip("process_deep_harbor_data is not built in this tree")
    assert options == CHOSEN_OPTIONS
