// The sample job with a last page of its own and with cover sheets, as a person sees it: the
// interpreter reads the job, its rendered pages show the sample pages whole and in order and the
// covers empty, and the listing shows the last page and the covers on their trays and media
// types.
#include "pclxl/XLProtocol.h"
#include "tests/support/SamplePages.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The media source each page of the job names on its BeginPage (-1: none).
std::vector<int> mediaSources(const std::string& job) {
    std::vector<int> sources;
    for (const XLListedPage& page : xlListing(job)) {
        int source = -1;
        for (const XLOperation* begin : page.all(kXLOpBeginPage)) {
            if (const std::vector<double>* value = begin->attribute(kXLAttrMediaSource)) {
                source = static_cast<int>(value->front());
            }
        }
        sources.push_back(source);
    }
    return sources;
}

class CoverSheetsSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef PD_PDLRENDER
        GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    }
};

// The other pages from tray 1 (15) on plain paper, the last page from tray 2 (1) on bond.
TEST_F(CoverSheetsSampleTest, TheLastPageAlonePrintsFromItsTrayOnItsMediaType) {
    const std::string file =
        printSample("last-page", "--set 263=15 --set 1212=1 --text 1213=Bond --text 262=Plain");
    EXPECT_EQ(renderedSamplePages(file, 3), (std::vector<int>{1, 2, 3}));
    const std::string job = fileContents(file);
    expectWellFormedJob(job, "last-page-sample.prn");
    const std::vector<int> sources = mediaSources(job);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0], -1);
    EXPECT_EQ(sources[1], -1);
    EXPECT_GE(sources[2], 0);
    const std::size_t bond = job.find("Bond");
    ASSERT_NE(bond, std::string::npos);
    EXPECT_EQ(job.find("Bond", bond + 1), std::string::npos) << "one page on bond";
    std::remove(file.c_str());
}

// A front cover from tray 2 (1) on bond and a back cover of its own paper from the manual feed
// (4), preprinted; then the same job back to front.
TEST_F(CoverSheetsSampleTest, CoversAreEmptyPagesFromTheirTraysAroundTheJob) {
    const std::string covers = "--set 1218=1 --set 1214=1 --text 1215=Bond --set 920=2 "
                               "--set 921=4 --text 973=Preprinted";
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        const std::string file = printSample(reversed ? "covers-reversed" : "covers",
                                             covers + (reversed ? " --set 710=1" : ""));
        EXPECT_EQ(renderedSamplePages(file, 5),
                  reversed ? (std::vector<int>{0, 3, 2, 1, 0}) : (std::vector<int>{0, 1, 2, 3, 0}));
        const std::string job = fileContents(file);
        expectWellFormedJob(job, "covers-sample.prn");
        const std::vector<int> sources = mediaSources(job);
        ASSERT_EQ(sources.size(), 5u);
        EXPECT_EQ((std::vector<int>{sources[1], sources[2], sources[3]}),
                  (std::vector<int>{-1, -1, -1}));
        EXPECT_GE(sources[0], 0);
        EXPECT_GE(sources[4], 0);
        EXPECT_NE(sources[0], sources[4]) << "each cover from its own tray";
        EXPECT_LT(job.find(reversed ? "Preprinted" : "Bond"),
                  job.find(reversed ? "Bond" : "Preprinted"));
        std::remove(file.c_str());
    }
}

} // namespace
