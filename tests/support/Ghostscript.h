// Runs Debian's Ghostscript on a PostScript job: the job is first made what a PostScript
// interpreter reads (Ctrl-D, a PJL header and trailer and the binary protocol's quoting
// removed), then interpreted for its messages, its pages' ink boxes or its pixels. Tests skip
// with GHOSTSCRIPT_OR_SKIP where the program is missing.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/PostScriptDecoders.h"

#define GHOSTSCRIPT_OR_SKIP()                                                                      \
    do {                                                                                           \
        if (!ghostscript::available()) {                                                           \
            GTEST_SKIP() << "Ghostscript (gs) was not found when the tests were configured; "      \
                            "scripts/ensure-packages installs it";                                 \
        }                                                                                          \
    } while (false)

namespace ghostscript {

inline std::string program() {
#ifdef PD_GHOSTSCRIPT
    return PD_GHOSTSCRIPT;
#else
    return {};
#endif
}

inline bool available() {
    const std::string gs = program();
    return !gs.empty() && ::access(gs.c_str(), X_OK) == 0;
}

// The PostScript an interpreter sees: outside a PJL wrapper, without the Ctrl-D bytes that
// frame the job, with the quoting of the tagged binary protocol undone. Nullopt for quoting
// the interpreter would refuse.
inline std::optional<std::vector<std::uint8_t>> interpretable(std::span<const std::uint8_t> job) {
    constexpr std::string_view kExit = "\x1B%-12345X";
    std::string_view text(reinterpret_cast<const char*>(job.data()), job.size());
    if (text.starts_with(kExit)) {
        // The PJL header runs to the end of its ENTER LANGUAGE line.
        const std::size_t enter = text.find("ENTER LANGUAGE");
        const std::size_t lineEnd =
            enter == std::string_view::npos ? enter : text.find('\n', enter);
        text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    }
    // The interpreter leaves the language at the first exit: the PJL trailer starts there.
    if (const std::size_t trailer = text.find(kExit); trailer != std::string_view::npos) {
        text = text.substr(0, trailer);
    }
    while (!text.empty() && text.front() == '\x04') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '\x04') {
        text.remove_suffix(1);
    }
    return decodeBinaryQuoting(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

struct Run {
    int status = -1;                 // gs's exit status
    std::string output;              // what it printed (stdout and stderr)
    std::vector<std::string> errors; // "Error: /name in op" lines
    std::vector<int> pagesReported;  // n of each "%%[Page: n]%%" line
    std::filesystem::path directory; // where the device wrote its pages
};

// A fresh scratch directory for one run.
inline std::filesystem::path scratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pd-gs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// Interprets the job with the given device arguments, in which "{dir}" stands for the run's
// scratch directory (where the page files go).
inline Run run(std::span<const std::uint8_t> job, const std::vector<std::string>& device) {
    Run result;
    const std::optional<std::vector<std::uint8_t>> input = interpretable(job);
    if (!input) {
        result.output = "the binary quoting of the job is malformed";
        return result;
    }
    result.directory = scratchDirectory();
    const std::filesystem::path source = result.directory / "job.ps";
    const std::filesystem::path log = result.directory / "log.txt";
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(input->data()),
               static_cast<std::streamsize>(input->size()));
    // Every argument is ours: the scratch paths and fixed device options.
    std::string command = program() + " -q -dSAFER -dBATCH -dNOPAUSE";
    bool writesPages = false;
    for (std::string argument : device) {
        if (const std::size_t at = argument.find("{dir}"); at != std::string::npos) {
            argument.replace(at, 5, result.directory.string());
            writesPages = true;
        }
        command += " '" + argument + "'";
    }
    command += " '" + source.string() + "' > '" + log.string() + "' 2>&1 < /dev/null";
    const int raw = std::system(command.c_str());
    result.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(log, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    static const std::regex kError(R"(Error: /\S+ in \S+)");
    static const std::regex kPage(R"(%%\[Page: (\d+)\]%%)");
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), kError);
         it != std::sregex_iterator(); ++it) {
        result.errors.push_back(it->str());
    }
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), kPage);
         it != std::sregex_iterator(); ++it) {
        result.pagesReported.push_back(std::stoi((*it)[1].str()));
    }
    if (!writesPages) {
        std::filesystem::remove_all(result.directory);
    }
    return result;
}

// Only the interpreter's verdict: no output device.
inline Run check(std::span<const std::uint8_t> job) {
    return run(job, {"-sDEVICE=nullpage"});
}

// A page's ink box in points, lower left and upper right, as the bbox device reports it.
struct InkBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    bool operator==(const InkBox&) const = default;
};

// Each page's %%BoundingBox; the count is the number of pages printed.
inline std::vector<InkBox> inkBoxes(std::span<const std::uint8_t> job, Run* runOut = nullptr) {
    Run r = run(job, {"-sDEVICE=bbox"});
    std::vector<InkBox> boxes;
    static const std::regex kBox(R"(%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+))");
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), kBox);
         it != std::sregex_iterator(); ++it) {
        boxes.push_back({std::stoi((*it)[1].str()), std::stoi((*it)[2].str()),
                         std::stoi((*it)[3].str()), std::stoi((*it)[4].str())});
    }
    if (runOut != nullptr) {
        *runOut = std::move(r);
    }
    return boxes;
}

// One rendered page of a raw PBM file: 1 is ink.
struct Page {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rows; // (width + 7) / 8 bytes per row, most significant bit first

    bool ink(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const std::size_t stride = static_cast<std::size_t>(width + 7) / 8;
        return (rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] >>
                (7 - x % 8)) &
               1;
    }
};

// Device pixels, top left origin, right and bottom exclusive.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline std::optional<Page> readPbm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    Page page;
    in >> magic >> std::ws;
    while (in.peek() == '#') { // comment lines of the header
        in.ignore(1 << 16, '\n');
    }
    in >> page.width >> page.height;
    if (magic != "P4" || page.width <= 0 || page.height <= 0) {
        return std::nullopt;
    }
    in.get();
    page.rows.resize(static_cast<std::size_t>(page.width + 7) / 8 *
                     static_cast<std::size_t>(page.height));
    in.read(reinterpret_cast<char*>(page.rows.data()),
            static_cast<std::streamsize>(page.rows.size()));
    return in ? std::optional(std::move(page)) : std::nullopt;
}

// The pages at 100 dpi whatever resolution the job asks for (pbmraw, FIXEDRESOLUTION).
inline std::vector<Page> render(std::span<const std::uint8_t> job, Run* runOut = nullptr,
                                int dpi = 100) {
    Run r = run(job, {"-sDEVICE=pbmraw", "-r" + std::to_string(dpi), "-dFIXEDRESOLUTION",
                      "-sOutputFile={dir}/page-%03d.pbm"});
    std::vector<Page> pages;
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "page-%03d.pbm", n);
        std::optional<Page> page = readPbm(r.directory / name);
        if (!page) {
            break;
        }
        pages.push_back(std::move(*page));
    }
    std::filesystem::remove_all(r.directory);
    if (runOut != nullptr) {
        *runOut = std::move(r);
    }
    return pages;
}

// PNG pages for a person to look at, written as directory/page-001.png and on.
inline Run renderForAPerson(std::span<const std::uint8_t> job,
                            const std::filesystem::path& directory, int dpi = 100) {
    std::filesystem::create_directories(directory);
    return run(job, {"-sDEVICE=pngmono", "-r" + std::to_string(dpi), "-dFIXEDRESOLUTION",
                     "-sOutputFile=" + (directory / "page-%03d.png").string()});
}

// The smallest box holding every ink pixel; an empty box for a blank page.
inline PixelBox inkExtent(const Page& page) {
    PixelBox box{page.width, page.height, 0, 0};
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (page.ink(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// True when the page's ink extent is the expected box, each edge within tolerance dots.
inline bool inkWithin(const Page& page, const PixelBox& expected, int tolerance) {
    const PixelBox got = inkExtent(page);
    return std::abs(got.left - expected.left) <= tolerance &&
           std::abs(got.top - expected.top) <= tolerance &&
           std::abs(got.right - expected.right) <= tolerance &&
           std::abs(got.bottom - expected.bottom) <= tolerance;
}

// Ink at some pixel of the box.
inline bool inkInside(const Page& page, const PixelBox& box) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (page.ink(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// No ink outside the boxes.
inline bool noInkOutside(const Page& page, const std::vector<PixelBox>& boxes) {
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (page.ink(x, y) && std::none_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) {
                    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
                })) {
                return false;
            }
        }
    }
    return true;
}
inline bool noInkOutside(const Page& page, const PixelBox& box) {
    return noInkOutside(page, std::vector<PixelBox>{box});
}

} // namespace ghostscript
