"""What the stand-in keeps of a session in its data folder, whatever the host hands over and whatever
the folder does: a name no other session has, records whole and headed once when sessions close at
once, texts that UTF-8 cannot hold or that a spreadsheet would run as formulas, a folder that cannot
take the files (refused before a session plays) or that fills up while it plays."""
import csv
import email
import multiprocessing
import pathlib
import subprocess

import pytest

from cli_runs import LAUNCHER
from host_standin import Spin_Pilot, session_files
from host_standin.kept_text import spreadsheet_cell
from host_standin.session_files import SessionFiles
from host_standin.virtual_clock import VirtualClock
from host_standin.virtual_table import VirtualTable

RECORD = ["05/03/2025", "Brightwell", "Reze Ziraze", 0.2, 100.0, 5.0, 101.5, "Won", "00:02:00"]
HEADER = list(session_files.RECORD_COLUMNS)
ROUNDS = 300
WRITERS = 3


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as file:
        return list(csv.reader(file))


# -- several sessions at once: one process per session, all starting each round together ------------------
def claim_names(folder, barrier, _writer, rounds, send):
    for round_ in range(rounds):
        barrier.wait()
        send(session_files.claim_session_name(folder / str(round_), "20250305-120000-seed1"))


def save_first_records(folder, barrier, writer, rounds, _send):
    for round_ in range(rounds):
        barrier.wait()
        SessionFiles(folder / str(round_), f"writer{writer}").save_data(RECORD)


def in_processes_at_once(work, folder, rounds=ROUNDS):
    """`work` in WRITERS processes, each round started by all at the same moment; what they send."""
    try:
        context = multiprocessing.get_context("fork")
    except ValueError:
        pytest.skip("starts its writers by fork")
    barrier = context.Barrier(WRITERS)
    receiver, sender = context.Pipe(duplex=False)
    processes = [context.Process(target=work, args=(folder, barrier, number, rounds, sender.send))
                 for number in range(WRITERS)]
    for process in processes:
        process.start()
    sender.close()
    sent = []
    with pytest.raises(EOFError):
        while True:
            sent.append(receiver.recv())
    for process in processes:
        process.join(timeout=60)
        assert process.exitcode == 0
    return sent


def test_sessions_started_at_once_each_get_a_name_of_their_own(tmp_path):
    names = in_processes_at_once(claim_names, tmp_path)
    assert len(names) == WRITERS * ROUNDS
    shared = [round_ for round_ in range(ROUNDS) if len(set(
        path.name for path in (tmp_path / str(round_) / session_files.NAMES_FOLDER).iterdir())) != WRITERS]
    assert shared == [] and len(set(names)) == WRITERS


def test_the_first_records_of_a_new_file_written_at_once_are_headed_once(tmp_path):
    in_processes_at_once(save_first_records, tmp_path)
    spoilt = [round_ for round_ in range(ROUNDS)
              if (rows := read_csv(tmp_path / str(round_) / "sessions.csv"))[0] != HEADER
              or sorted(row[0] for row in rows[1:]) != [f"writer{number}" for number in range(WRITERS)]]
    assert spoilt == []


def test_three_plays_started_together_keep_three_sessions(cli):
    plays = [cli.start("play", "--quiet", "--seed", 5, "--goal", 5) for _ in range(3)]
    outputs = [process.communicate(timeout=120) for process in plays]
    assert [process.returncode for process in plays] == [0, 0, 0], outputs
    reports = {stdout.rsplit("report: ", 1)[1].strip() for stdout, _ in outputs}
    sessions = [row[0] for row in read_csv(cli.data_folder / "sessions.csv")[1:]]
    assert len(reports) == len(set(sessions)) == len(sessions) == 3
    assert {pathlib.Path(report).stem for report in reports} == set(sessions) == {
        mail.stem for mail in (cli.data_folder / "outbox").iterdir()}


# -- what the host hands over -----------------------------------------------------------------------------
@pytest.mark.parametrize("value, cell", [
    ("=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"),
    ("+SUM(A1:A9)", "'+SUM(A1:A9)"),
    ("-2+3", "'-2+3"),
    ("@SUM(A1)", "'@SUM(A1)"),
    ("\t=1", "'\t=1"),
    ("\r=1", "'\r=1"),
    ("Brightwell", "Brightwell"),
    ("a = b", "a = b"),
    (-5.5, -5.5),
    (-3, -3),
    ("-0.2", "-0.2"),  # a number as the host's text: a number for the spreadsheet too
    ("+1e-3", "+1e-3"),
    ("Bright\udce9well", "Bright\\udce9well"),  # a lone surrogate, as from a name that was not UTF-8
    (True, "True"),
])
def test_a_cell_is_never_a_formula_and_a_number_stays_a_number(value, cell):
    assert spreadsheet_cell(value) == cell


def test_a_hosts_casino_is_kept_in_the_record_as_text(tmp_path):
    files = SessionFiles(tmp_path, "odd")
    files.save_data(["05/03/2025", "=cmd|' /C calc'!A0", "Reze Ziraze", "-0.2", -100.0, 5.0, -94.5, "Lost", "\t1"])
    assert read_csv(tmp_path / "sessions.csv")[1] == [
        "odd", "05/03/2025", "'=cmd|' /C calc'!A0", "Reze Ziraze", "-0.2", "-100.0", "5.0", "-94.5", "Lost", "'\t1"]


class UnprintableCasino:
    def __str__(self):
        raise ValueError("no text")


@pytest.mark.parametrize("casino, kept", [
    ("Bright\udce9well", "Bright\\udce9well"),
    ("Bright\nwell", "Bright\nwell"),
    (UnprintableCasino(), "<UnprintableCasino without a text>"),
])
def test_a_session_at_a_casino_with_an_odd_name_keeps_its_record_and_mail(dh, tmp_path, casino, kept):
    clock = VirtualClock(0.0)
    table = VirtualTable(seed=1, clock=clock, files=SessionFiles(tmp_path, "odd"))
    old_table, old_time = Spin_Pilot.table, dh.time
    Spin_Pilot.use_table(table)
    dh.time = clock
    try:
        dh.Deep_Harbor_Strategy(casino, "T", "EUR", 0.2, 100, 5, 40, ["immediate", 1, [1], False, 0, "red", 0],
                                "player@example.com", "v", False)
    finally:
        Spin_Pilot.use_table(old_table)
        dh.time = old_time
    header, record = read_csv(tmp_path / "sessions.csv")
    assert (header, record[:3]) == (HEADER, ["odd", table.records[0][0], kept])
    mail = email.message_from_bytes((tmp_path / "outbox" / "odd.eml").read_bytes())
    assert mail["Subject"].startswith(f"Reze Ziraze at {kept.replace(chr(10), chr(92) + 'n')} / T: ")
    assert table.files.not_kept == []


@pytest.mark.parametrize("to_addr, from_addr, problem", [
    ("player@example.com\r\nBcc: everyone@example.com", "reports@harbor.test",
     'To: "player@example.com\\r\\nBcc: everyone@example.com" holds a line break'),
    ("player@example.com", "reports@harbor.test\nBcc: x@example.com",
     'From: "reports@harbor.test\\nBcc: x@example.com" holds a line break'),
])
def test_a_mail_address_with_a_line_break_is_kept_in_the_outbox_and_never_sent(tmp_path, to_addr, from_addr,
                                                                                problem):
    # A server that is never asked: the port is closed.
    files = SessionFiles(tmp_path, "odd", smtp_server=("127.0.0.1", 1))
    table = VirtualTable(seed=1, clock=VirtualClock(0.0), files=files)
    table.send_email("Brightwell", "T", to_addr, "Won", "EUR", 0.2, 100.0, 105.0, 5.0, "00:01:00", "Reze Ziraze",
                     from_addr=from_addr)
    mail = email.message_from_bytes((tmp_path / "outbox" / "odd.eml").read_bytes())
    assert "Bcc" not in mail and files.mail_error.startswith(f"its address cannot be sent to: {problem}")


# -- the data folder --------------------------------------------------------------------------------------
def test_a_balances_file_of_the_older_layout_is_kept_beside_the_new_one(tmp_path):
    older = b"session,list,values\r\ns1,spins,0,1\r\ns1,balances,100.0,101.0\r\n"
    (tmp_path / "balances.csv").write_bytes(older)
    files = SessionFiles(tmp_path, "s2")
    files.save_balance([0, 1])
    files.save_balance([100.0, 99.0])
    assert (tmp_path / "balances.1.csv").read_bytes() == older
    assert read_csv(tmp_path / "balances.csv") == [["session", "spin", "balance"], ["s2", "0", "100.0"],
                                                   ["s2", "1", "99.0"]]


SETTINGS_REFUSED = [
    # (arguments, environment, the refusal after "deep-harbor play: ")
    (["--data-folder", "{file}"], {}, "--data-folder {file} cannot keep the session's records: {file} is a file, not "
                                      "a folder"),
    (["--data-folder", "{file}/data"], {}, "--data-folder {file}/data cannot keep the session's records: {file} is a "
                                           "file, not a folder"),
    ([], {"DEEP_HARBOR_DATA": "{file}"}, "$DEEP_HARBOR_DATA {file} cannot keep the session's records: {file} is a "
                                         "file, not a folder"),
    (["--data-folder", "{folder}"], {}, "--data-folder {folder} cannot keep the session's records: "
                                        "{folder}/sessions.csv cannot be written: Is a directory"),
    (["--mail-to", "player@example.com\r\nBcc: everyone@example.com"], {},
     '--mail-to "player@example.com\\r\\nBcc: everyone@example.com" is no mail address: it holds a line break or '
     'another character that is not printable'),
    (["--mail-to", ""], {}, '--mail-to "" is no mail address: it is empty'),
    ([], {"DEEP_HARBOR_REPORT_SENDER": "reports@example.com\nBcc: everyone@example.com"},
     'DEEP_HARBOR_REPORT_SENDER "reports@example.com\\nBcc: everyone@example.com" is no mail address: it holds a '
     'line break or another character that is not printable'),
]


@pytest.mark.parametrize("arguments, environment, refusal", SETTINGS_REFUSED)
def test_a_setting_that_cannot_keep_the_session_is_refused_before_it_plays(cli, tmp_path, arguments, environment,
                                                                          refusal):
    places = {"file": tmp_path / "a-file", "folder": tmp_path / "folder"}
    places["file"].write_text("not a folder\n")
    (places["folder"] / "sessions.csv").mkdir(parents=True)
    played = cli.run("play", "--seed", 3, *(argument.format(**places) for argument in arguments),
                     **{name: value.format(**places) for name, value in environment.items()})
    assert (played.returncode, played.stdout) == (2, "")
    assert played.stderr == f"deep-harbor play: {refusal.format(**places)}\n"


def test_a_full_data_folder_is_refused_before_the_session_plays(tmp_path, monkeypatch):
    monkeypatch.setattr(session_files.shutil, "disk_usage", lambda path: type("Usage", (), {"free": 1024 * 1024})())
    with pytest.raises(OSError, match=f"^{tmp_path} is full: 1024 kB free, a session needs 4096 kB$"):
        session_files.check_folder(tmp_path)


FILE_SIZE_LIMIT = 40_000  # bytes: the session's records fit, its balances and its report page do not


def limit_file_size():
    import resource
    resource.setrlimit(resource.RLIMIT_FSIZE, (FILE_SIZE_LIMIT, FILE_SIZE_LIMIT))


def test_a_data_folder_that_fills_up_keeps_whole_files_and_the_outcome_is_told(cli):
    pytest.importorskip("resource")
    cli.data_folder.mkdir()
    # Earlier sessions' records, so that this session's record goes beyond the limit.
    earlier = "".join(",".join(["earlier", *map(str, RECORD)]) + "\r\n" for _ in range(FILE_SIZE_LIMIT // 70))
    (cli.data_folder / "sessions.csv").write_text(",".join(HEADER) + "\r\n" + earlier, newline="")
    before = (cli.data_folder / "sessions.csv").read_bytes()
    play = subprocess.run([str(LAUNCHER), "play", "--quiet", "--seed", "3", "--goal", "5"], env=cli.environment(),
                          cwd=cli.data_folder.parent, capture_output=True, text=True, timeout=120,
                          preexec_fn=limit_file_size)
    stdout, stderr = play.stdout, play.stderr
    folder = cli.data_folder
    assert play.returncode == 1 and stdout.startswith("Won (the balance reached the goal): balance ")
    assert stdout.endswith("; report: not kept\n")
    assert stderr == (f"deep-harbor play: the session ended, but these could not be kept: the chart's balances in "
                      f"{folder}/balances.csv (File too large); the session record in {folder}/sessions.csv (File "
                      f"too large); the report page {folder}/reports/{session_name(folder)}.html (File too large)\n")
    assert (folder / "sessions.csv").read_bytes() == before
    assert not (folder / "balances.csv").exists() and list((folder / "reports").iterdir()) == []
    assert [path.name for path in folder.rglob(".*.part")] == []
    assert email.message_from_bytes((folder / "outbox" / f"{session_name(folder)}.eml").read_bytes())["To"]


def session_name(folder):
    (name,) = (folder / session_files.NAMES_FOLDER).iterdir()
    return name.name


def test_a_close_that_fails_after_the_record_says_the_session_ended(dh, tmp_path, monkeypatch, capsys):
    from deep_harbor_cli import command_line
    from host_standin import report_mail

    def refuse(report, from_addr):
        raise ValueError("the mail cannot be made")

    monkeypatch.setattr(report_mail, "compose", refuse)
    monkeypatch.setattr(dh, "time", dh.time)
    monkeypatch.setattr(Spin_Pilot, "table", Spin_Pilot.table)
    status = command_line.main(["play", "--quiet", "--seed", "3", "--goal", "5", "--data-folder", str(tmp_path)])
    assert (status, capsys.readouterr().err) == (
        1, "deep-harbor play: the session ended (Won), but its close failed: the mail cannot be made\n")
    assert len(read_csv(tmp_path / "sessions.csv")) == 2
