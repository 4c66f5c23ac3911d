// The policy clean-up on a page at the HTTP size limit, and fitting the consent sentence.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "runtime/testing/Harness.h"
#include "runtime/text/TextField.h"
#include "dialogs/PolicyCleanup.h"
#include "dialogs/PrivacyBottomBar.h"

namespace {

std::string publishersPage() {
    std::ifstream in(std::string(PUPPY_SOURCE_DIR) + "/server/data/privacy.mobile.html", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void BM_CleanupPublishersPage(benchmark::State& state) {
    const std::string page = publishersPage();
    for (auto _ : state) benchmark::DoNotOptimize(game::cleanPolicyPage(page));
}
BENCHMARK(BM_CleanupPublishersPage)->Unit(benchmark::kMillisecond);

// 2 MiB, its clutter at the far end so that every pass has to look through it all.
void BM_CleanupTwoMegabytes(benchmark::State& state) {
    std::string page(2u << 20, 'x');
    for (int i = 0; i < 600; ++i) page += "  \t<br /><br /><br />";
    for (auto _ : state) benchmark::DoNotOptimize(game::cleanPolicyPage(page));
}
BENCHMARK(BM_CleanupTwoMegabytes)->Unit(benchmark::kMillisecond);

void BM_FitConsentSentence(benchmark::State& state) {
    rt::testing::Harness h;
    auto bar = std::make_shared<game::PrivacyBottomBar>();
    auto field = std::make_shared<rt::TextField>();
    field->setMultiline(true);
    field->setWidth(770);
    field->setHeight(static_cast<double>(state.range(0)));
    const std::string text = std::string(game::PrivacyBottomBar::DEFAULT_MESSAGE) + " Learn More";
    for (auto _ : state) bar->writeInArea(field, text, 3, 48);
}
BENCHMARK(BM_FitConsentSentence)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
