"""`serve-form`: serves a host web form on 127.0.0.1, as the host does, and stores each submitted
form as the host's form-data file (APPDATA/Brightwell_Roulette/form_data.txt), which a session
started with `number` = 0 reads."""
import os
import pathlib

import form_server
import paths


def register(commands):
    parser = commands.add_parser("serve-form", help="serve a host web form and store what it submits",
                                 description=__doc__)
    parser.add_argument("folder", nargs="?", type=pathlib.Path, default=paths.HOST_FORM,
                        help="the form's folder (default: our stand-in host's own form, unpatched)")
    parser.add_argument("--port", type=int, default=8765, help="port on 127.0.0.1 (default 8765; 0: any free one)")
    parser.add_argument("--appdata", type=pathlib.Path, default=os.environ.get("APPDATA"),
                        help="the folder that holds Brightwell_Roulette (default: $APPDATA)")
    parser.set_defaults(run=run)


def run(arguments):
    if arguments.appdata is None:
        raise SystemExit("serve-form: APPDATA is not set; name the folder with --appdata")
    folder = arguments.folder.resolve()
    if not (folder / "index.html").is_file():
        raise SystemExit(f"serve-form: no index.html in {folder}")
    form_server.serve(folder, arguments.appdata.resolve(), arguments.port)
    return 0
