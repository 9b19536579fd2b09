// The sample job printed two-sided by hand, as a person sees it: the first pass holds the even
// pages turned by half a turn and a blank that makes the count even, the second pass the odd
// pages upright, each page once.
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kDpi = 100;
constexpr double kDotsPerPixel = 600.0 / kDpi;
// Where the marker of page k begins on the page: the printable area's corner (100 dots) plus
// 100 k dots; the marker is 50 dots wide.
constexpr double kMargin = 100;

std::string printSample(const std::string& options) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-manual-duplex.prn";
    const std::string command = std::string(PD_PRINTHOST) + " sample --pages 3 -o " + file + " " +
                                options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

struct SeenPage {
    int number = 0; // 0: no marker
    bool turned = false;
    bool blank = true;
};

// The page a rendered sheet shows: its marker near the top left upright, near the bottom right
// when the page is turned by half a turn.
SeenPage seen(const RenderedPage& page) {
    SeenPage result;
    result.blank = page.inkBox({0, 0, page.width() - 1, page.height() - 1}).empty();
    // The marker is about 8 pixels wide; the pattern fills' dots are smaller.
    const std::vector<PixelBox> markers = page.filledSquares(6, 12);
    if (markers.size() != 1) {
        return result;
    }
    const PixelBox& marker = markers[0];
    result.turned = marker.top > page.height() / 2;
    const double centre = (marker.left + marker.right) / 2.0;
    const double fromEdge = result.turned ? page.width() - 1 - centre : centre;
    result.number = static_cast<int>(std::lround((fromEdge * kDotsPerPixel - kMargin - 25) / 100));
    return result;
}

class ManualDuplexSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef PD_PDLRENDER
        GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    }
};

TEST_F(ManualDuplexSampleTest, TheFirstPassHoldsTheEvenPagesTurnedAndTheSecondTheOddOnes) {
    const std::string file = printSample("--set 253=2 --set 245=3 --config 204=0 --config 245=3 "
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
    const SeenPage first = seen((*pages)[0]);
    EXPECT_EQ(first.number, 2);
    EXPECT_TRUE(first.turned);
    EXPECT_TRUE(seen((*pages)[1]).blank);
    for (std::size_t k = 2; k < 4; ++k) {
        SCOPED_TRACE(k);
        const SeenPage page = seen((*pages)[k]);
        EXPECT_EQ(page.number, k == 2 ? 1 : 3);
        EXPECT_FALSE(page.turned);
    }
    std::remove(file.c_str());
}

} // namespace
