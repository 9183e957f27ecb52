// The session core's own cost per spin against a table that answers everything at once.
#include "strategy/session/session_driver.h"

#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>

namespace {

using namespace deep_harbor;

struct TableClosed : std::exception {};

class IdleTable final : public SessionHost {
public:
    explicit IdleTable(std::int64_t spins) : spins_left_(spins) {}

    std::optional<std::vector<PlacementStep>> optimize_bet_placement(double) override { return std::nullopt; }
    std::vector<ChipCount> find_best_combination(double) override { return {{0, 1}}; }
    void click_at_base_unit(ChipRef, double, double) override {}
    void click_on_the_wheel(int) override {}
    void click_at_double(double) override {}
    void click_on_red() override {}
    void click_on_six(int) override {}
    void sleep(double) override {}
    bool is_light() override { return false; }
    void mute() override {}
    void speak_message() override {}
    void adjust_length_section() override {}
    bool bet_time_closed() override { return true; }
    bool can_I_bet() override { return true; }
    std::int64_t result_check(std::int64_t) override
    {
        if (spins_left_-- == 0) {
            throw TableClosed();
        }
        return wheel_(generator_);
    }
    std::int64_t read_spin_result() override { return result_check(1); }
    std::optional<std::vector<double>> chip_values() override { return std::vector<double>{0.1, 1.0, 5.0}; }
    double wall_clock() override { return 0.0; }
    void add_chart_point(std::int64_t, double) override {}
    void open_chart(double) override {}
    void update_chart(double) override {}
    void run_chart() override {}
    void format_time(std::int64_t) override {}
    void take_end_date() override {}
    void save_balances() override {}
    void save_data(const SessionReport&) override {}
    void send_email(const SessionReport&) override {}

private:
    std::int64_t spins_left_;
    std::mt19937 generator_{1};
    std::uniform_int_distribution<int> wheel_{0, 36};
};

void BM_SessionCorePerSpin(benchmark::State& state)
{
    StrategyOptions options;
    options.n = 3;
    options.progression = {1, 2, 3};
    options.increment = true;
    options.dummy_every = 4;
    options.seed_spins = 0;
    const SessionSettings settings{"Brightwell", 0.1, 1e9, 1e9, 1e9, false};
    const std::int64_t spins = state.range(0);
    for (auto _ : state) {
        IdleTable table(spins);
        try {
            run_session(settings, options, table);
        } catch (const TableClosed&) {
        }
    }
    state.SetItemsProcessed(state.iterations() * spins);
}
BENCHMARK(BM_SessionCorePerSpin)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
