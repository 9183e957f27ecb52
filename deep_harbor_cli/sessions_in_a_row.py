"""Playing again and again: from the profits of many finished sessions, taken as the distribution of
one session's profit, the chances of a player who plays `sessions` sessions one after another,
each independent of the others.

Ahead: the sum of the sessions' profits is more than 0. Ruined, with a bankroll: the player starts
with the bankroll, and after one of the sessions the bankroll is below what one more session needs
(the most that a session can lose), so that the next could not be covered; once ruined the player
stops. A bankroll below that need at the start is ruined at once.

Sums are worked out exactly on the grid of the profits' greatest common divisor, in floating point;
the tails of the sum that hold less than TAIL of its chance are dropped as they appear, so that the
work grows with the spread of the sum rather than its range."""
import math
from itertools import repeat
from operator import add, mul

MOST_SESSIONS = 100  # in a row: the work grows as the square of it, some seconds at 100
TAIL = 1e-15


def profit_chances(profit_counts):
    """[(profit in cents, how many sessions)] as the grid step and [(profit in steps, chance)]."""
    total = sum(count for _, count in profit_counts)
    step = 0
    for profit, _ in profit_counts:
        step = math.gcd(step, profit)
    step = step or 1
    return step, [(profit // step, count / total) for profit, count in profit_counts if count]


class RunningSum:
    """The distribution of the sum of the profits so far, as chances on the grid from `lowest`."""

    def __init__(self, chances):
        self.chances = chances
        self.least = min(profit for profit, _ in chances)
        self.most = max(profit for profit, _ in chances)
        self.lowest = 0
        self.mass = [1.0]

    def add_session(self):
        width = len(self.mass)
        mass = [0.0] * (width + self.most - self.least)
        for profit, chance in self.chances:
            start = profit - self.least
            mass[start:start + width] = map(add, mass[start:start + width], map(mul, self.mass, repeat(chance)))
        self.mass = mass
        self.lowest += self.least
        self.drop_tails()

    def drop_tails(self):
        low, dropped = 0, 0.0
        while low < len(self.mass) - 1 and dropped + self.mass[low] < TAIL:
            dropped += self.mass[low]
            low += 1
        high, dropped = len(self.mass), 0.0
        while high > low + 1 and dropped + self.mass[high - 1] < TAIL:
            dropped += self.mass[high - 1]
            high -= 1
        self.mass = self.mass[low:high]
        self.lowest += low

    def take_below(self, threshold):
        """Takes away the chance of sums below `threshold` (in steps) and gives it."""
        cut = min(max(threshold - self.lowest, 0), len(self.mass))
        taken = math.fsum(self.mass[:cut])
        self.mass = self.mass[cut:] or [0.0]
        self.lowest += cut
        return taken

    def chance_above(self, threshold):
        first = min(max(threshold + 1 - self.lowest, 0), len(self.mass))
        return math.fsum(self.mass[first:])


def chance_ahead(profit_counts, sessions):
    """The chance that `sessions` sessions in a row make more than 0 in all."""
    _, chances = profit_chances(profit_counts)
    total = RunningSum(chances)
    for _ in range(sessions):
        total.add_session()
    return total.chance_above(0)


def chance_of_ruin(profit_counts, sessions, bankroll_cents, need_cents):
    """The chance that a player with `bankroll_cents`, playing up to `sessions` sessions in a row,
    has less than `need_cents` after one of them (or before the first)."""
    if bankroll_cents < need_cents:
        return 1.0
    step, chances = profit_chances(profit_counts)
    # Ruined at a sum s (in steps) with bankroll + s * step < need.
    threshold = -((bankroll_cents - need_cents) // step)
    total = RunningSum(chances)
    ruined = 0.0
    for _ in range(sessions):
        total.add_session()
        ruined += total.take_below(threshold)
    return min(ruined, 1.0)
