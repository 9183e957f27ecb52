"""The least table that a plain Python session can be played on, the Python twin of the lab's
simulated table: a single-zero wheel (random, or a recorded sequence), one betting window per spin,
each result shown once, a chip rack, and an optimiser that places any amount with one chip."""
import random


class PlainTable:
    def __init__(self, chips, results=None, seed=None, past_results=0):
        self.chips = list(chips)
        if results is None:
            wheel = random.Random(seed)
            self.history = [wheel.randint(0, 36) for _ in range(past_results)]
            self.next_result = lambda: wheel.randint(0, 36)
        else:
            self.history = list(results[:past_results])
            upcoming = iter(results[past_results:])
            self.next_result = lambda: next(upcoming)
        self.window_open = True
        self.spins = 0

    def is_light(self, casino, table):
        return False

    def adjust_length_section(self, casino, table, length):
        pass

    def can_I_bet(self, casino, table):
        self.window_open = True
        return True

    def bet_time_closed(self, casino, table):
        if self.window_open:
            self.window_open = False
            self.history.append(self.next_result())
            self.spins += 1
        return True

    def result_check(self, casino, table, i):
        return self.history[-i] if 1 <= i <= len(self.history) else None

    def get_base_units(self, casino, table, currency):
        return self.chips

    def optimize_bet_placement(self, casino, table, currency, count, amount, version):
        return "Old way"

    def find_best_combination(self, casino, table, currency, amount, version):
        return {amount: 1}

    def click_at_base_unit(self, casino, table, currency, chip, balance, initial_balance, version):
        pass

    def click_on_the_wheel(self, casino, table, center):
        pass

    def click_on_red(self, casino, table):
        pass

    def click_on_six(self, casino, table, street):
        pass


class NoWaiting:
    """The clock of a simulation: a session's pauses take no time."""

    @staticmethod
    def time():
        return 0.0

    @staticmethod
    def sleep(seconds):
        pass
