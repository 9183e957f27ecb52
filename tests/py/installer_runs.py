"""Runs of the installer module in child interpreters: it patches the form while it is imported,
so every test imports it afresh in a process of its own."""
import os
import shutil
import subprocess
import sys
import textwrap

from conftest import BUILD, ROOT, subprocess_env

INSTALLER = "Add_strategy_Deep_Harbor"
HOST_FORM = ROOT / "host_standin" / "form"
GOLDEN = ROOT / "tests" / "py" / "golden" / "installer"
FORM_FILES = ("index.html", "scripts.js")
_IMPORTED = "--- installer imported ---"


def native(text):
    """`text` as bytes written by the installer on this platform: UTF-8 (the children run in
    UTF-8 mode) with the platform's own line break."""
    return text.replace("\n", os.linesep).encode("utf-8")


def copy_host_form(folder):
    """Our stand-in host's own form, unpatched, in `folder`."""
    shutil.copytree(HOST_FORM, folder, dirs_exist_ok=True)
    return folder


def golden(name):
    return (GOLDEN / name).read_text(encoding="utf-8")


def import_installer(unpack_folder=None, then="", import_path=BUILD):
    """Imports the installer in a child interpreter, with `unpack_folder` as `sys._MEIPASS` when
    given, then runs `then` with the module bound as `installer`. Gives the lines printed while
    importing and those printed afterwards."""
    code = "import sys\n"
    if unpack_folder is not None:
        code += f"sys._MEIPASS = {str(unpack_folder)!r}\n"
    code += f"import {INSTALLER} as installer\nprint({_IMPORTED!r})\n" + textwrap.dedent(then)
    env = subprocess_env(import_path)
    env["PYTHONUTF8"] = "1"
    child = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)
    assert child.returncode == 0, child.stderr
    lines = child.stdout.splitlines()
    marker = lines.index(_IMPORTED)
    return lines[:marker], lines[marker + 1:]
