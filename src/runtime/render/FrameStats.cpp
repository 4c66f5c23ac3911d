/*
 * Collects frame times under scene names and reduces them to a table of median, 95th percentile
 * and worst time. Samples stay in arrival order and each summary sorts its own copy, so recording
 * can go on after a print. Every recorded frame adds one number that is kept as long as the object
 * lives.
 */
#include "runtime/render/FrameStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace rt {

namespace {

// The nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Of 4 samples the median is rank 2, the lower of the middle two; of 10 samples p95 is
    // ceil(9.5) = 10, the largest. The clamp lifts rank 0 to 1.
    size_t rank = static_cast<size_t>(std::ceil(p / 100 * sorted.size()));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

void FrameStats::record(const std::string& scene, double ms) {
    auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const Scene& s) { return s.name == scene; });
    if (found == scenes_.end()) found = scenes_.insert(scenes_.end(), Scene{scene, {}});
    found->ms.push_back(ms);
}

std::vector<FrameStats::Summary> FrameStats::summaries() const {
    std::vector<Summary> out;
    for (const auto& scene : scenes_) {
        std::vector<double> sorted = scene.ms;
        std::sort(sorted.begin(), sorted.end());
        out.push_back({scene.name, sorted.size(), percentile(sorted, 50), percentile(sorted, 95),
                       sorted.empty() ? 0 : sorted.back()});
    }
    return out;
}

double FrameStats::peakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

void FrameStats::print(std::ostream& out) const {
    char line[160];
    std::snprintf(line, sizeof line, "%-28s %7s %9s %9s %9s\n", "scene", "frames", "median", "p95", "worst");
    out << line;
    for (const auto& s : summaries()) {
        std::snprintf(line, sizeof line, "%-28s %7zu %6.2f ms %6.2f ms %6.2f ms\n", s.scene.c_str(), s.frames, s.median,
                      s.p95, s.worst);
        out << line;
    }
    std::snprintf(line, sizeof line, "peak memory %.0f MB\n", peakMemoryMb());
    out << line;
}

} // namespace rt
