#include "strategy/estimators/thread_setting.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <thread>

namespace deep_harbor {

unsigned estimate_thread_count(const std::optional<std::string>& setting)
{
    if (!setting) {
        const unsigned hardware = std::thread::hardware_concurrency();
        return hardware > 0 ? hardware : 1;
    }
    const std::string& text = *setting;
    unsigned count = 0;
    const char* const end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, count);
    if (parsed.ec != std::errc() || parsed.ptr != end || count == 0 || count > kMostEstimateThreads) {
        throw std::invalid_argument(std::string(kThreadsVariable) + " must be a whole number from 1 to " +
                                    std::to_string(kMostEstimateThreads) + ", not '" + text + "'");
    }
    return count;
}

}  // namespace deep_harbor
