#include "strategy/estimators/thread_setting.h"

#include <charconv>
#include <cstdlib>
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

namespace {

std::optional<std::string> environment_value(const char* name)
{
#ifdef _MSC_VER
    char* value = nullptr;
    std::size_t size = 0;
    if (_dupenv_s(&value, &size, name) != 0 || value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    std::free(value);
    return text;
#else
    const char* const value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
#endif
}

}  // namespace

unsigned thread_count_from_environment()
{
    return estimate_thread_count(environment_value(kThreadsVariable));
}

}  // namespace deep_harbor
