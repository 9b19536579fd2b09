// The sample job with copies made page by page, as a person sees it: two copies of three pages
// come out as 1, 1, 2, 2, 3, 3, each page's drawing whole, each printed once.
#include "tests/support/SamplePages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CopyPageSampleTest, TwoCopiesOfEachPageFollowEachOther) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    // 907 = 3 chooses the media type "LOW", which the copy page filter serves; the copies are
    // the DEVMODE's.
    const std::string file = printSample("copy-page", "--set 907=3 --copies 2");
    const std::string job = fileContents(file);
    expectWellFormedJob(job, "copy-page-sample.prn");
    EXPECT_EQ(renderedSamplePages(file, 6), (std::vector<int>{1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(job.find("QTY"), std::string::npos);
    std::remove(file.c_str());
}

} // namespace
