"""Deep Harbor's command-line front end: estimates, sessions on the virtual table and the
host form, on this machine, through the built extension modules and the host stand-in."""
import argparse
import sys

import paths

paths.make_modules_importable()

import backtest_command  # noqa: E402
import demo_command  # noqa: E402
import estimate_command  # noqa: E402
import install_form_command  # noqa: E402
import play_command  # noqa: E402
import serve_form_command  # noqa: E402
import sweep_command  # noqa: E402

COMMANDS = [demo_command, play_command, estimate_command, install_form_command, serve_form_command, backtest_command,
            sweep_command]


def build_parser():
    parser = argparse.ArgumentParser(prog="deep_harbor", description=__doc__)
    commands = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")
    for command in COMMANDS:
        command.register(commands)
    return parser


def main(argv=None):
    arguments = build_parser().parse_args(argv)
    return arguments.run(arguments)


if __name__ == "__main__":
    sys.exit(main())
