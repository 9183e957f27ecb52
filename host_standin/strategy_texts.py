"""The strategy's options and the outcomes of its sessions in words, as the stand-in host shows them
on its saved-options page, in its report mail and on the command line."""

STRATEGY = "Reze Ziraze"

# The seven options, in the order in which a session takes them.
OPTION_LABELS = ("Start mode", "Misses before a slice is played", "Progression (wheel clicks per step)",
                 "Raise the unit after a failed progression", "Keep-alive bet after", "Keep-alive bet",
                 "Past results read at the start")
KEEP_ALIVE_BETS = {"red": "one minimum chip on red", "six_ds": "one minimum chip on each of the 6 double streets"}

OUTCOMES = {
    "Won": "the balance reached the goal",
    "Lost": "the balance fell below the loss limit",
    "Table Limit": "the session stopped before its next bet, which could have taken the balance below the loss "
                   "limit",
    "Tied": "the session stopped before its next bet, which could have taken the balance below the loss limit; "
            "the balance is back where it started",
}


def option_texts(options):
    """(label, text) for each of the seven options as a session plays them."""
    mode, misses, progression, increment, keep_alive_every, keep_alive_type, seed_spins = options
    every = f"{keep_alive_every} spins without a bet" if keep_alive_every else "never (no keep-alive bets)"
    steps = progression if isinstance(progression, (list, tuple)) else [progression]
    values = (mode, str(misses), ", ".join(map(str, steps)), "yes" if increment else "no", every,
              KEEP_ALIVE_BETS.get(keep_alive_type, str(keep_alive_type)), str(seed_spins))
    return list(zip(OPTION_LABELS, values))


def outcome_text(outcome):
    """The outcome and what it means, for instance "Won: the balance reached the goal"."""
    meaning = OUTCOMES.get(outcome)
    return f"{outcome}: {meaning}" if meaning else str(outcome)
