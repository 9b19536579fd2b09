// The sample job scaled and with emulated margins, as a person sees it: the interpreter reads
// the jobs, and the rendered pages' content is measured against the job printed without.
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Fine enough that the half-size pattern fills (lines two dots wide) still show.
constexpr int kDpi = 300;
constexpr double kPixelsPerDot = kDpi / 600.0;

std::string printSample(const std::string& name, const std::string& options) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    const std::string command = std::string(PD_PRINTHOST) + " sample --pages 2 -o " + file + " " +
                                options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

// The ink of every rendered page of the job, which the interpreter must accept; with `sheets`,
// each page's own size too.
std::vector<PixelBox> contentBoxes(const std::string& file,
                                   std::vector<PixelBox>* sheets = nullptr) {
    expectInterpreterAccepts(fileContents(file), file.substr(file.rfind('/') + 1), 2);
    const auto pages = renderJob(file, kDpi);
    std::vector<PixelBox> boxes;
    if (pages) {
        for (const RenderedPage& page : *pages) {
            const PixelBox sheet{0, 0, page.width() - 1, page.height() - 1};
            boxes.push_back(page.inkBox(sheet));
            if (sheets != nullptr) {
                sheets->push_back(sheet);
            }
        }
    }
    std::remove(file.c_str());
    return boxes;
}

class PageScalingSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef PD_PDLRENDER
        GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    }
};

// 50 %: measured from the printable area's corner (100, 100), the content is half as far and
// half as large.
TEST_F(PageScalingSampleTest, HalfScaleHalvesTheContentAboutThePrintableCorner) {
    const std::vector<PixelBox> plain = contentBoxes(printSample("unscaled", ""));
    const std::vector<PixelBox> half = contentBoxes(printSample("half", "--set 269=50"));
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(half.size(), 2u);
    const double corner = 100 * kPixelsPerDot;
    for (std::size_t p = 0; p < plain.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_FALSE(plain[p].empty());
        EXPECT_NEAR(half[p].left - corner, (plain[p].left - corner) / 2, 2.5);
        EXPECT_NEAR(half[p].top - corner, (plain[p].top - corner) / 2, 2.5);
        EXPECT_NEAR(half[p].width(), plain[p].width() / 2.0, 2.5);
        EXPECT_NEAR(half[p].height(), plain[p].height() / 2.0, 2.5);
    }
}

// Letter pages fitted to A4 (4960 x 7016 dots, printable from (100, 100) to (4860, 6916)):
// unscaled, each page's content is uncut and moves with the page centred across the sheet,
// 70 dots left and 208 down; scaled to fit, it shrinks by 4760 / 4900 about the printable
// corner and lies inside A4's printable area.
TEST_F(PageScalingSampleTest, FitToSizePrintsLetterPagesOnA4) {
    const std::vector<PixelBox> plain = contentBoxes(printSample("letter", ""));
    std::vector<PixelBox> centredSheets;
    std::vector<PixelBox> scaledSheets;
    const std::vector<PixelBox> centred =
        contentBoxes(printSample("centred", "--set 270=1 --set 272=23"), &centredSheets);
    const std::vector<PixelBox> scaled =
        contentBoxes(printSample("scaled", "--set 270=1 --set 272=23 --set 271=1"), &scaledSheets);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(centred.size(), 2u);
    ASSERT_EQ(scaled.size(), 2u);
    const double scale = 4760.0 / 4900.0;
    const double corner = 100 * kPixelsPerDot;
    for (std::size_t p = 0; p < plain.size(); ++p) {
        SCOPED_TRACE(p);
        for (const PixelBox& sheet : {centredSheets[p], scaledSheets[p]}) {
            EXPECT_NEAR(sheet.width(), 4960 * kPixelsPerDot, 2);
            EXPECT_NEAR(sheet.height(), 7016 * kPixelsPerDot, 2);
        }
        ASSERT_FALSE(plain[p].empty());
        EXPECT_EQ(centred[p].width(), plain[p].width());
        EXPECT_EQ(centred[p].height(), plain[p].height());
        EXPECT_NEAR(centred[p].left, plain[p].left - 70 * kPixelsPerDot, 1.5);
        EXPECT_NEAR(centred[p].top, plain[p].top + 208 * kPixelsPerDot, 1.5);
        EXPECT_NEAR(scaled[p].width(), plain[p].width() * scale, 2.5);
        EXPECT_NEAR(scaled[p].height(), plain[p].height() * scale, 2.5);
        EXPECT_GE(scaled[p].left, corner);
        EXPECT_GE(scaled[p].top, corner);
        EXPECT_LE(scaled[p].right, 4860 * kPixelsPerDot);
        EXPECT_LE(scaled[p].bottom, 6916 * kPixelsPerDot);
    }
}

// The little-endian bytes of an XL sint16 pair or real32 pair (data types 0xD3, 0xD5).
std::string xlPair(std::int16_t x, std::int16_t y) {
    std::string bytes("\xD3");
    for (const std::int16_t v : {x, y}) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    }
    return bytes;
}
std::string xlPair(float x, float y) {
    std::string bytes("\xD5");
    for (const float v : {x, y}) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((bits >> shift) & 0xFF);
        }
    }
    return bytes;
}

// Every occurrence replaced; the count.
int replaceAll(std::string& text, const std::string& from, const std::string& to) {
    int count = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
        ++count;
    }
    return count;
}

// Pages laid out for margins of 30 across and 60 down (edge-to-edge paper with the printer's
// unprintable margins 0x1F5 = 500 and 0x1F6 = 1000 ten-thousandths of an inch) emulated on the
// printer's Letter, whose margins are 100 on every side. The same job with each page's own
// origin and scale put back shows the pages as laid out: emulated, the content shrinks by the
// ratio of the printable widths, 4900 / 5040, its printable corner (30, 60) lands on
// (100, 192), and it stays inside the printer's printable area.
TEST_F(PageScalingSampleTest, EmulatedMarginsKeepTheContentInsideThePrintersArea) {
    const std::string file =
        printSample("emulated", "--set 442=1 --config 0x1F5=500 --config 0x1F6=1000 --set 711=1");
    const float scale = 4900.0f / 5040.0f;
    std::string laidOutJob = fileContents(file);
    EXPECT_EQ(replaceAll(laidOutJob, xlPair(std::int16_t{100}, std::int16_t{192}),
                         xlPair(std::int16_t{30}, std::int16_t{60})),
              2);
    EXPECT_EQ(replaceAll(laidOutJob, xlPair(scale, scale), xlPair(1.0f, 1.0f)), 2);
    const std::string laidOutFile = file + "-laid-out.prn";
    std::ofstream(laidOutFile, std::ios::binary) << laidOutJob;
    const std::vector<PixelBox> emulated = contentBoxes(file);
    const std::vector<PixelBox> laidOut = contentBoxes(laidOutFile);
    ASSERT_EQ(laidOut.size(), 2u);
    ASSERT_EQ(emulated.size(), 2u);
    const double edge = 100 * kPixelsPerDot;
    for (std::size_t p = 0; p < laidOut.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_FALSE(laidOut[p].empty());
        EXPECT_NEAR(emulated[p].width(), laidOut[p].width() * scale, 2.5);
        EXPECT_NEAR(emulated[p].height(), laidOut[p].height() * scale, 2.5);
        EXPECT_NEAR(emulated[p].left - 100 * kPixelsPerDot,
                    (laidOut[p].left - 30 * kPixelsPerDot) * scale, 2.5);
        EXPECT_NEAR(emulated[p].top - 192 * kPixelsPerDot,
                    (laidOut[p].top - 60 * kPixelsPerDot) * scale, 2.5);
        EXPECT_GE(emulated[p].left, edge);
        EXPECT_GE(emulated[p].top, edge);
        EXPECT_LE(emulated[p].right, (5100 - 100) * kPixelsPerDot);
        EXPECT_LE(emulated[p].bottom, (6600 - 100) * kPixelsPerDot);
    }
}

} // namespace
