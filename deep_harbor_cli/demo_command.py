"""`demo`: the whole road on this machine. The installer adds the strategy to the host's form, a
person's choices are submitted to the host's form server, the estimate tells what those options
are worth (the chance of reaching the goal, the expected loss, how long a session lasts, the best base
unit of the table) before a session plays them on the virtual table (its balance checked against the
table's own ledger). The session's report page is kept in the data folder; the demo names it at the
end."""
import contextlib
import json
import os
import pathlib
import tempfile
import threading
import urllib.parse
import urllib.request

from deep_harbor_cli import built_modules, estimate_command, install_form_command, option_flags, play_command
from deep_harbor_cli.argument_parser import Parser
from host_standin import form_server

# What a person chooses in the form: the strategy and its fields.
FORM_CHOICES = {"option_menu_strategy": "Reze Ziraze", "dh_mode": "immediate", "dh_prog": "1,2,4",
                "dh_increment": "True", "dh_dummy_type": "red", "dummy_every": "4"}
# The money settings of the session and of the estimates; the table and base unit are the shared defaults.
MONEY = ["--initial-balance", "100", "--goal", "5", "--max-loss", "40"]
SESSION = ["--seed", "2", *MONEY]
ESTIMATE = ["--seed", "7", *MONEY]


def register(commands):
    parser = commands.add_parser("demo", help="install the form, submit it, play and estimate", description=__doc__)
    parser.set_defaults(run=run)


def parse(command, argv):
    parser = Parser()
    command.register(parser.add_subparsers())
    return parser.parse_args(argv)


def run_command(command, argv):
    arguments = parse(command, argv)
    return arguments.run(arguments)


def submit_form(folder, appdata):
    with form_server.FormServer(folder, appdata) as server:
        threading.Thread(target=server.serve_forever, daemon=True).start()
        body = urllib.parse.urlencode(FORM_CHOICES).encode()
        with urllib.request.urlopen(urllib.request.Request(server.submit_url, data=body)) as answer:
            print(f"Submitted {FORM_CHOICES} to {server.url}: HTTP {answer.status}")
        server.shutdown()
    return form_server.form_data_path(appdata)


def run(arguments):
    with tempfile.TemporaryDirectory(prefix="deep-harbor-demo-") as scratch:
        folder, appdata = pathlib.Path(scratch, "host"), pathlib.Path(scratch, "appdata")
        print("== 1. The installer adds the strategy to the host's web form")
        if run_command(install_form_command, ["install-form", "--fresh", str(folder)]):
            return 1
        print("\n== 2. A person chooses the strategy's options in the form")
        form_data = submit_form(folder, appdata)
        print(f"Form data stored in {form_data}: {form_data.read_text()}")
        options = built_modules.deep_harbor().process_deep_harbor_data(json.loads(form_data.read_text()))
        print("\n== 3. What those options are worth, before they play")
        run_command(estimate_command, ["estimate", *ESTIMATE, *option_flags.flags_text(options).split()])
        print("\n== 4. A session plays those options on the virtual table (number = 0: from the form data)")
        with environment("APPDATA", str(appdata)):
            report = play_command.session(parse(play_command, ["play", "--form-data", *SESSION]))
        print(f"Form data file after the session: {form_data.stat().st_size} bytes")
    print("\n== 5. The session's report: its balance chart, options, outcome, record and mail, in a browser")
    print(report.as_uri())
    return 0


@contextlib.contextmanager
def environment(name, value):
    old = os.environ.get(name)
    os.environ[name] = value
    try:
        yield
    finally:
        if old is None:
            del os.environ[name]
        else:
            os.environ[name] = old
