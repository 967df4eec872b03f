#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace BenchmarkSupport {

inline double medianOf(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The console report that also keeps the real time per iteration of every
// run, so that a benchmark can say at the end how it compares with the
// baseline measured beside it in the same run. With repetitions the ratio is
// that of the medians; with aggregate-only output the median aggregate is
// all there is, and it is used.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.skipped)
                continue;
            const std::string name = run.run_name.str();
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_times[name].iterations.push_back(seconds);
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[name].median = seconds;
        }
    }

    // Median time of `measured` over median time of `baseline`; nothing when
    // either did not run.
    std::optional<double> ratio(const std::string &measured, const std::string &baseline) const
    {
        const std::optional<double> measuredTime = median(measured);
        const std::optional<double> baselineTime = median(baseline);
        if (!measuredTime || !baselineTime || *baselineTime <= 0)
            return std::nullopt;
        return *measuredTime / *baselineTime;
    }

    std::optional<double> median(const std::string &name) const
    {
        const auto found = m_times.find(name);
        if (found == m_times.end())
            return std::nullopt;
        if (found->second.median)
            return found->second.median;
        std::vector<double> times = found->second.iterations;
        if (times.empty())
            return std::nullopt;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    // Prints "ratio <what>: <measured / baseline>" and remembers a ratio
    // that could not be taken, which exitCode() then reports.
    void printRatio(const std::string &what, const std::string &measured, const std::string &baseline)
    {
        if (const std::optional<double> value = ratio(measured, baseline)) {
            std::printf("ratio %s: %.3f\n", what.c_str(), *value);
        } else {
            std::printf("ratio %s: missing (%s or %s did not run)\n", what.c_str(), measured.c_str(), baseline.c_str());
            m_missing = true;
        }
        std::fflush(stdout);
    }

    int exitCode() const { return m_missing ? 1 : 0; }

private:
    bool m_missing = false;
    struct Times
    {
        std::vector<double> iterations;
        std::optional<double> median;
    };
    std::map<std::string, Times> m_times;
};

} // namespace BenchmarkSupport
