"""`install-form`: adds the strategy to a host's web form (index.html and scripts.js in FOLDER),
as the host's import of the installer module does. A fresh copy of the built installer is loaded
with FOLDER as the host's unpack folder (`sys._MEIPASS`), so the module file itself stays where
it was built. The installer's lines are shown; the exit status is 1 when a step failed."""
import contextlib
import importlib.util
import io
import pathlib
import shutil
import sys

import paths

INSTALLER = "Add_strategy_Deep_Harbor"
FAILURE_PREFIXES = ("Target line '", "An error occurred: ")


def register(commands):
    parser = commands.add_parser("install-form", help="add the strategy to a host's web form",
                                 description=__doc__)
    parser.add_argument("folder", type=pathlib.Path, help="the host's folder with index.html and scripts.js")
    parser.add_argument("--fresh", action="store_true",
                        help="first copy our stand-in host's own, unpatched form into FOLDER")
    parser.set_defaults(run=run)


def run(arguments):
    folder = arguments.folder.resolve()
    if arguments.fresh:
        shutil.copytree(paths.HOST_FORM, folder, dirs_exist_ok=True)
    if not folder.is_dir():
        raise SystemExit(f"install-form: no such folder: {folder}")
    lines = apply_installer(folder)
    for line in lines:
        print(line)
    if any(line.startswith(FAILURE_PREFIXES) for line in lines):
        print(f"install-form: the form in {folder} is not fully patched", file=sys.stderr)
        return 1
    print(f"install-form: the form in {folder} offers the strategy")
    return 0


def apply_installer(folder):
    """Loads a new copy of the installer module with `folder` as the host's unpack folder and
    gives the lines it printed."""
    spec = importlib.util.find_spec(INSTALLER)
    if spec is None:
        raise SystemExit(f"install-form: {INSTALLER} is not built in {paths.BUILD} (make build)")
    missing = object()
    unpack_folder = getattr(sys, "_MEIPASS", missing)
    sys._MEIPASS = str(folder)
    output = io.StringIO()
    try:
        with contextlib.redirect_stdout(output):
            spec.loader.exec_module(importlib.util.module_from_spec(spec))
    finally:
        if unpack_folder is missing:
            del sys._MEIPASS
        else:
            sys._MEIPASS = unpack_folder
    return output.getvalue().splitlines()
