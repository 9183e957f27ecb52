"""Deep Harbor's command-line front end: sessions on the virtual table, estimates, backtests and
sweeps, and the host form, on this machine, through the built extension modules and the host
stand-in."""
import os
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
from failures import Failure, Parser, STOPPED  # noqa: E402

COMMANDS = [demo_command, play_command, estimate_command, install_form_command, serve_form_command, backtest_command,
            sweep_command]


def build_parser():
    parser = Parser(prog="deep_harbor", description=__doc__)
    commands = parser.add_subparsers(dest="command", required=True, metavar="COMMAND")
    for command in COMMANDS:
        command.register(commands)
    return parser


def main(argv=None):
    # A session's trace is read as it plays, also through a pipe.
    sys.stdout.reconfigure(line_buffering=True)
    arguments = build_parser().parse_args(argv)
    prog = f"deep_harbor {arguments.command}"
    try:
        return arguments.run(arguments)
    except Failure as failure:
        print(f"{prog}: {failure}", file=sys.stderr)
        return failure.status
    except KeyboardInterrupt:
        print(f"{prog}: stopped", file=sys.stderr)
        return STOPPED
    except BrokenPipeError:  # the reader of the output went away (`| head`): nothing more to say
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    except Exception as error:  # a fault of ours: still one line, with what it was
        print(f"{prog}: unexpected {type(error).__name__}: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
