#include <gtest/gtest.h>

#include "runtime/core/Log.h"
#include "runtime/testing/Harness.h"

namespace rt {
namespace {

// What standard error shows of one debug line and one warning, with no sink.
std::string standardErrorOf(bool verbose) {
    setVerboseStandardError(verbose);
    ::testing::internal::CaptureStderr();
    trace("[AdMob] banner loaded");
    warn("window: drawing failed");
    setVerboseStandardError(false);
    return ::testing::internal::GetCapturedStderr();
}

TEST(LogTest, StandardErrorShowsWarningsAndTheDebugLinesOnlyWhenVerbose) {
    EXPECT_EQ(standardErrorOf(false), "window: drawing failed\n");
    EXPECT_EQ(standardErrorOf(true), "[AdMob] banner loaded\nwindow: drawing failed\n");
}

TEST(LogTest, ASinkGetsEveryLineAndStandardErrorTheWarnings) {
    testing::Harness h; // its sink keeps the lines, as a log file would
    ::testing::internal::CaptureStderr();
    trace("[AdMob] banner loaded");
    warn("window: drawing failed");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "window: drawing failed\n");
    EXPECT_EQ(h.log(), (std::vector<std::string>{"[AdMob] banner loaded", "window: drawing failed"}));
}

} // namespace
} // namespace rt
