"""The strategy in words, as the stand-in host and the command line show it: its name, the options
of a session and the outcomes of its sessions. An option is named by its label and its value spelt
as the command line takes it, both from the option table's facts (deep_harbor_lab.option_facts()),
so that the saved-options page, the command line and the session report use the same words."""

STRATEGY = "Reze Ziraze"
ON, OFF = "on", "off"

OUTCOMES = {
    "Won": "the balance reached the goal",
    "Lost": "the balance fell below the loss limit",
    "Table Limit": "the session stopped before its next bet, which could have taken the balance below the loss "
                   "limit",
    "Tied": "the session stopped before its next bet, which could have taken the balance below the loss limit; "
            "the balance is back where it started",
}


def value_text(fact, value):
    """An option's value as the command line spells it: immediate, 8, 1,2,4,8, on or off."""
    if fact["kind"] == "on_off":
        return ON if value else OFF
    if fact["kind"] == "steps":
        return ",".join(map(str, value))
    return str(value)


def option_texts(facts, options):
    """(label, value) for each option of `options`, the options in the order of `facts`."""
    return [(fact["label"], value_text(fact, value)) for fact, value in zip(facts, options, strict=True)]


def outcome_text(outcome):
    """The outcome and what it means, for instance "Won: the balance reached the goal"."""
    meaning = OUTCOMES.get(outcome)
    return f"{outcome}: {meaning}" if meaning else str(outcome)
