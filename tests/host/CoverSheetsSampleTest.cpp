// The sample job with a last page of its own and with cover sheets, as a person sees it: the
// interpreter reads the job, its rendered pages show the sample pages whole and in order and the
// covers empty, and the listing shows the last page and the covers on their trays and media
// types.
#include "pclxl/XLProtocol.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDpi = 100;

std::string printSample(const std::string& name, const std::string& options) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    const std::string command = std::string(PD_PRINTHOST) + " sample --pages 3 -o " + file + " " +
                                options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

// Per rendered page: the sample page number its marker shows (the marker of page k stands 100k
// dots right of the imageable area's edge, 100 dots in), or 0 for a page without ink. Every
// page with ink must show the same drawing besides its marker.
std::vector<int> renderedPages(const std::string& file, std::size_t count) {
    expectInterpreterAccepts(fileContents(file), file.substr(file.rfind('/') + 1),
                             static_cast<int>(count));
    const auto pages = renderJob(file, kDpi);
    std::vector<int> numbers;
    if (!pages) {
        ADD_FAILURE() << "not rendered";
        return numbers;
    }
    std::optional<PixelBox> drawing;
    for (const RenderedPage& page : *pages) {
        const PixelBox whole{0, 0, page.width() - 1, page.height() - 1};
        if (page.inkBox(whole).empty()) {
            numbers.push_back(0);
            continue;
        }
        const std::vector<PixelBox> markers = page.filledSquares(6, 10);
        if (markers.size() != 1) {
            ADD_FAILURE() << markers.size() << " markers on page " << numbers.size() + 1;
            numbers.push_back(-1);
            continue;
        }
        const double left = markers[0].left * 600.0 / kDpi;
        numbers.push_back(static_cast<int>(std::lround((left - 100) / 100)));
        const PixelBox ink = page.inkBox(whole, markers);
        if (!drawing) {
            drawing = ink;
        }
        EXPECT_TRUE(ink.left == drawing->left && ink.top == drawing->top &&
                    ink.right == drawing->right && ink.bottom == drawing->bottom)
            << "page " << numbers.size() << " is not whole";
    }
    return numbers;
}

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
    EXPECT_EQ(renderedPages(file, 3), (std::vector<int>{1, 2, 3}));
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
        EXPECT_EQ(renderedPages(file, 5),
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
