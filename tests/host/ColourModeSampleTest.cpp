// The sample job through the colour filter, as a person sees it: printhost's --colour-mode sets
// the filter's mode; the interpreter accepts the jobs and renders them as without the option,
// and the PCL XL stream shows the colour statements where the mode puts them.
#include "pclxl/XLProtocol.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The job's bytes, checked by the interpreter (two pages).
std::string printColourSample(const std::string& name, const std::string& options) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    const std::string command = std::string(PD_PRINTHOST) + " sample --pages 2 -o " + file + " " +
                                options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string bytes = fileContents(file);
    expectInterpreterAccepts(bytes, name + ".prn", 2);
    return bytes;
}

// The bits of every rendered page (none without the interpreter).
std::vector<std::string> renderedBits(const std::string& bytes, const std::string& name) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    std::ofstream(file, std::ios::binary) << bytes;
    std::vector<std::string> pages;
    if (const auto rendered = renderJob(file, 100)) {
        for (const RenderedPage& page : *rendered) {
            std::string bits;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    bits += page.black(x, y) ? '1' : '0';
                }
            }
            pages.push_back(bits);
        }
    }
    std::remove(file.c_str());
    return pages;
}

bool isVendorUnique(const XLOperation& operation, double extension) {
    const std::vector<double>* value = operation.attribute(kXLAttrVUExtension);
    return operation.code == kXLOpVendorUnique && value != nullptr && !value->empty() &&
           static_cast<std::uint32_t>((*value)[0]) % 0x10000 == extension;
}

TEST(ColourModeSampleTest, ModeOneMarksEveryShapeAndModeThreeEveryPage) {
    const std::string plain = printColourSample("colour-plain", "--config 339=0");
    const std::string perCommand = printColourSample("colour-1", "--colour-mode 1 --config 339=0");
    const std::string perPage = printColourSample("colour-3", "--colour-mode 3 --config 339=0");

    // Mode 1: the halftone (0x1002) and the colour map (0x1001) go before each rectangle.
    int rectangles = 0;
    for (const XLListedPage& page : xlListing(perCommand)) {
        const std::vector<XLOperation>& operations = page.operations;
        for (std::size_t i = 0; i < operations.size(); ++i) {
            if (operations[i].code != kXLOpRectanglePath) {
                continue;
            }
            ++rectangles;
            bool halftone = false;
            bool colourMap = false;
            for (std::size_t j = i; j-- > 0 && operations[j].code != kXLOpRectanglePath;) {
                halftone = halftone || isVendorUnique(operations[j], 0x1002);
                colourMap = colourMap || isVendorUnique(operations[j], 0x1001);
            }
            EXPECT_TRUE(halftone && colourMap) << "rectangle " << rectangles;
        }
    }
    EXPECT_GE(rectangles, 2);
    for (const XLListedPage& page : xlListing(plain)) {
        for (const XLOperation& operation : page.operations) {
            EXPECT_FALSE(isVendorUnique(operation, 0x1002));
        }
    }
    // Mode 3: the colour treatment after each BeginPage.
    const std::vector<XLListedPage> pages = xlListing(perPage);
    ASSERT_EQ(pages.size(), 2u);
    for (const XLListedPage& page : pages) {
        EXPECT_FALSE(page.all(kXLOpSetColorTreatment).empty());
    }

    const std::vector<std::string> seen = renderedBits(plain, "colour-plain");
    if (seen.empty()) {
        GTEST_SKIP() << "the independent interpreter is not there to render the jobs";
    }
    EXPECT_EQ(renderedBits(perCommand, "colour-1"), seen);
    EXPECT_EQ(renderedBits(perPage, "colour-3"), seen);
}

} // namespace
