#include "host/DriverLibrary.h"
#include "host/SampleJob.h"
#include "pclxl/XLEncode.h"
#include "tests/support/JobReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class SampleJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pd-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ASSERT_TRUE(driver.load(PD_DRIVER_LIBRARY)) << driver.error();
        options.state = root_ / "state";
        options.outputFile = (root_ / "out" / "sample.prn").string();
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    std::string output() const {
        std::ifstream in(options.outputFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t spoolFiles() const {
        std::size_t count = 0;
        std::error_code error;
        for (fs::directory_iterator it(options.state / "spool", error), end; !error && it != end;
             it.increment(error)) {
            ++count;
        }
        return count;
    }

    fs::path root_;
    DriverLibrary driver;
    SampleJobOptions options;
};

TEST_F(SampleJobTest, PrintsOneJobThroughTheDriversEntryPoints) {
    options.pages = 2;
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    const std::string job = output();
    EXPECT_EQ(job.rfind("\x1B%-12345X@PJL", 0), 0u) << "the job starts with the PJL wrapper";
    EXPECT_NE(job.find(kXLStreamIdentification), std::string::npos) << "a PCL XL stream inside";
    EXPECT_EQ(spoolFiles(), 0u) << "the one spool file became the output";
    expectWellFormedJob(job, "sample.prn");
}

TEST_F(SampleJobTest, KeepsTheStateOfEarlierRuns) {
    options.sample = "blank";
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    ASSERT_TRUE(fs::exists(options.state));
    fs::remove(options.outputFile);
    ASSERT_EQ(printSampleJob(driver, options), kSamplePrinted) << "the printer is installed once";
    EXPECT_FALSE(output().empty());
}

} // namespace
