// The sample job with the model's watermark chosen, as a person sees it: "DRAFT" across the
// middle of every page over the page's content, or of the first page only.
#include "tests/support/SamplePages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kDpi = 50;

// The black pixels in the middle of each rendered page, which the watermark crosses: a box a
// fifth of the page wide and high around its centre.
std::vector<int> middleInk(const std::string& file, int pages) {
    expectInterpreterAccepts(fileContents(file), file.substr(file.rfind('/') + 1), pages);
    const auto rendered = renderJob(file, kDpi);
    std::vector<int> ink;
    if (!rendered) {
        ADD_FAILURE() << "not rendered";
        return ink;
    }
    for (const RenderedPage& page : *rendered) {
        const int w = page.width();
        const int h = page.height();
        int black = 0;
        for (int y = h * 2 / 5; y < h * 3 / 5; ++y) {
            for (int x = w * 2 / 5; x < w * 3 / 5; ++x) {
                black += page.black(x, y) ? 1 : 0;
            }
        }
        ink.push_back(black);
    }
    return ink;
}

TEST(WatermarkSampleTest, DraftCrossesEveryPageOrTheFirstOnly) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    struct Case {
        const char* name;
        const char* options;
        std::vector<bool> marked;
    };
    const std::string plainFile = printSample("watermark-none", "");
    const std::vector<int> plain = middleInk(plainFile, 3);
    std::remove(plainFile.c_str());
    ASSERT_EQ(plain.size(), 3u);
    for (const Case& c : {Case{"watermark-every", "--set 0x16C/379/382=0", {true, true, true}},
                          Case{"watermark-first", "--set 0x16C/379/382=1", {true, false, false}}}) {
        SCOPED_TRACE(c.name);
        const std::string file = printSample(c.name, c.options);
        expectWellFormedJob(fileContents(file), std::string(c.name) + ".prn");
        const std::vector<int> ink = middleInk(file, 3);
        ASSERT_EQ(ink.size(), 3u);
        for (std::size_t k = 0; k < ink.size(); ++k) {
            SCOPED_TRACE(k);
            if (c.marked[k]) {
                EXPECT_GT(ink[k], plain[k] + 200) << "the letters cross the middle";
            } else {
                EXPECT_EQ(ink[k], plain[k]);
            }
        }
        std::remove(file.c_str());
    }
}

} // namespace
