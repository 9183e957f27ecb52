"""Where the front end finds the built modules and the host stand-in."""
import os
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = pathlib.Path(os.environ.get("DEEP_HARBOR_BUILD", ROOT / "build"))
HOST_STANDIN = ROOT / "host_standin"
HOST_FORM = HOST_STANDIN / "form"


def make_modules_importable():
    for folder in (BUILD, HOST_STANDIN):
        if str(folder) not in sys.path:
            sys.path.insert(0, str(folder))
