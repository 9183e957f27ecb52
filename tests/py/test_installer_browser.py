"""The host's form in a real browser: Debian's chromium, driven by playwright-core from npm,
runs tests/browser/form.test.mjs against our host's form served as the host serves it,
unpatched, patched, and patched without its script; then the form data that the browser
submitted is read as a session would read it."""
import json
import shutil
import threading

import pytest

from browser_runs import require_browser_tools, run_browser_tests
from installer_runs import copy_host_form, import_installer

from host_standin import form_server

# The options of the submission that the browser tests make.
CHOSEN_OPTIONS = ("catch", 10, [2, 4, 6], True, 5, "six_ds", 13)


@pytest.fixture(scope="module")
def browser_run(tmp_path_factory):
    require_browser_tools()
    root = tmp_path_factory.mktemp("forms")
    copy_host_form(root / "pristine")
    import_installer(copy_host_form(root / "patched"))
    half = import_installer(copy_host_form(root / "half"))
    shutil.copy(root / "pristine" / "scripts.js", root / "half" / "scripts.js")
    assert half == ([], [])
    appdata = root / "appdata"
    submission = root / "submission.json"
    server = form_server.FormServer(root, appdata)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        node = run_browser_tests("form.test.mjs", FORM_ROOT_URL=f"http://127.0.0.1:{server.server_address[1]}/",
                                 FORM_DATA_FILE=form_server.form_data_path(appdata), SUBMISSION_FILE=submission)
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
