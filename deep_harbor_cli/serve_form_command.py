"""`serve-form`: serves a host web form on 127.0.0.1, as the host does, and stores each submitted
form as the host's form-data file (APPDATA/Brightwell_Roulette/form_data.txt), which a session
started with `number` = 0 reads. The page shown after a submission repeats the options that a
session will play. Only the served page may submit: a request that names another host or comes from a
page of another origin, or a form without the token that the served page carries, gets 403. Ctrl-C
stops the server."""
import argparse
import os
import pathlib

from deep_harbor_cli import paths
from deep_harbor_cli.failures import Failure, usage
from host_standin import form_server


def register(commands):
    parser = commands.add_parser("serve-form", help="serve a host web form and store what it submits",
                                 description=__doc__)
    parser.add_argument("folder", nargs="?", type=pathlib.Path, default=paths.HOST_FORM,
                        help="the form's folder (default: our stand-in host's own form, unpatched)")
    parser.add_argument("--port", type=port, default=8765, help="port on 127.0.0.1 (default 8765; 0: any free one)")
    parser.add_argument("--appdata", type=pathlib.Path, default=os.environ.get("APPDATA"),
                        help="the folder that holds Brightwell_Roulette (default: $APPDATA)")
    parser.set_defaults(run=run)


def port(text):
    if not text.isdigit() or int(text) > 65535:
        raise argparse.ArgumentTypeError(f"a port is a whole number from 0 to 65535, not {text!r}")
    return int(text)


def run(arguments):
    if arguments.appdata is None:
        raise usage("APPDATA is not set; name the folder with --appdata")
    folder = arguments.folder.resolve()
    if not (folder / "index.html").is_file():
        raise Failure(f"no index.html in {folder}")
    try:
        server = form_server.FormServer(folder, arguments.appdata.resolve(), arguments.port)
    except OSError as error:
        raise Failure(f"cannot serve on 127.0.0.1:{arguments.port}: {error.strerror}"
                      + ("; choose another --port (0: any free one)" if arguments.port else "")) from None
    form_server.serve(server)
    return 0
