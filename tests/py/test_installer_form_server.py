"""The stand-in host's form server and the front end's form commands: serving the form,
storing a submitted form as the form-data file, refusing what does not come from the served form,
and installing the strategy into a folder."""
import html
import http.client
import json
import re
import socket
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

import pytest

from installer_runs import FORM_FILES, copy_host_form, golden, native

from host_standin import form_server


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

    def __init__(self, cli, folder, appdata):
        self.process = cli.start("serve-form", folder, "--port", "0", "--appdata", appdata)
        first_line = self.process.stdout.readline()
        assert first_line.startswith("Serving "), first_line
        self.url = first_line.split(" at ")[1].split(" ")[0]
        self.port = urllib.parse.urlsplit(self.url).port
        self.form_data_file = appdata / "Brightwell_Roulette" / "form_data.txt"

    def close(self):
        self.process.terminate()
        self.process.communicate(timeout=10)

    def request(self, path, data=None, content_type="application/x-www-form-urlencoded"):
        request = urllib.request.Request(self.url + path.lstrip("/"), data=data)
        if data is not None:
            request.add_header("Content-Type", content_type)
        try:
            with urllib.request.urlopen(request, timeout=10) as response:
                return response.status, response.headers, response.read().decode()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, ""

    def submit_path(self):
        """The address that the served form posts to, read from the page as a browser reads it."""
        return served_action(self.request("/")[2])

    def raw(self, method, path, headers, body=b""):
        """A request with these headers and no others (not even Host) but the body's length, unless
        they give one: its status and body."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
            for name, value in ({"Content-Length": str(len(body))} | headers).items():
                connection.putheader(name, value)
            connection.endheaders(body)
            response = connection.getresponse()
            return response.status, response.read().decode()
        finally:
            connection.close()


def served_action(page):
    return html.unescape(re.search(r'<form id="strategy_form" method="post" action="([^"]*)">', page)[1])


@pytest.fixture
def served(cli, tmp_path):
    server = ServedForm(cli, copy_host_form(tmp_path / "host"), tmp_path / "appdata")
    yield server
    server.close()


def test_serves_the_form_uncached(served):
    status, headers, page = served.request("/")
    assert status == 200 and 'id="option_menu_strategy"' in page
    assert headers["Cache-Control"] == "no-store"
    assert served.request("/scripts.js")[0] == 200


def test_the_served_form_posts_with_a_token_the_files_do_not_hold(served, tmp_path):
    page = served.request("/")[2]
    action = served_action(page)
    assert re.fullmatch(r"/submit\?form_token=[A-Za-z0-9_-]{32}", action)
    assert page.replace(f'action="{action}"', 'action="/submit"') == (tmp_path / "host" / "index.html").read_text()


def test_submitted_form_becomes_the_form_data_file(served):
    fields = {"option_menu_strategy": "Tiles", "tiles_count": "3", "dummy_every": ""}
    status, _, page = served.request(served.submit_path(), urllib.parse.urlencode(fields).encode())
    assert status == 200 and "Options saved" in page and "What a session will play" not in page
    assert json.loads(served.form_data_file.read_text()) == fields
    assert sorted(p.name for p in served.form_data_file.parent.iterdir()) == ["form_data.txt"]


def test_the_saved_page_repeats_what_a_session_will_play(served, dh):
    fields = {"option_menu_strategy": "Reze Ziraze", "dh_mode": "catch", "dh_prog": "2,0.4,x,4", "dh_increment": "no",
              "dh_dummy_type": "six_ds", "dummy_every": "5", "seed": "-3"}
    status, _, page = served.request(served.submit_path(), urllib.parse.urlencode(fields).encode())
    assert status == 200
    shown = re.findall(r"<tr><th>(.*?)</th><td>(.*?)</td></tr>", page)
    assert dh.process_deep_harbor_data(fields) == ("catch", 10, [2, 0, 4], False, 5, "six_ds", 0)
    assert shown == [("Start mode", "catch"), ("Misses before a slice is played", "10"),
                     ("Progression (wheel clicks per step)", "2,0,4"),
                     ("Raise the unit after a failed progression", "off"),
                     ("Windows without a bet before a keep-alive bet", "5"), ("Keep-alive bet", "six_ds"),
                     ("Past results read at the start", "0")]


@pytest.mark.parametrize("path, data, content_type, status", [
    ("/other", b"a=1", "application/x-www-form-urlencoded", 404),
    ("{submit}", b'{"a": 1}', "application/json", 415),
    ("{submit}", b"a=" + b"x" * form_server.MAX_FORM_BYTES, "application/x-www-form-urlencoded", 413),
    ("{submit}", b"a=\xff", "application/x-www-form-urlencoded", 400),
])
def test_refused_submissions_store_nothing(served, path, data, content_type, status):
    assert served.request(path.format(submit=served.submit_path()), data, content_type)[0] == status
    assert not served.form_data_file.exists()


FORM = {"Content-Type": "application/x-www-form-urlencoded"}
OWN = "127.0.0.1:{port}"


@pytest.mark.parametrize("method, path, headers, refusal", [
    pytest.param("POST", "{submit}", {"Host": OWN, "Origin": "http://evil.example"},
                 "a page from 'http://evil.example' may not use this server", id="page of another site"),
    pytest.param("POST", "{submit}", {"Host": OWN, "Origin": "http://127.0.0.1:{other_port}"},
                 "a page from 'http://127.0.0.1:{other_port}' may not use this server", id="page of another port"),
    pytest.param("POST", "{submit}", {"Host": OWN, "Origin": "null"}, "a page from 'null' may not use this server",
                 id="page without an origin"),
    pytest.param("POST", "{submit}", {"Host": "evil.example:{port}", "Origin": "http://evil.example:{port}"},
                 "this server answers only as http://127.0.0.1:{port}/ (or localhost), not as the host "
                 "'evil.example:{port}'", id="renamed server: submit"),
    pytest.param("GET", "/", {"Host": "evil.example:{port}"},
                 "this server answers only as http://127.0.0.1:{port}/ (or localhost), not as the host "
                 "'evil.example:{port}'", id="renamed server: read the form and its token"),
    pytest.param("GET", "/", {}, "the request names no host", id="no host"),
    pytest.param("POST", "/submit", {"Host": OWN, "Origin": "http://" + OWN},
                 "the form carries no token of this server: submit it from the form at http://127.0.0.1:{port}/",
                 id="own page, no token"),
    pytest.param("POST", "/submit?form_token=guessed", {"Host": OWN},
                 "the form carries no token of this server", id="wrong token"),
    pytest.param("POST", "{submit}&form_token=guessed", {"Host": OWN}, "the form carries no token of this server",
                 id="token and a second one"),
])
def test_requests_not_from_the_served_form_are_refused(served, method, path, headers, refusal):
    places = {"port": served.port, "other_port": served.port + 1, "submit": served.submit_path()}
    headers = {name: value.format(**places) for name, value in {**FORM, **headers}.items()}
    status, body = served.raw(method, path.format(**places), headers, b"option_menu_strategy=Tiles&tiles_count=3")
    assert status == 403
    assert body.startswith(f"Refused: {refusal.format(**places)}") and body.endswith("\n") and len(body) < 300
    assert not served.form_data_file.exists()


@pytest.mark.parametrize("host", ["127.0.0.1:{port}", "localhost:{port}", "LOCALHOST:{port}"])
@pytest.mark.parametrize("origin", [None, "http://{host}"])
def test_the_served_form_is_taken_by_any_of_the_servers_own_names(served, host, origin):
    host = host.format(port=served.port)
    headers = {**FORM, "Host": host} | ({"Origin": origin.format(host=host)} if origin else {})
    assert served.raw("GET", "/", {"Host": host})[0] == 200
    assert served.raw("POST", served.submit_path(), headers, b"option_menu_strategy=Tiles")[0] == 200
    assert json.loads(served.form_data_file.read_text()) == {"option_menu_strategy": "Tiles"}


@pytest.mark.parametrize("length, status", [
    pytest.param("1000000000000", 413, id="a terabyte announced"),
    pytest.param("+3", 411, id="signed"),
    pytest.param("-1", 411, id="negative"),
])
def test_a_forms_announced_length_is_checked_before_any_of_it_is_read(served, length, status):
    # Nothing of the body is sent: an answer shows that the server read none of it.
    headers = {**FORM, "Host": OWN.format(port=served.port), "Content-Length": length}
    assert served.raw("POST", served.submit_path(), headers)[0] == status
    assert not served.form_data_file.exists()


def handler_threads():
    return sum("process_request_thread" in thread.name for thread in threading.enumerate())


def wait_for(condition, what, seconds=60):
    deadline = time.monotonic() + seconds  # only against a hang: the figures are not timed
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.05)


def test_stalled_clients_lose_their_connections_and_threads(tmp_path):
    server = form_server.FormServer(copy_host_form(tmp_path / "host"), tmp_path / "appdata", idle_timeout=0.5)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    submit = urllib.parse.urlsplit(server.submit_url)
    stalls = [b"", b"GET / HT", f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n".encode(),
              f"POST {submit.path}?{submit.query} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
              f"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\na=1".encode()]
    clients = []
    try:
        for number in range(50):
            client = socket.create_connection(("127.0.0.1", port), timeout=30)
            client.sendall(stalls[number % len(stalls)])
            clients.append(client)
        # Each client waits for the server to close its connection, which a client that stalls is
        # never sent an answer to; then no thread is left with any of them.
        assert [client.recv(1) for client in clients] == [b""] * len(clients)
        wait_for(lambda: handler_threads() == 0, "the stalled clients' threads released")
        assert not server.form_data_file.exists()
        with urllib.request.urlopen(server.url, timeout=10) as answer:
            assert answer.status == 200
    finally:
        for client in clients:
            client.close()
        server.shutdown()
        server.server_close()


def test_install_form_patches_a_fresh_copy_then_adds_nothing(cli, tmp_path):
    host = tmp_path / "host"
    first = cli.run("install-form", "--fresh", host)
    assert first.returncode == 0, first.stderr
    assert first.stdout.splitlines() == [f"install-form: the form in {host} offers the strategy"]
    again = cli.run("install-form", host)
    assert again.returncode == 0, again.stderr
    assert again.stdout.splitlines() == [f"install-form: the form in {host} already offers the strategy; "
                                         f"nothing was added"]
    assert {name: (host / name).read_bytes() for name in FORM_FILES} == {
        name: native(golden(name)) for name in FORM_FILES}


def test_install_form_keeps_a_form_that_is_there_unless_forced(cli, tmp_path):
    host = copy_host_form(tmp_path / "host")
    (host / "index.html").write_text("<p>the host's own edits</p>\n")
    kept = cli.run("install-form", "--fresh", host)
    assert (kept.returncode, kept.stdout, kept.stderr) == (
        1, "", f"deep-harbor install-form: {host} already holds a form (index.html, scripts.js): add --force to "
               f"replace it with a fresh copy\n")
    assert (host / "index.html").read_text() == "<p>the host's own edits</p>\n"
    forced = cli.run("install-form", "--fresh", "--force", host)
    assert forced.returncode == 0, forced.stderr
    assert {name: (host / name).read_bytes() for name in FORM_FILES} == {
        name: native(golden(name)) for name in FORM_FILES}


@pytest.mark.parametrize("files, message", [
    pytest.param((), "index.html and scripts.js are missing", id="empty folder"),
    pytest.param(("index.html",), "scripts.js is missing", id="page without its script"),
])
def test_install_form_names_a_folder_without_a_form_once(cli, tmp_path, files, message):
    host = tmp_path / "host"
    host.mkdir()
    for name in files:
        (host / name).write_text("<p></p>\n")
    refused = cli.run("install-form", host)
    assert (refused.returncode, refused.stdout) == (1, "")
    assert refused.stderr.splitlines() == [f"deep-harbor install-form: {host} holds no host form: {message} "
                                           f"(--fresh puts our stand-in host's form there)"]


def test_install_form_fails_when_a_step_fails(cli, tmp_path):
    host = copy_host_form(tmp_path / "host")
    (host / "scripts.js").write_text("// nothing to anchor on\n")
    child = cli.run("install-form", host)
    assert child.returncode == 1
    assert child.stdout.splitlines() == ["Target line 'toggleTilesOptions();' not found in file. Code not added.",
                                         "Target line 'followHotNumberInput.value = \"\";' not found in file. "
                                         "Code not added."]
    assert child.stderr.splitlines() == [f"deep-harbor install-form: the form in {host} is not fully patched: see "
                                         f"the installer's lines above"]


def test_install_form_says_once_why_a_file_cannot_be_read(cli, tmp_path):
    host = copy_host_form(tmp_path / "host")
    (host / "scripts.js").write_bytes(b"\xff\n")  # both of the script's steps fail on it
    child = cli.run("install-form", host)
    assert child.returncode == 1
    assert child.stdout.splitlines() == ["An error occurred: 'utf-8' codec can't decode byte 0xff in position 0: "
                                         "invalid start byte"]
