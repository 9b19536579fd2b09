// The sample job with the model's watermark chosen, as a person sees it: "DRAFT" across the
// middle of every page over the page's content, or of the first page only; the gray one a
// dither of the letters that leaves the page's drawing as it is, in each language.
#include "tests/support/Ghostscript.h"
#include "tests/support/SamplePages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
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

// The middle of each page of a job at the printer's resolution: its black pixels, row by row.
std::vector<std::vector<bool>> middles(const std::string& file, const std::string& language) {
    constexpr int kPrinterDpi = 600;
    std::vector<std::vector<bool>> pages;
    const auto rendered = renderInLanguage(file, language, kPrinterDpi);
    if (!rendered) {
        return pages;
    }
    for (const RenderedPage& page : *rendered) {
        std::vector<bool>& black = pages.emplace_back();
        for (int y = page.height() * 2 / 5; y < page.height() * 3 / 5; ++y) {
            for (int x = page.width() * 2 / 5; x < page.width() * 3 / 5; ++x) {
                black.push_back(page.black(x, y));
            }
        }
    }
    return pages;
}

TEST(WatermarkSampleTest, AGrayWatermarkDithersItsLettersOverThePageInEachLanguage) {
    // Rendered at the printer's resolution: the 16 x 16 dither of the brush is made for it, and
    // the interpreter loses its white dots, and with them every black one, when it renders a
    // PCL XL pattern at a fraction of it.
    for (const char* language : {"pclxl", "pcl5e", "postscript"}) {
        SCOPED_TRACE(language);
        if (language == std::string("postscript") && !ghostscript::available()) {
            continue;
        }
        const std::string options = std::string("--language ") + language;
        const std::string every = " --set 0x16C/379/382=0";
        std::vector<std::vector<std::vector<bool>>> jobs;
        for (const std::string& chosen :
             {std::string(), every, every + " --text \"0x16C/379/383=Gray draft\""}) {
            const std::string file = printSample("watermark-gray", options + chosen);
            jobs.push_back(middles(file, language));
            std::remove(file.c_str());
        }
        const auto& plain = jobs[0];
        const auto& black = jobs[1];
        const auto& gray = jobs[2];
        if (plain.empty()) {
            GTEST_SKIP() << "the independent interpreter is not there to render the job";
        }
        ASSERT_EQ(plain.size(), 3u);
        ASSERT_EQ(black.size(), 3u);
        ASSERT_EQ(gray.size(), 3u);
        for (std::size_t page = 0; page < plain.size(); ++page) {
            SCOPED_TRACE(page + 1);
            // The letters: ink of the black watermark where the page has none. Shading 50 inks
            // 205 of each 256 pixels of the dither.
            int letters = 0;
            int inked = 0;
            int drawn = 0;
            int kept = 0;
            for (std::size_t i = 0; i < plain[page].size(); ++i) {
                if (plain[page][i]) {
                    ++drawn;
                    kept += gray[page][i] ? 1 : 0;
                } else if (black[page][i]) {
                    ++letters;
                    inked += gray[page][i] ? 1 : 0;
                }
            }
            ASSERT_GT(letters, 100000) << "the black watermark crosses the middle";
            const double share = static_cast<double>(inked) / letters;
            EXPECT_GT(share, 0.7) << "gray, not white";
            EXPECT_LT(share, 0.9) << "gray, not black";
            EXPECT_EQ(kept, drawn) << "the page's drawing shows through";
        }
    }
}

// The ink the watermark adds to the first page of the job in its language at 600 dpi.
int watermarkInk(const std::string& language, const std::string& options) {
    int ink[2] = {};
    for (int marked = 0; marked < 2; ++marked) {
        const std::string file =
            printSample("watermark-ink-" + language,
                        "--pages 1 --language " + language +
                            (marked != 0 ? " --set 0x16C/379/382=0 " : " ") + options);
        const auto rendered = renderInLanguage(file, language, 600);
        std::remove(file.c_str());
        if (!rendered || rendered->empty()) {
            return -1;
        }
        const RenderedPage& page = rendered->front();
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                ink[marked] += page.black(x, y) ? 1 : 0;
            }
        }
    }
    return ink[1] - ink[0];
}

TEST(WatermarkSampleTest, ABoldWatermarkInAResidentFacePrintsBoldInPcl5e) {
    // The sample's faces by name, Arial bold among them: the printer's own Arial Bold matches,
    // and the turned letters go as labels in it, stroke weight 3.
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu/";
    const std::string catalogue = testing::TempDir() + std::to_string(getpid()) + "-wm-fonts.txt";
    std::ofstream(catalogue) << "Arial;400;0;" << dejaVu << "DejaVuSans.ttf\n"
                             << "Arial;700;0;" << dejaVu << "DejaVuSans-Bold.ttf\n"
                             << "Times New Roman;400;0;" << dejaVu << "DejaVuSerif.ttf\n";
    setenv("PD_FONT_CATALOGUE", catalogue.c_str(), 1);
    const std::string file = printSample("watermark-resident", "--pages 1 --language pcl5e "
                                                               "--set 0x16C/379/382=0");
    const std::string job = fileContents(file);
    std::remove(file.c_str());
    EXPECT_NE(job.find("SD1,629SD2,1,4,72.00,5,0,6,3,7,16602SB0DI"), std::string::npos);
    EXPECT_NE(job.find("LO21SD1,629SD2,1,4,72.00,5,0,6,3,7,16602PU"), std::string::npos);
    // As heavy as the PostScript printer's resident bold face (a regular face inks about two
    // thirds of it).
    const int pcl5e = ghostscript::available() ? watermarkInk("pcl5e", "") : -1;
    const int postscript = pcl5e > 0 ? watermarkInk("postscript", "") : -1;
    unsetenv("PD_FONT_CATALOGUE");
    std::remove(catalogue.c_str());
    if (pcl5e < 0 || postscript <= 0) {
        GTEST_SKIP() << "the interpreters are not there to render the jobs";
    }
    EXPECT_GT(double(pcl5e) / postscript, 0.85) << pcl5e << " against " << postscript;
}

} // namespace
