"""How a command ends on a mistake: one line on standard error that says what was wrong and with
which value, and an exit status; never a traceback."""
import argparse
import sys

FAILED = 1
USAGE = 2  # the command line cannot be run as written
STOPPED = 130  # Ctrl-C, as a shell counts it


class Failure(Exception):
    def __init__(self, message, status=FAILED):
        super().__init__(message)
        self.status = status


def usage(message):
    return Failure(message, USAGE)


class Parser(argparse.ArgumentParser):
    """An argument parser whose refusal is one line, as every other failure of the front end."""

    def error(self, message):
        print(f"{self.prog}: {message} (see {self.prog} --help)", file=sys.stderr)
        sys.exit(USAGE)
