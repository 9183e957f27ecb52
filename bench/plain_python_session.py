"""The live session's loop written in plain Python, as a yardstick for the module's driver: the
same trigger, stakes, placement calls, keep-alive bets, settlement and stop tests."""

SLICES = {
    "A": {"nums": [0, 26, 3, 35, 12, 28, 7, 29, 18, 22, 32, 15, 19, 4, 21, 2, 25, 17, 34], "center": 0},
    "B": {"nums": [9, 22, 18, 29, 7, 28, 12, 35, 3, 26, 31, 14, 20, 1, 33, 16, 24, 5, 10], "center": 9},
    "C": {"nums": [23, 8, 30, 11, 36, 13, 27, 6, 34, 17, 10, 5, 24, 16, 33, 1, 20, 14, 31], "center": 23},
    "D": {"nums": [34, 6, 27, 13, 36, 11, 30, 8, 23, 10, 17, 25, 2, 21, 4, 19, 15, 32, 0], "center": 34},
}
SIX_DS = [1, 3, 5, 7, 9, 11]
RED = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}


def normalize_result(x):
    try:
        return int(x)
    except Exception:
        return -1


def play_session(host, clock, casino, table, currency, base_unit, initial_balance, goal, max_loss, options,
                 version):
    mode, n, progression, increment, dummy_every, dummy_type, seed_spins = options
    initial_balance, goal, max_loss = round(initial_balance, 2), round(goal, 2), round(max_loss, 2)
    balance = last_peak = initial_balance
    while host.is_light(casino, table):
        pass
    host.adjust_length_section(casino, table, 19)
    recent = []
    if host.bet_time_closed(casino, table):
        clock.sleep(0.2)
        if host.can_I_bet(casino, table):
            recent.append(normalize_result(host.result_check(casino, table, 1)))
    chips = sorted({float(v) for v in host.get_base_units(casino, table, currency) if float(v) > 0})
    min_chip = chips[0] if chips else float(base_unit)
    unit = original_unit = float(base_unit)
    misses = {k: 0 for k in SLICES}
    for x in recent:
        if x >= 0:
            for k, s in SLICES.items():
                misses[k] = 0 if x in s["nums"] else misses[k] + 1
    active, prog_idx, spins_since_dummy, pending, spin = None, 0, 0, None, 1
    spins, balances = [], []

    def clicks(counts, click):
        for chip, count in counts.items():
            host.click_at_base_unit(casino, table, currency, chip, balance, initial_balance, version)
            for _ in range(count):
                click()
                clock.sleep(0.05)

    while True:
        total_bet = 0.0
        if active is None and mode == "immediate":
            active = next((k for k in SLICES if misses[k] >= n), None)
            prog_idx = 0
        if active is not None:
            per_number = round(unit * progression[min(prog_idx, len(progression) - 1)], 2)
            total_bet = round(per_number * 19.0, 2)
        if total_bet > 0 and (balance - total_bet < initial_balance - max_loss or balance >= initial_balance + goal):
            break
        if host.can_I_bet(casino, table):
            spins.append(spin - 1)
            balances.append(balance)
            placed = active is not None and total_bet > 0
            if placed:
                center = SLICES[active]["center"]
                amount = round(per_number, 2)
                plan = host.optimize_bet_placement(casino, table, currency, 1, amount, version)
                if plan == "Old way":
                    clicks(host.find_best_combination(casino, table, currency, amount, version),
                           lambda: host.click_on_the_wheel(casino, table, center))
                balance = round(balance - total_bet, 2)
                spins_since_dummy = 0
            elif dummy_every > 0:
                spins_since_dummy += 1
                if spins_since_dummy >= dummy_every:
                    clicks(host.find_best_combination(casino, table, currency, min_chip, version),
                           lambda: host.click_on_red(casino, table))
                    balance = round(balance - min_chip, 2)
                    pending = {"type": dummy_type, "stake": round(min_chip, 2)}
                    spins_since_dummy = 0
            while not host.bet_time_closed(casino, table):
                pass
            clock.sleep(0.2)
            while not host.can_I_bet(casino, table):
                clock.sleep(0.2)
            spin += 1
            r = normalize_result(host.result_check(casino, table, 1))
            prev_peak = last_peak
            if pending is not None:
                if r in RED:
                    balance = round(balance + round(2.0 * pending["stake"], 2), 2)
                pending = None
            if placed:
                if r in SLICES[active]["nums"]:
                    balance = round(balance + round(36.0 * per_number, 2), 2)
                    active, prog_idx = None, 0
                else:
                    prog_idx += 1
                    if prog_idx >= len(progression):
                        active, prog_idx = None, 0
                        misses = {k: 0 for k in SLICES}
                        if increment:
                            unit = round(unit + min_chip, 2)
            for k, s in SLICES.items():
                misses[k] = 0 if r in s["nums"] else misses[k] + 1
            if active is None and mode == "immediate":
                active = next((k for k in SLICES if misses[k] >= n), None)
                prog_idx = 0
            if balance > prev_peak:
                unit = original_unit
                last_peak = balance
        if balance < initial_balance - max_loss or balance >= initial_balance + goal:
            break
    return balance
