// The sample job's title as the PCL XL writer prints it: a TrueType download of the default
// face with the title's characters, SetFont and Text with the title's codes, and ink in the
// title's place below the rectangle, none there for an empty title.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pclxl/XLProtocol.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/SamplePages.h"
#include "tests/support/XLListing.h"

namespace {

// The title's place at 75 dpi: the sample's unit is 245 dots, the title stands at (1, 11)
// units, between the rectangle (down to 9 units) and the bitmaps (from 13 units).
constexpr PixelBox kTitleBox{20, 10 * 245 / 8, 10 * 245 / 8, 25 * 245 / 16};

// The first page's ink in the title's place (none when the job cannot be rendered).
PixelBox titleInk(const std::string& title, const std::string& name) {
    const std::string file = printSample(name, "--title '" + title + "'");
    const std::string job = fileContents(file);
    expectWellFormedJob(job, name + ".prn");
    expectInterpreterAccepts(job, name + ".prn", 3);
    const std::vector<XLListedPage> pages = xlListing(job);
    EXPECT_EQ(pages.size(), 3u);
    if (pages.empty()) {
        return PixelBox{};
    }
    const std::vector<const XLOperation*> headers = pages[0].all(kXLOpBeginFontHeader);
    const std::vector<const XLOperation*> fonts = pages[0].all(kXLOpSetFont);
    const std::vector<const XLOperation*> texts = pages[0].all(kXLOpText);
    if (title.empty()) {
        EXPECT_TRUE(texts.empty());
    } else if (headers.empty() || fonts.empty() || texts.empty() ||
               headers[0]->text(kXLAttrFontName) == nullptr ||
               fonts[0]->text(kXLAttrFontName) == nullptr ||
               texts[0]->text(kXLAttrTextData) == nullptr) {
        ADD_FAILURE() << "no download, SetFont and Text of the title";
    } else {
        const std::string& download = *headers[0]->text(kXLAttrFontName);
        EXPECT_EQ(download.rfind("0TT", 0), 0u) << download;
        EXPECT_EQ(*fonts[0]->text(kXLAttrFontName), download);
        EXPECT_EQ(*texts[0]->text(kXLAttrTextData), title);
    }
    const auto rendered = renderJob(file, 75);
    std::remove(file.c_str());
    if (!rendered || rendered->empty()) {
        return PixelBox{};
    }
    return (*rendered)[0].inkBox(kTitleBox);
}

TEST(SampleTitleTest, TheTitlePrintsInItsPlace) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the interpreter's renderer is not available";
#endif
    const PixelBox ink = titleInk("Quarterly report", "title");
    EXPECT_FALSE(ink.empty());
    EXPECT_GT(ink.width(), 40);
    EXPECT_TRUE(titleInk("", "no-title").empty());
}

} // namespace
