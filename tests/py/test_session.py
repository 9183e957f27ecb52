"""A live session as the host sees it: the calls, their arguments, order and waits, the money
and the records, against a recording host and a virtual clock."""
import datetime
import fractions
import itertools
import json
import math

import pytest

from conftest import Recorder
from host_standin.virtual_table import VirtualTable

CASINO, TABLE, CURRENCY, VERSION, TO_ADDR = "Brightwell", "Roulette 7", "EUR", "v7", "player@example.com"
# mode, n, progression, increment, dummy_every, dummy_type, seed_spins
PLAY_A_AT_ONCE = ["immediate", 1, [1], False, 0, "red", 0]


class ScriptedWheel:
    """Stands in for the table's random generator: the spins come in the given order."""

    def __init__(self, results):
        self.results = iter(results)

    def randint(self, low, high):
        return next(self.results)


@pytest.fixture
def table(host):
    """The stand-in's virtual table behind the recording Spin_Pilot, and a recording chart."""
    virtual = VirtualTable(seed=11)
    host.spin_pilot.backend = virtual
    host.chart = Recorder(host.log, host.clock)
    host.trend_plot.answers["TrendPlot"] = host.chart
    return virtual


def script(table, *results):
    table.wheel = ScriptedWheel(results)


def play(dh, number, base_unit=0.1, initial_balance=100, goal=1, max_loss=20, live=False, casino=CASINO):
    return dh.Deep_Harbor_Strategy(casino, TABLE, CURRENCY, base_unit, initial_balance, goal, max_loss, number,
                                   TO_ADDR, VERSION, live)


def names(host):
    return [entry[0] for entry in host.log]


def calls(host, name):
    return [entry for entry in host.log if entry[0] == name]


def record(table):
    (saved,) = table.records
    return saved


def test_set_up_waits_for_the_table_then_reads_results_and_chips(dh, host, table):
    table.light_calls = 2
    script(table, 9, 0)
    play(dh, PLAY_A_AT_ONCE, live=True)
    assert names(host)[:16] == [
        "is_light", "mute", "speak_message", "speak_message", "is_light", "is_light", "adjust_length_section",
        "TrendPlot", "update_graph", "keep_alive", "bet_time_closed", "can_I_bet", "result_check",
        "get_base_units", "can_I_bet", "update_graph",
    ]
    first_message, second_message = calls(host, "speak_message")
    assert second_message[3] - first_message[3] == 7
    assert calls(host, "is_light")[0][1] == (CASINO, TABLE)
    assert calls(host, "adjust_length_section")[0][1] == (CASINO, TABLE, 19)
    assert calls(host, "TrendPlot")[0][1] == ("Live Stats", "Reze Ziraze", "assets/Spin_Pilot_logo.ico", 100.0)
    assert calls(host, "update_graph")[0][1] == ("Reze Ziraze", [0], [100.0], 0)
    assert calls(host, "result_check")[0][1] == (CASINO, TABLE, 1)
    assert calls(host, "get_base_units")[0][1] == (CASINO, TABLE, CURRENCY)


def test_a_table_that_is_ready_at_once_is_neither_muted_nor_spoken_to(dh, host, table):
    script(table, 9, 0)
    play(dh, PLAY_A_AT_ONCE)
    assert "mute" not in names(host) and "speak_message" not in names(host)


def test_seed_reading_asks_for_the_recent_results_oldest_first(dh, host, table):
    script(table, 9, 9, 0)
    play(dh, ["immediate", 1, [1], False, 0, "red", 3])
    reads = [entry[1][2] for entry in calls(host, "result_check")]
    assert reads[:4] == [3, 2, 1, 1]


def test_a_won_bet_is_recorded_and_reported(dh, host, table, monkeypatch):
    class FixedDate(datetime.datetime):
        @classmethod
        def now(cls, tz=None):
            return cls(2025, 3, 5, 21, 30)

    monkeypatch.setattr(dh, "datetime", FixedDate)
    monkeypatch.delenv("DEEP_HARBOR_REPORT_SENDER", raising=False)
    base_unit = fractions.Fraction(1, 10)
    script(table, 9, 0)  # 9 is counted at set-up, so A plays at n = 1 and wins on 0

    def chips_after_a_slow_answer(*args):
        host.clock.now += 59.45  # the host takes its time to list the chips
        return [0.1, 1]

    host.spin_pilot.answers["get_base_units"] = chips_after_a_slow_answer
    play(dh, PLAY_A_AT_ONCE, base_unit=base_unit, live=True)

    assert names(host)[-8:] == ["update_graph", "keep_alive", "format_time", "save_balance", "save_balance",
                                "save_data", "send_email", "run"]
    assert calls(host, "update_graph")[-1][1] == ("Reze Ziraze", [0, 1], [100.0, 101.7], 0)
    assert calls(host, "format_time")[0][1] == (59,)
    assert [entry[1] for entry in calls(host, "save_balance")] == [([0, 1],), ([100.0, 101.7],)]
    saved = record(table)
    assert saved == ["05/03/2025", CASINO, "Reze Ziraze", base_unit, 100.0, 1.0, 101.7, "Won", "00:00:59"]
    assert saved[3] is base_unit
    (mail,) = calls(host, "send_email")
    assert mail[1] == (CASINO, TABLE, TO_ADDR, "Won", CURRENCY, base_unit, 100.0, 101.7, 1.0, "00:00:59",
                       "Reze Ziraze")
    assert mail[2] == {"from_addr": "reports@deep-harbor.example"}
    assert table.ledger_cents == 170


def test_the_report_sender_is_a_setting(dh, host, table, monkeypatch):
    monkeypatch.setenv("DEEP_HARBOR_REPORT_SENDER", "sessions@harbor.test")
    script(table, 9, 0)
    play(dh, PLAY_A_AT_ONCE)
    assert calls(host, "send_email")[0][2] == {"from_addr": "sessions@harbor.test"}


def test_without_live_stats_no_chart_operation_is_called(dh, host, table):
    script(table, 9, 0)
    play(dh, PLAY_A_AT_ONCE, live=False)
    assert not {"TrendPlot", "update_graph", "keep_alive", "run"} & set(names(host))
    assert len(table.records) == 1 and len(table.reports) == 1


def test_the_chart_gets_one_point_per_open_window_and_one_at_the_end(dh, host, table):
    script(table, 9, 9, 9, 0)  # A loses at 1 and 2 clicks and wins at 4
    play(dh, ["immediate", 1, [1, 2, 4], False, 0, "red", 0], live=True, goal=1)
    updates = calls(host, "update_graph")[1:]
    assert [entry[1][3] for entry in updates] == [1.9, 3.8, 7.6, 0]
    spins, balances = updates[-1][1][1:3]
    assert spins == [0, 1, 2, 3]
    assert balances == [100.0, 98.1, 94.3, 101.1]
    assert all(entry[1][1] is spins for entry in updates), "the chart sees one growing list"


def test_placement_follows_the_optimisers_plan_with_its_waits(dh, host, table):
    chip = fractions.Fraction(5, 100)
    host.spin_pilot.answers["optimize_bet_placement"] = lambda *args: ([chip, 0], [0, 1])
    script(table, 9, 0)
    play(dh, PLAY_A_AT_ONCE, casino="Stake_us")
    (optimize,) = calls(host, "optimize_bet_placement")
    assert optimize[1] == ("Stake_us", TABLE, CURRENCY, 1, 0.1, VERSION)
    start = host.log.index(optimize)
    steps = host.log[start + 1:start + 4]
    assert [entry[0] for entry in steps] == ["click_at_base_unit", "click_on_the_wheel", "click_at_double"]
    assert steps[0][1] == ("Stake_us", TABLE, CURRENCY, chip, 100.0, 100.0, VERSION)
    assert steps[0][1][3] is chip
    assert steps[1][1] == ("Stake_us", TABLE, 0)
    assert steps[2][1] == ("Stake_us", TABLE, 100.0, VERSION)
    assert steps[2][3] - steps[1][3] == pytest.approx(0.05 + 0.5)


def test_old_way_clicks_each_chip_of_the_hosts_combination(dh, host, table):
    host.spin_pilot.answers["optimize_bet_placement"] = "Old way"
    host.spin_pilot.answers["find_best_combination"] = {0.1: 2, 1: 0}
    script(table, 9, 0)
    play(dh, ["immediate", 1, [2], False, 0, "red", 0])
    (combination,) = calls(host, "find_best_combination")
    assert combination[1] == (CASINO, TABLE, CURRENCY, 0.2, VERSION)
    start = host.log.index(combination)
    steps = host.log[start + 1:start + 5]
    assert [entry[:2] for entry in steps] == [
        ("click_at_base_unit", (CASINO, TABLE, CURRENCY, 0.1, 100.0, 100.0, VERSION)),
        ("click_on_the_wheel", (CASINO, TABLE, 0)), ("click_on_the_wheel", (CASINO, TABLE, 0)),
        ("click_at_base_unit", (CASINO, TABLE, CURRENCY, 1, 100.0, 100.0, VERSION))]
    assert steps[2][3] - steps[1][3] == pytest.approx(0.05)
    assert host.log[start + 5][0] == "bet_time_closed"


@pytest.mark.parametrize("answer, message", [
    ("no plan", "optimize_bet_placement must answer"),
    (([0.1, 0.1], [0]), "answered 1 doubles for 2 bets"),
    (([0.1], [1.5]), "integer"),
])
def test_a_malformed_plan_is_refused_before_any_click(dh, host, table, answer, message):
    host.spin_pilot.answers["optimize_bet_placement"] = answer
    script(table, 9, 0)
    with pytest.raises((ValueError, TypeError), match=message):
        play(dh, PLAY_A_AT_ONCE)
    assert not [name for name in names(host) if name.startswith("click")]
    assert table.records == []


def test_keep_alive_bets_on_the_double_streets(dh, host, table):
    script(table, 5, 5, 0)  # pays back on 5, loses on 0
    play(dh, ["immediate", 20, [1], False, 1, "six_ds", 0], max_loss=0.5)
    assert [entry[1] for entry in calls(host, "find_best_combination")] == [(CASINO, TABLE, CURRENCY, 0.1, VERSION)] * 12
    assert [entry[1] for entry in calls(host, "click_on_six")][:6] == [(CASINO, TABLE, d) for d in (1, 3, 5, 7, 9, 11)]
    assert record(table)[6:8] == [99.4, "Lost"]
    assert table.ledger_cents == -60


@pytest.mark.parametrize("chips, min_chip", [
    ([1, "0.5", 0, -2], 0.5),
    (None, 0.2),
    ([], 0.2),
    (["abc", 1], 0.2),
    (RuntimeError("rack not found"), 0.2),
])
def test_the_minimum_chip_is_the_smallest_positive_chip_else_the_base_unit(dh, host, table, chips, min_chip):
    def rack(*args):
        if isinstance(chips, Exception):
            raise chips
        return chips

    host.spin_pilot.answers["get_base_units"] = rack
    host.spin_pilot.answers["find_best_combination"] = lambda *args: {args[3]: 1}
    script(table, 2, 2)  # black: the red keep-alive bet loses and ends the session
    play(dh, ["immediate", 20, [1], False, 1, "red", 0], base_unit=0.2, max_loss=0.05)
    assert calls(host, "find_best_combination")[0][1][3] == min_chip
    assert record(table)[6] == round(100 - min_chip, 2)


def test_errors_of_adjust_length_section_are_ignored(dh, host, table):
    host.spin_pilot.answers["adjust_length_section"] = lambda *args: 1 / 0
    script(table, 9, 0)
    play(dh, PLAY_A_AT_ONCE)
    assert record(table)[7] == "Won"


@pytest.mark.parametrize("answer, outcome", [
    (" 26 ", "Won"), (26.9, "Won"), ("26.5", "Table Limit"), ("", "Table Limit"), (None, "Table Limit"),
    ("0x1a", "Table Limit"),
])
def test_live_results_are_read_as_whole_numbers_or_lose(dh, host, table, answer, outcome):
    answers = iter([9, answer])
    host.spin_pilot.answers["result_check"] = lambda *args: next(answers)
    script(table, 9, 26)
    play(dh, PLAY_A_AT_ONCE, max_loss=1.9)
    assert record(table)[7] == outcome


def test_in_test_mode_the_user_types_each_result(dh, host, table, monkeypatch):
    root = Recorder(host.log, host.clock)
    typed = iter(["17"])
    monkeypatch.setattr(dh, "test", 1)
    monkeypatch.setattr(dh, "tk", Recorder(host.log, host.clock, {"Tk": root}))
    monkeypatch.setattr(dh, "simpledialog", Recorder(host.log, host.clock, {"askstring": lambda *a, **k: next(typed)}))
    script(table, 9, 1)
    play(dh, PLAY_A_AT_ONCE)  # 17 lies in A: the bet wins although the table shows 1
    assert record(table)[7] == "Won"
    assert names(host)[-9:-5] == ["Tk", "withdraw", "askstring", "destroy"]
    (ask,) = calls(host, "askstring")
    assert ask[1] == ("Input", "Enter the result:") and ask[2] == {"parent": root}


def test_a_cancelled_result_dialog_ends_the_session_with_an_error(dh, host, table, monkeypatch):
    monkeypatch.setattr(dh, "test", True)
    monkeypatch.setattr(dh, "tk", Recorder(host.log, host.clock, {"Tk": Recorder(host.log, host.clock)}))
    monkeypatch.setattr(dh, "simpledialog", Recorder(host.log, host.clock, {"askstring": None}))
    script(table, 9, 1)
    with pytest.raises(TypeError):
        play(dh, PLAY_A_AT_ONCE)
    assert "destroy" in names(host) and table.records == []


class SlowWindows:
    """A host that answers at once: the window is still open for a few asks after the bet, and
    the next window opens only some asks after the close."""

    def __init__(self, table, still_open, late):
        self.table, self.still_open, self.late = table, still_open, late
        self.open_asks = self.closed_asks = 0

    def bet_time_closed(self, casino, table):
        if self.table.window_open and self.open_asks < self.still_open:
            self.open_asks += 1
            return False
        self.open_asks = 0
        return self.table.bet_time_closed(casino, table)

    def can_I_bet(self, casino, table):
        if not self.table.window_open and self.closed_asks < self.late:
            self.closed_asks += 1
            return False
        self.closed_asks = 0
        return self.table.can_I_bet(casino, table)


@pytest.mark.parametrize("still_open, late", [(0, 0), (3, 0), (0, 3), (2, 2)])
def test_every_bet_is_placed_once_and_settled_by_its_own_spin(dh, host, table, still_open, late):
    windows = SlowWindows(table, still_open, late)
    host.spin_pilot.answers.update(bet_time_closed=windows.bet_time_closed, can_I_bet=windows.can_I_bet)
    play(dh, ["immediate", 2, [1, 2, 4], True, 2, "red", 5], goal=3, max_loss=15)
    placements = [i for i, name in enumerate(names(host)) if name == "optimize_bet_placement"]
    reads = [i for i, entry in enumerate(host.log) if entry[0] == "result_check" and entry[1][2] == 1]
    for first, second in zip(placements, placements[1:]):
        assert any(first < read < second for read in reads), "a second bet in the same window"
    after_first_bet = host.log[placements[0]:]
    pause = [entry[0] for entry in after_first_bet if entry[0] in ("bet_time_closed", "can_I_bet", "sleep")]
    assert pause[:still_open + 1] == ["bet_time_closed"] * (still_open + 1)
    assert host.clock.sleeps.count(0.2) >= len(placements) * (1 + late)
    assert round((record(table)[6] - 100) * 100) == table.ledger_cents


@pytest.mark.parametrize("seed", range(8))
def test_the_balance_matches_the_tables_own_ledger(dh, host, table, seed):
    table.wheel.seed(seed)
    options = [["immediate", 3, [1, 2, 3], True, 2, "six_ds", 13], ["catch", 2, "1,1,2", False, 1, "red", 5]]
    play(dh, options[seed % 2], goal=5, max_loss=30)
    assert round((record(table)[6] - 100) * 100) == table.ledger_cents


@pytest.mark.parametrize("number, message", [
    (["immediate", 1, [0.4, 1], False, 0, "red", 0], "progression step 1 has 0 wheel clicks"),
    (["immediate", 1, [1], False, 0, "red", 0], "the base unit must be above 0"),
])
def test_a_session_that_could_never_bet_is_refused_before_any_host_call(dh, host, table, number, message):
    base_unit = 0.1 if "step" in message else 0
    with pytest.raises(ValueError, match=message):
        play(dh, number, base_unit=base_unit)
    assert host.log == []


@pytest.mark.parametrize("argument", ["initial_balance", "goal", "max_loss"])
def test_a_nan_money_limit_is_refused_before_any_host_call(dh, host, table, argument):
    # NaN compares false with every balance: no stop test would ever end the session.
    def played(*spin):
        raise RuntimeError("the session played")

    table.on_spin = played
    with pytest.raises(ValueError, match=rf"^Deep_Harbor_Strategy\(\) argument '{argument}' must not be NaN$"):
        play(dh, PLAY_A_AT_ONCE, **{argument: math.nan})
    assert host.log == []


@pytest.mark.parametrize("limits, outcome", [({"goal": math.inf, "max_loss": 5}, "Table Limit"),
                                             ({"goal": 1, "max_loss": math.inf}, "Won")])
def test_an_infinite_limit_means_no_limit_on_that_side(dh, host, table, limits, outcome):
    play(dh, PLAY_A_AT_ONCE, **limits)
    assert record(table)[7] == outcome


def test_money_arguments_must_be_numbers(dh, host, table):
    with pytest.raises(TypeError, match=r"Deep_Harbor_Strategy\(\) argument 'initial_balance' must be a number, not str"):
        play(dh, PLAY_A_AT_ONCE, initial_balance="100")
    assert host.log == []


def test_a_host_error_ends_the_session_without_its_close(dh, host, table):
    host.spin_pilot.answers["click_on_the_wheel"] = lambda *args: {}["offline"]
    script(table, 9, 0)
    with pytest.raises(KeyError, match="offline"):
        play(dh, PLAY_A_AT_ONCE)
    assert "format_time" not in names(host) and table.records == []


@pytest.mark.parametrize("number", [1, [], "x"])
def test_an_unreadable_option_sequence_gives_the_defaults(dh, host, table, number):
    play(dh, number, goal=0.5)
    seed_reads = [entry[1][2] for entry in calls(host, "result_check")][:13]
    assert seed_reads == list(range(13, 0, -1))  # seed_spins 13
    assert calls(host, "optimize_bet_placement")[0][1][4] == 0.1  # the first step is one click


def test_options_from_a_sequence_are_read_item_by_item(dh, host, table):
    play(dh, ["Catch", 25, [2, 0, -1, 3.5], 1, -3, " SIX_DS ", "x"], goal=0.5)
    assert len([entry for entry in calls(host, "result_check") if entry[1][2] == 13]) == 1
    assert calls(host, "optimize_bet_placement")[0][1][4] == 0.2  # progression 2, 4
    assert "click_on_six" not in names(host)  # dummy_every -3 gives 0: no keep-alive bets


@pytest.fixture
def form_data(tmp_path, monkeypatch):
    monkeypatch.setenv("APPDATA", str(tmp_path))
    return tmp_path / "Brightwell_Roulette" / "form_data.txt"


FORM = {"dh_mode": "immediate", "wait": "1", "dh_prog": "2,4", "dh_increment": "False",
        "dh_dummy_type": "red", "dummy_every": "", "seed": "0"}


@pytest.mark.parametrize("number", [0, 0.0])
def test_form_data_found_at_once_is_played_and_the_file_emptied(dh, host, table, form_data, number):
    form_data.parent.mkdir()
    form_data.write_text(json.dumps(FORM))
    script(table, 9, 0)
    play(dh, number)
    assert form_data.read_bytes() == b""
    assert calls(host, "optimize_bet_placement")[0][1][4] == 0.2
    assert host.clock.sleeps[0] != 0.1


def test_an_empty_form_data_file_is_polled_until_the_host_writes_it(dh, host, table, form_data):
    clock = host.clock
    real_sleep = clock.sleep

    def host_writes_on_third_poll(seconds):
        real_sleep(seconds)
        if clock.sleeps.count(0.1) == 3 and form_data.stat().st_size == 0:
            form_data.write_text(json.dumps(FORM))

    clock.sleep = host_writes_on_third_poll
    form_data.parent.mkdir()
    form_data.write_bytes(b"")
    script(table, 9, 0)
    play(dh, 0)
    assert clock.sleeps[:3] == [0.1, 0.1, 0.1]
    assert json.loads(form_data.read_text()) == FORM  # data that arrived later stays in the file
    assert calls(host, "optimize_bet_placement")[0][1][4] == 0.2


def test_form_data_needs_appdata(dh, host, table, monkeypatch):
    monkeypatch.delenv("APPDATA", raising=False)
    with pytest.raises(ValueError, match="APPDATA"):
        play(dh, 0)
    assert host.log == []


def test_a_missing_form_data_folder_is_created_and_a_missing_file_is_an_error(dh, host, table, form_data):
    with pytest.raises(FileNotFoundError):
        play(dh, 0)
    assert form_data.parent.is_dir()
    assert host.log == []



def claimed_files(form_data):
    return sorted(form_data.parent.glob(form_data.name + ".claimed-*"))


TORN = json.dumps(FORM).encode()[:20]
NEWER = dict(FORM, dh_prog="3")


# What the host does at the session's first pause over claimed content that is not complete JSON
# (the claimed file, the form-data file), and what the session then plays and leaves in the file.
@pytest.mark.parametrize("host_writes, played_clicks, left", [
    pytest.param(lambda claimed, path: claimed.write_bytes(json.dumps(FORM).encode()), 0.2, b"",
                 id="the host writing in place ends its write"),
    pytest.param(lambda claimed, path: path.write_text(json.dumps(NEWER)), 0.3, b"",
                 id="the host saves a newer form and never ends the first"),
])
def test_claimed_content_is_read_until_complete(dh, host, table, form_data, host_writes, played_clicks, left):
    clock = host.clock
    real_sleep = clock.sleep

    def host_at_first_pause(seconds):
        real_sleep(seconds)
        if seconds == 0.05 and clock.sleeps.count(0.05) == 1:
            host_writes(claimed_files(form_data)[0], form_data)

    clock.sleep = host_at_first_pause
    form_data.parent.mkdir()
    form_data.write_bytes(TORN)
    script(table, 9, 0)
    play(dh, 0)
    assert calls(host, "optimize_bet_placement")[0][1][4] == played_clicks
    assert form_data.read_bytes() == left
    assert claimed_files(form_data) == []


@pytest.mark.parametrize("content, error", [(TORN, json.JSONDecodeError), (b"[1, 2]", TypeError)],
                         ids=["never complete", "no mapping"])
def test_content_that_is_not_played_is_put_back(dh, host, table, form_data, content, error):
    form_data.parent.mkdir()
    form_data.write_bytes(content)
    with pytest.raises(error):
        play(dh, 0)
    assert form_data.read_bytes() == content
    assert claimed_files(form_data) == []
    assert host.log == []


# The boundaries themselves have their cases beside the C++ stop tests; here, that the host's
# money values reach them and the record tells the outcome.
def test_a_session_stopped_at_the_loss_limit_is_recorded(dh, host, table):
    script(table, 9, 9)  # lands exactly on the loss limit: the next bet is refused
    play(dh, ["immediate", 1, [1, 1], False, 0, "red", 0], base_unit=0.5, goal=30, max_loss=9.5)
    assert record(table)[6:8] == [90.5, "Table Limit"]
    assert len(calls(host, "optimize_bet_placement")) == 1


@pytest.mark.parametrize("goal, outcome", [(1.7, "Won"), (1.71, "Table Limit")])
def test_reaching_the_goal_exactly_ends_the_session(dh, host, table, goal, outcome):
    script(table, 9, 0, 2)  # A wins (+1.7); then B plays and loses
    play(dh, PLAY_A_AT_ONCE, goal=goal, max_loss=1.9)
    assert record(table)[7] == outcome
