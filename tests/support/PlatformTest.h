// Fixture for tests that touch the stand-in platform: a fresh data directory of its own (so
// profiles, registry files and mapped drives start empty) and the platform in its start state.
#pragma once

#include "platform/win16/PlatformEnvironment.h"
#include "platform/win16/PlatformReset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv(platform::kDataDirectoryVariable)) {
            oldHome_ = old;
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pd-platform-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        setenv(platform::kDataDirectoryVariable, home_.c_str(), 1);
        platform::resetPlatform();
    }

    void TearDown() override {
        platform::resetPlatform();
        if (oldHome_) {
            setenv(platform::kDataDirectoryVariable, oldHome_->c_str(), 1);
        } else {
            unsetenv(platform::kDataDirectoryVariable);
        }
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }

    // The data directory of this test.
    const std::filesystem::path& home() const { return home_; }

private:
    std::filesystem::path home_;
    std::optional<std::string> oldHome_;
};
