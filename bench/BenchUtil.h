#pragma once
// Small helpers shared by the headless benchmark programs: their command-line lists and the
// statistics they print.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace cf::bench {

// "10,50,100" -> {10, 50, 100}.
inline std::vector<int> ParseList(const char* text) {
    std::vector<int> out;
    for (const char* p = text; *p;) {
        out.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p == ',')
            ++p;
    }
    return out;
}

inline double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// The value at fraction p (0: the smallest, 1: the largest) of the sorted samples, nearest rank.
inline double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const double last = v.empty() ? 0.0 : static_cast<double>(v.size() - 1);
    const auto i = static_cast<std::size_t>(std::clamp(p, 0.0, 1.0) * last + 0.5);
    return v.empty() ? 0 : v[i];
}

}  // namespace cf::bench
