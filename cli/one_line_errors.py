"""How `backtest` and `sweep` end on a mistake or on Ctrl-C: one line on standard error that says what
was wrong and with which value, and an exit status; never a usage text or a traceback."""
import contextlib
import sys

FAILED = 1
USAGE = 2  # the command line cannot be run as written
STOPPED = 130  # Ctrl-C, as a shell counts it


def refuse_in_one_line(parser):
    """Makes `parser`, a command's parser, refuse a command line that it cannot parse in one line
    (exit status 2), flags that it does not know included, which a command's parser would otherwise
    leave to the front end's parser."""
    def error(message):
        parser.exit(USAGE, f"{parser.prog}: {message} (see {parser.prog} --help)\n")

    parse_known_args = parser.parse_known_args

    def parse_all_args(args=None, namespace=None):
        namespace, unknown = parse_known_args(args, namespace)
        if unknown:
            error(f"unrecognized arguments: {' '.join(unknown)}")
        return namespace, unknown

    parser.error = error
    parser.parse_known_args = parse_all_args
    return parser


@contextlib.contextmanager
def failures_in_one_line(prog):
    """Ends the command in one line when the work inside is refused (a FlagError or the lab's
    ValueError, TypeError, OverflowError) or stopped by Ctrl-C."""
    try:
        yield
    except (ValueError, TypeError, OverflowError) as error:
        fail(prog, error)
    except KeyboardInterrupt:
        print(f"{prog}: stopped", file=sys.stderr)
        raise SystemExit(STOPPED) from None


def fail(prog, message):
    """Ends the command with `message` on one line (exit status 1)."""
    raise SystemExit(f"{prog}: {message}") from None
