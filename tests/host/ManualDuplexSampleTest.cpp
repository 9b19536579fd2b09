// The sample job printed two-sided by hand, as a person sees it: the first pass holds the even
// pages turned by half a turn and a blank that makes the count even, the second pass the odd
// pages upright, each page once.
#include "tests/support/SamplePages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kDpi = 100;

class ManualDuplexSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef PD_PDLRENDER
        GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    }
};

TEST_F(ManualDuplexSampleTest, TheFirstPassHoldsTheEvenPagesTurnedAndTheSecondTheOddOnes) {
    const std::string file =
        printSample("manual-duplex", "--set 253=2 --set 245=3 --config 204=0 --config 245=3 "
                                     "--config 1010=1");
    const std::string job = fileContents(file);
    expectWellFormedJob(job, "manual-duplex-sample.prn");
    expectInterpreterAccepts(job, "manual-duplex-sample.prn", 4);
    EXPECT_NE(job.find("@PJL SET MANUALDUPLEX=ON"), std::string::npos);
    // The first pass ends with the manual-duplex marker, after the second page.
    const std::size_t marker = job.find(std::string(120, 'H'));
    ASSERT_NE(marker, std::string::npos);
    EXPECT_EQ(job.find(std::string(120, 'H'), marker + 120), std::string::npos);
    const auto pages = renderJob(file, kDpi);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 4u);
    const SeenSamplePage first = seenSamplePage((*pages)[0], kDpi);
    EXPECT_EQ(first.number, 2);
    EXPECT_TRUE(first.turned);
    EXPECT_TRUE(seenSamplePage((*pages)[1], kDpi).blank);
    for (std::size_t k = 2; k < 4; ++k) {
        SCOPED_TRACE(k);
        const SeenSamplePage page = seenSamplePage((*pages)[k], kDpi);
        EXPECT_EQ(page.number, k == 2 ? 1 : 3);
        EXPECT_FALSE(page.turned);
    }
    std::remove(file.c_str());
}

} // namespace
