"""Stand-in for the host's automation module, for building, running and testing the
strategy plug-in away from the host's desktop."""

# Chip racks the stand-in offers, by (casino, table, currency); any other table gets the
# default rack.
CHIP_RACKS = {
    ("Stake_us", "Roulette", "USD"): [0.1, 0.2, 1, 5, 10, 25, 100],
    ("Brightwell", "Auto Roulette", "EUR"): [0.2, 0.5, 1, 2, 5, 25, 100],
    ("Brightwell", "Lightning Roulette", "EUR"): [0.2, 1, 5, 10, 25, 100],
}
DEFAULT_CHIP_RACK = [0.1, 0.5, 1, 5, 25, 100]


def get_base_units(casino, table, currency):
    """The table's chip values, smallest first."""
    return list(CHIP_RACKS.get((casino, table, currency), DEFAULT_CHIP_RACK))
