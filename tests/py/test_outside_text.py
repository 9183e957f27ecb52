"""Messages that show text from outside (the environment, the host's names, a value's str()) reach
the host whole and as the intended error, whatever that text holds: a lone surrogate, which no
stream can write, is shown as a backslash escape, as repr() shows it."""
import contextlib
import io
import types

import pytest


class SurrogateText(float):
    """A number whose text form holds a lone surrogate."""

    def __str__(self):
        return "\udcff"


def thread_setting(dh, monkeypatch):
    monkeypatch.setenv("DEEP_HARBOR_THREADS", "2\udcff")
    dh.Deep_Harbor_Percentage(1, 1000, 100, 500)


def base_unit_text(dh, monkeypatch):
    dh.Deep_Harbor_Simulator(SurrogateText(-1), 1000, 100, 500)


def casino_name(dh, monkeypatch):
    monkeypatch.setattr(dh, "Spin_Pilot", types.SimpleNamespace(get_base_units=lambda *table: []))
    dh.Deep_Harbor_Optimal_Base_Unit("Bright\udcffwell", "Roulette 7", "EUR", 100, 10, 10)


@pytest.mark.parametrize("call, message", [
    # The setting is read from the process environment, where os.environ put the surrogate back as
    # the byte it stands for: a byte that is no UTF-8 shows as its escape.
    pytest.param(thread_setting, r"DEEP_HARBOR_THREADS must be a whole number from 1 to 1024, not '2\xff'",
                 id="thread_setting"),
    pytest.param(base_unit_text, r"Deep_Harbor_Simulator() argument 'base_unit' must be above 0, not \udcff",
                 id="str_of_a_value"),
    pytest.param(casino_name,
                 r"Spin_Pilot.get_base_units(Bright\udcffwell, Roulette 7, EUR) gave no base units to choose from",
                 id="casino_name"),
])
def test_the_intended_error_carries_the_text_escaped(dh, monkeypatch, call, message):
    with contextlib.redirect_stdout(io.StringIO()), pytest.raises(ValueError) as raised:
        call(dh, monkeypatch)
    assert str(raised.value) == message
