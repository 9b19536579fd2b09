// The hatched polygon and the two pattern-brush rectangles of the sample as each printer prints
// them at its resolution: the same 8 x 8 cell, each bit four dots wide, in PCL XL, PCL 5e and
// PostScript. (Far below 600 dpi the interpreter thins such fine patterns, even to nothing, so
// only the printer's resolution tells a fill that is wrong.)
#include "tests/support/RenderedPages.h"
#include "tests/support/SamplePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kPrinterDpi = 600;

TEST(FillPatternsSampleTest, HatchAndPatternBrushesPrintTheirCellInEachLanguage) {
    struct Fill {
        const char* name;
        PixelBox inside; // clear of the outline, at 600 dpi
        std::uint8_t rows[8];
    };
    // At 600 dpi a unit of the sample is 245 dots, from 100 dots in: the polygon's rectangular
    // part from (14, 1) to (18, 4) units; the rectangles 4 by 3 units from (1, 16) and (6, 16).
    // Rows as the cell's bits, 0 black.
    const Fill fills[] = {
        {"diagonal-cross hatch",
         {3600, 420, 4440, 1000},
         {0x27, 0x8F, 0x8F, 0x27, 0x72, 0xF8, 0xF8, 0x72}},
        {"device pattern, backward diagonal",
         {400, 4080, 1260, 4700},
         {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}},
        {"packed pattern, forward diagonal",
         {1630, 4080, 2490, 4700},
         {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}},
    };
    for (const char* language : {"pclxl", "pcl5e", "postscript"}) {
        SCOPED_TRACE(language);
        const std::string file =
            printSample(std::string("fills-") + language, std::string("--language ") + language);
        const auto pages = renderInLanguage(file, language, kPrinterDpi);
        std::remove(file.c_str());
        if (!pages) {
            if (language == std::string("postscript")) {
                continue;
            }
            GTEST_SKIP() << "the independent interpreter is not there to render the job";
        }
        ASSERT_FALSE(pages->empty());
        for (const Fill& fill : fills) {
            SCOPED_TRACE(fill.name);
            EXPECT_TRUE(texturesAgree(pages->front().texture(fill.inside),
                                      patternTexture(fill.rows, 4), 0.05));
        }
    }
}

} // namespace
