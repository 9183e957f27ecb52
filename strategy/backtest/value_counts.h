// A distribution of whole numbers (spins, cents) as value -> how many times it came, read in
// increasing order of value. A backtest adds one value per session to each of its points' counts,
// from millions of sessions: a value added is appended, and the values are sorted into the counts
// when they are read or when enough of them wait, which keeps the memory to the distinct values and
// a few thousand more. (A tree of counts would take a node to find, out of cache, for every value.)
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace deep_harbor {

class ValueCounts {
public:
    using Entry = std::pair<std::int64_t, std::uint64_t>;  // a value and how many times it came

    ValueCounts() = default;
    // The entries, in any order; a value may come in several of them.
    ValueCounts(std::initializer_list<Entry> entries) : counted_(entries)
    {
        std::sort(counted_.begin(), counted_.end());
        std::vector<Entry> merged;
        for (const Entry& entry : counted_) {
            if (!merged.empty() && merged.back().first == entry.first) {
                merged.back().second += entry.second;
            } else {
                merged.push_back(entry);
            }
        }
        counted_ = std::move(merged);
    }

    void add(std::int64_t value)
    {
        waiting_.push_back(value);
        if (waiting_.size() == kMostWaiting) {
            count_waiting();
        }
    }

    // Every value that came, once each, with how many times, lowest first.
    const std::vector<Entry>& entries() const
    {
        count_waiting();
        return counted_;
    }
    std::vector<Entry>::const_iterator begin() const { return entries().begin(); }
    std::vector<Entry>::const_iterator end() const { return entries().end(); }
    std::size_t size() const { return entries().size(); }
    bool empty() const { return waiting_.empty() && counted_.empty(); }

    friend bool operator==(const ValueCounts& a, const ValueCounts& b) { return a.entries() == b.entries(); }
    friend bool operator!=(const ValueCounts& a, const ValueCounts& b) { return !(a == b); }

private:
    static constexpr std::size_t kMostWaiting = 4096;

    // Sorts the waiting values and merges their counts into the counted ones.
    void count_waiting() const
    {
        if (waiting_.empty()) {
            return;
        }
        std::sort(waiting_.begin(), waiting_.end());
        std::vector<Entry> merged;
        merged.reserve(counted_.size() + waiting_.size());
        auto counted = counted_.begin();
        for (auto value = waiting_.begin(); value != waiting_.end();) {
            const auto run_end = std::upper_bound(value, waiting_.end(), *value);
            for (; counted != counted_.end() && counted->first < *value; ++counted) {
                merged.push_back(*counted);
            }
            const auto times = static_cast<std::uint64_t>(run_end - value);
            if (counted != counted_.end() && counted->first == *value) {
                merged.emplace_back(*value, counted->second + times);
                ++counted;
            } else {
                merged.emplace_back(*value, times);
            }
            value = run_end;
        }
        merged.insert(merged.end(), counted, counted_.end());
        counted_ = std::move(merged);
        waiting_.clear();
    }

    // Counted on reading: a const reader sees every value added, as it would in a tree of counts.
    mutable std::vector<std::int64_t> waiting_;
    mutable std::vector<Entry> counted_;
};

}  // namespace deep_harbor
