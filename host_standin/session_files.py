"""The data folder in which the stand-in host keeps what a session hands it at its close, as files a
person can open: the session records (sessions.csv), the chart's balances (balances.csv, a row per
point), each report mail as a message file (outbox/SESSION.eml), sent on through SMTP when a server
is set, and the session names taken (names/SESSION, an empty file each).

Every file is written whole or not at all (atomic_files); the CSV files take what the host hands over
as it is, escaped only where UTF-8 or a spreadsheet needs it (kept_text). What cannot be written is
named in `not_kept`, and the session's other files are still written."""
import csv
import io
import itertools
import os
import pathlib
import shutil
import smtplib
import tempfile

from host_standin import atomic_files, report_mail
from host_standin.kept_text import spreadsheet_cell

RECORD_COLUMNS = ("session", "date", "casino", "strategy", "base_unit", "initial_balance", "goal", "balance",
                  "outcome", "table_time")
# A session saves its chart's x values, then its balances: a row per point of the chart.
BALANCE_COLUMNS = ("session", "spin", "balance")
NAMES_FOLDER = "names"
OUTBOX_FOLDER = "outbox"
# Less free space than this, and a data folder is full: a long session's balances alone take a few hundred kB.
LEAST_FREE_BYTES = 4 * 1024 * 1024


class SessionFiles:
    def __init__(self, folder, session, smtp_server=None):
        self.folder = pathlib.Path(folder)
        self.session = session
        self.smtp_server = smtp_server
        self.records_path = self.folder / "sessions.csv"
        self.balances_path = self.folder / "balances.csv"
        self.mail_path = self.folder / OUTBOX_FOLDER / f"{session}.eml"
        self.x_values = None  # the chart's x values, until its balances come
        self.mail_written = False
        self.mail_error = None  # why the mail was not sent through the SMTP server
        self.not_kept = []  # what could not be written: "the session record in PATH (why)"

    def save_balance(self, values):
        if self.x_values is None:
            self.x_values = list(values)
            return
        rows = [(self.session, spin, balance) for spin, balance in itertools.zip_longest(self.x_values, values,
                                                                                         fillvalue="")]
        self.x_values = None
        self.keep(f"the chart's balances in {self.balances_path}", append_rows, self.balances_path,
                  BALANCE_COLUMNS, rows)

    def save_data(self, record):
        self.keep(f"the session record in {self.records_path}", append_rows, self.records_path, RECORD_COLUMNS,
                  [(self.session, *record)])

    def send_email(self, message):
        """Writes the message to the outbox, then hands it to the SMTP server when one is set and its
        addresses can be sent to; a failed delivery is kept in `mail_error`, the message stays in the
        outbox."""
        self.mail_written = self.keep(f"the report mail {self.mail_path}", write_mail, self.mail_path, message)
        if self.smtp_server is None:
            return
        if not self.mail_written:
            self.mail_error = "it could not be written"
        elif problem := report_mail.unsendable(message):
            self.mail_error = problem
        else:
            try:
                report_mail.send(message, self.smtp_server)
            except (OSError, smtplib.SMTPException) as error:
                self.mail_error = f"{type(error).__name__}: {error}"

    def keep(self, what, write, *arguments):
        """Writes through `write`; a failure is named in `not_kept`, and gives False."""
        try:
            write(*arguments)
        except OSError as error:
            self.not_kept.append(f"{what} ({error.strerror or error})")
            return False
        return True


def append_rows(path, columns, rows):
    """Appends rows to a CSV file, headed by `columns` when the file is new, in one step."""
    path.parent.mkdir(parents=True, exist_ok=True)
    atomic_files.append(path, csv_bytes([columns]), csv_bytes([map(spreadsheet_cell, row) for row in rows]))


def csv_bytes(rows):
    text = io.StringIO(newline="")
    csv.writer(text).writerows(rows)
    return text.getvalue().encode("utf-8")


def write_mail(path, message):
    path.parent.mkdir(parents=True, exist_ok=True)
    atomic_files.replace_file(path, bytes(message))


def claim_session_name(folder, stem, taken=lambda name: False):
    """A session name no other session has: `stem`, else stem-2, stem-3, ...; taken for good (the
    file names/NAME created, which fails when it exists) before it is given, so that sessions
    started at once never share one. `taken(name)` tells of a name used before names/ was kept."""
    names = pathlib.Path(folder) / NAMES_FOLDER
    names.mkdir(parents=True, exist_ok=True)
    for count in itertools.count(1):
        name = stem if count == 1 else f"{stem}-{count}"
        if (pathlib.Path(folder) / OUTBOX_FOLDER / f"{name}.eml").exists() or taken(name):
            continue
        try:
            os.close(os.open(names / name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, atomic_files.NEW_FILE_MODE))
        except FileExistsError:
            continue
        return name


def check_folder(folder, subfolders=()):
    """Makes the data folder and its subfolders (with `subfolders`, the caller's own), and checks that
    each takes a new file, that the files appended to can be, and that there is room: an OSError that
    says what is wrong with which path, before a session plays rather than after."""
    folder = pathlib.Path(folder)
    for path in (folder, *(folder / name for name in (NAMES_FOLDER, OUTBOX_FOLDER, *subfolders))):
        if (file := file_on_the_way(path)) is not None:
            raise NotADirectoryError(f"{file} is a file, not a folder")
        try:
            path.mkdir(parents=True, exist_ok=True)
            tempfile.TemporaryFile(dir=path).close()
        except OSError as error:
            raise OSError(f"{path} cannot take a new file: {error.strerror or error}") from None
    for path in (folder / "sessions.csv", folder / "balances.csv", folder / atomic_files.LOCK_NAME):
        try:
            if path.exists() or path.is_symlink():
                open(path, "ab").close()
        except OSError as error:
            raise OSError(f"{path} cannot be written: {error.strerror or error}") from None
    free = shutil.disk_usage(folder).free
    if free < LEAST_FREE_BYTES:
        raise OSError(f"{folder} is full: {free // 1024} kB free, a session needs {LEAST_FREE_BYTES // 1024} kB")


def file_on_the_way(path):
    """`path` or the first of its parents that is there and is not a folder, else None."""
    for step in (path, *path.parents):
        if step.exists():
            return None if step.is_dir() else step
    return None
