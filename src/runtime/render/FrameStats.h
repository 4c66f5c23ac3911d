#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace rt {

// Frame times grouped by scene, in the order the scenes first showed: their median, 95th
// percentile and worst, and the process's peak memory. The benchmark and `--stats` print it.
class FrameStats {
public:
    void record(const std::string& scene, double ms);
    void print(std::ostream& out) const;

    struct Summary {
        std::string scene;
        size_t frames = 0;
        double median = 0, p95 = 0, worst = 0;
    };
    std::vector<Summary> summaries() const;

    // Peak resident memory of this process so far, in megabytes.
    static double peakMemoryMb();

private:
    struct Scene {
        std::string name;
        std::vector<double> ms;
    };
    std::vector<Scene> scenes_;
};

} // namespace rt
