"""Settings as command-line flags, read strictly. A Setting knows its flag, its label and meaning for
a person, its default, how a flag's text is read (a text the setting cannot take is a usage failure
that names the flag, what it takes and the text; nothing is limited or guessed) and how a value is
spelt back as the flag takes it. A command takes one value of each setting; with grid=True (the
sweep) a flag takes one value or more, and the grid is every combination of them.

The readers (whole_number, amount, seconds, choice, steps, on_off) serve the other flags of the
commands too."""
import dataclasses
import math
import re
from typing import Callable

from failures import usage
from strategy_texts import OFF, ON

WHOLE_NUMBER = re.compile(r"-?[0-9]+")


@dataclasses.dataclass(frozen=True)
class Setting:
    name: str  # as the lab's arguments and the host's option tuple name it
    flag: str  # without its dashes
    label: str  # a few words that name it to a person
    meaning: str
    default: object
    read: Callable  # read(text, flag) -> the value
    spell: Callable  # spell(value) -> the value's text, as the flag takes it
    metavar: str = "VALUE"
    switch: bool = False  # on or off: --flag and --no-flag

    @property
    def option(self):
        return f"--{self.flag}"

    def given(self, arguments):
        return getattr(arguments, self.name) is not None


def add_flags(group, settings, grid=False):
    """One flag per setting in `group` (an argparse parser or group); a switch also gets --no-FLAG."""
    for setting in settings:
        meaning = f"{setting.meaning} (default: {setting.spell(setting.default)})"
        if setting.switch and grid:
            group.add_argument(setting.option, dest=setting.name, nargs="*", metavar=f"{ON}|{OFF}",
                               help=f"{meaning}; alone: {ON}")
        elif setting.switch:
            group.add_argument(setting.option, dest=setting.name, action="store_const", const=ON, help=meaning)
        else:
            group.add_argument(setting.option, dest=setting.name, metavar=setting.metavar,
                               nargs="+" if grid else None, help=meaning)
        if setting.switch:
            group.add_argument(f"--no-{setting.flag}", dest=setting.name, action="store_const",
                               const=[OFF] if grid else OFF, help=f"the opposite of {setting.option}")


def values(arguments, settings):
    """The value of each setting that the parsed flags give, its default where its flag is absent."""
    return tuple(setting.default if not setting.given(arguments) else
                 setting.read(getattr(arguments, setting.name), setting.option) for setting in settings)


def grid(arguments, settings):
    """For each setting, the values that its flag takes (grid=True), each once, in their order; the
    default alone where the flag is absent."""
    dimensions = []
    for setting in settings:
        texts = getattr(arguments, setting.name)
        if texts is None:
            dimensions.append([setting.default])
            continue
        read = [setting.read(text, setting.option) for text in (texts or [ON])]
        dimensions.append([value for index, value in enumerate(read) if value not in read[:index]])
    return dimensions


def flags_text(settings, values_):
    """The flags that give these values, on one line: --misses 8 --increment --goal 20."""
    flags = []
    for setting, value in zip(settings, values_, strict=True):
        if setting.switch:
            flags.append(setting.option if value else f"--no-{setting.flag}")
        else:
            flags.append(f"{setting.option} {setting.spell(value)}")
    return " ".join(flags)


# --- readers: read(text, flag) -> the value, or a usage failure that names the flag ---------------

def whole_number(text, flag, lowest=0, highest=None):
    if not WHOLE_NUMBER.fullmatch(text) or int(text) < lowest or (highest is not None and int(text) > highest):
        takes = f"from {lowest} to {highest}" if highest is not None else f"of {lowest} or more"
        raise usage(f"{flag} must be a whole number {takes}, not {text!r}")
    return int(text)


def amount(text, flag):
    """An amount of money above 0."""
    value = _finite(text)
    if value is None or value <= 0:
        raise usage(f"{flag} must be an amount above 0, not {text!r}")
    return value


def seconds(text, flag, lowest, highest):
    value = _finite(text)
    if value is None or not lowest <= value <= highest:
        raise usage(f"{flag} must be a number of seconds from {lowest} to {highest}, not {text!r}")
    return value


def choice(text, flag, choices):
    if text not in choices:
        raise usage(f"{flag} must be {' or '.join(choices)}, not {text!r}")
    return text


def steps(text, flag):
    """Whole numbers of 1 or more separated by commas, blanks around them allowed: 1, 2,4."""
    pieces = [piece.strip() for piece in text.split(",")]
    if not all(re.fullmatch(r"[0-9]+", piece) and int(piece) >= 1 for piece in pieces):
        raise usage(f"{flag} must be the wheel clicks of each step, whole numbers of 1 or more separated by commas "
                    f"(as 1,2,4,8), not {text!r}")
    return [int(piece) for piece in pieces]


def on_off(text, flag):
    if text not in (ON, OFF):
        raise usage(f"{flag} must be {ON} or {OFF}, not {text!r}")
    return text == ON


def amount_text(value):
    """An amount as short as it reads back exactly: 200 rather than 200.0, 0.2 as it is."""
    return str(int(value)) if float(value).is_integer() and abs(value) < 1e15 else repr(float(value))


def _finite(text):
    try:
        value = float(text)
    except ValueError:
        return None
    return value if math.isfinite(value) else None
