"""`estimate`: success percentage for money settings and the best base unit of a table."""


def register(commands):
    parser = commands.add_parser("estimate", help="estimate the chance of reaching the goal",
                                 description=__doc__)
    parser.set_defaults(run=run)


def run(arguments):
    raise SystemExit("estimate: not built yet")
