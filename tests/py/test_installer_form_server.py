"""The stand-in host's form server and the front end's form commands: serving the form,
storing a submitted form as the form-data file, and installing the strategy into a folder."""
import json
import subprocess
import sys
import urllib.error
import urllib.parse
import urllib.request

import pytest

from conftest import BUILD, ROOT, sanitizer_settings
from installer_runs import FORM_FILES, copy_host_form, golden, native

import form_server

CLI = ROOT / "cli" / "deep_harbor.py"


def run_cli(*arguments):
    env = {"DEEP_HARBOR_BUILD": str(BUILD), "PYTHONUTF8": "1", "PATH": "/usr/bin:/bin", **sanitizer_settings()}
    return subprocess.run([sys.executable, str(CLI), *arguments], env=env, capture_output=True, text=True,
                          timeout=60)


@pytest.mark.parametrize("body, fields", [
    ("a=1&b=", {"a": "1", "b": ""}),
    ("dh_prog=2%2C4%2C6&name=Reze+Ziraze", {"dh_prog": "2,4,6", "name": "Reze Ziraze"}),
    ("x=1&x=2&x=3", {"x": ["1", "2", "3"]}),
    ("", {}),
])
def test_form_fields(body, fields):
    assert form_server.form_fields(body) == fields


class ServedForm:
    """`serve-form` running in a child process on a free port."""

    def __init__(self, folder, appdata):
        self.process = subprocess.Popen(
            [sys.executable, str(CLI), "serve-form", str(folder), "--port", "0", "--appdata", str(appdata)],
            env={"DEEP_HARBOR_BUILD": str(BUILD), "PATH": "/usr/bin:/bin", **sanitizer_settings()},
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first_line = self.process.stdout.readline()
        assert first_line.startswith("Serving "), first_line
        self.url = first_line.split(" at ")[1].split(" ")[0]
        self.form_data_file = appdata / "Brightwell_Roulette" / "form_data.txt"

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)

    def request(self, path, data=None, content_type="application/x-www-form-urlencoded"):
        request = urllib.request.Request(self.url + path.lstrip("/"), data=data)
        if data is not None:
            request.add_header("Content-Type", content_type)
        try:
            with urllib.request.urlopen(request, timeout=10) as response:
                return response.status, response.headers, response.read().decode()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, ""


@pytest.fixture
def served(tmp_path):
    server = ServedForm(copy_host_form(tmp_path / "host"), tmp_path / "appdata")
    yield server
    server.close()


def test_serves_the_form_uncached(served):
    status, headers, page = served.request("/")
    assert status == 200 and 'id="option_menu_strategy"' in page
    assert headers["Cache-Control"] == "no-store"
    assert served.request("/scripts.js")[0] == 200


def test_submitted_form_becomes_the_form_data_file(served):
    fields = {"option_menu_strategy": "Reze Ziraze", "dh_mode": "catch", "dh_prog": "2,4,6", "dummy_every": ""}
    status, _, page = served.request("/submit", urllib.parse.urlencode(fields).encode())
    assert status == 200 and "Options saved" in page
    assert json.loads(served.form_data_file.read_text()) == fields
    assert sorted(p.name for p in served.form_data_file.parent.iterdir()) == ["form_data.txt"]


@pytest.mark.parametrize("path, data, content_type, status", [
    ("/other", b"a=1", "application/x-www-form-urlencoded", 404),
    ("/submit", b'{"a": 1}', "application/json", 415),
    ("/submit", b"a=" + b"x" * form_server.MAX_FORM_BYTES, "application/x-www-form-urlencoded", 413),
    ("/submit", b"a=\xff", "application/x-www-form-urlencoded", 400),
])
def test_refused_submissions_store_nothing(served, path, data, content_type, status):
    assert served.request(path, data, content_type)[0] == status
    assert not served.form_data_file.exists()


def test_serve_form_needs_appdata(tmp_path):
    child = run_cli("serve-form", str(copy_host_form(tmp_path / "host")))
    assert child.returncode == 1
    assert "APPDATA is not set" in child.stderr


def test_install_form_patches_a_fresh_copy_then_adds_nothing(tmp_path):
    host = tmp_path / "host"
    first = run_cli("install-form", "--fresh", str(host))
    assert first.returncode == 0, first.stderr
    assert first.stdout.splitlines() == [f"install-form: the form in {host} offers the strategy"]
    again = run_cli("install-form", str(host))
    assert again.returncode == 0, again.stderr
    assert sum("Code not added again." in line for line in again.stdout.splitlines()) == 4
    assert {name: (host / name).read_bytes() for name in FORM_FILES} == {
        name: native(golden(name)) for name in FORM_FILES}


def test_install_form_fails_when_a_step_fails(tmp_path):
    host = copy_host_form(tmp_path / "host")
    (host / "scripts.js").write_text("// nothing to anchor on\n")
    child = run_cli("install-form", str(host))
    assert child.returncode == 1
    assert child.stdout.count("not found in file. Code not added.") == 2
    assert "not fully patched" in child.stderr
