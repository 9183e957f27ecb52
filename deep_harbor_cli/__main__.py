"""`python -m deep_harbor_cli`: the command line under the interpreter the modules are built for.

Written to run under any Python 3: under another version than 3.12 it says so in one line, before
anything of the front end is imported (the built modules would not load, and their absence would
read as a build not made), and names the command that runs it with the right one: the launcher,
./deep-harbor. Run as a folder or a file (`python3.12 deep_harbor_cli`), it finds its package
beside it."""
import os
import sys

BUILT_FOR = (3, 12)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def launcher():
    """The launcher as a person types it from here."""
    path = os.path.join(ROOT, "deep-harbor")
    return "./deep-harbor" if os.path.abspath(os.getcwd()) == ROOT else path


if sys.version_info[:2] != BUILT_FOR:
    this = "Python %d.%d (%s)" % (sys.version_info[:2] + (sys.executable,))
    if os.environ.get("DEEP_HARBOR_PYTHON"):
        sys.stderr.write("deep-harbor: DEEP_HARBOR_PYTHON names %s, but the modules are built for Python %d.%d: name "
                         "a Python %d.%d there, or leave it unset\n" % ((this,) + BUILT_FOR + BUILT_FOR))
    else:
        sys.stderr.write("deep-harbor: the modules are built for Python %d.%d, and this is %s: run %s instead, which "
                         "runs Python %d.%d\n" % (BUILT_FOR + (this, launcher()) + BUILT_FOR))
    sys.exit(1)

if not __package__:  # run as a folder or a file: its package is not importable yet
    sys.path.insert(0, ROOT)

try:
    from deep_harbor_cli.command_line import main  # noqa: E402

    status = main()
except KeyboardInterrupt:  # Ctrl-C while the front end starts or reads its flags
    sys.stderr.write("deep-harbor: stopped\n")
    status = 130
sys.exit(status)
