"""Where the front end finds the built modules, the host stand-in, the npm packages and its data."""
import importlib
import os
import pathlib
import sys

from failures import Failure

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = pathlib.Path(os.environ.get("DEEP_HARBOR_BUILD", ROOT / "build"))
HOST_STANDIN = ROOT / "host_standin"
HOST_FORM = HOST_STANDIN / "form"
UPLOT = ROOT / "node_modules" / "uplot" / "dist"
DATA_SETTING = "DEEP_HARBOR_DATA"


def make_modules_importable():
    for folder in (BUILD, HOST_STANDIN):
        if str(folder) not in sys.path:
            sys.path.insert(0, str(folder))


def import_built(name):
    """The built extension module `name`; a Failure that says how to build it when it is missing."""
    try:
        return importlib.import_module(name)
    except ImportError as error:
        if error.name == name:
            raise Failure(f"{name} is not built in {BUILD}: run make build") from None
        raise Failure(f"{name} in {BUILD} cannot be loaded: {error}") from None


def data_folder():
    """Where sessions keep their records, mails and reports: $DEEP_HARBOR_DATA, else the user's
    data folder (~/.local/share/deep-harbor)."""
    if os.environ.get(DATA_SETTING):
        return pathlib.Path(os.environ[DATA_SETTING])
    base = os.environ.get("XDG_DATA_HOME") or pathlib.Path.home() / ".local" / "share"
    return pathlib.Path(base) / "deep-harbor"
