"""What a single-zero wheel keeps: every bet pays back 36/37 of its stake on average, whatever the
strategy, so the money staked returns -1/37 of itself."""
WHEEL_RETURN = -1 / 37
