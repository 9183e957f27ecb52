// A recorded table's results file, any bytes: either results, each a pocket or -1 and one for each
// line, that read back the same once written one a line, or a refusal that names a line of the text
// (or says that there are no results).
#include "fuzz/fuzz_check.h"
#include "strategy/backtest/recorded_results.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::size_t line_count(std::string_view text)
{
    const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return text.empty() || text.back() == '\n' ? feeds : feeds + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::int8_t> results;
    try {
        results = deep_harbor::read_recorded_results(text);
    } catch (const std::invalid_argument& refusal) {
        const std::string message = refusal.what();
        if (message.rfind("line ", 0) == 0) {
            const std::size_t line = std::stoul(message.substr(5));
            FUZZ_CHECK(line >= 1 && line <= line_count(text));
        } else {
            FUZZ_CHECK(message == "no results: the file is empty" && line_count(text) == 0);
        }
        return 0;
    }
    FUZZ_CHECK(!results.empty() && results.size() == line_count(text));
    std::string written;
    for (const std::int8_t result : results) {
        FUZZ_CHECK(result >= -1 && result <= 36);
        written += std::to_string(result) + "\n";
    }
    FUZZ_CHECK(deep_harbor::read_recorded_results(written) == results);
    return 0;
}
