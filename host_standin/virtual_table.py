"""A virtual roulette table for the host stand-in: a single-zero wheel, betting windows, a chip
rack, clicks that put chips on the table, and a ledger of its own of every stake and payout, so
that a session's accounting can be checked against what was really bet and paid."""
import random
from fractions import Fraction

WHEEL_ORDER = [0, 32, 15, 19, 4, 21, 2, 25, 17, 34, 6, 27, 13, 36, 11, 30, 8, 23, 10, 5, 24, 16, 33, 1,
               20, 14, 31, 9, 22, 18, 29, 7, 28, 12, 35, 3, 26]
RED_NUMBERS = frozenset({1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36})

# Chip racks by (casino, table, currency); any other table gets the default rack.
CHIP_RACKS = {
    ("Stake_us", "Roulette", "USD"): [0.1, 0.2, 1, 5, 10, 25, 100],
    ("Brightwell", "Auto Roulette", "EUR"): [0.2, 0.5, 1, 2, 5, 25, 100],
    ("Brightwell", "Lightning Roulette", "EUR"): [0.2, 1, 5, 10, 25, 100],
}
DEFAULT_CHIP_RACK = [0.1, 0.5, 1, 5, 25, 100]


def cents(amount):
    return round(Fraction(str(amount)) * 100)


def chip_rack(casino, table, currency):
    return list(CHIP_RACKS.get((casino, table, currency), DEFAULT_CHIP_RACK))


def wheel_section(center, length):
    """The pockets of a wheel section of `length` pockets centred on `center`."""
    position = WHEEL_ORDER.index(center)
    reach = length // 2
    return [WHEEL_ORDER[(position + offset) % len(WHEEL_ORDER)] for offset in range(-reach, reach + 1)]


class VirtualTable:
    """One table. Betting windows alternate with spins: `bet_time_closed` waits for the open
    window to close (the wheel spins and the table settles its bets), after which `can_I_bet`
    opens the next window."""

    def __init__(self, seed=None, light_calls=0, past_results=30, on_spin=None):
        self.wheel = random.Random(seed)
        self.on_spin = on_spin  # called with (result, bets, paid cents) after each spin
        self.history = [self.wheel.randint(0, 36) for _ in range(past_results)]
        self.spins_played = 0
        self.light_calls = light_calls
        self.window_open = True
        self.section_length = 1
        self.selected_chip = 0
        self.bets = {}  # spot -> cents: ("n", pocket), ("red",), ("ds", index)
        self.staked_cents = 0
        self.paid_cents = 0
        self.records = []
        self.balance_lists = []
        self.reports = []
        self.messages = []

    @property
    def ledger_cents(self):
        return self.paid_cents - self.staked_cents

    # -- table state ---------------------------------------------------------------------
    def is_light(self, casino, table):
        if self.light_calls > 0:
            self.light_calls -= 1
            return True
        return False

    def mute(self, casino, table):
        self.messages.append("muted")

    def speak_message(self):
        self.messages.append("Please wait: the table is loading.")

    def adjust_length_section(self, casino, table, length):
        self.section_length = length

    def can_I_bet(self, casino, table):
        self.window_open = True
        return True

    def bet_time_closed(self, casino, table):
        if self.window_open:
            self.window_open = False
            self.spin()
        return True

    def result_check(self, casino, table, i):
        return self.history[-i] if 1 <= i <= len(self.history) else None

    def spin(self):
        result = self.wheel.randint(0, 36)
        self.history.append(result)
        self.spins_played += 1
        paid = 0
        for spot, amount in self.bets.items():
            if spot == ("n", result):
                paid += 36 * amount
            elif spot == ("red",) and result in RED_NUMBERS:
                paid += 2 * amount
            elif spot[0] == "ds" and 1 <= result <= 36 and (result - 1) // 6 * 2 + 1 == spot[1]:
                paid += 6 * amount
        self.paid_cents += paid
        if self.on_spin is not None:
            self.on_spin(result, self.bets, paid)
        self.bets = {}
        return result

    # -- chips and clicks ----------------------------------------------------------------
    def get_base_units(self, casino, table, currency):
        return chip_rack(casino, table, currency)

    def find_best_combination(self, casino, table, currency, amount, version):
        """The fewest chips of the rack that make `amount` exactly, largest chip first."""
        rack = sorted({cents(chip): chip for chip in chip_rack(casino, table, currency)}.items())
        wanted = cents(amount)
        fewest = [0] + [None] * wanted  # fewest[c]: the fewest chips that make c cents
        last_chip = [None] * (wanted + 1)
        for total in range(1, wanted + 1):
            for value, chip in rack:
                if value <= total and fewest[total - value] is not None and (
                        fewest[total] is None or fewest[total - value] + 1 < fewest[total]):
                    fewest[total], last_chip[total] = fewest[total - value] + 1, (value, chip)
        if fewest[wanted] is None:
            raise ValueError(f"{amount} cannot be made from the chips {chip_rack(casino, table, currency)}")
        combination = {}
        while wanted:
            value, chip = last_chip[wanted]
            combination[chip] = combination.get(chip, 0) + 1
            wanted -= value
        return dict(sorted(combination.items(), key=lambda item: cents(item[0]), reverse=True))

    def optimize_bet_placement(self, casino, table, currency, count, amount, version):
        """A chip doubled up to `amount` when that takes fewer clicks, else "Old way"."""
        wanted = cents(amount)
        for chip in sorted(chip_rack(casino, table, currency), reverse=True):
            value, presses = cents(chip), 0
            while value < wanted:
                value, presses = value * 2, presses + 1
            if value == wanted and presses:
                return [chip], [presses]
        return "Old way"

    def click_at_base_unit(self, casino, table, currency, chip, balance, initial_balance, version):
        self.selected_chip = cents(chip)

    def put_chip(self, spot):
        if not self.window_open:
            raise RuntimeError("a chip was placed while the betting window was closed")
        self.bets[spot] = self.bets.get(spot, 0) + self.selected_chip
        self.staked_cents += self.selected_chip

    def click_on_the_wheel(self, casino, table, center):
        for pocket in wheel_section(center, self.section_length):
            self.put_chip(("n", pocket))

    def click_at_double(self, casino, table, initial_balance, version):
        for spot, amount in list(self.bets.items()):
            self.bets[spot] = 2 * amount
            self.staked_cents += amount

    def click_on_red(self, casino, table):
        self.put_chip(("red",))

    def click_on_six(self, casino, table, double_street):
        self.put_chip(("ds", double_street))

    # -- records -------------------------------------------------------------------------
    @staticmethod
    def format_time(seconds):
        hours, rest = divmod(int(seconds), 3600)
        return f"{hours:02d}:{rest // 60:02d}:{rest % 60:02d}"

    def save_balance(self, values):
        self.balance_lists.append(list(values))

    def save_data(self, record):
        self.records.append(list(record))

    def send_email(self, *report, from_addr):
        self.reports.append((report, from_addr))
