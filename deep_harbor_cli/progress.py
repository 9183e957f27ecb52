"""A progress line for long work, on a terminal only: it appears once the work has lasted a second,
redraws itself while the work runs (also while a call into the extension modules holds the thread),
and leaves no trace when the work is done. Off a terminal it writes nothing at all.

Counted work shows how much of it is done, the share, the time it has taken and the time left:

    backtesting [############..................] 4120/10000 sessions  41 %  00:12, about 00:17 left

    with Progress("estimating", total=2) as progress:
        first()
        progress.advance()
        second()
        progress.advance()

Work that counts its own steps reports them with progress.reached(done, total), total None when it
does not know it. Work that does not count gives a status instead, a function that says where the
work stands (a session: its spin and balance), asked at each redraw. Lines printed on standard
output while the line is shown are printed above it."""
import shutil
import sys
import threading
import time

DELAY_SECONDS = 1.0
REDRAW_SECONDS = 0.1
CLEAR_LINE = "\r\033[K"
BAR_WIDTH = (10, 30)  # the fewest and most characters of the bar, which takes the terminal's width left


class Progress:
    def __init__(self, label, total=None, unit="", status=None, stream=None, delay=DELAY_SECONDS,
                 clock=time.monotonic):
        self.label = label
        self.total = total
        self.unit = unit
        self.status = status
        self.done = 0
        self.stream = sys.stderr if stream is None else stream
        self.delay = delay
        self.clock = clock
        self.started = clock()
        self.drawn_at = None
        self.shown = False
        self.lock = threading.Lock()
        self.finished = threading.Event()
        self.ticker = None
        self.stdout = None

    @property
    def on_terminal(self):
        isatty = getattr(self.stream, "isatty", None)
        return bool(isatty and isatty())

    def __enter__(self):
        if self.on_terminal:
            self.stdout, sys.stdout = sys.stdout, AboveTheLine(sys.stdout, self)
            self.ticker = threading.Thread(target=self.tick, name="progress", daemon=True)
            self.ticker.start()
        return self

    def __exit__(self, *error):
        self.finished.set()
        if self.ticker is not None:
            self.ticker.join()
            sys.stdout = self.stdout
        with self.lock:
            self.clear()

    def advance(self, steps=1):
        self.reached(self.done + steps, self.total)

    def reached(self, done, total):
        """For work that counts its own steps: `done` of `total` (None when it does not know). The
        line follows at once, or at its next redraw when it was drawn a moment ago."""
        self.done, self.total = done, total
        if self.drawn_at is None or self.clock() - self.drawn_at >= REDRAW_SECONDS:
            self.draw()

    def tick(self):
        while not self.finished.wait(REDRAW_SECONDS):
            self.draw()

    def draw(self):
        """Draws the line when the work has lasted long enough and the stream is a terminal."""
        if not self.on_terminal or self.clock() - self.started < self.delay:
            return
        columns = shutil.get_terminal_size().columns
        with self.lock:
            # Shown before it is written: a Ctrl-C that lands once the text is out (before the flush)
            # still leaves the line to be cleared, not cut short under the next line printed.
            self.shown = True
            # A line longer than the terminal would wrap, and the next redraw could not clear it.
            self.stream.write(CLEAR_LINE + self.line(columns)[:columns - 1])
            self.stream.flush()
            self.drawn_at = self.clock()

    def line(self, columns):
        elapsed = self.clock() - self.started
        unit = f" {self.unit}" if self.unit else ""
        if self.status is not None:
            return f"{self.label}: {self.status()}  {duration(elapsed)}"
        if not self.total:
            return f"{self.label}  {self.done}{unit}  {duration(elapsed)}" if self.done else \
                f"{self.label}  {duration(elapsed)}"
        done = min(self.done, self.total)
        counted = f" {self.done}/{self.total}{unit}  {100 * done // self.total} %  {duration(elapsed)}"
        if 0 < done < self.total:
            counted += f", about {duration(elapsed * (self.total - done) / done)} left"
        lowest, highest = BAR_WIDTH
        width = max(lowest, min(highest, columns - len(self.label) - len(counted) - 4))
        filled = width * done // self.total
        return f"{self.label} [{'#' * filled}{'.' * (width - filled)}]{counted}"

    def clear(self):
        """Takes the line off the terminal (the caller holds the lock)."""
        if self.shown:
            self.stream.write(CLEAR_LINE)
            self.stream.flush()
            self.shown = False


def duration(seconds):
    """Seconds as a clock: 01:05, or 2:03:09 from an hour on."""
    minutes, seconds = divmod(int(seconds), 60)
    hours, minutes = divmod(minutes, 60)
    return f"{hours}:{minutes:02d}:{seconds:02d}" if hours else f"{minutes:02d}:{seconds:02d}"


class AboveTheLine:
    """Standard output while the progress line is shown: the line is cleared before each write, and
    comes back at its next redraw."""

    def __init__(self, stdout, progress):
        self.stdout = stdout
        self.progress = progress

    def write(self, text):
        with self.progress.lock:
            self.progress.clear()
            written = self.stdout.write(text)
            self.stdout.flush()
        return written

    def __getattr__(self, name):
        return getattr(self.stdout, name)
