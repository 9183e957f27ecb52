"""A clock that stands in for the `time` module: waiting moves the clock on at once, so that hours
of table time pass in moments, while every wait still counts in the time that the clock shows."""
import time


class VirtualClock:
    def __init__(self, start=None):
        self.now = time.time() if start is None else start

    def time(self):
        return self.now

    def sleep(self, seconds):
        self.now += max(seconds, 0)
