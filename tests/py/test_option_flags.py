"""The option and money flags made from the option facts: what they accept, what they refuse and
the line that echoes them."""
import argparse
import sys

import pytest

from conftest import ROOT

sys.path.insert(0, str(ROOT / "cli"))

import option_flags  # noqa: E402
from option_flags import FlagError  # noqa: E402


def parser(grid=False, defaults=None):
    made = argparse.ArgumentParser()
    option_flags.add_option_flags(made, defaults=defaults, grid=grid)
    option_flags.add_money_flags(made, grid=grid)
    return made


def options_of(*flags, defaults=None):
    return option_flags.options_from_arguments(parser(defaults=defaults).parse_args(flags), defaults=defaults)


def test_without_flags_the_options_are_the_option_tables_defaults():
    options, echo = options_of()
    assert options == ("immediate", 10, [1, 1, 2, 3, 5, 8], False, 0, "red", 13)
    assert echo == ("--mode immediate --misses 10 --progression 1,1,2,3,5,8 --no-increment --keep-alive-every 0 "
                    "--keep-alive-type red --seed-spins 13")


def test_the_echo_line_gives_the_same_options_back():
    options, echo = options_of("--mode", "catch", "--misses", "20", "--progression", "1, 2,4", "--increment",
                               "--keep-alive-every", "3", "--keep-alive-type", "six_ds", "--seed-spins", "0")
    assert options == ("catch", 20, [1, 2, 4], True, 3, "six_ds", 0)
    assert options_of(*echo.split()) == (options, echo)


def test_a_commands_own_defaults_stand_in_for_the_tables():
    defaults = {"n": 8, "progression": [1, 2, 4, 8], "increment": True}
    options, _ = options_of(defaults=defaults)
    assert options == ("immediate", 8, [1, 2, 4, 8], True, 0, "red", 13)
    assert options_of("--no-increment", defaults=defaults)[0][3] is False
    assert "(default: 8)" in parser(defaults=defaults).format_help()


@pytest.mark.parametrize("flags, message", [
    (["--mode", "chase"], "--mode must be immediate or catch, not 'chase'"),
    (["--mode", "Catch"], "--mode must be immediate or catch, not 'Catch'"),
    (["--misses", "0"], "--misses must be a whole number from 1 to 20, not '0'"),
    (["--misses", "21"], "--misses must be a whole number from 1 to 20, not '21'"),
    (["--misses", "7.5"], "--misses must be a whole number from 1 to 20, not '7.5'"),
    (["--keep-alive-every", "-1"], "--keep-alive-every must be a whole number of 0 or more, not '-1'"),
    (["--seed-spins", "x"], "--seed-spins must be a whole number of 0 or more, not 'x'"),
    (["--progression", "1,0,2"], "--progression must be the wheel clicks of each step"),
    (["--progression", "1,,2"], "not '1,,2'"),
    (["--progression", "1;2"], "not '1;2'"),
    (["--keep-alive-type", "none"], "--keep-alive-type must be red or six_ds, not 'none'"),
])
def test_a_value_the_option_cannot_take_is_refused_in_one_line(flags, message):
    with pytest.raises(FlagError) as refused:
        options_of(*flags)
    assert message in str(refused.value)
    assert "\n" not in str(refused.value)


@pytest.mark.parametrize("flags, message", [
    (["--base-unit", "0"], "--base-unit must be an amount above 0, not '0'"),
    (["--goal", "ten"], "--goal must be an amount above 0, not 'ten'"),
    (["--max-loss", "inf"], "--max-loss must be an amount above 0, not 'inf'"),
    (["--initial-balance", "nan"], "--initial-balance must be an amount above 0, not 'nan'"),
])
def test_money_must_be_an_amount_above_zero(flags, message):
    with pytest.raises(FlagError, match=message):
        option_flags.money_from_arguments(parser().parse_args(flags))


def test_money_flags_echo_their_amounts_as_short_as_they_read_back():
    money, echo = option_flags.money_from_arguments(parser().parse_args(["--base-unit", "0.25", "--goal", "1e2"]))
    assert money == (0.25, 200.0, 100.0, 100.0)
    assert echo == "--base-unit 0.25 --initial-balance 200 --goal 100 --max-loss 100"


def test_grid_flags_take_several_values_each_once():
    arguments = parser(grid=True).parse_args(["--misses", "4", "6", "4", "--increment", "on", "off",
                                              "--progression", "1,2", "3", "--goal", "10", "20"])
    assert option_flags.option_grid_from_arguments(arguments) == [
        ["immediate"], [4, 6], [[1, 2], [3]], [True, False], [0], ["red"], [13]]
    assert option_flags.money_grid_from_arguments(arguments) == [[0.2], [200.0], [10.0, 20.0], [100.0]]


@pytest.mark.parametrize("flags, values", [(["--increment"], [True]), (["--no-increment"], [False]), ([], [False])])
def test_a_grid_switch_alone_means_on(flags, values):
    assert option_flags.option_grid_from_arguments(parser(grid=True).parse_args(flags))[3] == values


def test_a_grid_switch_takes_only_on_and_off():
    with pytest.raises(FlagError, match="--increment takes on or off, not 'yes'"):
        option_flags.option_grid_from_arguments(parser(grid=True).parse_args(["--increment", "yes"]))


def test_the_help_explains_every_flag_from_the_facts():
    shown = " ".join(parser().format_help().split())
    for flag in ("--mode", "--misses", "--progression", "--increment", "--no-increment", "--keep-alive-every",
                 "--keep-alive-type", "--seed-spins", "--base-unit", "--initial-balance", "--goal", "--max-loss"):
        assert flag in shown
    assert "misses in a row that start or arm a slice (default: 10)" in shown
