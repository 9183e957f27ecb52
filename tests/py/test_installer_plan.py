"""Importing the installer patches the host's form: our stand-in's form against golden files,
forms that lack anchors or files, a second import, and where the form is looked for."""
import os
import shutil

import pytest

from conftest import BUILD
from installer_runs import FORM_FILES, INSTALLER, copy_host_form, golden, import_installer, native

BOUND_NAMES = ["os", "sys", "add_code_after_line", "add_code_after_two_lines", "add_code_after_three_lines",
               "code1", "code2", "code3", "code4", "base_path", "file_path_html", "file_path_js"]
ANCHORS = ['<option value="Silver Compass">Silver Compass</option> ',
           " " * 40 + '<input type="number" id="followYourHotNumber_center_input" name="followYourHotNumber_center" '
                      'placeholder="Your hot number" min="1" max="36">',
           "toggleTilesOptions();",
           'followHotNumberInput.value = "";']


def form_bytes(folder):
    return {name: (folder / name).read_bytes() for name in FORM_FILES}


def golden_form():
    return {name: native(golden(name)) for name in FORM_FILES}


def test_patches_our_form_as_the_golden_files_and_prints_nothing(tmp_path):
    host = copy_host_form(tmp_path / "host")
    printed, after = import_installer(host, then="""
        print([name for name in vars(installer) if not name.startswith("__")])
        print(installer.base_path, installer.file_path_html, installer.file_path_js)
        import os
        print(installer.os is os, installer.sys is sys, installer.__doc__)
    """)
    assert printed == []
    assert form_bytes(host) == golden_form()
    assert after == [repr(BOUND_NAMES), f"{host} {host / 'index.html'} {host / 'scripts.js'}", "True True None"]


def test_without_an_unpack_folder_the_form_is_next_to_the_module(tmp_path):
    host = copy_host_form(tmp_path / "host")
    for module in BUILD.glob(INSTALLER + ".*"):
        shutil.copy(module, host)
    printed, after = import_installer(then="print(installer.base_path)", import_path=host)
    assert printed == []
    assert after == [str(host)]
    assert form_bytes(host) == golden_form()


def test_second_import_in_another_process_adds_nothing(tmp_path):
    host = copy_host_form(tmp_path / "host")
    import_installer(host)
    printed, _ = import_installer(host)
    assert form_bytes(host) == golden_form()
    files = [host / "index.html"] * 2 + [host / "scripts.js"] * 2
    assert printed == [f"Code for target line '{anchor}' already in file '{path}'. Code not added again."
                       for anchor, path in zip(ANCHORS, files)]


def test_blocks_are_recognised_after_an_editor_reformatted_the_form(tmp_path):
    host = tmp_path / "host"
    host.mkdir()
    for name in FORM_FILES:
        edited = "\r\n".join(line.strip() for line in golden(name).splitlines() if line.strip())
        (host / name).write_bytes(edited.encode())
    before = form_bytes(host)
    printed, _ = import_installer(host)
    assert form_bytes(host) == before
    assert all(line.startswith("Code for target line") for line in printed) and len(printed) == 4


def test_form_read_with_crlf_is_written_with_native_breaks(tmp_path):
    host = copy_host_form(tmp_path / "host")
    for name in FORM_FILES:
        (host / name).write_bytes((host / name).read_bytes().replace(b"\n", b"\r\n"))
    printed, _ = import_installer(host)
    assert printed == []
    assert form_bytes(host) == golden_form()


def test_script_without_its_anchors_leaves_it_and_patches_the_page(tmp_path):
    host = copy_host_form(tmp_path / "host")
    script = b"// a host script of another version\nfunction nothing() {}\n"
    (host / "scripts.js").write_bytes(script)
    printed, _ = import_installer(host)
    assert printed == [f"Target line '{anchor}' not found in file. Code not added." for anchor in ANCHORS[2:]]
    assert form_bytes(host) == {"index.html": golden_form()["index.html"], "scripts.js": script}


def make_named_pipe(path):
    path.unlink()
    os.mkfifo(path)


@pytest.mark.parametrize("spoil, error", [
    pytest.param(lambda page: page.unlink(), "[Errno 2] No such file or directory: '{}'", id="missing"),
    # Opened the ordinary way, a named pipe would block the host until something wrote to it.
    pytest.param(make_named_pipe, "not a regular file: '{}'", id="named_pipe",
                 marks=pytest.mark.skipif(not hasattr(os, "mkfifo"), reason="no named pipes here")),
])
def test_unreadable_page_is_reported_for_both_its_steps_and_the_script_is_still_patched(tmp_path, spoil, error):
    host = copy_host_form(tmp_path / "host")
    spoil(host / "index.html")
    printed, _ = import_installer(host)
    line = "An error occurred: " + error.format(host / "index.html")
    assert printed == [line, line]
    assert (host / "scripts.js").read_bytes() == golden_form()["scripts.js"]


def test_failed_step_leaves_its_file_as_the_earlier_step_left_it(tmp_path):
    host = copy_host_form(tmp_path / "host")
    script = (host / "scripts.js").read_text()
    anchor = 'followHotNumberInput.value = "";'
    # The script ends two lines after the anchor of step 4, which repeats three.
    cut = "toggleTilesOptions();\n" + script[:script.index(anchor)] + anchor + "\n    }\n  });\n"
    (host / "scripts.js").write_text(cut)
    printed, _ = import_installer(host)
    anchor_line = cut[:cut.index(anchor)].count("\n") + 2  # counted from 1, after step 3's line
    assert printed == [f"An error occurred: the code goes after the 3 lines that follow the target line "
                       f"{anchor_line}, but the file ends 2 lines after it"]
    after_step_3 = cut.replace("toggleTilesOptions();\n", "toggleTilesOptions();\ntoggleDeepHarborOptions();\n", 1)
    assert (host / "scripts.js").read_bytes() == native(after_step_3)


@pytest.mark.parametrize("unpack_folder", ["absent", "file"])
def test_import_never_fails_whatever_the_folder(tmp_path, unpack_folder):
    folder = tmp_path / unpack_folder
    if unpack_folder == "file":
        folder.write_text("not a folder")
    printed, after = import_installer(folder, then="print(installer.base_path)")
    assert len(printed) == 4 and all(line.startswith("An error occurred: ") for line in printed)
    assert after == [str(folder)]
