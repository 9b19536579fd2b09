// The host's sample job printed with options and read back as a person sees it: the sample page
// each rendered page shows by its marker.
#pragma once

#include "tests/support/Ghostscript.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

// printhost's sample of three pages with the options, into a temporary file named after name.
inline std::string printSample(const std::string& name, const std::string& options) {
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name + ".prn";
    const std::string command = std::string(PD_PRINTHOST) + " sample --pages 3 -o " + file + " " +
                                options + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

// Per rendered page: the sample page number its marker shows (the marker of page k stands 100k
// dots right of the imageable area's edge, 100 dots in), or 0 for a page without ink. Every
// page with ink must show the same drawing besides its marker.
inline std::vector<int> renderedSamplePages(const std::string& file, std::size_t count) {
    constexpr int kDpi = 100;
    expectInterpreterAccepts(fileContents(file), file.substr(file.rfind('/') + 1),
                             static_cast<int>(count));
    const auto pages = renderJob(file, kDpi);
    std::vector<int> numbers;
    if (!pages) {
        ADD_FAILURE() << "not rendered";
        return numbers;
    }
    std::optional<PixelBox> drawing;
    for (const RenderedPage& page : *pages) {
        const PixelBox whole{0, 0, page.width() - 1, page.height() - 1};
        if (page.inkBox(whole).empty()) {
            numbers.push_back(0);
            continue;
        }
        const std::vector<PixelBox> markers = page.filledSquares(6, 10);
        if (markers.size() != 1) {
            ADD_FAILURE() << markers.size() << " markers on page " << numbers.size() + 1;
            numbers.push_back(-1);
            continue;
        }
        const double left = markers[0].left * 600.0 / kDpi;
        numbers.push_back(static_cast<int>(std::lround((left - 100) / 100)));
        const PixelBox ink = page.inkBox(whole, markers);
        if (!drawing) {
            drawing = ink;
        }
        EXPECT_TRUE(ink.left == drawing->left && ink.top == drawing->top &&
                    ink.right == drawing->right && ink.bottom == drawing->bottom)
            << "page " << numbers.size() << " is not whole";
    }
    return numbers;
}

// The sample page a rendered page shows, and whether it is turned by half a turn: its marker
// sits near the top left upright (100 dots in, the marker of page k 100k dots right of the
// imageable area's edge, 50 dots wide), near the bottom right turned.
struct SeenSamplePage {
    int number = 0; // 0: no marker
    bool turned = false;
    bool blank = true;
};

inline SeenSamplePage seenSamplePage(const RenderedPage& page, int dpi) {
    SeenSamplePage result;
    result.blank = page.inkBox({0, 0, page.width() - 1, page.height() - 1}).empty();
    // The marker is about 8 pixels wide at 100 dpi; the pattern fills' dots are smaller.
    const std::vector<PixelBox> markers = page.filledSquares(6 * dpi / 100, 12 * dpi / 100);
    if (markers.size() != 1) {
        return result;
    }
    const PixelBox& marker = markers[0];
    result.turned = marker.top > page.height() / 2;
    const double centre = (marker.left + marker.right) / 2.0;
    const double fromEdge = result.turned ? page.width() - 1 - centre : centre;
    result.number = static_cast<int>(std::lround((fromEdge * 600.0 / dpi - 100 - 25) / 100));
    return result;
}

// Every page of a job in its language ("pclxl", "pcl5e" or "postscript") rendered at the
// resolution: PostScript by Ghostscript, the others by the independent interpreter. Nothing
// when the renderer is not there.
inline std::optional<std::vector<RenderedPage>>
renderInLanguage(const std::string& file, const std::string& language, int dpi) {
    if (language != "postscript") {
        return renderJob(file, dpi);
    }
    if (!ghostscript::available()) {
        return std::nullopt;
    }
    const std::string job = fileContents(file);
    ghostscript::Run run;
    const std::vector<ghostscript::Page> rendered = ghostscript::render(
        std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()), &run, dpi);
    EXPECT_EQ(run.errors, std::vector<std::string>{}) << file;
    std::vector<RenderedPage> pages;
    for (const ghostscript::Page& page : rendered) {
        const std::string header =
            "P4\n" + std::to_string(page.width) + " " + std::to_string(page.height) + "\n";
        pages.push_back(
            RenderedPage::fromPbm(header + std::string(page.rows.begin(), page.rows.end())));
    }
    return pages;
}
