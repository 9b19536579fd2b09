#include "host/SampleJob.h"
#include "host/DriverLibrary.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLProtocol.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/DriverEntryPoints.h"
#include "tests/pclxl/XLGolden.h"
#include "tests/support/DscChecker.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/JobReader.h"
#include "tests/support/Pcl5Reader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/XLPages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The page's bytes without its font downloads: each BeginFontHeader or BeginChar with its
// attributes, to the matching end.
std::string withoutFontDownloads(const std::string& page) {
    std::string kept;
    std::size_t operatorStart = 0;
    bool inDownload = false;
    for (std::size_t at = 0; at < page.size();) {
        const auto tag = static_cast<std::uint8_t>(page[at]);
        if (tag < 0x41 || tag > 0xBF) {
            const std::size_t length = xlpages::itemLength(page, at);
            if (length == 0) {
                return page;
            }
            at += length;
            continue;
        }
        ++at;
        if (tag == kXLOpBeginFontHeader || tag == kXLOpBeginChar) {
            inDownload = true;
        }
        if (!inDownload) {
            kept.append(page, operatorStart, at - operatorStart);
        }
        if (tag == kXLOpEndFontHeader || tag == kXLOpEndChar) {
            inDownload = false;
        }
        operatorStart = at;
    }
    return kept + page.substr(operatorStart);
}

// The first page of the sample job, from BeginPage's attributes to EndPage.
const char* const kFirstSamplePage =
    // BeginPage (portrait, LETTER); the colour settings' neutral axis, halftone method,
    // adaptive halftoning, trapping and colour treatment; SetClipMode, the page transform.
    "C0 00 F8 28 C8 C1 06 00 4C 45 54 54 45 52 F8 25 43"
    "  C0 00 F8 1E C0 00 F8 1F C0 01 F8 20 7E  C0 00 F8 1E C0 00 F8 1F C0 00 F8 20 6D"
    "  C0 01 F8 1E C0 01 F8 1F C0 01 F8 20 94  C0 02 F8 1D 92  C0 01 F8 78 58"
    "  C0 00 F8 54 7F  74"
    " D3 64 00 64 00 F8 2A 75  C3 00 00 F8 29 76  D5 00 00 80 3F 00 00 80 3F F8 2B 77"
    // The polyline's state: pen, null brush, page clip, transparent modes, ROP 0xF0, round
    // caps and joins; then its path between opaque switches.
    " C0 00 F8 4E 70  C1 04 00 F8 4B 7A  C0 01 F8 03 6A  C0 00 F8 09 79  C0 00 F8 04 63  69"
    " C0 01 F8 2D 78  C0 01 F8 2D 7C  C0 F0 F8 2C 7B  C0 01 F8 47 71  C0 01 F8 48 72"
    " 85  D3 F5 00 F5 00 F8 4C 6B  C1 02 00 F8 4D C0 03 F8 50 9D FB 08 9D 08 00 00 00 00 DF 02"
    " C0 00 F8 2D 78  C0 00 F8 2D 7C  86  C0 01 F8 2D 78  C0 01 F8 2D 7C"
    // The rectangle: gray brush, miter joins.
    " C0 01 F8 03 6A  C0 C0 F8 09 63  C1 0A 00 F8 49 73  C0 00 F8 48 72"
    " 85  E3 F5 00 C9 04 A8 07 9D 08 F8 42 A1"
    " C0 00 F8 2D 78  C0 00 F8 2D 7C  86  C0 01 F8 2D 78  C0 01 F8 2D 7C"
    // The ellipse: round joins again.
    " C0 01 F8 48 72  85  E3 92 09 C9 04 3A 11 9D 08 F8 42 99"
    " C0 00 F8 2D 78  C0 00 F8 2D 7C  86  C0 01 F8 2D 78  C0 01 F8 2D 7C"
    // The hatched polygon: its 8 x 8 pattern in gray with a two-entry palette, enlarged to
    // 32 x 32 at 600 dpi and downloaded as pattern 1, which the brush selects; even-odd.
    " C0 01 F8 03  C0 02 F8 02 C8 C1 02 00 00 FF F8 06 6A  D3 00 00 00 00 F8 4C 6B"
    " C0 01 F8 64 C0 00 F8 62 C1 08 00 F8 6C C1 08 00 F8 6B D1 20 00 20 00 F8 67"
    " C3 01 00 F8 69 C0 00 F8 68 B3"
    " C1 00 00 F8 6D C1 08 00 F8 63 C0 00 F8 65 B4"
    " FA 20 00 00 00 27 00 00 00 8F 00 00 00 8F 00 00 00 27 00 00 00 72 00 00 00 F8 00 00 00"
    " F8 00 00 00 72 00 00 00  B5"
    " C3 01 00 F8 08 63  C0 01 F8 46 6E  85  D3 66 0D D4 03 F8 4C 6B"
    " C1 05 00 F8 4D C0 03 F8 50 9D FB 14 00 00 00 00 16 FE 21 FD BE 05 00 00 00 00 DF 02 2C FC"
    " 00 00  84  86"
    // The title's text state: a solid pen of width 1 and a brush in the text colour, both
    // transparency modes, the language's ROP of R2_COPYPEN.
    " C0 00 F8 4E 70  C1 01 00 F8 4B 7A  C0 01 F8 03 6A C0 00 F8 09 79"
    " C0 01 F8 03 6A C0 00 F8 09 63  C0 01 F8 2D 78 C0 01 F8 2D 7C  C0 FC F8 2C 7B"
    // The title: NewPath and opaque modes around it (a solid brush in transparent mode); the
    // download of the default face (left out here); SetFont "0TTDejaVu Sans" at 100 dots in
    // symbol set 629; SetCursor (245, 2788); Text with the title's codes and advances.
    " 85  C0 00 F8 2D 78 C0 00 F8 2D 7C"
    " C8 C1 0E 00 30 54 54 44 65 6A 61 56 75 20 53 61 6E 73 F8 A8 C5 00 00 C8 42 F8 A6"
    " C1 75 02 F8 AA 6F  D3 F5 00 E4 0A F8 4C 6B"
    " C8 C1 10 00 70 72 69 6E 74 68 6F 73 74 20 73 61 6D 70 6C 65 F8 AB"
    " C8 C1 10 00 3F 29 1C 3F 27 3F 3D 34 27 20 34 3D 61 3F 1C 3E F8 AF A8"
    " C0 01 F8 2D 78 C0 01 F8 2D 7C"
    // The bitmaps: no brush, opaque modes, ROP 0xCC.
    " C0 00 F8 04 63 C0 00 F8 2D 78 C0 00 F8 2D 7C C0 CC F8 2C 7B"
    // The 1-bit bitmap in its two table colours at (245, 3185), 8 x 8 pixels enlarged to
    // 490 x 490, its rows run-length coded.
    " C0 01 F8 03 C0 02 F8 02 C8 C1 02 00 00 FF F8 06 6A D3 F5 00 71 0C F8 4C 6B C0 01 F8 64 C0 00 "
    "F8"
    " 62 C1 08 00 F8 6C C1 08 00 F8 6B D1 EA 01 EA 01 F8 67 B0 C1 00 00 F8 6D C1 08 00 F8 63 C0 01 "
    "F8"
    " 65 B1 FA 1E 00 00 00 00 7F FE 00 00 3F FE 00 00 1F FE 00 00 0F FE 00 00 07 FE 00 00 03 FE 00 "
    "00"
    " 01 FE 00 FD 00 B2"
    // The 8-bit bitmap: its colours (white for index 0, black for 1) in a 256-entry palette.
    " C0 01 F8 03 C0 02 F8 02 C8 C1 00 01 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 F8 06 6A D3 D4 03 71 0C F8 4C 6B C0 01 F8 64 C0 02 F8 62 "
    "C1"
    " 08 00 F8 6C C1 08 00 F8 6B D1 EA 01 EA 01 F8 67 B0 C1 00 00 F8 6D C1 08 00 F8 63 C0 01 F8 65 "
    "B1"
    " FA 1C 00 00 00 F9 01 F9 01 FF 01 FB 00 FF 01 FB 00 FF 01 FB 00 FF 01 FB 00 FF 01 FB 00 FF 01 "
    "FB"
    " 00 B2"
    // The 24-bit bitmap, gray, without a palette.
    " C0 01 F8 03 6A D3 B3 06 71 0C F8 4C 6B C0 00 F8 64 C0 02 F8 62 C1 08 00 F8 6C C1 08 00 F8 6B "
    "D1"
    " EA 01 EA 01 F8 67 B0 C1 00 00 F8 6D C1 08 00 F8 63 C0 01 F8 65 B1 FA 1C 00 00 00 FB FF FF 00 "
    "FB"
    " FF FF 00 FB FF FF 00 FB FF FF 00 FB FF FF 00 FB FF FF 00 F9 00 F9 00 B2"
    // The run-length coded 8-bit bitmap, decoded.
    " C0 01 F8 03 C0 02 F8 02 C8 C1 00 01 00 FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 F8 06 6A D3 92 09 71 0C F8 4C 6B C0 01 F8 64 C0 02 F8 62 "
    "C1"
    " 08 00 F8 6C C1 08 00 F8 6B D1 EA 01 EA 01 F8 67 B0 C1 00 00 F8 6D C1 08 00 F8 63 C0 01 F8 65 "
    "B1"
    " FA 10 00 00 00 F9 00 F9 00 F9 01 F9 01 F9 00 F9 00 F9 01 F9 01 B2"
    // The memory bitmap copied by BITBLT, 64 x 64 at (3185, 3185): the rectangle that the
    // graphics interface drew into it in scan lines, the gray brush's dither inside a 4-pixel
    // outline.
    " C0 01 F8 03 C0 02 F8 02 C8 C1 02 00 00 FF F8 06 6A D3 71 0C 71 0C F8 4C 6B C0 01 F8 64 C0 00 "
    "F8"
    " 62 C1 40 00 F8 6C C1 40 00 F8 6B D1 40 00 40 00 F8 67 B0 C1 00 00 F8 6D C1 40 00 F8 63 C0 01 "
    "F8"
    " 65 B1 FA 98 01 00 00 F9 FF F9 FF F9 FF F9 FF F9 FF F9 FF 00 FC FB 00 00 7F 00 FC FB 00 00"
    " 7F 00 FC FB 00 00 7F 00 FC FB 00 00 7F 01 FC 3F FD FF 01 F8 7F 01 FC 39 FD F9 01 F8 7F 01"
    " FC 31 FD F1 01 F0 7F 01 FC 39 FD F9 01 F8 7F 01 FC 3F FD FF 01 F8 7F 00 FC FC 1F 01 18 7F"
    " 00 FC FC 1F 01 18 7F 01 FC 1F FD 9F 01 98 7F 01 FC 3F FD FF 01 F8 7F 01 FC 39 FD F9 01 F8"
    " 7F 01 FC 31 FD F1 01 F0 7F 01 FC 39 FD F9 01 F8 7F 01 FC 3F FD FF 01 F8 7F 00 FC FC 1F 01"
    " 18 7F 00 FC FC 1F 01 18 7F 01 FC 1F FD 9F 01 98 7F 01 FC 3F FD FF 01 F8 7F 01 FC 39 FD F9"
    " 01 F8 7F 01 FC 31 FD F1 01 F0 7F 01 FC 39 FD F9 01 F8 7F 01 FC 3F FD FF 01 F8 7F 00 FC FC"
    " 1F 01 18 7F 00 FC FC 1F 01 18 7F 01 FC 1F FD 9F 01 98 7F 01 FC 3F FD FF 01 F8 7F 01 FC 39"
    " FD F9 01 F8 7F 01 FC 31 FD F1 01 F0 7F 01 FC 39 FD F9 01 F8 7F 01 FC 3F FD FF 01 F8 7F 00"
    " FC FC 1F 01 18 7F 00 FC FC 1F 01 18 7F 01 FC 1F FD 9F 01 98 7F 01 FC 3F FD FF 01 F8 7F 01"
    " FC 39 FD F9 01 F8 7F 01 FC 31 FD F1 01 F0 7F 01 FC 39 FD F9 01 F8 7F 01 FC 3F FD FF 01 F8"
    " 7F 00 FC FC 1F 01 18 7F 00 FC FC 1F 01 18 7F 01 FC 1F FD 9F 01 98 7F 01 FC 3F FD FF 01 F8"
    " 7F 01 FC 39 FD F9 01 F8 7F 01 FC 31 FD F1 01 F0 7F 00 FC FB 00 00 7F 00 FC FB 00 00 7F 00"
    " FC FB 00 00 7F 00 FC FB 00 00 7F F9 FF F9 FF F9 FF F9 FF F9 FF F9 FF F9 FF B2"
    // The device-bitmap pattern brush: its 8 x 8 tile enlarged to 32 x 32 as pattern 1, the
    // rectangle it fills without outline.
    " C0 00 F8 05 79 C0 01 F8 03 C0 02 F8 02 C8 C1 02 00 00 FF F8 06 6A D3 00 00 00 00 F8 4C 6B C0 "
    "01"
    " F8 64 C0 00 F8 62 C1 08 00 F8 6C C1 08 00 F8 6B D1 20 00 20 00 F8 67 C3 01 00 F8 69 C0 00 F8 "
    "68"
    " B3 C1 00 00 F8 6D C1 08 00 F8 63 C0 00 F8 65 B4 FA 20 00 00 00 7F 00 00 00 BF 00 00 00 DF 00 "
    "00"
    " 00 EF 00 00 00 F7 00 00 00 FB 00 00 00 FD 00 00 00 FE 00 00 00 B5 C3 01 00 F8 08 63 C0 01 F8 "
    "2D"
    " 78 C0 01 F8 2D 7C C0 F0 F8 2C 7B C1 0A 00 F8 49 73 C0 00 F8 48 72 85 E3 F5 00 50 0F C9 04 2F "
    "12"
    " F8 42 A1 C0 00 F8 2D 78 C0 00 F8 2D 7C 86"
    // The device-independent pattern brush's tile as pattern 1, its rectangle.
    " C0 01 F8 2D 78 C0 01 F8 2D 7C C0 01 F8 03 C0 02 F8 02 C8 C1 02 00 00 FF F8 06 6A D3 00 00 00 "
    "00"
    " F8 4C 6B C0 01 F8 64 C0 00 F8 62 C1 08 00 F8 6C C1 08 00 F8 6B D1 20 00 20 00 F8 67 C3 01 00 "
    "F8"
    " 69 C0 00 F8 68 B3 C1 00 00 F8 6D C1 08 00 F8 63 C0 00 F8 65 B4 FA 20 00 00 00 FE 00 00 00 FD "
    "00"
    " 00 00 FB 00 00 00 F7 00 00 00 EF 00 00 00 DF 00 00 00 BF 00 00 00 7F 00 00 00 B5 C3 01 00 F8 "
    "08"
    " 63 85 E3 BE 05 50 0F 92 09 2F 12 F8 42 A1 C0 00 F8 2D 78 C0 00 F8 2D 7C 86 C0 01 F8 2D 78 C0 "
    "01"
    " F8 2D 7C"
    // The page's marker, as the rectangle-reducing filter rebuilds it with its whole state: page
    // clip, null pen, black brush, fill mode, miter joins, transparent modes and ROP 0xF0; at
    // (100, 100) to (150, 150).
    " 69 C0 00 F8 05 79 C0 01 F8 03 6A C0 00 F8 09 63 C0 01 F8 46 6E C1 0A 00 F8 49 73 C0 00 F8"
    " 48 72 C0 01 F8 2D 78 C0 01 F8 2D 7C C0 F0 F8 2C 7B"
    " 85 E3 64 00 64 00 96 00 96 00 F8 42 A1 C0 00 F8 2D 78 C0 00 F8 2D 7C 86 C0 01 F8 2D 78 C0 01"
    " F8 2D 7C"
    // EndPage, one copy.
    " C1 01 00 F8 31 44";

class SampleJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pd-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ASSERT_TRUE(driver.load(PD_DRIVER_LIBRARY)) << driver.error();
        options.state = root_ / "state";
        options.outputFile = (root_ / "out" / "sample.prn").string();
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    std::string output() const {
        std::ifstream in(options.outputFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t spoolFiles() const {
        std::size_t count = 0;
        std::error_code error;
        for (fs::directory_iterator it(options.state / "spool", error), end; !error && it != end;
             it.increment(error)) {
            ++count;
        }
        return count;
    }

    fs::path root_;
    DriverLibrary driver;
    SampleJobOptions options;
};

TEST_F(SampleJobTest, PrintsOneJobThroughTheDriversEntryPoints) {
    options.pages = 2;
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    const std::string job = output();
    EXPECT_EQ(job.rfind("\x1B%-12345X@PJL", 0), 0u) << "the job starts with the PJL wrapper";
    EXPECT_NE(job.find(kXLStreamIdentification), std::string::npos) << "a PCL XL stream inside";
    EXPECT_EQ(spoolFiles(), 0u) << "the one spool file became the output";
    expectWellFormedJob(job, "sample.prn");
}

TEST_F(SampleJobTest, PrintsThePcl5eSamplePrinterBesideThePclXlOne) {
    options.language = sample::Language::Pcl5e;
    options.pages = 2;
    ASSERT_EQ(printSampleJob(driver, options), kSamplePrinted);
    const std::string job = output();
    const std::string header = "@PJL ENTER LANGUAGE=PCL\r\n\x1B";
    const std::size_t language = job.find(header);
    ASSERT_NE(language, std::string::npos);
    EXPECT_EQ(job.compare(language + header.size(), 1, "E"), 0) << "a printer reset first";
    const Pcl5Job read = readPcl5({reinterpret_cast<const std::uint8_t*>(job.data()), job.size()});
    EXPECT_TRUE(read.ok()) << read.error << " at " << read.errorOffset;
    EXPECT_EQ(read.formFeeds, 2);
    expectInterpreterAccepts(job, "pcl5e.prn", 2);
    // The PCL XL printer of the same state is still there, under its own name.
    options.language = sample::Language::PclXl;
    ASSERT_EQ(printSampleJob(driver, options), kSamplePrinted);
    EXPECT_NE(output().find(kXLStreamIdentification), std::string::npos);
}

TEST_F(SampleJobTest, PrintsTheDrawingOfManyShapesAndItsPostScript) {
    options.sample = "cad";
    options.pages = 2;
    options.postScriptFile = (root_ / "cad.ps").string();
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    expectWellFormedJob(output(), "cad.prn");
    std::ifstream in(options.postScriptFile, std::ios::binary);
    const std::string postScript(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(postScript.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    std::size_t pages = 0;
    std::size_t figures = 0;
    for (std::size_t at = 0; (at = postScript.find('\n', at)) != std::string::npos; ++at) {
        pages += postScript.compare(at + 1, 8, "%%Page: ") == 0;
        figures += postScript.compare(at - 2, 2, " S") == 0;
    }
    EXPECT_EQ(pages, 2u);
    EXPECT_EQ(figures, 2u * 1000u) << "every figure stroked once on each page";
}

TEST_F(SampleJobTest, PrintsOnThePostScriptSamplePrinter) {
    GHOSTSCRIPT_OR_SKIP();
    options.language = sample::Language::PostScript;
    options.pages = 2;
    ASSERT_EQ(printSampleJob(driver, options), kSamplePrinted);
    const std::string job = output();
    EXPECT_EQ(job.rfind("\x1B%-12345X@PJL", 0), 0u) << "the job starts with the PJL wrapper";
    EXPECT_NE(job.find("@PJL ENTER LANGUAGE=POSTSCRIPT\r\n%!PS-Adobe-3.0\r\n"), std::string::npos);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(job.data()), job.size());
    const std::optional<std::vector<std::uint8_t>> document = ghostscript::interpretable(bytes);
    ASSERT_TRUE(document);
    EXPECT_EQ(dsc::problems(std::string(document->begin(), document->end())),
              std::vector<std::string>{});
    ghostscript::Run run;
    const std::vector<ghostscript::Page> pages = ghostscript::render(bytes, &run);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.errors, std::vector<std::string>{});
    ASSERT_EQ(pages.size(), 2u);
    for (const ghostscript::Page& page : pages) {
        // Letter at 100 dpi: the lines and the polygon above the filled rectangle and ellipse,
        // where the PCL XL sample printer puts them, and nothing below them.
        EXPECT_EQ(page.width, 850);
        EXPECT_EQ(page.height, 1100);
        EXPECT_TRUE(ghostscript::inkInside(page, {200, 55, 202, 60})) << "the top line";
        EXPECT_TRUE(ghostscript::inkInside(page, {740, 100, 755, 102})) << "the polygon's edge";
        EXPECT_TRUE(ghostscript::inkInside(page, {190, 290, 210, 310})) << "the rectangle's fill";
        EXPECT_TRUE(ghostscript::inkInside(page, {580, 290, 600, 310})) << "the ellipse's fill";
        EXPECT_FALSE(ghostscript::inkInside(page, {360, 220, 410, 380})) << "between the two";
        // The four bitmaps below them, where the PCL XL sample printer puts them too.
        for (const int left : {57, 180, 302, 425}) {
            EXPECT_TRUE(ghostscript::inkInside(page, {left, 547, left + 81, 629})) << left;
        }
        // The title above them, on its baseline at 11 units down, and nothing else there.
        EXPECT_TRUE(ghostscript::inkInside(page, {57, 460, 300, 490})) << "the title";
        EXPECT_FALSE(ghostscript::inkInside(page, {0, 400, 850, 460})) << "above the title";
        EXPECT_FALSE(ghostscript::inkInside(page, {0, 490, 850, 540})) << "above the bitmaps";
        EXPECT_FALSE(ghostscript::inkInside(page, {300, 460, 850, 490})) << "after the title";
        EXPECT_TRUE(ghostscript::noInkOutside(page, {0, 0, 850, 800}));
    }
}

TEST_F(SampleJobTest, KeepsTheStateOfEarlierRuns) {
    options.sample = "blank";
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    ASSERT_TRUE(fs::exists(options.state));
    fs::remove(options.outputFile);
    ASSERT_EQ(printSampleJob(driver, options), kSamplePrinted) << "the printer is installed once";
    EXPECT_FALSE(output().empty());
}

TEST_F(SampleJobTest, EveryPageRepeatsTheFirstPagesOperators) {
    options.pages = 3;
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    const std::string job = output();
    const std::vector<XLPage> pages = xlPages(job);
    ASSERT_EQ(pages.size(), 3u);
    const std::vector<std::uint8_t> golden = hexBytes(kFirstSamplePage);
    const std::string first = withoutFontDownloads(pages[0].bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(first.begin(), first.end()), golden);
    // The font goes to the printer once; every page selects it again.
    EXPECT_NE(first.size(), pages[0].bytes.size());
    const auto drawing = [](const XLPage& page) {
        std::vector<std::uint8_t> operators;
        for (std::uint8_t code : page.operators) {
            if (code < kXLOpBeginFontHeader || code > kXLOpEndChar) {
                operators.push_back(code);
            }
        }
        return operators;
    };
    for (std::size_t page = 1; page < pages.size(); ++page) {
        EXPECT_EQ(drawing(pages[page]), drawing(pages[0])) << "page " << page + 1;
        EXPECT_EQ(pages[page].operators.size(), drawing(pages[page]).size()) << "no download";
    }
    // The printer's halftone that the sample's matrix selects, before each BeginPage.
    const std::vector<std::uint8_t> selection = hexBytes("C2 08 20 78 71 F8 91 46 C0 00 F8 28");
    const std::string before(selection.begin(), selection.end());
    std::size_t selections = 0;
    for (std::size_t at = job.find(before); at != std::string::npos;
         at = job.find(before, at + 1)) {
        ++selections;
    }
    EXPECT_EQ(selections, pages.size());
    expectWellFormedJob(job, "sample-3.prn");
    expectInterpreterAccepts(job, "sample-3.prn", 3);
}

TEST_F(SampleJobTest, TheHatchedPolygonPrintsItsDiagonalCross) {
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    const auto pages = renderJob(options.outputFile, 600);
    if (!pages) {
        GTEST_SKIP() << "no interpreter to render with";
    }
    ASSERT_EQ(pages->size(), 1u);
    // The polygon's rectangular part at 600 dpi, clear of its outline, shows the diagonal
    // cross: rows 27 8F 8F 27 72 F8 F8 72, each bit four pixels wide.
    static const std::uint8_t kDiagonalCross[8] = {0x27, 0x8F, 0x8F, 0x27, 0x72, 0xF8, 0xF8, 0x72};
    const PixelBox inside{3600, 420, 4440, 1000};
    EXPECT_TRUE(
        texturesAgree(pages->front().texture(inside), patternTexture(kDiagonalCross, 4), 0.05));
}

TEST_F(SampleJobTest, TheBitmapsAndPatternBrushesPrintTheirPixels) {
    const SampleJobResult result = printSampleJob(driver, options);
    if (result == kSampleNotAvailable) {
        GTEST_SKIP() << "the driver does not print yet";
    }
    ASSERT_EQ(result, kSamplePrinted);
    const auto pages = renderJob(options.outputFile, 600);
    if (!pages) {
        GTEST_SKIP() << "no interpreter to render with";
    }
    ASSERT_EQ(pages->size(), 1u);
    const RenderedPage& page = pages->front();
    // At 600 dpi a unit of the sample (255 dots) is 245 dots on the page, which starts 100
    // dots in from the sheet's corner. The four bitmaps stand 2 units square from (1, 13)
    // units on, 3 units apart: the 1-bit, the 8-bit, the 24-bit and the run-length coded one.
    using Picture = std::array<const char*, 8>;
    const Picture pictures[] = {
        {"#.......", "##......", "###.....", "####....", "#####...", "######..", "#######.",
         "########"},
        {"########", "########", "##......", "##......", "##......", "##......", "##......",
         "##......"},
        {"......##", "......##", "......##", "......##", "......##", "......##", "########",
         "########"},
        {"########", "########", "........", "........", "########", "########", "........",
         "........"},
    };
    constexpr int kUnit = 245;
    constexpr int kOrigin = 100;
    constexpr int kSide = 2 * kUnit;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int left = kOrigin + kUnit * (1 + 3 * i);
        const int top = kOrigin + kUnit * 13;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int px = left + (2 * x + 1) * kSide / 16;
                const int py = top + (2 * y + 1) * kSide / 16;
                EXPECT_EQ(page.black(px, py), pictures[i][y][x] == '#') << x << ", " << y;
            }
        }
        // Nothing beside the box.
        for (const auto& [px, py] : {std::pair{left - 4, top + kSide / 2},
                                     {left + kSide + 3, top + kSide / 2},
                                     {left + kSide / 2, top - 4},
                                     {left + kSide / 2, top + kSide + 3}}) {
            EXPECT_FALSE(page.black(px, py)) << px << ", " << py;
        }
    }
    // The pattern brushes fill their rectangles (4 by 3 units from (1, 16) and (6, 16) units)
    // with their 8 x 8 tiles, each bit four dots wide: the device bitmap's backward diagonal
    // and the device-independent bitmap's forward diagonal.
    static const std::uint8_t kBackward[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};
    static const std::uint8_t kForward[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};
    const int top = kOrigin + kUnit * 16 + 40;
    const int bottom = kOrigin + kUnit * 19 - 40;
    const PixelBox first{kOrigin + kUnit + 40, top, kOrigin + kUnit * 5 - 40, bottom};
    const PixelBox second{kOrigin + kUnit * 6 + 40, top, kOrigin + kUnit * 10 - 40, bottom};
    EXPECT_TRUE(texturesAgree(page.texture(first), patternTexture(kBackward, 4), 0.05));
    EXPECT_TRUE(texturesAgree(page.texture(second), patternTexture(kForward, 4), 0.05));
    EXPECT_FALSE(texturesAgree(page.texture(second), patternTexture(kBackward, 4), 0.05))
        << "the two diagonals tell apart";
}

} // namespace

namespace {

// The host's REALIZEOBJECT and EXTTEXTOUT calls in order, passed on to the driver's.
struct HostCall {
    std::string entry;
    INT16 style = 0;
    bool filled = false; // REALIZEOBJECT with a physical buffer
    DWORD answer = 0;
};
std::vector<HostCall> hostCalls;
decltype(&REALIZEOBJECT) driverRealize = nullptr;
decltype(&EXTTEXTOUT) driverTextOut = nullptr;

DWORD recordedRealize(BYTE* device, INT16 style, const BYTE* logical, BYTE* physical,
                      const BYTE* transform) {
    const DWORD answer = driverRealize(device, style, logical, physical, transform);
    hostCalls.push_back({"REALIZEOBJECT", style, physical != nullptr, answer});
    return answer;
}

DWORD recordedTextOut(BYTE* device, INT16 x, INT16 y, const GBox* clip, const char* string,
                      DWORD stringSize, INT16 count, const BYTE* font, BYTE* drawMode,
                      const BYTE* transform, const INT16* widths, DWORD widthsSize,
                      const GBox* opaque, UINT16 options) {
    const DWORD answer = driverTextOut(device, x, y, clip, string, stringSize, count, font,
                                       drawMode, transform, widths, widthsSize, opaque, options);
    hostCalls.push_back({"EXTTEXTOUT", 0, font != nullptr, answer});
    return answer;
}

// As no font was selected, the host realises the context's default font before the title's
// text: the size query answers the engine's FONTINFO and the driver's 68 bytes, the fill into a
// buffer of that size answers an engine font (0x8000); the font is deleted once the job is done.
TEST_F(SampleJobTest, TheDefaultFontIsRealisedBeforeTheTitle) {
    driverRealize = reinterpret_cast<decltype(driverRealize)>(driver.entry("REALIZEOBJECT"));
    driverTextOut = reinterpret_cast<decltype(driverTextOut)>(driver.entry("EXTTEXTOUT"));
    ASSERT_TRUE(driverRealize != nullptr && driverTextOut != nullptr);
    driver.standIn("REALIZEOBJECT", reinterpret_cast<void*>(&recordedRealize));
    driver.standIn("EXTTEXTOUT", reinterpret_cast<void*>(&recordedTextOut));
    hostCalls.clear();
    options.pages = 2;
    ASSERT_EQ(printSampleJob(driver, options), kSamplePrinted);
    std::vector<std::size_t> texts;
    std::vector<std::size_t> fonts;
    for (std::size_t k = 0; k < hostCalls.size(); ++k) {
        const HostCall& call = hostCalls[k];
        if (call.entry == "EXTTEXTOUT") {
            texts.push_back(k);
            EXPECT_TRUE(call.filled) << "the title is drawn in the realised font";
            // Drawn: the cell's height and the title's advance.
            EXPECT_NE(call.answer, 0x80000000u);
            EXPECT_GT(call.answer >> 16, 0u);
            EXPECT_GT(call.answer & 0xFFFF, 0u);
        } else if (call.style == gdi::object::kFont || call.style == -gdi::object::kFont) {
            fonts.push_back(k);
        }
    }
    ASSERT_EQ(texts.size(), 2u) << "the title on each page";
    ASSERT_EQ(fonts.size(), 3u);
    const HostCall& query = hostCalls[fonts[0]];
    const HostCall& fill = hostCalls[fonts[1]];
    EXPECT_TRUE(query.style == gdi::object::kFont && !query.filled);
    EXPECT_GT(query.answer, 68u);
    EXPECT_TRUE(fill.style == gdi::object::kFont && fill.filled);
    EXPECT_EQ(fill.answer, 0x8000u);
    EXPECT_LT(fonts[1], texts.front());
    EXPECT_EQ(hostCalls[fonts[2]].style, -gdi::object::kFont);
    EXPECT_GT(fonts[2], texts.back());
}

} // namespace
