// What a record's save costs the frame that makes it: the rating prompt's event counter, flushed
// through the writer behind the frames, against the same crash-safe write made in the frame.
// The files go to a folder on the build's disk (not a memory file system), where syncs cost what
// they cost a player; PUPPY_BENCH_DIR chooses another.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "runtime/io/File.h"
#include "runtime/io/SharedObject.h"
#include "runtime/io/WriteBehind.h"
#include "runtime/testing/Harness.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark, removed after it.
class BenchFolder {
public:
    BenchFolder() {
        const char* chosen = std::getenv("PUPPY_BENCH_DIR");
        fs::path base = chosen && *chosen ? fs::path(chosen) : fs::current_path();
        std::string pattern = (base / "bench-storage-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        rt::StorageRoots::current().setOverride(rt::StorageRoot::Private, path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
};

void BM_FlushRecord(benchmark::State& state) {
    rt::testing::Harness h;
    BenchFolder folder;
    auto record = rt::SharedObject::getLocal("rt.rating");
    int events = 0;
    for (auto _ : state) {
        record->set("events", ++events);
        record->flush();
    }
    rt::WriteBehind::process().finish(); // after the timed loop: the writer's own time is not the frame's
}
BENCHMARK(BM_FlushRecord)->Unit(benchmark::kMillisecond);

// The same record's bytes, written crash-safe in the frame: what a flush cost before.
void BM_WriteRecordInTheFrame(benchmark::State& state) {
    rt::testing::Harness h;
    BenchFolder folder;
    const rt::File file(rt::StorageRoot::Private, "sharedobjects/rt.rating.json");
    int events = 0;
    for (auto _ : state) file.write(R"({"events":)" + std::to_string(++events) + R"(,"launches":2})");
}
BENCHMARK(BM_WriteRecordInTheFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
