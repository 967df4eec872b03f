#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace BenchmarkSupport {

// The console report that also keeps the real time per iteration of every
// run, so that a benchmark can say at the end how it compares with the
// baseline measured beside it in the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.skipped && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime()
                                                  / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    // Time of `measured` over time of `baseline`; nothing when either did not run.
    std::optional<double> ratio(const std::string &measured, const std::string &baseline) const
    {
        const auto measuredTime = m_seconds.find(measured);
        const auto baselineTime = m_seconds.find(baseline);
        if (measuredTime == m_seconds.end() || baselineTime == m_seconds.end() || baselineTime->second <= 0)
            return std::nullopt;
        return measuredTime->second / baselineTime->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace BenchmarkSupport
