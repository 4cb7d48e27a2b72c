#pragma once

#include <algorithm>
#include <vector>

// The middle of a benchmark's timings: steadier than the mean when other
// work on the machine slows a few runs.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
