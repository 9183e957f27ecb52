"""The strategy's options: the form-data file and the parsing of its loose contents."""
import ast
import builtins
import collections
import json
import types

import pytest

DEFAULTS = ("immediate", 10, [1, 1, 2, 3, 5, 8], False, 0, "red", 13)
FIELDS = ("mode", "n", "progression", "increment", "dummy_every", "dummy_type", "seed_spins")
KEYS = {
    "mode": ("start_mode", "dh_mode", "mode"),
    "n": ("wait", "n", "misses"),
    "progression": ("progression", "dh_prog", "prog"),
    "increment": ("increment", "dh_increment"),
    "dummy_every": ("dummy_every", "dh_dummy_every", "dummy_n"),
    "dummy_type": ("dummy_type", "dh_dummy_type"),
    "seed_spins": ("seed_spins", "dh_seed", "seed"),
}
INT64_MAX = 2**63 - 1
HUGE_INT = 10**5000  # beyond the interpreter's digit limit for str()


def short_id(value):
    """Test ids that stay short and never need str() of a huge integer."""
    try:
        text = repr(value)
    except ValueError:
        return "huge int"
    return text if len(text) <= 30 else text[:27] + "..."


def options(**changes):
    values = dict(zip(FIELDS, DEFAULTS))
    values.update(changes)
    return tuple(values[field] for field in FIELDS)


def field(dh, data, name):
    return dh.process_deep_harbor_data(data)[FIELDS.index(name)]


# --- keys and their precedence ---------------------------------------------------------

def test_empty_mapping_gives_every_default(dh):
    assert dh.process_deep_harbor_data({}) == DEFAULTS


def test_the_installers_fields(dh):
    data = {"dh_mode": "catch", "dh_prog": "2,4,6", "dh_increment": "True", "dh_dummy_type": "six_ds",
            "dummy_every": "5"}
    assert dh.process_deep_harbor_data(data) == ("catch", 10, [2, 4, 6], True, 5, "six_ds", 13)


SET_VALUES = {"mode": ("catch", "catch"), "n": ("5", 5), "progression": ("2,4", [2, 4]),
              "increment": ("yes", True), "dummy_every": ("3", 3), "dummy_type": ("six_ds", "six_ds"),
              "seed_spins": ("4", 4)}


@pytest.mark.parametrize("name,key", [(name, key) for name, keys in KEYS.items() for key in keys])
def test_every_key_is_read(dh, name, key):
    raw, expected = SET_VALUES[name]
    assert dh.process_deep_harbor_data({key: raw}) == options(**{name: expected})


@pytest.mark.parametrize("name", KEYS)
def test_the_first_present_key_decides_even_when_its_value_cannot_be_read(dh, name):
    first, *later = KEYS[name]
    raw, _ = SET_VALUES[name]
    data = {key: raw for key in later}
    data[first] = None
    assert dh.process_deep_harbor_data(data) == DEFAULTS


@pytest.mark.parametrize("name", [name for name, keys in KEYS.items() if len(keys) == 3])
def test_the_second_key_beats_the_third(dh, name):
    _, second, third = KEYS[name]
    raw, expected = SET_VALUES[name]
    assert dh.process_deep_harbor_data({third: "", second: raw}) == options(**{name: expected})


def test_an_empty_text_under_the_first_key_gives_the_fallback_not_the_next_key(dh):
    assert field(dh, {"wait": "", "n": "5"}, "n") == 10
    assert field(dh, {"progression": "", "dh_prog": "2,4,6"}, "progression") == [1, 1, 2, 3, 5, 8]


# --- whole numbers ---------------------------------------------------------------------
# The text syntax and the limits have their case tables beside the C++ readings; here, what the
# conversion of the interpreter's values adds.

@pytest.mark.parametrize("raw,expected", [
    ("0", 1), ("25", 20), ("7.9", 7), ("abc", 10), ("nan", 10), ("", 10), (True, 1), (False, 1), (7, 7),
    (7.9, 7), (-2.5, 1), (None, 10), ([5], 10), ({"n": 5}, 10), (HUGE_INT, 10), (2**80, 20),
    (float("nan"), 10), (1e300, 20), ("\u00a08\u3000", 8), ("\ud800", 10), ("8\x00", 10),
], ids=short_id)
def test_n_reading(dh, raw, expected):
    assert field(dh, {"n": raw}, "n") == expected


@pytest.mark.parametrize("raw,expected", [
    ("-2", 0), ("3.9", 3), ("", 0), ("abc", 0), (None, 0), (True, 1), (12, 12),
    ("1e30", INT64_MAX), (10**30, INT64_MAX), (-(10**30), 0), ("-1e30", 0),
], ids=short_id)
def test_dummy_every_reading(dh, raw, expected):
    assert field(dh, {"dummy_every": raw}, "dummy_every") == expected


@pytest.mark.parametrize("raw,expected", [
    ("", 13), ("abc", 13), (None, 13), ("-1", 0), ("0", 0), ("5.5", 5), (40, 40), ("1e30", INT64_MAX),
], ids=short_id)
def test_seed_spins_reading(dh, raw, expected):
    assert field(dh, {"seed_spins": raw}, "seed_spins") == expected


def test_dummy_every_absent_is_zero(dh):
    assert field(dh, {"dummy_n": None, "seed": "x"}, "dummy_every") == 0


# --- progression -----------------------------------------------------------------------

DEFAULT_PROGRESSION = [1, 1, 2, 3, 5, 8]


@pytest.mark.parametrize("raw,expected", [
    # texts in the literal syntax
    ("1,1,2,3,5,8", DEFAULT_PROGRESSION), ("2,4,6", [2, 4, 6]), ("[3, 5]", [3, 5]), ("(2, 3)", [2, 3]),
    ("7,", [7]), ("5", [5]), ("'3'", [3]), ("1.5,2.5,3.5", [2, 2, 4]), ("0.4,2", [0, 2]), ("0.5", [0]),
    ("[1, 'x', 3]", [1, 3]), ("[True, False, 2]", [1, 2]), ("0x10, 0o10, 0b10", [16, 8, 2]),
    ("1_000", [1000]), ("5e-1, 2e1", [0, 20]), (" \t1, 2", [1, 2]), ("['2.5', ' 4 ']", [2, 4]),
    ("0,-1", DEFAULT_PROGRESSION), ("{1, 2}", DEFAULT_PROGRESSION), ("{'a': 1}", DEFAULT_PROGRESSION),
    ("[[1, 2]]", DEFAULT_PROGRESSION), ("1+2j", DEFAULT_PROGRESSION), ("None", DEFAULT_PROGRESSION),
    ("1e400", DEFAULT_PROGRESSION), ("[1e400, 3]", [3]), ("'1;2'", DEFAULT_PROGRESSION),
    ("0x" + "f" * 300, DEFAULT_PROGRESSION),
    # texts that are no literal: split at "," and ";"
    ("1;2;3", [1, 2, 3]), ("1; 2;;3", [1, 2, 3]), ("2,4,x", [2, 4]), ("1,2,nan", [1, 2]),
    ("1,2,inf", [1, 2]), ("2;4.5;-1", [2, 4]), ("1 2 3", DEFAULT_PROGRESSION), ("", DEFAULT_PROGRESSION),
    ("  ", DEFAULT_PROGRESSION), ("1_0;2", [10, 2]), ("1,5 ;", [1, 5]), ("3,\ud800", [3]),
    ("1\x002", DEFAULT_PROGRESSION), ("\u00a02;\u30003", [2, 3]), ("1, 1" + "1" * 5000, [1]),
    # values that are not texts
    ([2, 4], [2, 4]), (7, [7]), (2.5, [2]), (None, DEFAULT_PROGRESSION), (True, [1]), ([], DEFAULT_PROGRESSION),
    ([0, -1, 0.5, "3", "x", None, [1]], [0, 3]), ({"a": 1}, DEFAULT_PROGRESSION), ([float("nan"), 2], [2]),
    ([HUGE_INT, 2], [2]), ([1e300], [INT64_MAX]),
], ids=short_id)
def test_progression_reading(dh, raw, expected):
    assert field(dh, {"progression": raw}, "progression") == expected


@pytest.mark.parametrize("text", [
    "[" * 100_000,
    "(" * 100_000 + "1" + ")" * 100_000,
    "-" * 1_000_000 + "1",           # the literal reader's MemoryError
    "1+" * 100_000 + "1",            # the literal reader's RecursionError
    "1" * 5000,                      # the interpreter's digit limit
    "[1," * 100_000 + "]" * 100_000,
], ids=["brackets", "parentheses", "signs", "sums", "digits", "nested lists"])
def test_unreadable_enormous_or_deeply_nested_texts_fall_back(dh, text):
    assert field(dh, {"progression": text}, "progression") == DEFAULT_PROGRESSION


def test_an_enormous_list_text_gives_every_step(dh):
    assert field(dh, {"progression": "2," * 100_000}, "progression") == [2] * 100_000
    assert field(dh, {"progression": "3;" * 100_000}, "progression") == [3] * 100_000


@pytest.mark.parametrize("error", [RuntimeError, RecursionError, MemoryError, ValueError])
def test_any_error_of_the_literal_reader_leads_to_the_split(dh, monkeypatch, error):
    def failing(text):
        raise error("literal reader failed")

    monkeypatch.setattr(ast, "literal_eval", failing)
    assert field(dh, {"progression": "0x10, 3"}, "progression") == [3]  # the split reads no hexadecimal


def test_an_interrupt_in_the_literal_reader_reaches_the_caller(dh, monkeypatch):
    def interrupted(text):
        raise KeyboardInterrupt

    monkeypatch.setattr(ast, "literal_eval", interrupted)
    with pytest.raises(KeyboardInterrupt):
        dh.process_deep_harbor_data({"progression": "1,2"})


# --- increment, mode, dummy_type -------------------------------------------------------
# The option words have their case tables beside the C++ readings; here, one text each and the
# values that are no text, which reach the words through the interpreter's str().

@pytest.mark.parametrize("raw,expected", [
    ("True", True), ("\u3000On\n", True), ("False", False), (1, True), (True, True), (None, False),
    (1.0, False), (2, False), (0, False), (False, False), ([1], False), ({"a": 1}, False), (HUGE_INT, False),
], ids=short_id)
def test_increment_reading(dh, raw, expected):
    assert field(dh, {"increment": raw}, "increment") is expected


@pytest.mark.parametrize("raw,expected", [
    ("\u00a0CATCH", "catch"), ("immediate", "immediate"), (None, "immediate"), (0, "immediate"),
    (True, "immediate"), (["catch"], "immediate"), (HUGE_INT, "immediate"),
], ids=short_id)
def test_mode_reading(dh, raw, expected):
    assert field(dh, {"mode": raw}, "mode") == expected


@pytest.mark.parametrize("raw,expected", [
    (" six_ds ", "six_ds"), ("none", "red"), (None, "red"), (1, "red"), (["six_ds"], "red"),
], ids=short_id)
def test_dummy_type_reading(dh, raw, expected):
    assert field(dh, {"dummy_type": raw}, "dummy_type") == expected


class TextForm:
    """A value whose str() raises the given exception."""

    def __init__(self, error):
        self.error = error

    def __str__(self):
        raise self.error


def test_a_value_without_a_text_form_reads_as_false_and_immediate(dh):
    value = TextForm(ValueError("no text"))
    assert dh.process_deep_harbor_data({"mode": value, "increment": value}) == DEFAULTS


def test_an_interrupt_while_reading_a_value_reaches_the_caller(dh):
    with pytest.raises(KeyboardInterrupt):
        dh.process_deep_harbor_data({"mode": TextForm(KeyboardInterrupt())})


# --- data that is or is not a mapping --------------------------------------------------

@pytest.mark.parametrize("data,type_name", [
    (None, "NoneType"), ([], "list"), (["start_mode"], "list"), ("start_mode", "str"), (5, "int"),
    (("mode",), "tuple"),
], ids=short_id)
def test_data_that_is_no_mapping_raises_a_type_error(dh, data, type_name):
    with pytest.raises(TypeError, match=f"mapping, not {type_name}"):
        dh.process_deep_harbor_data(data)


@pytest.mark.parametrize("make", [
    collections.OrderedDict, collections.UserDict, types.MappingProxyType,
    lambda data: collections.defaultdict(lambda: "catch", data),
], ids=["OrderedDict", "UserDict", "MappingProxyType", "defaultdict"])
def test_other_mappings_are_read_by_their_keys(dh, make):
    assert dh.process_deep_harbor_data(make({"n": "5"})) == options(n=5)


def test_the_data_is_only_read(dh):
    data = {"dh_prog": [3, "x"], "n": 4.5, "dh_mode": "catch"}
    before = json.dumps(data)
    dh.process_deep_harbor_data(data=data)
    assert json.dumps(data) == before


ODD_VALUES = [
    None, True, False, 0, -1, 2**63, -(2**63) - 1, HUGE_INT, 0.0, -0.0, float("inf"), float("-inf"),
    float("nan"), "", " ", "\x00", "\ud800", "nan", "-inf", "1e999", "[" * 50_000, "-" * 100_000 + "1",
    [], [[]], [None, float("nan"), float("inf"), HUGE_INT], {}, {"a": [1]}, object(), 1 + 2j, b"12",
]


@pytest.mark.parametrize("value", ODD_VALUES, ids=short_id)
def test_any_value_under_every_key_gives_valid_options(dh, value):
    data = {key: value for keys in KEYS.values() for key in keys[:1]}
    mode, n, progression, increment, dummy_every, dummy_type, seed_spins = dh.process_deep_harbor_data(data)
    assert mode in ("immediate", "catch")
    assert type(n) is int and 1 <= n <= 20
    assert type(progression) is list and progression
    assert all(type(step) is int and 0 <= step <= INT64_MAX for step in progression)
    assert type(increment) is bool
    assert type(dummy_every) is int and 0 <= dummy_every <= INT64_MAX
    assert dummy_type in ("red", "six_ds")
    assert type(seed_spins) is int and 0 <= seed_spins <= INT64_MAX


# --- the form-data file ----------------------------------------------------------------

@pytest.mark.parametrize("content,expected", [
    (b'{"dh_mode": "catch", "n": 5}', {"dh_mode": "catch", "n": 5}),
    (b'\xef\xbb\xbf{"n": "7"}', {"n": "7"}),                          # byte-order mark
    (b'{"note": "caf\xe9", "n": 3}', {"note": "caf\ufffd", "n": 3}),   # stray byte in a free text
    (b'\n{"n": 1}\n', {"n": 1}),
    (b"[1, 2]", [1, 2]),
], ids=short_id)
def test_a_file_with_data_gives_the_decoded_json(dh, tmp_path, content, expected):
    path = tmp_path / "form_data.txt"
    path.write_bytes(content)
    assert dh.read_data_from_file(str(path)) == expected
    assert dh.read_data_from_file(file_path=path) == expected


def test_a_zero_byte_file_gives_none(dh, tmp_path):
    path = tmp_path / "form_data.txt"
    path.write_bytes(b"")
    assert dh.read_data_from_file(str(path)) is None


@pytest.mark.parametrize("content", [b"\n", b"   ", b'{"n": ', b"abc", b"\xef\xbb\xbf"], ids=short_id)
def test_a_file_without_json_raises_the_json_error(dh, tmp_path, content):
    path = tmp_path / "form_data.txt"
    path.write_bytes(content)
    with pytest.raises(json.JSONDecodeError):
        dh.read_data_from_file(str(path))


def test_a_missing_file_raises_the_os_error(dh, tmp_path):
    with pytest.raises(FileNotFoundError):
        dh.read_data_from_file(str(tmp_path / "missing.txt"))


def test_a_folder_raises_an_os_error(dh, tmp_path):
    with pytest.raises(OSError):
        dh.read_data_from_file(str(tmp_path))


class RecordedFile:
    def __init__(self, text, fail_read):
        self.text = text
        self.fail_read = fail_read
        self.closed = False

    def read(self):
        if self.fail_read:
            raise OSError("read failed")
        return self.text

    def close(self):
        self.closed = True


@pytest.mark.parametrize("fail_read", [False, True])
def test_the_file_is_opened_as_text_and_closed_at_once(dh, tmp_path, monkeypatch, fail_read):
    path = tmp_path / "form_data.txt"
    path.write_text('{"n": 2}')
    opened = []

    def recording_open(*args, **kwargs):
        opened.append((args, kwargs))
        opened.append(RecordedFile('{"n": 2}', fail_read))
        return opened[-1]

    monkeypatch.setattr(builtins, "open", recording_open)
    if fail_read:
        with pytest.raises(OSError, match="read failed"):
            dh.read_data_from_file(str(path))
    else:
        assert dh.read_data_from_file(str(path)) == {"n": 2}
    (args, kwargs), file = opened
    assert args[:2] == (str(path), "r") and "utf-8-sig" in args + tuple(kwargs.values())
    assert file.closed


def test_the_modules_os_and_json_are_used(dh, tmp_path, monkeypatch):
    path = tmp_path / "form_data.txt"
    path.write_text("not json")
    monkeypatch.setattr(dh, "json", types.SimpleNamespace(loads=lambda text: {"read": text}))
    assert dh.read_data_from_file(str(path)) == {"read": "not json"}
    fake_path = types.SimpleNamespace(getsize=lambda file_path: 0)
    monkeypatch.setattr(dh, "os", types.SimpleNamespace(path=fake_path))
    assert dh.read_data_from_file(str(path)) is None
