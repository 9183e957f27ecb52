"""Stand-in for the host's web-form server: serves a form folder on 127.0.0.1 and stores each
submitted form as the host's form-data file, which a session started with `number` = 0 reads.

Only the server's own pages may submit: a request must name the server's own address as its host
(so that a page whose name was pointed at 127.0.0.1 cannot read the form), a request that a page
sends must come from one of the server's own pages (Origin), and a submission must carry the token
that the server wrote into the address that its served form posts to. The form's files on disk stay
as they are; the token changes with every start of the server."""
import contextlib
import functools
import hmac
import html
import http.server
import io
import json
import os
import pathlib
import re
import secrets
import string
import tempfile
import urllib.parse

from host_standin import host_modules, strategy_texts

FORM_DATA_FOLDER = "Brightwell_Roulette"
FORM_DATA_NAME = "form_data.txt"
SUBMIT_PATH = "/submit"
# A form of a few fields is a few hundred bytes; anything far bigger is not from our page.
MAX_FORM_BYTES = 64 * 1024
# A connection that sends nothing for this long is closed, so that stalled clients hold no thread.
IDLE_TIMEOUT_SECONDS = 10.0
# The query field of the submit address that carries the server's token.
TOKEN_FIELD = "form_token"
# The address that a form posts to, in its start tag: group 1 up to the opening quote, group 3 the address.
FORM_ACTION = re.compile(rb"""(<form\b[^>]*?\saction\s*=\s*(["']))(.*?)\2""", re.IGNORECASE | re.DOTALL)
# The page that answers a submission; each value is HTML already.
STORED_PAGE = string.Template(
    '<!DOCTYPE html>\n<html lang="en">\n<head><meta charset="utf-8"><link rel="icon" href="data:,">'
    "<title>Options saved</title></head>\n"
    '<body><h1 id="saved">Options saved</h1><p>${strategy}: ${fields} fields stored in ${form_data_file}.</p>'
    '${played}<p><a href="/">Back to the form</a></p></body>\n</html>\n')


def form_data_path(appdata):
    """The host's form-data file under the folder that APPDATA names."""
    return pathlib.Path(appdata) / FORM_DATA_FOLDER / FORM_DATA_NAME


def form_fields(body):
    """The fields of a url-encoded form body: one text per field, a list of texts for a field
    sent more than once; empty values are kept, as the browser sent them."""
    fields = {}
    for name, value in urllib.parse.parse_qsl(body, keep_blank_values=True):
        if name not in fields:
            fields[name] = value
        elif isinstance(fields[name], list):
            fields[name].append(value)
        else:
            fields[name] = [fields[name], value]
    return fields


def store_form_data(path, fields):
    """Writes the fields as one JSON object, through a temporary file that then takes the
    file's place, so that a session polling the file never reads half of it."""
    path.parent.mkdir(parents=True, exist_ok=True)
    descriptor, temporary = tempfile.mkstemp(prefix=".form_data.", suffix=".tmp", dir=path.parent)
    try:
        with os.fdopen(descriptor, "w") as file:
            json.dump(fields, file)
        os.replace(temporary, path)
    except BaseException:
        with contextlib.suppress(OSError):
            os.unlink(temporary)
        raise


def with_form_token(page, token):
    """The page (bytes) with the token added to the address that each of its forms posts to."""
    def add_token(match):
        action = match.group(3)
        separator = b"&amp;" if b"?" in action else b"?"
        return match.group(1) + action + separator + f"{TOKEN_FIELD}={token}".encode() + match.group(2)

    return FORM_ACTION.sub(add_token, page)


def shown(text):
    """A text that came with a request, as a refusal quotes it."""
    return repr(text if len(text) <= 80 else text[:80] + "...")


class FormServer(http.server.ThreadingHTTPServer):
    """Serves the form in `folder` on 127.0.0.1 (port 0: a free one) and stores its submissions
    in the form-data file under `appdata`."""

    def __init__(self, folder, appdata, port=0, idle_timeout=IDLE_TIMEOUT_SECONDS):
        handler = functools.partial(FormRequestHandler, directory=str(folder))
        super().__init__(("127.0.0.1", port), handler)
        self.form_folder, self.form_data_file = folder, form_data_path(appdata)
        self.idle_timeout = idle_timeout
        self.form_token = secrets.token_urlsafe(24)
        address, port = self.server_address[:2]
        names = {address, "localhost"}
        self.own_hosts = {f"{name}:{port}" for name in names} | (names if port == 80 else set())
        self.url = f"http://127.0.0.1:{port}/"

    @property
    def submit_url(self):
        """The address that the served form posts to, token included."""
        return f"{self.url.rstrip('/')}{SUBMIT_PATH}?{TOKEN_FIELD}={self.form_token}"

    def foreign_request(self, headers):
        """Why a request with these headers does not come from this server's own pages, or None."""
        host = headers.get("Host")
        if host is None:
            return f"the request names no host; this server answers only as {self.url}"
        if host.lower() not in self.own_hosts:
            return f"this server answers only as {self.url} (or localhost), not as the host {shown(host)}"
        origin = headers.get("Origin")
        if origin is not None and origin.lower() not in {f"http://{own}" for own in self.own_hosts}:
            return f"a page from {shown(origin)} may not use this server; only its own pages at {self.url} may"
        return None

    def carries_token(self, query):
        """Whether a submission's query carries this server's token."""
        tokens = urllib.parse.parse_qs(query).get(TOKEN_FIELD, [])
        return len(tokens) == 1 and hmac.compare_digest(tokens[0].encode(), self.form_token.encode())


class FormRequestHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the form folder's files, its pages with the server's token in their forms, and takes
    the form's submission."""

    def setup(self):
        self.timeout = self.server.idle_timeout
        super().setup()

    def end_headers(self):
        # The installer rewrites the form's files while the page may be open.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def parse_request(self):
        if not super().parse_request():
            return False
        reason = self.server.foreign_request(self.headers)
        if reason is not None:
            self.refuse(reason)
            return False
        return True

    def refuse(self, reason):
        body = f"Refused: {reason}\n".encode()
        self.close_connection = True
        self.send_response(403)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def send_head(self):
        path = pathlib.Path(self.translate_path(self.path))
        if path.is_dir() and urllib.parse.urlsplit(self.path).path.endswith("/"):
            path = path / "index.html"
        if path.suffix.lower() not in (".html", ".htm") or not path.is_file():
            return super().send_head()
        try:
            page = with_form_token(path.read_bytes(), self.server.form_token)
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        return io.BytesIO(page)

    def do_POST(self):
        address = urllib.parse.urlsplit(self.path)
        if address.path != SUBMIT_PATH:
            self.send_error(404, f"Only {SUBMIT_PATH} takes a form")
            return
        if not self.server.carries_token(address.query):
            self.refuse(f"the form carries no token of this server: submit it from the form at {self.server.url} "
                        f"(reload the page if the server was started again)")
            return
        content_type = self.headers.get("Content-Type", "").split(";")[0].strip().lower()
        if content_type != "application/x-www-form-urlencoded":
            self.send_error(415, f"Expected a url-encoded form, got {content_type or 'no content type'}")
            return
        length_text = self.headers.get("Content-Length", "")
        if not re.fullmatch(r"[0-9]+", length_text):
            self.send_error(411, "The form's length is missing or not a whole number of bytes")
            return
        length = int(length_text)
        if length > MAX_FORM_BYTES:
            self.send_error(413, f"A form of {length} bytes is more than {MAX_FORM_BYTES}")
            return
        try:
            body = self.rfile.read(length).decode("utf-8")
        except UnicodeDecodeError as error:
            self.send_error(400, f"The form is not UTF-8: {error}")
            return
        fields = form_fields(body)
        store_form_data(self.server.form_data_file, fields)
        self.send_stored_page(fields)

    def send_stored_page(self, fields):
        page = STORED_PAGE.substitute(strategy=html.escape(str(fields.get("option_menu_strategy", "no strategy"))),
                                      fields=len(fields), form_data_file=html.escape(str(self.server.form_data_file)),
                                      played=played_options_html(fields)).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)


def played_options_html(fields):
    """For our strategy, the options that a session will play from these fields, read by the
    strategy module itself exactly as a session reads them."""
    if fields.get("option_menu_strategy") != strategy_texts.STRATEGY:
        return ""
    host_modules.install()
    try:
        import Deep_Harbor
        import deep_harbor_lab
    except ImportError as error:
        return f"<p id=\"played\">The options a session will play cannot be shown: {html.escape(str(error))}</p>"
    options = Deep_Harbor.process_deep_harbor_data(fields)
    rows = "".join(f"<tr><th>{html.escape(label)}</th><td>{html.escape(value)}</td></tr>"
                   for label, value in strategy_texts.option_texts(deep_harbor_lab.option_facts(), options))
    return f"<h2>What a session will play</h2><table id=\"played\">{rows}</table>"


def serve(server):
    """Serves until interrupted; the first line printed gives the form's address."""
    with server:
        print(f"Serving {server.form_folder} at {server.url} ; form data goes to {server.form_data_file}", flush=True)
        server.serve_forever()
