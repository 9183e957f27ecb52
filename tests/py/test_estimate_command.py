"""The `estimate` command of the front end, run as a person runs it."""
import tables


def test_prints_the_chance_and_the_best_chip_of_the_table_reproducibly(cli):
    first = cli.run("estimate", "--seed", "4", "--casino", "Stake_us", "--table", "Roulette", "--base-unit", "1")
    assert first.returncode == 0, first.stderr
    lines = first.stdout.splitlines()
    assert lines[0] == "Please wait while calculating the probability ..."
    assert lines[1].startswith("Chance of reaching the goal with base unit 1, starting balance 200.00, goal +20.00, "
                               "loss limit 100.00: ")
    assert lines[2] == "Please wait while calculating the optimal base unit ..."
    best = lines[3].removeprefix("Best base unit for Stake_us / Roulette / USD: ").split()[0]
    assert float(best) in tables.find("Stake_us", "Roulette").chips
    assert cli.run("estimate", "--seed", "4", "--casino", "Stake_us", "--table", "Roulette",
                   "--base-unit", "1").stdout == first.stdout
