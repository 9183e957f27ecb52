"""How a command ends on a mistake: one line on standard error that says what was wrong and with
which value, and an exit status; never a usage text or a traceback.

    USAGE (2)      the command line cannot be run as written: a flag, or a value a flag cannot take
    FAILED (1)     what the machine lacks or refuses: a build not made, a file missing or malformed
    STOPPED (130)  Ctrl-C, as a shell counts it: a short line that says "stopped" (for a session, also
                   the state it stopped in)

A command raises Failure (or usage() for the first kind); the front end prints its line as
"deep_harbor COMMAND: message" and exits with its status."""
import argparse

FAILED = 1
USAGE = 2
STOPPED = 130


class Failure(Exception):
    def __init__(self, message, status=FAILED):
        super().__init__(message)
        self.status = status


def usage(message):
    return Failure(message, USAGE)


class Parser(argparse.ArgumentParser):
    """An argument parser whose refusal is one line, as every other failure of the front end. A
    command's parser refuses the flags that it does not know itself, so that the line names the
    command. A command may add its flags only when it is chosen (`add_flags_when_chosen`): flags made
    from the built modules then cost no other command its run when the build is not there."""

    def __init__(self, *arguments, **settings):
        settings.setdefault("allow_abbrev", False)  # a flag is read as it is spelt, never guessed
        super().__init__(*arguments, **settings)
        self.flags_to_add = []

    def add_flags_when_chosen(self, add_flags):
        """Calls add_flags(self) before this parser first reads a command line."""
        self.flags_to_add.append(add_flags)

    def parse_known_args(self, args=None, namespace=None):
        try:
            while self.flags_to_add:
                self.flags_to_add.pop(0)(self)
        except Failure as failure:
            self.exit(failure.status, f"{self.prog}: {failure}\n")
        namespace, unknown = super().parse_known_args(args, namespace)
        if unknown:
            self.error(f"unrecognized arguments: {' '.join(unknown)}")
        return namespace, unknown

    def error(self, message):
        self.exit(USAGE, f"{self.prog}: {message} (see {self.prog} --help)\n")
