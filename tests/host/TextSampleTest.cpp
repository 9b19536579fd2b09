// The "text" sample as a person sees it on each of the three sample printers: every line with
// ink in its own place, the rotated one going up from its start, the italic one leaning right,
// and no ink anywhere else. And the title as the application hands it over: UTF-8 in, the
// font's code page out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/SampleJob.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/SamplePages.h"

namespace {

constexpr int kDpi = 100;
// The sample's unit is 245 dots at 600 dpi; the imageable area starts 100 dots in.
int pixels(double units) {
    return static_cast<int>((units * 245 + 100) * kDpi / 600);
}

// The first page of the job as rendered (at 100 dpi unless told): by Ghostscript for PostScript,
// else by the interpreter. Nothing when neither is there.
std::optional<RenderedPage> firstPage(const std::string& file, const std::string& language,
                                      int dpi = kDpi) {
    if (language == "postscript") {
        if (!ghostscript::available()) {
            return std::nullopt;
        }
        const std::string job = fileContents(file);
        const ghostscript::Run run = ghostscript::run(
            std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()),
            {"-sDEVICE=pbmraw", "-r" + std::to_string(dpi), "-dFIXEDRESOLUTION",
             "-sOutputFile={dir}/page-%03d.pbm"});
        EXPECT_EQ(run.errors, std::vector<std::string>{});
        const std::string page = fileContents((run.directory / "page-001.pbm").string());
        std::filesystem::remove_all(run.directory);
        if (page.empty()) {
            ADD_FAILURE() << "Ghostscript rendered no page";
            return std::nullopt;
        }
        return RenderedPage::fromPbm(page);
    }
    expectInterpreterAccepts(fileContents(file), language, 3);
    const auto pages = renderJob(file, dpi);
    if (!pages || pages->empty()) {
        return std::nullopt;
    }
    return pages->front();
}

// How many pixels further right the ink in the box starts in its top third than in its bottom
// third: about 0 for upright letters with a straight stem first, a slant's worth for italic ones.
int lean(const RenderedPage& page, const PixelBox& box) {
    const PixelBox ink = page.inkBox(box);
    const int third = ink.height() / 3;
    const PixelBox top = page.inkBox({ink.left, ink.top, ink.right, ink.top + third});
    const PixelBox bottom = page.inkBox({ink.left, ink.bottom - third, ink.right, ink.bottom});
    return top.left - bottom.left;
}

TEST(TextSampleTest, EveryLineHasInkInItsPlaceOnEachPrinter) {
    // The title and four lines across the page, from (1, 2k) units, half a unit high; the
    // rotated line goes up from (16, 20) units, its glyphs right of its start.
    std::vector<std::pair<std::string, PixelBox>> lines;
    for (int k = 1; k <= 5; ++k) {
        lines.push_back({"line " + std::to_string(k),
                         {pixels(1) - 3, pixels(2 * k) - 3, pixels(10), pixels(2 * k + 0.75)}});
    }
    const PixelBox rotated{pixels(16) - 3, pixels(9), pixels(17), pixels(20) + 3};
    lines.push_back({"rotated line", rotated});
    const PixelBox marker{0, 0, pixels(1) - 4, pixels(1) - 4};
    struct Printer {
        std::string language;
        std::string options;
    };
    // The application's flag 0x40000000 has the PostScript printer draw TrueType text that no
    // resident font takes as bitmap characters.
    for (const auto& [language, options] :
         {Printer{"pclxl", ""}, Printer{"pcl5e", ""}, Printer{"postscript", ""},
          Printer{"postscript", "--app-flags 0x40000000"}}) {
        SCOPED_TRACE(language + " " + options);
        const std::string file =
            printSample("text-" + language,
                        "--sample text --title 'Zażółć' --language " + language + " " + options);
        const std::optional<RenderedPage> page = firstPage(file, language);
        std::remove(file.c_str());
        if (!page) {
            continue;
        }
        std::vector<PixelBox> boxes{marker};
        for (const auto& [name, box] : lines) {
            const PixelBox ink = page->inkBox(box);
            EXPECT_FALSE(ink.empty()) << name;
            boxes.push_back(box);
        }
        // Across the page, and up it for the rotated line.
        EXPECT_GT(page->inkBox(lines[1].second).width(), pixels(2));
        EXPECT_GT(page->inkBox(rotated).height(), pixels(3));
        EXPECT_LT(page->inkBox(rotated).width(), pixels(0.75));
        // "Bold Arial" stands upright, "Italic Arial" leans right, whichever way it was drawn.
        EXPECT_LE(std::abs(lean(*page, lines[2].second)), 1);
        EXPECT_GE(lean(*page, lines[3].second), 2);
        const PixelBox stray = page->inkBox({0, 0, page->width() - 1, page->height() - 1}, boxes);
        EXPECT_TRUE(stray.empty()) << "ink from (" << stray.left << ", " << stray.top << ") to ("
                                   << stray.right << ", " << stray.bottom << ")";
    }
}

// Which columns of the rows hold ink.
std::vector<bool> inkColumns(const RenderedPage& page, int top, int bottom) {
    std::vector<bool> ink(static_cast<std::size_t>(page.width()), false);
    for (int x = 0; x < page.width(); ++x) {
        for (int y = top; y <= bottom && !ink[static_cast<std::size_t>(x)]; ++y) {
            ink[static_cast<std::size_t>(x)] = page.black(x, y);
        }
    }
    return ink;
}

// The gaps between the letters of a line, each a span of columns without ink between two with.
std::vector<std::pair<int, int>> gapsBetweenLetters(const std::vector<bool>& ink) {
    std::vector<std::pair<int, int>> gaps;
    int lastInk = -1;
    for (int x = 0; x < static_cast<int>(ink.size()); ++x) {
        if (!ink[static_cast<std::size_t>(x)]) {
            continue;
        }
        if (lastInk >= 0 && x > lastInk + 1) {
            gaps.push_back({lastInk + 1, x - 1});
        }
        lastInk = x;
    }
    return gaps;
}

// The letters of the text sample stand as far apart in PCL 5e and PostScript as on the PCL XL
// page: the platform's Arial and Times New Roman are DejaVu faces, whose widths the driver
// places the letters by, so the sample printers download them rather than print the narrower
// letters of their own fonts of those names (which left gaps). Measured on the columns of ink
// of each line at 200 dpi: each gap of the PCL XL page against the gap of the other page that
// meets it most, one dot apart on average and two at most (the languages' rasterisers round
// each glyph's edges on their own). The italic line is drawn in
// bitmap characters in PCL 5e, which the interpreter inks a dot wider below their 600 dpi:
// there the gaps are compared at 600 dpi. The Central European line is left out: PCL XL draws
// some of its accented letters two dots off where the same advances put them in the other two.
TEST(TextSampleTest, LettersStandAsFarApartAsOnThePclXlPage) {
    struct Line {
        const char* text;
        int k; // from (1, 2k) units
        int dpi;
    };
    const Line lines[] = {{"title", 1, 200},
                          {"Bold Arial", 3, 200},
                          {"Italic Arial", 4, 600},
                          {"Times New Roman", 5, 200}};
    std::map<std::pair<std::string, int>, RenderedPage> pages;
    for (const char* language : {"pclxl", "pcl5e", "postscript"}) {
        const std::string file = printSample(std::string("spacing-") + language,
                                             std::string("--sample text --language ") + language);
        for (const int dpi : {200, 600}) {
            std::optional<RenderedPage> page = firstPage(file, language, dpi);
            if (!page) {
                GTEST_SKIP() << "the interpreter or Ghostscript is not there to render the jobs";
            }
            pages[{language, dpi}] = std::move(*page);
        }
        std::remove(file.c_str());
    }
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        // The line's rows: half a unit high, a little more for descenders.
        const auto row = [&](double units) {
            return static_cast<int>((units * 245 + 100) * line.dpi / 600);
        };
        const auto inkOf = [&](const char* language) {
            return inkColumns(pages[{language, line.dpi}], row(2 * line.k), row(2 * line.k + 0.75));
        };
        const std::vector<bool> reference = inkOf("pclxl");
        const std::vector<std::pair<int, int>> gaps = gapsBetweenLetters(reference);
        ASSERT_GE(gaps.size(), 3u);
        for (const char* language : {"pcl5e", "postscript"}) {
            SCOPED_TRACE(language);
            const std::vector<std::pair<int, int>> seen = gapsBetweenLetters(inkOf(language));
            int sum = 0;
            for (std::size_t i = 0; i < gaps.size(); ++i) {
                const auto [from, to] = gaps[i];
                // The gap there that shares the most columns with this one, two columns either
                // way counted; none where the letters touch.
                int blank = 0;
                int shared = 0;
                for (const auto& [left, right] : seen) {
                    const int common = std::min(right, to + 2) - std::max(left, from - 2) + 1;
                    if (common > shared) {
                        shared = common;
                        blank = right - left + 1;
                    }
                }
                const int difference = blank - (to - from + 1);
                EXPECT_LE(std::abs(difference), 2) << "gap " << i << " at " << from;
                sum += difference;
            }
            EXPECT_LE(std::abs(sum), static_cast<int>(gaps.size())) << "on average";
        }
    }
}

TEST(TextSampleTest, ForcedBitmapsDrawTheShapesTitleAsBitmapCharactersInItsPlace) {
    // The shapes sample's title is a TrueType face that the PostScript printer does not hold.
    std::optional<RenderedPage> pages[2];
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "outlines");
        const std::string file =
            printSample(forced ? "forced" : "outlines",
                        std::string("--pages 1 --language postscript --app-flags ") +
                            (forced ? "0x40000000" : "0"));
        EXPECT_EQ(fileContents(file).find("/FontType 3 def") != std::string::npos, forced);
        pages[forced] = firstPage(file, "postscript");
        std::remove(file.c_str());
    }
    if (!pages[0] || !pages[1]) {
        GTEST_SKIP() << "Ghostscript is not there to render the jobs";
    }
    // The title's band: 10 to 12 units down, across the page.
    const PixelBox band{0, pixels(10), pages[0]->width() - 1, pixels(12)};
    const PixelBox outlines = pages[0]->inkBox(band);
    const PixelBox bitmaps = pages[1]->inkBox(band);
    ASSERT_FALSE(outlines.empty());
    ASSERT_FALSE(bitmaps.empty());
    EXPECT_NEAR(bitmaps.left, outlines.left, 2);
    EXPECT_NEAR(bitmaps.top, outlines.top, 2);
    EXPECT_NEAR(bitmaps.right, outlines.right, 2);
    EXPECT_NEAR(bitmaps.bottom, outlines.bottom, 2);
}

TEST(TextSampleTest, BoldAndItalicLinesPrintInTheResidentFontsOfTheirStyle) {
    // Faces of the platform with a true italic, so that the italic line asks for one.
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/";
    const std::string catalogue = testing::TempDir() + std::to_string(getpid()) + "-fonts.txt";
    std::ofstream(catalogue) << "Arial;400;0;" << dejaVu << "DejaVuSans.ttf\n"
                             << "Arial;700;0;" << dejaVu << "DejaVuSans-Bold.ttf\n"
                             << "Arial;400;1;" << dejaVu << "DejaVuSans-Oblique.ttf\n"
                             << "Times New Roman;400;0;" << dejaVu << "DejaVuSerif.ttf\n";
    setenv("PD_FONT_CATALOGUE", catalogue.c_str(), 1);
    struct Printer {
        std::string language;
        std::vector<std::string> selections;
    };
    for (const Printer& printer :
         {Printer{"postscript",
                  {"(Helvetica000)", "(Helvetica-Bold000)", "(Helvetica-Oblique000)",
                   "(Times-Roman000)"}},
          // Arial and Times New Roman by typeface number; style 1 italic, stroke weight 3 bold.
          Printer{"pcl5e",
                  {"\x1B(s1p14.75v0s0b16602T", "\x1B(s1p14.75v0s3b16602T",
                   "\x1B(s1p14.75v1s0b16602T", "\x1B(s1p14.75v0s0b16901T"}}}) {
        SCOPED_TRACE(printer.language);
        const std::string file = printSample(
            "styles-" + printer.language, "--sample text --pages 1 --language " + printer.language);
        const std::string job = fileContents(file);
        std::remove(file.c_str());
        for (const std::string& selection : printer.selections) {
            EXPECT_NE(job.find(selection), std::string::npos) << selection;
        }
    }
    unsetenv("PD_FONT_CATALOGUE");
    std::remove(catalogue.c_str());
}

TEST(TextSampleTest, TheTitleGoesInTheFontsCodePage) {
    struct Case {
        std::string utf8;
        int codePage;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"CI sample", 1252, "CI sample"},
        {"Caf\xC3\xA9", 1252, "Caf\xE9"},
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", 1250, "Za\xBF\xF3\xB3\xE6"},
        // Polish letters that the Western code page lacks, a character neither has, and
        // bytes that are not UTF-8 at all.
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", 1252, std::nullopt},
        {"\xE2\x82\xAC \xE4\xB8\xAD", 1250, std::nullopt},
        {"\xFF", 1252, std::nullopt},
        {"\xC5", 1250, std::nullopt},
        {"", 1250, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inCodePage(c.utf8, c.codePage), c.bytes) << c.utf8 << " in " << c.codePage;
    }
    EXPECT_EQ(titleCodePage("text"), 1250);
    EXPECT_EQ(titleCodePage("shapes"), 1252);
}

} // namespace
