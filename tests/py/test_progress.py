"""The front end's progress line: drawn on a terminal only, only for work over a second, kept below
the lines printed meanwhile, and gone when the work is done; counted work shows how much is done, the
share and the time left."""
import io
import os
import sys
import time

import pytest

from deep_harbor_cli import progress


class Terminal(io.StringIO):
    def isatty(self):
        return True


class Clock:
    def __init__(self):
        self.now = 100.0

    def __call__(self):
        return self.now


@pytest.fixture(autouse=True)
def columns(monkeypatch):
    monkeypatch.setattr(progress.shutil, "get_terminal_size", lambda: os.terminal_size((80, 24)))


@pytest.mark.parametrize("stream, seconds, line", [
    pytest.param(Terminal, 0.5, None, id="short work on a terminal"),
    pytest.param(Terminal, 1.5, "estimating [#######.......................] 1/4  25 %  00:01, about 00:04 left", id="long work"),
    pytest.param(io.StringIO, 1.5, None, id="long work off a terminal"),
])
def test_the_line_shows_only_long_work_on_a_terminal(stream, seconds, line):
    output, clock = stream(), Clock()
    with progress.Progress("estimating", total=4, stream=output, clock=clock) as shown:
        clock.now += seconds
        shown.advance()
        drawn = output.getvalue()
    if line is None:
        assert output.getvalue() == ""
    else:
        assert drawn == progress.CLEAR_LINE + line
        assert output.getvalue() == drawn + progress.CLEAR_LINE, "the line leaves no trace"


@pytest.mark.parametrize("done, total, seconds, line", [
    # The bar takes what the 80 columns leave, from 10 to 30 characters.
    pytest.param(0, 10000, 3, "backtesting [..............................] 0/10000 sessions  0 %  00:03",
                 id="nothing done yet"),
    pytest.param(2500, 10000, 65, "backtesting [###...........] 2500/10000 sessions  25 %  01:05, about 03:15 left",
                 id="a quarter"),
    pytest.param(4000, 10000, 3600, "backtesting [####......] 4000/10000 sessions  40 %  1:00:00, about 1:30:00 left",
                 id="hours"),
    pytest.param(10000, 10000, 12, "backtesting [##############################] 10000/10000 sessions  100 %  00:12",
                 id="all"),
    pytest.param(1234, None, 5, "backtesting  1234 sessions  00:05", id="a recorded table: no total"),
])
def test_counted_work_shows_the_share_done_and_the_time_left(done, total, seconds, line):
    output, clock = Terminal(), Clock()
    with progress.Progress("backtesting", unit="sessions", stream=output, clock=clock) as shown:
        clock.now += seconds
        shown.reached(done, total)
        assert output.getvalue() == progress.CLEAR_LINE + line


def test_a_status_says_where_uncounted_work_stands():
    output, clock = Terminal(), Clock()
    spins = iter(range(100, 1000, 100))
    with progress.Progress("playing", status=lambda: f"spin {next(spins)}", stream=output, clock=clock) as shown:
        clock.now += 2
        shown.draw()
        shown.draw()
        assert output.getvalue() == (progress.CLEAR_LINE + "playing: spin 100  00:02" + progress.CLEAR_LINE +
                                     "playing: spin 200  00:02")


def test_a_line_longer_than_the_terminal_is_cut_to_fit(monkeypatch):
    monkeypatch.setattr(progress.shutil, "get_terminal_size", lambda: os.terminal_size((30, 24)))
    output, clock = Terminal(), Clock()
    with progress.Progress("playing", status=lambda: "spin 1234567, balance 199.80", stream=output,
                           clock=clock) as shown:
        clock.now += 2
        shown.draw()
        assert output.getvalue() == progress.CLEAR_LINE + "playing: spin 1234567, balanc"


def test_lines_printed_meanwhile_go_above_the_line(capsys):
    output, clock = Terminal(), Clock()
    with progress.Progress("estimating", total=2, stream=output, clock=clock) as shown:
        clock.now += 2
        shown.advance()
        print("Chance of reaching the goal: 78.0 %")
        assert output.getvalue().endswith("1/2  50 %  00:02, about 00:02 left" + progress.CLEAR_LINE)
        clock.now += 1
        shown.advance()
    assert capsys.readouterr().out == "Chance of reaching the goal: 78.0 %\n"
    assert output.getvalue().endswith("2/2  100 %  00:03" + progress.CLEAR_LINE)
    assert sys.stdout is not None and not isinstance(sys.stdout, progress.AboveTheLine)


class InterruptedTerminal(Terminal):
    """A terminal whose first flush meets a Ctrl-C, as one that lands while the line is being drawn."""

    def __init__(self):
        super().__init__()
        self.interrupted = False

    def flush(self):
        if not self.interrupted:
            self.interrupted = True
            raise KeyboardInterrupt


def test_a_ctrl_c_while_the_line_is_drawn_still_clears_it():
    output, clock = InterruptedTerminal(), Clock()
    with pytest.raises(KeyboardInterrupt):
        with progress.Progress("backtesting", total=10, stream=output, clock=clock) as shown:
            clock.now += 2
            shown.advance()
    assert output.getvalue().endswith(progress.CLEAR_LINE), "the stopped line would follow a line cut short"


def test_the_line_moves_on_while_the_thread_is_held():
    output = Terminal()
    with progress.Progress("backtesting", stream=output, delay=0.05):
        time.sleep(0.5)  # as a call into the strategy module holds the thread, without the interpreter lock
    assert output.getvalue().count("backtesting  00:00") >= 2
