#pragma once

// The figures of a benchmark's rounds and the RESULT line that scripts/bench.sh turns into the
// table of `make bench`:
//   RESULT name unit ours_min ours_median ours_max ref_min ref_median ref_max ratio goal
// (tab-separated; "-" for the reference and the ratio of a figure measured alone), and the
// ROUNDS line of a figure given round by round:
//   ROUNDS name value value ...

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Bench {

struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread Summarise(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// One RESULT line; the figures with `decimals` places, the ratio with two.
inline void PrintResult(const std::string &name, const std::string &unit, const Spread &ours,
                        const Spread *reference, const std::string &goal, int decimals = 3)
{
    std::printf("RESULT\t%s\t%s\t%.*f\t%.*f\t%.*f", name.c_str(), unit.c_str(), decimals,
                ours.min, decimals, ours.median, decimals, ours.max);
    if (reference)
        std::printf("\t%.*f\t%.*f\t%.*f\t%.2f", decimals, reference->min, decimals,
                    reference->median, decimals, reference->max,
                    reference->median > 0 ? ours.median / reference->median : 0.0);
    else
        std::printf("\t-\t-\t-\t-");
    std::printf("\t%s\n", goal.c_str());
    std::fflush(stdout);
}

// One ROUNDS line: each round's value, in the order of the rounds, with two places.
inline void PrintRounds(const std::string &name, const std::vector<double> &values)
{
    std::printf("ROUNDS\t%s", name.c_str());
    for (double value : values)
        std::printf("\t%.2f", value);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace Bench
