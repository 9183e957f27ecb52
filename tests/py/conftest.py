"""Shared fixtures: the built modules on the path, the host stand-in importable, a virtual
clock and recording fakes of the host's modules."""
import os
import pathlib
import sys
import types

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("DEEP_HARBOR_BUILD", ROOT / "build"))
HOST_STANDIN = ROOT / "host_standin"

for folder in (BUILD, HOST_STANDIN):
    if str(folder) not in sys.path:
        sys.path.insert(0, str(folder))


# A sanitized run (make test-sanitize) starts the interpreter with the sanitizer runtime preloaded:
# child interpreters need the same settings, the programs that are not ours (node, chromium) none.
SANITIZER_SETTINGS = ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "PYTHONMALLOC")


def sanitizer_settings():
    return {name: os.environ[name] for name in SANITIZER_SETTINGS if name in os.environ}


def subprocess_env(*paths):
    """Environment for a child interpreter that sees only the given import folders."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(str(p) for p in paths)
    return env


class VirtualClock:
    """Stands in for the `time` module: sleeping advances the clock at once."""

    def __init__(self, start=1_700_000_000.0):
        self.now = start
        self.sleeps = []

    def time(self):
        return self.now

    def sleep(self, seconds):
        self.sleeps.append(seconds)
        self.now += seconds

    def advance(self, seconds):
        self.now += seconds


class Recorder:
    """A fake module whose operations record each call in a shared log.

    `answers[name]` is what an operation gives: a value, or a callable taking the call's
    arguments. Without one, the operation of `backend` (when given) answers, else None.
    Every call is logged as (name, args, kwargs, virtual time)."""

    def __init__(self, log, clock, answers=None, backend=None):
        self._log = log
        self._clock = clock
        self.answers = dict(answers or {})
        self.backend = backend

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)

        def operation(*args, **kwargs):
            self._log.append((name, args, kwargs, self._clock.now))
            if name in self.answers:
                answer = self.answers[name]
                return answer(*args, **kwargs) if callable(answer) else answer
            if self.backend is not None and hasattr(self.backend, name):
                return getattr(self.backend, name)(*args, **kwargs)
            return None

        return operation


@pytest.fixture
def clock():
    return VirtualClock()


@pytest.fixture
def dh():
    """The strategy module, imported once per process."""
    import Deep_Harbor

    return Deep_Harbor


@pytest.fixture
def host(dh, clock, monkeypatch):
    """Recording fakes bound in place of the host's modules and a virtual clock as `time`."""
    log = []
    fake = types.SimpleNamespace(
        log=log,
        clock=clock,
        spin_pilot=Recorder(log, clock),
        trend_plot=Recorder(log, clock),
    )
    monkeypatch.setattr(dh, "Spin_Pilot", fake.spin_pilot)
    monkeypatch.setattr(dh, "Trend_Plot", fake.trend_plot)
    monkeypatch.setattr(dh, "time", clock)
    return fake


@pytest.fixture
def cli(tmp_path):
    """The front end's command line, with its data folder in the test's folder."""
    from cli_runs import CommandLine

    return CommandLine(tmp_path / "data")
