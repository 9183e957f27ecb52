"""The live session's driver written in plain Python, as a yardstick for the module's: the same
start-up, trigger (both modes), stakes, placement calls, keep-alive bets (both kinds), settlement,
unit control and stop tests, against any host that offers Spin_Pilot's operations."""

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


def in_ds(n, ds_idx):
    return 1 <= n <= 36 and (n - 1) // 6 * 2 + 1 == ds_idx


def settle_dummy(r, dummy_type, min_chip, stake):
    if dummy_type == "red":
        return round(2.0 * (stake if stake > 0 else min_chip), 2) if r in RED else 0.0
    return round(6.0 * min_chip, 2) if any(in_ds(r, street) for street in SIX_DS) else 0.0


def play_session(host, clock, casino, table, currency, base_unit, initial_balance, goal, max_loss, options,
                 version):
    """Plays one session; gives its outcome, final balance and the results read."""
    mode, n, progression, increment, dummy_every, dummy_type, seed_spins = options
    while host.is_light(casino, table):
        pass
    host.adjust_length_section(casino, table, 19)
    initial_balance, goal, max_loss = round(initial_balance, 2), round(goal, 2), round(max_loss, 2)
    balance = last_peak = initial_balance
    recent = []
    if seed_spins > 0 and host.bet_time_closed(casino, table):
        clock.sleep(0.2)
        if host.can_I_bet(casino, table):
            recent = [normalize_result(host.result_check(casino, table, i)) for i in range(seed_spins, 0, -1)]
    if host.bet_time_closed(casino, table):
        clock.sleep(0.2)
        if host.can_I_bet(casino, table):
            latest = normalize_result(host.result_check(casino, table, 1))
            if not recent or recent[-1] != latest:
                recent.append(latest)
    chips = sorted({float(v) for v in host.get_base_units(casino, table, currency) or [] if float(v) > 0})
    min_chip = chips[0] if chips else float(base_unit)
    unit = original_unit = float(base_unit)
    misses = {k: 0 for k in SLICES}
    for x in recent:
        if x >= 0:
            for k, s in SLICES.items():
                misses[k] = 0 if x in s["nums"] else misses[k] + 1
    active = armed = pending = None
    prog_idx = spins_since_dummy = 0
    spin, per_number, placed = 1, 0.0, False
    spins, balances = [], []

    def clicks(counts, click):
        for chip, count in counts.items():
            host.click_at_base_unit(casino, table, currency, chip, balance, initial_balance, version)
            for _ in range(count):
                click()
                clock.sleep(0.05)

    def first_with_n_misses():
        return next((k for k in SLICES if misses[k] >= n), None)

    def settle():
        nonlocal spin, balance, pending, active, prog_idx, misses, unit, armed, last_peak
        spin += 1
        r = normalize_result(host.result_check(casino, table, 1))
        prev_peak = last_peak
        if pending is not None:
            payout = settle_dummy(r, pending["type"], min_chip, pending["stake"])
            if payout > 0:
                balance = round(balance + payout, 2)
            pending = None
        if placed and active is not None:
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
        if mode == "catch" and armed is not None and active is None and r in SLICES[armed]["nums"]:
            active, prog_idx, armed = armed, 0, None
        if active is None and mode == "immediate":
            active = first_with_n_misses()
            prog_idx = 0
        if balance > prev_peak:
            unit = original_unit
            last_peak = balance

    while True:
        total_bet = 0.0
        if active is None:
            if mode == "catch":
                if armed is None:
                    armed = first_with_n_misses()
            else:
                active = first_with_n_misses()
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
                plan = host.optimize_bet_placement(casino, table, currency, 1, per_number, version)
                if plan == "Old way":
                    clicks(host.find_best_combination(casino, table, currency, per_number, version),
                           lambda: host.click_on_the_wheel(casino, table, center))
                else:
                    bets, doubles = plan
                    for chip, presses in zip(bets, doubles):
                        if chip != 0:
                            host.click_at_base_unit(casino, table, currency, chip, balance, initial_balance, version)
                            host.click_on_the_wheel(casino, table, center)
                            clock.sleep(0.05)
                        for _ in range(presses):
                            clock.sleep(0.2)
                            host.click_at_double(casino, table, initial_balance, version)
                balance = round(balance - total_bet, 2)
                spins_since_dummy = 0
            elif dummy_every > 0:
                spins_since_dummy += 1
                if spins_since_dummy >= dummy_every:
                    if dummy_type == "red":
                        clicks(host.find_best_combination(casino, table, currency, min_chip, version),
                               lambda: host.click_on_red(casino, table))
                        stake = round(min_chip, 2)
                    else:
                        for street in SIX_DS:
                            clicks(host.find_best_combination(casino, table, currency, min_chip, version),
                                   lambda: host.click_on_six(casino, table, street))
                        stake = round(sum(min_chip for _ in SIX_DS), 2)
                    balance = round(balance - stake, 2)
                    pending = {"type": dummy_type, "stake": stake}
                    spins_since_dummy = 0
            while not host.bet_time_closed(casino, table):
                pass
            clock.sleep(0.2)
            while not host.can_I_bet(casino, table):
                clock.sleep(0.2)
            settle()
        else:
            placed = False
            if host.bet_time_closed(casino, table):
                clock.sleep(0.2)
                if host.can_I_bet(casino, table):
                    settle()
        if balance < initial_balance - max_loss or balance >= initial_balance + goal:
            break
    spins.append(spin - 1)
    balances.append(balance)
    if balance >= initial_balance + goal:
        outcome = "Won"
    elif balance < initial_balance - max_loss:
        outcome = "Lost"
    elif balance == initial_balance:
        outcome = "Tied"
    else:
        outcome = "Table Limit"
    return outcome, balance, spin - 1
