"""The installer's three insertion operations, called by the host: where the block goes, what
is printed, and that the file is left as it was whenever the block was not added."""
import os
import pathlib
import stat
import subprocess
import sys

import pytest

from conftest import BUILD, subprocess_env
from installer_runs import INSTALLER, import_installer, native

UNCHANGED = None
NOT_FOUND = "Target line '{}' not found in file. Code not added."


def call_operation(folder, operation, content, anchor, block="<X>\n", then=""):
    """Writes `content` to a file and calls the operation on it; gives the file's bytes after the
    call and the lines printed by the call."""
    path = folder / "form.txt"
    path.write_bytes(content)
    _, lines = import_installer(folder / "no_host", then=then + f"""
        result = installer.{operation}({str(path)!r}, {block!r}, {anchor!r})
        assert result is None, result
    """)
    return path.read_bytes(), lines


# Where each placement puts the block has its case table beside the C++ insertion; here, each
# operation once through the host's call, the printed outcomes, and the file's text as read and written.
@pytest.mark.parametrize("operation, content, anchor, block, expected, printed", [
    pytest.param("add_code_after_line", b"A\nT\nB\n", "T", "<X>\n", "A\nT<X>\nB\n", [], id="after_line"),
    pytest.param("add_code_after_line", b"T\n", "T\udcff", "<X>\n", UNCHANGED, [NOT_FOUND.format("T\\udcff")],
                 id="anchor_that_no_stream_can_write_is_shown_escaped"),
    pytest.param("add_code_after_two_lines", b"A\nT\nB\nC\n", "T", "<X>\n", "A\nT\nB\n<X>\nB\nC\n", [],
                 id="two_lines_repeats_the_next_line"),
    pytest.param("add_code_after_three_lines", b"A\nT\nB\nC\nD\nE\n", "T", "<X>\n",
                 "A\nT\nB\nC\nD\n<X>\nB\nC\nD\nE\n", [], id="three_lines_repeats_the_next_three"),
    pytest.param("add_code_after_line", b"<option>S</option>\n", "<option>S</option> ", "<X>\n", UNCHANGED,
                 [NOT_FOUND.format("<option>S</option> ")], id="anchor_not_found"),
    pytest.param("add_code_after_three_lines", b"A\nT\nB\n", "T", "<X>\n", UNCHANGED,
                 ["An error occurred: the code goes after the 3 lines that follow the target line 2, "
                  "but the file ends 1 line after it"], id="three_lines_one_before_the_end"),
    pytest.param("add_code_after_two_lines", b"A\r\nT\r\nB\r\n", "T", "<X>\n", "A\nT\nB\n<X>\nB\n", [],
                 id="crlf_read_as_breaks_and_written_native"),
    pytest.param("add_code_after_line", b"A\rT\rB", "T", "<X>\n", "A\nT<X>\nB", [], id="cr_read_as_breaks"),
    pytest.param("add_code_after_line", "é\nT\n".encode(), "T", "€\n", "é\nT€\n", [], id="non_ascii_text"),
    pytest.param("add_code_after_line", b"\xff\nT\n", "T", "<X>\n", UNCHANGED,
                 ["An error occurred: 'utf-8' codec can't decode byte 0xff in position 0: invalid start byte"],
                 id="undecodable_file"),
])
def test_operation(tmp_path, operation, content, anchor, block, expected, printed):
    after, lines = call_operation(tmp_path, operation, content, anchor, block)
    assert after == (content if expected is UNCHANGED else native(expected))
    assert lines == printed


def test_missing_file_is_reported_and_not_created(tmp_path):
    _, lines = import_installer(tmp_path / "no_host", then=f"""
        installer.add_code_after_line({str(tmp_path / "absent.html")!r}, "x", "T")
    """)
    assert lines == [f"An error occurred: [Errno 2] No such file or directory: '{tmp_path / 'absent.html'}'"]
    assert list(tmp_path.iterdir()) == []


@pytest.mark.skipif(not hasattr(os, "mkfifo"), reason="no named pipes here")
@pytest.mark.parametrize("kind", ["named pipe", "folder", "device"])
def test_a_file_that_is_not_a_regular_file_is_refused_without_waiting_on_it(tmp_path, kind):
    path = tmp_path / "form.txt"
    if kind == "named pipe":
        os.mkfifo(path)
    elif kind == "folder":
        path.mkdir()
    else:
        path = pathlib.Path(os.devnull)
    _, lines = import_installer(tmp_path / "no_host", then=f"""
        installer.add_code_after_line({str(path)!r}, "x", "T")
    """)
    assert lines == [f"An error occurred: not a regular file: '{path}'"]


@pytest.mark.parametrize("operation", ["add_code_after_line", "add_code_after_two_lines",
                                       "add_code_after_three_lines"])
def test_only_a_wrong_argument_count_raises(tmp_path, operation):
    path = tmp_path / "form.txt"
    path.write_text("T\n")
    _, lines = import_installer(tmp_path / "no_host", then=f"""
        for arguments in [("a", "b"), ("a", "b", "c", "d"), ()]:
            try:
                installer.{operation}(*arguments)
            except TypeError as error:
                print("TypeError", "{operation}" in str(error))
        installer.{operation}(target_line="nowhere", code_to_add="x", file_path={str(path)!r})
        installer.{operation}({str(path)!r}, 7, "T")
        installer.{operation}({str(path)!r}, "x", None)
        installer.{operation}(3, "x", "T")
    """)
    assert lines == ["TypeError True"] * 3 + [
        NOT_FOUND.format("nowhere"),
        "An error occurred: code_to_add must be str, not int",
        "An error occurred: target_line must be str, not NoneType",
        "An error occurred: expected str, bytes or os.PathLike object, not int",
    ]
    assert path.read_text() == "T\n"


@pytest.mark.parametrize("raised, reaches_the_caller", [
    ("KeyboardInterrupt", True), ("SystemExit", True), ("OSError('disk gone')", False),
])
def test_interrupts_and_exits_reach_the_caller_other_errors_are_printed(tmp_path, raised, reaches_the_caller):
    path = tmp_path / "form.txt"
    path.write_text("T\n")
    _, lines = import_installer(tmp_path / "no_host", then=f"""
        import io
        def failing_open(*arguments):
            raise {raised}
        io.open = failing_open
        try:
            installer.add_code_after_line({str(path)!r}, "x", "T")
        except BaseException as error:
            print("raised", type(error).__name__)
    """)
    expected = f"raised {raised}" if reaches_the_caller else "An error occurred: disk gone"
    assert lines == [expected]


def test_failed_write_leaves_the_file_byte_for_byte_and_no_temporary_file(tmp_path):
    content = b"A\r\nT\r\nB\r\n"
    # A text that the file's encoding cannot hold fails while it is written, when writing in place
    # would already have emptied the file.
    after, lines = call_operation(tmp_path, "add_code_after_line", content, "T", block="\nok\udc80\n")
    assert after == content
    assert lines == ["An error occurred: 'utf-8' codec can't encode character '\\udc80' in position 6: "
                     "surrogates not allowed"]
    assert sorted(p.name for p in tmp_path.iterdir()) == ["form.txt"]


def test_new_content_is_complete_before_it_takes_the_files_place(tmp_path):
    content = b"A\nT\nB\n"
    after, lines = call_operation(tmp_path, "add_code_after_line", content, "T", then="""
        import os
        def crash_at_replace(source, target):
            with open(source, "rb") as file:
                print("temporary holds", file.read(), "for", os.path.basename(target))
            raise OSError("power cut")
        os.replace = crash_at_replace
    """)
    assert after == content
    assert lines == ["temporary holds " + repr(native("A\nT<X>\nB\n")) + " for form.txt",
                     "An error occurred: power cut"]
    assert sorted(p.name for p in tmp_path.iterdir()) == ["form.txt"]


def test_permission_bits_and_links_are_kept(tmp_path):
    real = tmp_path / "real.html"
    real.write_text("T\n")
    real.chmod(0o640)
    link = tmp_path / "form.html"
    link.symlink_to(real)
    _, lines = import_installer(tmp_path / "no_host", then=f"""
        installer.add_code_after_line({str(link)!r}, "<X>\\n", "T")
    """)
    assert lines == []
    assert link.is_symlink() and real.read_bytes() == native("T<X>\n")
    assert stat.S_IMODE(real.stat().st_mode) == 0o640


@pytest.mark.skipif(os.name != "posix" or os.geteuid() == 0, reason="root may write any file")
def test_read_only_file_is_not_replaced(tmp_path):
    content = b"T\n"
    path = tmp_path / "form.txt"
    path.write_bytes(content)
    path.chmod(0o444)
    _, lines = import_installer(tmp_path / "no_host", then=f"""
        installer.add_code_after_line({str(path)!r}, "<X>\\n", "T")
    """)
    assert path.read_bytes() == content
    assert lines == [f"An error occurred: [Errno 13] Permission denied: '{path}'"]


@pytest.mark.parametrize("stdout", ["None", "closed"])
def test_a_host_without_a_usable_standard_output_still_loads_and_calls(tmp_path, stdout):
    path = tmp_path / "form.txt"
    path.write_text("A\n")
    code = f"""
import io, sys
real_stdout = sys.stdout
if {stdout!r} == "None":
    sys.stdout = None
else:
    sys.stdout = io.StringIO()
    sys.stdout.close()
sys._MEIPASS = {str(tmp_path / "no_host")!r}
import {INSTALLER} as installer
installer.add_code_after_line({str(path)!r}, "x", "nowhere")
installer.add_code_after_line({str(tmp_path / "absent")!r}, "x", "A")
installer.add_code_after_line({str(path)!r}, "<X>\\n", "A")
real_stdout.write("returned\\n")
"""
    child = subprocess.run([sys.executable, "-c", code], env=subprocess_env(BUILD), capture_output=True, text=True,
                           timeout=60)
    assert (child.returncode, child.stdout, child.stderr) == (0, "returned\n", "")
    assert path.read_bytes() == native("A<X>\n")
