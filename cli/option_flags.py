"""The strategy's seven options and the four money settings as command-line flags.

The option flags are made from the option table's facts as the lab module gives them
(deep_harbor_lab.option_facts(): name, flag, meaning, default, kind, limits, choices), so a new
option or a new limit reaches the command line without a change here. Values are read strictly:
a value that the option cannot take is refused with a one-line FlagError that names the flag,
what it takes and the value, never silently limited as the host's form data would be.

    add_option_flags(parser)          --mode, --misses, --progression, --increment/--no-increment,
                                      --keep-alive-every, --keep-alive-type, --seed-spins
    add_money_flags(parser)           --base-unit, --initial-balance, --goal, --max-loss
    options_from_arguments(args)      (the options tuple in the host's order, an echo line)
    money_from_arguments(args)        ((base_unit, initial_balance, goal, max_loss), an echo line)

With grid=True every flag takes one value or more (the sweep's grid), and option_grid_from_arguments
and money_grid_from_arguments give the list of values of each setting in the same order.
"""
import math
import re

import deep_harbor_lab

FACTS = deep_harbor_lab.option_facts()

# The money settings, in the order of the host's arguments: name, flag, meaning, default.
MONEY = (
    ("base_unit", "base-unit", "the per-number unit: what one wheel click puts on each number of a slice", 0.2),
    ("initial_balance", "initial-balance", "the balance at the start", 200.0),
    ("goal", "goal", "the profit at which a session stops as Won", 20.0),
    ("max_loss", "max-loss", "the loss limit: a session stops before its balance would fall below the "
                             "initial balance less this", 100.0),
)

WHOLE_NUMBER = re.compile(r"-?[0-9]+")
ON, OFF = "on", "off"


class FlagError(ValueError):
    """A flag's value that cannot be used; its message is one line for the person at the command line."""


def add_option_flags(parser, defaults=None, grid=False):
    """Adds one flag per option to `parser` (an argparse parser or group). `defaults` maps option
    names to values in the host's form (as in the options tuple) in place of the table's defaults."""
    group = parser.add_argument_group("strategy options" + (" (each takes one value or more)" if grid else ""))
    for fact in FACTS:
        default = _default(fact, defaults)
        meaning = f"{fact['meaning']} (default: {_flag_text(fact, default)})"
        if fact["kind"] == "on_off":
            if grid:
                group.add_argument(f"--{fact['flag']}", dest=fact["name"], nargs="*", metavar="on|off",
                                   help=f"{meaning}; alone: on, or the values on and off")
            else:
                group.add_argument(f"--{fact['flag']}", dest=fact["name"], action="store_const", const=ON,
                                   help=meaning)
            group.add_argument(f"--no-{fact['flag']}", dest=fact["name"], action="store_const",
                               const=[OFF] if grid else OFF, help=f"the opposite of --{fact['flag']}")
        else:
            group.add_argument(f"--{fact['flag']}", dest=fact["name"], metavar=_metavar(fact),
                               nargs="+" if grid else None, help=meaning)


def add_money_flags(parser, defaults=None, grid=False):
    """Adds the money flags to `parser`; `defaults` maps their names to other defaults."""
    group = parser.add_argument_group("money settings, in the table's currency" +
                                      (" (each takes one value or more)" if grid else ""))
    for name, flag, meaning, default in MONEY:
        default = (defaults or {}).get(name, default)
        group.add_argument(f"--{flag}", dest=name, metavar="AMOUNT", nargs="+" if grid else None,
                           help=f"{meaning}; above 0 (default: {amount_text(default)})")


def options_from_arguments(arguments, defaults=None):
    """The options tuple in the host's order from parsed flags, and the flags that give it as one
    line; FlagError for a value that the option cannot take."""
    options = tuple(_given_value(fact, getattr(arguments, fact["name"]), defaults) for fact in FACTS)
    return options, options_echo(options)


def money_from_arguments(arguments, defaults=None):
    """(base_unit, initial_balance, goal, max_loss) from parsed flags, and its echo line."""
    money = tuple(_money_value(flag, getattr(arguments, name), (defaults or {}).get(name, default))
                  for name, flag, _, default in MONEY)
    return money, money_echo(money)


def option_grid_from_arguments(arguments, defaults=None):
    """For each option in the host's order, the list of its values that the flags give (the default
    alone when its flag is absent)."""
    grid = []
    for fact in FACTS:
        given = getattr(arguments, fact["name"])
        if given is None:
            grid.append([_default(fact, defaults)])
        elif fact["kind"] == "on_off":
            grid.append(_unique([_on_off(fact, text) for text in (given or [ON])]))
        else:
            grid.append(_unique([_converted(fact, text) for text in given]))
    return grid


def money_grid_from_arguments(arguments, defaults=None):
    """For each money setting in the host's order, the list of its values."""
    grid = []
    for name, flag, _, default in MONEY:
        given = getattr(arguments, name)
        texts = given if given is not None else [None]
        grid.append(_unique([_money_value(flag, text, (defaults or {}).get(name, default)) for text in texts]))
    return grid


def options_echo(options):
    """The options as the flags that give them, on one line."""
    return " ".join(_flag_text(fact, value, with_flag=True) for fact, value in zip(FACTS, options))


def money_echo(money):
    """The money settings as the flags that give them, on one line."""
    return " ".join(f"--{flag} {amount_text(value)}" for (_, flag, _, _), value in zip(MONEY, money))


def amount_text(amount):
    """An amount as short as it reads back exactly: 200 rather than 200.0, 0.2 as it is."""
    return str(int(amount)) if float(amount).is_integer() and abs(amount) < 1e15 else repr(float(amount))


def option_text(fact, value):
    """An option's value as its flag takes it: 1,2,4,8 for a progression, on or off for a switch."""
    return _flag_text(fact, value)


# --- conversions ------------------------------------------------------------------------------

def _default(fact, defaults):
    return (defaults or {}).get(fact["name"], fact["default"])


def _given_value(fact, given, defaults):
    if given is None:
        return _default(fact, defaults)
    if fact["kind"] == "on_off":
        return given == ON
    return _converted(fact, given)


def _converted(fact, text):
    kind, flag = fact["kind"], f"--{fact['flag']}"
    if kind == "choice":
        if text not in fact["choices"]:
            raise FlagError(f"{flag} must be {' or '.join(fact['choices'])}, not {text!r}")
        return text
    if kind == "whole_number":
        if not WHOLE_NUMBER.fullmatch(text) or not _within(fact, int(text)):
            raise FlagError(f"{flag} must be {_range_text(fact)}, not {text!r}")
        return int(text)
    if kind == "steps":
        pieces = [piece.strip() for piece in text.split(",")]
        if not all(piece.isdigit() and int(piece) >= 1 for piece in pieces):
            raise FlagError(f"{flag} must be the wheel clicks of each step, whole numbers of 1 or more separated "
                            f"by commas (as 1,2,4,8), not {text!r}")
        return [int(piece) for piece in pieces]
    raise FlagError(f"{flag} has a kind of value that the command line does not know: {kind}")


def _on_off(fact, text):
    if text not in (ON, OFF):
        raise FlagError(f"--{fact['flag']} takes on or off, not {text!r}")
    return text == ON


def _money_value(flag, text, default):
    if text is None:
        return default
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not (math.isfinite(value) and value > 0):
        raise FlagError(f"--{flag} must be an amount above 0, not {text!r}")
    return value


def _within(fact, value):
    return (fact["lowest"] is None or value >= fact["lowest"]) and (fact["highest"] is None or value <= fact["highest"])


def _range_text(fact):
    if fact["highest"] is None:
        return f"a whole number of {fact['lowest']} or more"
    return f"a whole number from {fact['lowest']} to {fact['highest']}"


def _metavar(fact):
    if fact["kind"] == "choice":
        return "|".join(fact["choices"])
    return {"whole_number": "N", "steps": "CLICKS,..."}.get(fact["kind"], "VALUE")


def _flag_text(fact, value, with_flag=False):
    if fact["kind"] == "on_off":
        return (f"--{fact['flag']}" if value else f"--no-{fact['flag']}") if with_flag else (ON if value else OFF)
    text = ",".join(str(step) for step in value) if fact["kind"] == "steps" else str(value)
    return f"--{fact['flag']} {text}" if with_flag else text


def _unique(values):
    """The values in their order, each once."""
    seen = []
    for value in values:
        if value not in seen:
            seen.append(value)
    return seen
