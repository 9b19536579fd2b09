// The paper and the orientation the application asks for, in each of the three languages: a
// paper the model lacks prints on one it has, which printhost names, and every page names its
// size; the printer's stored landscape default, a device mode file and --orientation each turn
// the pages.
#include "tests/support/SamplePages.h"
#include "tests/support/XLPages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kLanguages[] = {"pclxl", "pcl5e", "postscript"};

struct HostRun {
    int status = -1;
    std::string errors; // what printhost wrote to stderr
};

// printhost with the arguments, stdout dropped, stderr kept.
HostRun runHost(const std::string& arguments) {
    const std::string errors =
        testing::TempDir() + std::to_string(getpid()) + "-printhost-errors.txt";
    const std::string command =
        std::string(PD_PRINTHOST) + " " + arguments + " > /dev/null 2> " + errors;
    const int raw = std::system(command.c_str());
    HostRun run{raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileContents(errors)};
    std::remove(errors.c_str());
    return run;
}

std::string temporaryFile(const std::string& name) {
    return testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// How many times the text stands in the job.
int countOf(const std::string& job, const std::string& text) {
    int count = 0;
    for (std::size_t at = job.find(text); at != std::string::npos; at = job.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// The page count of the job and how many of its pages name the paper (Letter) with the
// orientation (1 portrait, 2 landscape): PCL XL's BeginPage attributes, PCL 5e's orientation
// and page size commands, PostScript's page device size.
struct PageSizes {
    int pages = 0;
    int named = 0;
};
PageSizes letterPages(const std::string& job, const std::string& language, int orientation) {
    const bool landscape = orientation == 2;
    if (language == "pclxl") {
        // Orientation (ubyte, attribute 0x28), MediaSize "LETTER" (0x25), BeginPage.
        const std::string attributes = std::string("\xC0", 1) + (landscape ? '\x01' : '\x00') +
                                       "\xF8\x28\xC8\xC1\x06" + std::string(1, '\0') +
                                       "LETTER\xF8\x25\x43";
        PageSizes sizes;
        for (const XLPage& page : xlPages(job)) {
            ++sizes.pages;
            sizes.named += page.bytes.rfind(attributes, 0) == 0 ? 1 : 0;
        }
        return sizes;
    }
    if (language == "pcl5e") {
        // Each page ends with its copies and a form feed; the job sets the orientation and the
        // size once, before the first.
        const std::string commands =
            std::string(landscape ? "\x1B&l1O" : "\x1B&l0O") + "\x1B&a0P\x1B&l2A";
        const int pages = countOf(job, "\x1B&l1X\x0C");
        return {pages, countOf(job, commands) == 1 ? pages : 0};
    }
    // The page device is set up once, before the first page.
    const int pages = countOf(job, "%%Page: ");
    const int named = countOf(job, landscape ? "/PageSize [792 612]" : "/PageSize [612 792]");
    return {pages, named == 1 ? pages : 0};
}

TEST(PaperAndOrientationSampleTest, APaperTheModelLacksPrintsOnOneItHasAndPrinthostSaysWhich) {
    // The model has A4 (9), Letter (1) and Offset Letter (2), and the custom size (256); the
    // others print on the default paper, Letter. Ids past the custom range map to no paper.
    for (const char* language : kLanguages) {
        for (const int paper : {5, 3, 8, 11, 1000, 1256, 32767}) {
            SCOPED_TRACE(std::string(language) + " paper " + std::to_string(paper));
            const std::string file = temporaryFile("paper.prn");
            const HostRun run =
                runHost("sample --pages 2 --sample blank -o " + file + " --language " + language +
                        " --paper " + std::to_string(paper));
            EXPECT_EQ(run.status, 0) << run.errors;
            EXPECT_EQ(run.errors, "printhost: the printer has no paper " + std::to_string(paper) +
                                      "; it prints on paper 1\n");
            const PageSizes sizes = letterPages(fileContents(file), language, 1);
            EXPECT_EQ(sizes.pages, 2);
            EXPECT_EQ(sizes.named, 2);
            std::remove(file.c_str());
        }
    }
    // A paper the model has is printed as asked, without a word.
    const std::string file = temporaryFile("letter.prn");
    const HostRun run = runHost("sample --sample blank --paper 1 -o " + file);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    std::remove(file.c_str());
}

// Where the rendered page's marker stands, and whether the page is wider than high.
struct Turn {
    bool markerFound = false;
    bool markerBelow = false; // in the lower half of the sheet
    bool markerLeft = false;  // in the left half
    bool wide = false;
};
Turn turnOf(const RenderedPage& page, int dpi) {
    const std::vector<PixelBox> markers = page.filledSquares(6 * dpi / 100, 12 * dpi / 100);
    Turn turn;
    turn.wide = page.width() > page.height();
    if (markers.size() == 1) {
        turn.markerFound = true;
        turn.markerBelow = markers[0].top > page.height() / 2;
        turn.markerLeft = markers[0].right < page.width() / 2;
    }
    return turn;
}

TEST(PaperAndOrientationSampleTest, LandscapeFromTheStoredDefaultAFileOrTheOptionTurnsThePages) {
    constexpr int kDpi = 100;
    const std::filesystem::path state = temporaryFile("landscape-state");
    const std::string deviceMode = temporaryFile("landscape.dm");
    std::filesystem::remove_all(state);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const std::string printer = std::string(" --language ") + language;
        // The stored default: the sample printer of the language, made landscape.
        std::filesystem::remove_all(state);
        const std::string name = language == std::string("pclxl")   ? "Lumotype"
                                 : language == std::string("pcl5e") ? "Lumotype PCL5e"
                                                                    : "Lumotype PS";
        ASSERT_EQ(runHost("devicemode --set orientation=2 --update --state " + state.string() +
                          " --printer \"" + name + "\" -o " + deviceMode)
                      .status,
                  0);
        struct Case {
            const char* what;
            std::string options;
            int orientation;
        };
        for (const Case& c :
             {Case{"stored default", "--state " + state.string(), 2},
              Case{"option", "--orientation landscape", 2}, Case{"file", "--in " + deviceMode, 2},
              Case{"file made portrait", "--in " + deviceMode + " --orientation portrait", 1}}) {
            SCOPED_TRACE(c.what);
            const std::string file = temporaryFile("landscape.prn");
            const HostRun run = runHost("sample --pages 2 -o " + file + printer + " " + c.options);
            ASSERT_EQ(run.status, 0) << run.errors;
            const PageSizes sizes = letterPages(fileContents(file), language, c.orientation);
            EXPECT_EQ(sizes.pages, 2);
            EXPECT_EQ(sizes.named, 2);
            const auto pages = renderInLanguage(file, language, kDpi);
            if (pages) {
                ASSERT_EQ(pages->size(), 2u);
                for (const RenderedPage& page : *pages) {
                    const Turn turn = turnOf(page, kDpi);
                    ASSERT_TRUE(turn.markerFound);
                    // A portrait page's marker stands at the top left. PCL turns the drawing
                    // on the portrait sheet a quarter turn, its top left to the bottom left;
                    // PostScript's landscape page is wider than high, the marker at its top
                    // left.
                    const bool landscape = c.orientation == 2;
                    const bool pcl = language != std::string("postscript");
                    EXPECT_EQ(turn.markerBelow, landscape && pcl);
                    EXPECT_TRUE(turn.markerLeft);
                    EXPECT_EQ(turn.wide, landscape && !pcl);
                }
            }
            std::remove(file.c_str());
        }
    }
    std::filesystem::remove_all(state);
    std::remove(deviceMode.c_str());
}

TEST(PaperAndOrientationSampleTest, ADeviceModeTheDriverRefusesPrintsNothing) {
    const std::string empty = temporaryFile("empty.dm");
    std::FILE* made = std::fopen(empty.c_str(), "wb");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    const std::string file = temporaryFile("refused.prn");
    for (const std::string& in : {empty, temporaryFile("missing.dm")}) {
        SCOPED_TRACE(in);
        const HostRun run = runHost("sample -o " + file + " --in " + in);
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(runHost("sample -o " + file + " --orientation sideways").status, 2);
    std::remove(empty.c_str());
}

} // namespace
