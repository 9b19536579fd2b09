// The sample's rectangles page through the rectangle-reducing filter, as a person sees it: the
// dark rectangle leaves as the strips around the white one inside it, and the pages print the
// same pixels as without the filter.
#include "pclxl/XLProtocol.h"
#include "tests/support/SamplePages.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The boxes of the page's rectangles, in the order they are painted.
std::vector<std::vector<double>> rectangleBoxes(const XLListedPage& page) {
    std::vector<std::vector<double>> boxes;
    for (const XLOperation& operation : page.operations) {
        const std::vector<double>* box = operation.attribute(kXLAttrBoundingBox);
        if (operation.code == kXLOpRectanglePath && box != nullptr) {
            boxes.push_back(*box);
        }
    }
    return boxes;
}

TEST(ReducingSampleTest, OverdrawLeavesAsStripsThatPrintTheSamePixels) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    const std::string reduced = printSample("reduced", "--sample rectangles --pages 2");
    const std::string plain =
        printSample("unreduced", "--sample rectangles --pages 2 --leave-out 1112");
    const std::string job = fileContents(reduced);
    expectWellFormedJob(job, "reduced-sample.prn");
    expectInterpreterAccepts(job, "reduced-sample.prn", 2);
    const std::vector<XLListedPage> pages = xlListing(job);
    ASSERT_EQ(pages.size(), 2u);
    // A dark (490, 735)-(2940, 2450), a white (980, 1225)-(1960, 1960) inside it and a dark
    // (2450, 1470)-(3920, 2940) across it; then the page's marker.
    EXPECT_EQ(rectangleBoxes(pages[0]), (std::vector<std::vector<double>>{{490, 1225, 980, 2450},
                                                                          {980, 1225, 1960, 1960},
                                                                          {1960, 1470, 2450, 2450},
                                                                          {490, 735, 2940, 1225},
                                                                          {980, 1960, 1960, 2450},
                                                                          {1960, 1225, 2940, 1470},
                                                                          {2450, 1470, 3920, 2940},
                                                                          {100, 100, 150, 150}}));
    EXPECT_EQ(rectangleBoxes(xlListing(fileContents(plain))[0]),
              (std::vector<std::vector<double>>{{490, 735, 2940, 2450},
                                                {980, 1225, 1960, 1960},
                                                {2450, 1470, 3920, 2940},
                                                {100, 100, 150, 150}}));
    // At the printer's own resolution: rendered coarser, the edges the strips share round to
    // pixels of their own.
    const auto seenReduced = renderJob(reduced, 600);
    const auto seenPlain = renderJob(plain, 600);
    ASSERT_TRUE(seenReduced && seenPlain);
    ASSERT_EQ(seenReduced->size(), 2u);
    EXPECT_TRUE(*seenReduced == *seenPlain);
    std::remove(reduced.c_str());
    std::remove(plain.c_str());
}

} // namespace
