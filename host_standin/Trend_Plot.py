"""Stand-in for the host's live-chart module: keeps the chart's points instead of drawing."""


class TrendPlot:
    def __init__(self, title, label, icon_path, initial_balance):
        self.title = title
        self.label = label
        self.icon_path = icon_path
        self.initial_balance = initial_balance
        self.points = []

    def update_graph(self, label, spins, balances, stake):
        self.label = label
        self.points = list(zip(spins, balances))
        self.coming_stake = stake

    def keep_alive(self):
        pass

    def run(self):
        pass
