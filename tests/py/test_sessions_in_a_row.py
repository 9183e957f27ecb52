"""Playing sessions again and again, worked out by hand on a small distribution of one session's
profit: 3 sessions in 4 make 20 cents, 1 in 4 loses 40."""
import math

import pytest

from deep_harbor_cli.sessions_in_a_row import chance_ahead, chance_of_ruin

PROFITS = [(-40, 1), (20, 3)]  # in cents: the grid is 20 cents, the sum after k sessions a multiple of it


@pytest.mark.parametrize("sessions, ahead", [
    (1, 0.75),
    # +40 (9/16), -20 (6/16), -80 (1/16)
    (2, 0.5625),
    # +60 (27/64); 0 (27/64) is not ahead
    (3, 27 / 64),
])
def test_ahead_is_a_sum_above_zero(sessions, ahead):
    assert chance_ahead(PROFITS, sessions) == pytest.approx(ahead, abs=1e-15)


@pytest.mark.parametrize("sessions, bankroll, need, ruin", [
    # From 60 with 40 needed: ruined at a sum below -20, so only by a loss from the start, or by
    # a loss after a loss and a win (-20, then -60).
    (1, 60, 40, 0.25),
    (2, 60, 40, 0.25),
    (3, 60, 40, 0.25 + 3 / 16 * 0.25),
    # Off the grid: from 65 a sum of -20 leaves 45, enough.
    (3, 65, 40, 0.25 + 3 / 16 * 0.25),
    # From 59, -20 leaves 39: ruined by any first loss, or by a win and then a loss.
    (2, 59, 40, 0.25 + 0.75 * 0.25),
    # A bankroll below the need is ruined before the first session.
    (5, 39, 40, 1.0),
    # A bankroll that no loss in reach can bring down.
    (2, 200, 40, 0.0),
])
def test_ruin_is_falling_below_what_a_session_needs(sessions, bankroll, need, ruin):
    assert chance_of_ruin(PROFITS, sessions, bankroll, need) == pytest.approx(ruin, abs=1e-15)


def test_a_long_run_keeps_its_whole_chance():
    # A fair coin of +-20 cents, 100 times: ahead unless the sum is 0 (C(100, 50) / 2**100) or below,
    # which is as likely as above.
    assert chance_ahead([(-20, 1), (20, 1)], 100) == pytest.approx((1 - math.comb(100, 50) / 2**100) / 2, rel=1e-12)
