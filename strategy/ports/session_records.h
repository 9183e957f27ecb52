// What a session leaves behind: its balance points, and at its end the record and the report.
#pragma once

#include <cstdint>
#include <string_view>

namespace deep_harbor {

enum class Outcome { won, lost, tied, table_limit };

// The environment variable that names the report mail's sender, and the sender without it.
inline constexpr std::string_view kReportSenderSetting = "DEEP_HARBOR_REPORT_SENDER";
inline constexpr std::string_view kDefaultReportSender = "reports@deep-harbor.example";

// "Won", "Lost", "Tied", "Table Limit": the outcome as the session's record and report name it.
std::string_view outcome_label(Outcome outcome);
// What the outcome means, in one line for a person: "the balance reached the goal".
std::string_view outcome_meaning(Outcome outcome);

// What the record and the report of a finished session hold beyond the host's own values.
struct SessionReport {
    Outcome outcome;
    double initial_balance;         // rounded at set-up
    double goal;                    // rounded at set-up
    double balance;                 // final
    std::int64_t duration_seconds;  // whole seconds from set-up to the end
};

class SessionRecords {
public:
    virtual ~SessionRecords() = default;

    // A balance point: the number of results read before it, and the balance. The live chart
    // draws these points.
    virtual void add_balance_point(std::int64_t results_read, double balance) = 0;
    // The end of the session, in this order: its duration and date, the balance points, the
    // record and the report.
    virtual void record(const SessionReport& report) = 0;
};

}  // namespace deep_harbor
