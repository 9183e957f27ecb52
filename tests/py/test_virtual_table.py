"""The stand-in's virtual table as a player meets it: its betting cycle in table time, the player's
cash, late chips, and what the close operations keep (records in CSV, the report mail in the outbox
and through a local SMTP server)."""
import csv
import email
import re
import socket
import socketserver
import threading

import pytest

from host_standin import tables
from host_standin.session_files import SessionFiles
from host_standin.virtual_clock import VirtualClock
from host_standin.virtual_table import TableError, VirtualTable

CYCLE = tables.BettingCycle(spin_seconds=40, betting_seconds=15)
TABLE = ("Brightwell", "Auto Roulette")
REPORT = ("Brightwell", "Auto Roulette", "player@example.com", "Table Limit", "EUR", 0.2, 100.0, 96.2, 5.0,
          "05:20:00", "Reze Ziraze")


def timed_table(**settings):
    return VirtualTable(seed=1, clock=VirtualClock(0.0), cycle=CYCLE, **settings)


def test_windows_open_and_close_on_the_tables_cycle():
    table = timed_table()
    moments = []
    for _ in range(2):
        table.can_I_bet(*TABLE)
        moments.append(("open", table.clock.time(), table.spins_played))
        table.bet_time_closed(*TABLE)
        moments.append(("closed", table.clock.time(), table.spins_played))
    assert moments == [("open", 0, 0), ("closed", 15, 1), ("open", 40, 1), ("closed", 55, 2)]


def test_the_wheel_spins_on_while_nobody_asks():
    table = timed_table()
    table.clock.sleep(190)  # windows closed at 15, 55, 95, 135 and 175; the next one opens at 200
    assert table.result_check(*TABLE, 1) == table.spins[-1].result and table.spins_played == 5
    assert table.window_open is False and table.can_I_bet(*TABLE) and table.clock.time() == 200


@pytest.mark.parametrize("cash, clicks, message", [
    pytest.param(1.0, ["red", "red", "red"], "the table refused a chip of 0.50 for spin 1: the player has 0.00 left",
                 id="a chip beyond the cash"),
    pytest.param(0.8, ["red", "double"], "the table refused a double of the 0.50 on the table for spin 1: the player "
                                         "has 0.30 left", id="a double beyond the cash"),
    pytest.param(1.0, ["close", "red"], "the table refused a chip of 0.50 for spin 2: the betting window had closed",
                 id="a chip after the window closed"),
])
def test_the_table_refuses_what_the_player_cannot_place(cash, clicks, message):
    table = timed_table(cash=cash)
    table.click_at_base_unit(*TABLE, "EUR", 0.5, 1.0, 1.0, "v")
    actions = {"red": lambda: table.click_on_red(*TABLE), "double": lambda: table.click_at_double(*TABLE, 1.0, "v"),
               "close": lambda: table.bet_time_closed(*TABLE)}
    for click in clicks[:-1]:
        actions[click]()
    staked = table.staked_cents
    with pytest.raises(TableError, match=f"^{re.escape(message)}$"):
        actions[clicks[-1]]()
    assert table.staked_cents == staked, "a refused chip costs nothing"


def test_winnings_are_the_players_cash_again():
    table = timed_table(cash=0.5)
    table.wheel.seed(3)
    table.click_at_base_unit(*TABLE, "EUR", 0.5, 0.5, 0.5, "v")
    table.click_on_red(*TABLE)
    table.bet_time_closed(*TABLE)
    won = table.spins[-1].result in (1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36)
    assert table.cash_cents == (100 if won else 0)
    assert table.spins[-1].keep_alive_paid_cents == table.spins[-1].paid_cents == (100 if won else 0)


def test_the_close_operations_append_to_the_session_record(tmp_path):
    for session in ("first", "second"):
        table = timed_table(files=SessionFiles(tmp_path, session))
        table.save_balance([0, 1, 2])
        table.save_balance([100.0, 98.1, 101.5])
        table.save_data(["05/03/2025", "Brightwell", "Reze Ziraze", 0.2, 100.0, 5.0, 101.5, "Won", "00:02:00"])
    with open(tmp_path / "sessions.csv", newline="") as file:
        records = list(csv.reader(file))
    assert records == [["session", "date", "casino", "strategy", "base_unit", "initial_balance", "goal", "balance",
                        "outcome", "table_time"]] + [
        [session, "05/03/2025", "Brightwell", "Reze Ziraze", "0.2", "100.0", "5.0", "101.5", "Won", "00:02:00"]
        for session in ("first", "second")]
    with open(tmp_path / "balances.csv", newline="") as file:
        lists = list(csv.reader(file))
    assert lists == [["session", "spin", "balance"]] + [
        [session, spin, balance] for session in ("first", "second")
        for spin, balance in (("0", "100.0"), ("1", "98.1"), ("2", "101.5"))]


class SmtpServer(socketserver.ThreadingTCPServer):
    """A local SMTP server that keeps the messages it is given."""
    allow_reuse_address = True
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), SmtpSession)
        self.messages = []

    @property
    def address(self):
        return f"127.0.0.1:{self.server_address[1]}"


class SmtpSession(socketserver.StreamRequestHandler):
    def reply(self, line):
        self.wfile.write(line.encode() + b"\r\n")

    def handle(self):
        self.reply("220 harbor.test SMTP")
        envelope, data = {"to": []}, None
        for raw in self.rfile:
            line = raw.decode("utf-8").rstrip("\r\n")
            if data is not None:
                if line == ".":
                    self.server.messages.append((envelope, "".join(line + "\n" for line in data)))
                    envelope, data = {"to": []}, None
                    self.reply("250 kept")
                else:
                    data.append(line[1:] if line.startswith(".") else line)
                continue
            verb = line[:4].upper()
            if verb == "MAIL":
                envelope["from"] = line.split(":", 1)[1].strip()
            elif verb == "RCPT":
                envelope["to"].append(line.split(":", 1)[1].strip())
            elif verb == "DATA":
                data = []
                self.reply("354 go on")
                continue
            elif verb == "QUIT":
                self.reply("221 bye")
                return
            self.reply("250 harbor.test" if verb in ("EHLO", "HELO") else "250 ok")


@pytest.fixture
def smtp_server():
    server = SmtpServer()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    yield server
    server.shutdown()
    server.server_close()


def test_the_report_mail_is_written_to_the_outbox_and_sent(tmp_path, smtp_server):
    files = SessionFiles(tmp_path, "harbor-1", smtp_server=("127.0.0.1", smtp_server.server_address[1]))
    timed_table(files=files).send_email(*REPORT, from_addr="reports@harbor.test")
    written = email.message_from_bytes((tmp_path / "outbox" / "harbor-1.eml").read_bytes())
    ((envelope, sent),) = smtp_server.messages
    assert envelope == {"from": "<reports@harbor.test>", "to": ["<player@example.com>"]}
    sent = email.message_from_string(sent)
    for message in (written, sent):
        assert (message["From"], message["To"], message["Subject"]) == (
            "reports@harbor.test", "player@example.com", "Reze Ziraze at Brightwell / Auto Roulette: Table Limit")
        body = message.get_payload()
        assert ("Outcome:          Table Limit: the session stopped before its next bet,\n"
                "                  which could have taken the balance below the loss\n") in body
        assert "Final balance:    96.20 EUR\n" in body and "Table time:       05:20:00\n" in body
    assert files.mail_error is None


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def test_play_sends_its_report_mail_through_the_smtp_server_that_is_set(cli, smtp_server):
    played = cli.run("play", "--quiet", "--seed", 3, "--goal", 5, DEEP_HARBOR_SMTP=smtp_server.address)
    assert played.returncode == 0, played.stderr
    (outbox_file,) = (cli.data_folder / "outbox").iterdir()
    ((_, sent),) = smtp_server.messages
    assert email.message_from_string(sent)["Message-ID"] == email.message_from_bytes(outbox_file.read_bytes())[
        "Message-ID"]
    assert f"Report mail written and sent through {smtp_server.address}" in (
        cli.data_folder / "reports" / f"{outbox_file.stem}.html").read_text()


def test_a_mail_server_that_does_not_answer_leaves_the_mail_in_the_outbox(cli):
    port = closed_port()
    played = cli.run("play", "--quiet", "--seed", 3, "--goal", 5, DEEP_HARBOR_SMTP=f"127.0.0.1:{port}")
    (outbox_file,) = (cli.data_folder / "outbox").iterdir()
    assert played.returncode == 1 and played.stdout.startswith("Won (the balance reached the goal): ")
    assert played.stderr.splitlines() == [
        f"deep-harbor play: the report mail was written, not sent through 127.0.0.1:{port}: ConnectionRefusedError: "
        f"[Errno 111] Connection refused; it is in {outbox_file}"]
