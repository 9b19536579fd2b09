// The "text" sample as a person sees it on each of the three sample printers: every line with
// ink in its own place, the rotated one going up from its start, and no ink anywhere else. And
// the title as the application hands it over: UTF-8 in, the font's code page out.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string>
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

// The first page of the job as rendered at 100 dpi: by Ghostscript for PostScript, else by the
// interpreter. Nothing when neither is there.
std::optional<RenderedPage> firstPage(const std::string& file, const std::string& language) {
    if (language == "postscript") {
        if (!ghostscript::available()) {
            return std::nullopt;
        }
        const std::string job = fileContents(file);
        const ghostscript::Run run = ghostscript::run(
            std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()),
            {"-sDEVICE=pbmraw", "-r100", "-dFIXEDRESOLUTION", "-sOutputFile={dir}/page-%03d.pbm"});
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
    const auto pages = renderJob(file, kDpi);
    if (!pages || pages->empty()) {
        return std::nullopt;
    }
    return pages->front();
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
    // The application's flag 0x40000000 has the PostScript printer draw TrueType text as
    // bitmap characters.
    for (const auto& [language, options] :
         {Printer{"pclxl", ""}, Printer{"pcl5e", ""}, Printer{"postscript", ""},
          Printer{"postscript", "--app-flags 0x40000000"}}) {
        SCOPED_TRACE(language + " " + options);
        const std::string file =
            printSample("text-" + language,
                        "--sample text --title 'Zażółć' --language " + language + " " + options);
        const bool bitmaps = fileContents(file).find("/FontType 3 def") != std::string::npos;
        EXPECT_EQ(bitmaps, !options.empty());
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
        const PixelBox stray = page->inkBox({0, 0, page->width() - 1, page->height() - 1}, boxes);
        EXPECT_TRUE(stray.empty()) << "ink from (" << stray.left << ", " << stray.top << ") to ("
                                   << stray.right << ", " << stray.bottom << ")";
    }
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
