"""A command's refusal of its command line in one line on standard error, as every other failure of
the front end: no usage text, no traceback."""
USAGE = 2  # the command line cannot be run as written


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


def fail(prog, message):
    """Ends the command with `message` on one line (exit status 1)."""
    raise SystemExit(f"{prog}: {message}")
