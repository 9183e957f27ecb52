"""deep_harbor_lab.strategy_odds: what the strategy as played is worth, exact where it can be worked
out and estimated elsewhere, and the arguments it refuses."""
import subprocess
import sys
import textwrap

import pytest

import deep_harbor_lab as lab
from conftest import BUILD, subprocess_env

P, Q = 19 / 37, 18 / 37
DEFAULTS = ["immediate", 10, [1, 1, 2, 3, 5, 8], False, 0, "red", 13]
RACK = [0.2, 0.5, 1, 2, 5, 25, 100]
FIGURES = {"won", "lost", "table_limit", "tied", "refused"}


def test_a_session_two_wins_from_its_goal_is_worked_out_exactly():
    # One step of 19 a play: 100 -> 117 -> 134 won; a miss from 100 or 117 leaves no bet that fits.
    odds = lab.strategy_odds((1, 100, 34, 19), ["immediate", 1, [1], False, 0, "red", 13])
    assert odds["exact"] is True and odds["sessions"] == 0
    assert odds["method"].startswith("Exact: worked out over the 53 balances (steps of 1.00)")
    expected = {"won": P * P, "lost": 0, "table_limit": Q + P * Q, "tied": 0, "refused": 0}
    for ending in FIGURES:
        figure = odds[ending]
        assert figure["low"] == figure["chance"] == figure["high"] == pytest.approx(expected[ending], abs=1e-15)
    assert odds["mean_plays"] == pytest.approx(1 + P, abs=1e-14)
    assert odds["staked"] == pytest.approx({"real": 19 * (1 + P), "keep_alive": 0, "total": 19 * (1 + P)}, abs=1e-12)
    profit = P * P * 34 - Q * 19 - P * Q * 2
    assert odds["mean_profit"] == pytest.approx({"value": profit, "low": profit, "high": profit}, abs=1e-12)
    # Every bet returns 36/37 of its stake on average: the session keeps the wheel's share exactly.
    assert odds["return_on_staked"] == pytest.approx(-1 / 37, abs=1e-14)


def test_a_loss_limit_beyond_the_balance_ends_in_the_tables_refusal_exactly():
    # 30 -> 47 won, or 11, from which the stop test lets the bet of 19 through: the table takes the
    # 11 chips of 1 the cash pays for and refuses the twelfth.
    odds = lab.strategy_odds((1, 30, 15, 100), ["immediate", 1, [1], False, 0, "red", 13])
    assert odds["exact"] is True
    assert odds["refused"] == pytest.approx({"chance": Q, "low": Q, "high": Q}, abs=1e-15)
    assert odds["won"]["chance"] == pytest.approx(P, abs=1e-15)
    assert odds["mean_profit"]["value"] == pytest.approx(P * 17 - Q * 30, abs=1e-12)
    assert odds["staked"]["real"] == pytest.approx(19 + Q * 11, abs=1e-12)
    assert odds["mean_plays"] == pytest.approx(1 + Q, abs=1e-14)


def test_keep_alive_bets_with_the_increment_are_estimated_with_intervals():
    arguments = ((0.2, 100, 5, 40), ["catch", 3, [1, 2, 4], True, 2, "red", 13])
    one = lab.strategy_odds(*arguments, chips=RACK, sessions=3000, seed=5, threads=1)
    assert one["exact"] is False and one["sessions"] == 3000
    assert one["method"].startswith("Estimated from 3000 simulated sessions (95 % intervals), each beside the same "
                                    "session without keep-alive bets on the same wheel")
    assert one["won"]["low"] < one["won"]["chance"] < one["won"]["high"]
    assert one["mean_profit"]["low"] < one["mean_profit"]["value"] < one["mean_profit"]["high"]
    assert one["staked"]["keep_alive"] > 0
    assert one["staked"]["total"] == pytest.approx(one["staked"]["real"] + one["staked"]["keep_alive"])
    assert one["return_on_staked"] == pytest.approx(one["mean_profit"]["value"] / one["staked"]["total"])
    # The same seed gives the same figures whatever the thread count; another seed others.
    assert lab.strategy_odds(*arguments, chips=RACK, sessions=3000, seed=5, threads=2) == one
    assert lab.strategy_odds(*arguments, chips=RACK, sessions=3000, seed=6) != one
    # With the loss limit at the whole balance, a balance below one chip of 5 has its keep-alive bet refused.
    refused = lab.strategy_odds((1, 30, 20, 30), ["immediate", 2, [1], True, 2, "red", 13], chips=[5, 25],
                                sessions=20000, seed=5)["refused"]
    assert 0 < refused["low"] < refused["chance"] < refused["high"] < 0.05


def test_the_defaults_are_exact_and_name_every_figure():
    odds = lab.strategy_odds((0.2, 200, 20, 100), DEFAULTS, chips=RACK)
    assert set(odds) == FIGURES | {"exact", "method", "sessions", "mean_profit", "staked", "return_on_staked",
                                   "mean_plays"}
    assert odds["exact"] and sum(odds[ending]["chance"] for ending in FIGURES) == pytest.approx(1, abs=1e-12)
    assert set(odds["mean_profit"]) == {"value", "low", "high"}
    assert set(odds["staked"]) == {"real", "keep_alive", "total"}


@pytest.mark.parametrize("call, error, message", [
    (lambda: lab.strategy_odds((0.2, 200, 20), DEFAULTS), ValueError, "strategy_odds() argument 'money' must be a "
     "sequence (base_unit, initial_balance, goal, max_loss)"),
    (lambda: lab.strategy_odds((0.2, 200, float("inf"), 100), DEFAULTS), ValueError,
     "argument 'money'[2] must be a finite number, not inf"),
    (lambda: lab.strategy_odds((0.2, "200", 20, 100), DEFAULTS), TypeError, "argument 'money'[1] must be a finite"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100), 7), TypeError, "argument 'options' must be a sequence"),
    (lambda: lab.strategy_odds((0.001, 200, 20, 100), DEFAULTS), ValueError, "puts less than 0.01 on each number"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100), ["immediate", 3, [0.2]]), ValueError,
     "progression step 1 has 0 wheel clicks"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100), DEFAULTS, chips=[0.2, -1]), ValueError,
     "argument 'chips'[1] must be a chip value above 0, not -1"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100), DEFAULTS, sessions=0), ValueError,
     "argument 'sessions' must be a whole number of 1 or more, not 0"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100), DEFAULTS, sessions=10.0), TypeError,
     "argument 'sessions' must be a whole number"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100), DEFAULTS, seed=2**64), ValueError,
     "argument 'seed' must be a whole number from 0 to 2**64 - 1"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100), DEFAULTS, threads=0), ValueError,
     "argument 'threads' must be a whole number from 1 to 1024, not 0"),
    (lambda: lab.strategy_odds((0.2, 200, 20, 100)), TypeError, "missing required argument 'options'"),
])
def test_refusals_say_what_was_wrong(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


@pytest.mark.skipif(sys.platform == "win32", reason="uses SIGALRM")
def test_ctrl_c_stops_an_estimate_of_sessions_that_never_end():
    # Limits out of reach on a grid far too fine to work out: an estimate of sessions that never end,
    # which only the interrupt that another thread raises once it has run can stop.
    code = textwrap.dedent("""
        import _thread, signal, threading
        import deep_harbor_lab

        def alarm(signum, frame):
            raise TimeoutError("the estimate was not stopped")

        signal.signal(signal.SIGALRM, alarm)
        signal.setitimer(signal.ITIMER_REAL, 30)
        threading.Timer(0.3, _thread.interrupt_main).start()
        try:
            deep_harbor_lab.strategy_odds((0.1, 1e9, 1e9, 1e9), ["immediate", 2, [1], False, 3, "red", 0], sessions=4)
        except KeyboardInterrupt:
            print("stopped")
    """)
    child = subprocess.run([sys.executable, "-c", code], env=subprocess_env(BUILD),
                           capture_output=True, text=True, timeout=60)
    assert child.returncode == 0, child.stderr
    assert child.stdout == "stopped\n"
