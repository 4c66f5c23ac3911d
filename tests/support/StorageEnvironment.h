#pragma once
// No test of a program that registers this may touch the real home: every storage root defaults
// into one temporary folder for the whole run (tests that need their own folder override it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace testsupport {

class StorageEnvironment : public ::testing::Environment {
public:
    explicit StorageEnvironment(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
        dir_ = ::mkdtemp(pattern.data());
        ::setenv("PUPPY_PRIVATE_DIR", (dir_ / "private").c_str(), 1);
        ::setenv("PUPPY_DOCUMENTS_DIR", (dir_ / "documents").c_str(), 1);
        ::setenv("PUPPY_HOME_DIR", (dir_ / "home").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string prefix_;
    std::filesystem::path dir_;
};

} // namespace testsupport
