/*
 * Checks that the data directory comes from an environment variable, or lies below the current
 * directory when that is unset or empty. The variable belongs to the whole process, so the fixture
 * notes it before each test and puts it back afterwards.
 */
#include "platform/win16/PlatformEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv(platform::kDataDirectoryVariable);
        // Unset is kept apart from empty, so that TearDown can restore either.
        hadOld_ = old != nullptr;
        if (hadOld_) {
            old_ = old;
        }
    }
    void TearDown() override {
        if (hadOld_) {
            setenv(platform::kDataDirectoryVariable, old_.c_str(), 1);
        } else {
            unsetenv(platform::kDataDirectoryVariable);
        }
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

TEST_F(DataDirectoryTest, VariableNamesTheDirectory) {
    setenv(platform::kDataDirectoryVariable, "/tmp/pd-data", 1);
    EXPECT_EQ(platform::dataDirectory(), std::filesystem::path("/tmp/pd-data"));
}

TEST_F(DataDirectoryTest, UnsetOrEmptyFallsBackBelowTheCurrentDirectory) {
    // The cast gives both items one type, without which the braced list has none to deduce.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value == nullptr) {
            unsetenv(platform::kDataDirectoryVariable);
        } else {
            setenv(platform::kDataDirectoryVariable, value, 1);
        }
        EXPECT_EQ(platform::dataDirectory(), std::filesystem::current_path() / "printdrv-home");
    }
}

} // namespace
