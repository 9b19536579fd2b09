// A line-by-line check of a PostScript job against the Document Structuring Conventions 3.0 as
// the writer uses them: CR LF line ends, the header comments, the "(atend)" answers, pages in
// order, balanced sections, the trailer and %%EOF last, short clean comment lines.
#pragma once

#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/PostScriptScanner.h"

namespace dsc {

// Splits a PostScript job into lines and walks them once, gathering a message for each breach
// found; only a wrong first line ends the check early. The walk passes from header to body to
// trailer, with a stack of open sections and a few flags carrying what was seen so far. Answers
// deferred by the header are compared with the trailer after the walk, once the page count is
// final. The keyword helper drops the first two characters unchecked, so it must be given lines
// that start with %%.
inline std::string keyword(std::string_view line) {
    const std::size_t colon = line.find(':');
    return std::string(line.substr(2, colon == std::string_view::npos ? line.npos : colon - 2));
}

// Gives the text after the first colon without its leading spaces; trailing spaces stay, and a
// line with no colon gives an empty string.
inline std::string valueOf(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return {};
    }
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    return std::string(value);
}

// The problems found; an empty list accepts the job. The data of image and pattern blocks,
// binary in binary mode, is no part of the lines.
inline std::vector<std::string> problems(std::string_view whole) {
    std::vector<std::string> found;
    const std::string text = withoutImageData(whole);
    std::string_view job = text;
    // A leading Ctrl-D and the start of binary quoting, a trailing Ctrl-D frame the document.
    if (job.starts_with('\x04')) {
        job.remove_prefix(1);
    }
    // Tested after the Ctrl-D is gone, because the quoting start is recognised only at the very
    // front of what remains.
    if (job.starts_with("\x01M")) {
        job.remove_prefix(2);
    }
    if (job.ends_with('\x04')) {
        job.remove_suffix(1);
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < job.size();) {
        const std::size_t lf = job.find('\n', start);
        // The unfinished last line is still kept, so the later checks, such as the one for %%EOF,
        // see its text.
        if (lf == std::string_view::npos) {
            found.push_back("the last line has no CR LF");
            lines.push_back(job.substr(start));
            break;
        }
        if (lf == start || job[lf - 1] != '\r') {
            found.push_back("a line ends without CR: line " + std::to_string(lines.size() + 1));
        }
        // Leaves the CR out of the line when there is one: for "ab\r\n" at start 0, lf is 3 and
        // end is 2. A line of CR LF alone becomes an empty view, and any CR still inside the line
        // is a stray one.
        const std::size_t end = lf > start && job[lf - 1] == '\r' ? lf - 1 : lf;
        std::string_view line = job.substr(start, end - start);
        if (line.find('\r') != std::string_view::npos) {
            found.push_back("a bare CR in line " + std::to_string(lines.size() + 1));
        }
        lines.push_back(line);
        start = lf + 1;
    }
    // Returning here also guarantees at least one line for the calls to lines.back() below.
    if (lines.empty() || lines.front() != "%!PS-Adobe-3.0") {
        found.push_back("the job does not begin with %!PS-Adobe-3.0");
        return found;
    }

    static const std::set<std::string> kHeader = {"Copyright",
                                                  "Creator",
                                                  "Title",
                                                  "BoundingBox",
                                                  "Pages",
                                                  "PageOrder",
                                                  "DocumentNeededResources",
                                                  "DocumentSuppliedResources",
                                                  "DocumentData",
                                                  "LanguageLevel",
                                                  "For",
                                                  "CreationDate",
                                                  "Orientation",
                                                  "DocumentMedia",
                                                  "Requirements",
                                                  "EndComments"};
    // Only these keys may put off their value to the trailer; "(atend)" on another key is taken as
    // an ordinary value.
    static const std::set<std::string> kDeferrable = {"BoundingBox",
                                                      "Pages",
                                                      "PageOrder",
                                                      "Orientation",
                                                      "DocumentNeededResources",
                                                      "DocumentSuppliedResources",
                                                      "DocumentMedia",
                                                      "Requirements"};
    static const std::set<std::string> kContinued = {
        "DocumentNeededResources", "DocumentSuppliedResources", "DocumentMedia", "Requirements"};
    static const std::regex kFourIntegers(R"(-?\d+ -?\d+ -?\d+ -?\d+)");
    static const std::regex kPage(R"(%%Page: \S+ (\d+))");

    std::map<std::string, int> headerSeen;
    std::set<std::string> atend;
    std::vector<std::string> open; // sections
    int pages = 0;
    bool inPage = false;
    // Starts true so that the first %%Page, or a %%Trailer in a job with no pages, is not blamed
    // for a missing page trailer.
    bool pageTrailerSeen = true;
    bool inHeader = true;
    bool prologDone = false;
    bool setupDone = false;
    bool trailer = false;
    std::map<std::string, std::string> trailerValues;
    std::string previousKeyword;
    // Starts at the second line, as the first was checked above; messages count lines from 1,
    // hence n + 1.
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const std::string where = " (line " + std::to_string(n + 1) + ")";
        const bool comment = line.starts_with("%%");
        if (comment) {
            if (line.size() > 255) {
                found.push_back("a comment line longer than 255 bytes" + where);
            }
            for (const char c : line) {
                // Where char is signed, a byte such as 0xE9 would be negative and pass for a
                // control byte without this cast.
                const auto b = static_cast<unsigned char>(c);
                if ((b < 0x20 && b != '\t') || b == 0x7F) {
                    found.push_back("a control byte in a comment line" + where);
                    break;
                }
            }
        }
        if (line.starts_with("%%+")) {
            // Continuation lines leave previousKeyword as it is, so several may follow one
            // comment. A line that is not a comment empties it, and a %%+ after that is reported.
            if (!kContinued.contains(previousKeyword)) {
                found.push_back("%%+ after a comment that takes no continuation" + where);
            }
            continue;
        }
        previousKeyword = comment ? keyword(line) : std::string();
        if (inHeader) {
            if (!comment) {
                // No continue here: the line falls through to the body checks, which skip it for
                // not being a comment.
                inHeader = false; // the header ends at the first line that is not a comment
            } else {
                const std::string key = keyword(line);
                if (!kHeader.contains(key)) {
                    found.push_back("an unknown header comment %%" + key + where);
                }
                if (++headerSeen[key] > 1 && key != "Copyright") {
                    found.push_back("%%" + key + " given twice" + where);
                }
                // Remembered by key alone; the answer is looked up once all lines have been read.
                if (valueOf(line) == "(atend)" && kDeferrable.contains(key)) {
                    atend.insert(key);
                }
                if (key == "EndComments") {
                    inHeader = false;
                }
                continue;
            }
        }
        if (!comment) {
            continue;
        }
        const std::string key = keyword(line);
        // Inside the trailer comments are only collected, the last value winning for a repeated
        // key, and the section and page rules no longer apply. %%EOF goes on to its own check.
        if (trailer && key != "EOF") {
            trailerValues[key] = valueOf(line);
            continue;
        }
        if (key == "BeginProlog") {
            // The flags are set by a matching End comment, so a second prolog is caught only once
            // the first has been closed.
            if (prologDone || setupDone || pages > 0) {
                found.push_back("%%BeginProlog out of order" + where);
            }
            open.push_back("Prolog");
        } else if (key == "BeginSetup") {
            if (setupDone || pages > 0 || !open.empty()) {
                found.push_back("%%BeginSetup out of order" + where);
            }
            open.push_back("Setup");
        } else if (key == "BeginPageSetup") {
            if (!inPage || !open.empty()) {
                found.push_back("%%BeginPageSetup outside a page" + where);
            }
            open.push_back("PageSetup");
        } else if (key == "BeginResource") {
            open.push_back("Resource");
        } else if (key.starts_with("End") && key != "EndComments") {
            // "EndPageSetup" gives "PageSetup", which must be the innermost open section. On a
            // mismatch the stack is left alone, so the section still open is reported again later.
            // A new kind of section needs a Begin branch that pushes its name, or its End comment
            // is reported.
            const std::string section = key.substr(3);
            if (open.empty() || open.back() != section) {
                found.push_back("%%" + key + " closes no open section" + where);
            } else {
                open.pop_back();
                prologDone = prologDone || section == "Prolog";
                setupDone = setupDone || section == "Setup";
            }
        } else if (key == "Page") {
            std::smatch m;
            // The match results point into this string, so it has to outlive them; a temporary
            // would not do.
            const std::string text(line);
            // The label is free but the ordinal must be the next one: with two pages seen,
            // "%%Page: iii 3" passes and "%%Page: iii 4" does not. The number is read only after
            // the pattern has matched.
            if (!std::regex_match(text, m, kPage) || std::stoi(m[1].str()) != pages + 1) {
                found.push_back("%%Page ordinals are not 1, 2, ..." + where);
            }
            if (!pageTrailerSeen) {
                found.push_back("a page without %%PageTrailer" + where);
            }
            if (!open.empty()) {
                found.push_back("a page starts inside %%Begin" + open.back() + where);
            }
            // Counted even when the ordinal was wrong, so the total is the number of %%Page
            // comments met before the trailer.
            ++pages;
            inPage = true;
            pageTrailerSeen = false;
        } else if (key == "PageTrailer") {
            if (!inPage || pageTrailerSeen) {
                found.push_back("%%PageTrailer outside a page" + where);
            }
            pageTrailerSeen = true;
        } else if (key == "Trailer") {
            if (!open.empty()) {
                found.push_back("%%Trailer inside %%Begin" + open.back() + where);
            }
            if (!pageTrailerSeen) {
                found.push_back("the last page has no %%PageTrailer" + where);
            }
            trailer = true;
        } else if (key == "EOF") {
            if (n + 1 != lines.size()) {
                found.push_back("%%EOF is not the last line" + where);
            }
        }
    }
    if (!open.empty()) {
        found.push_back("%%Begin" + open.back() + " is not closed");
    }
    if (!trailer) {
        found.push_back("no %%Trailer");
    }
    // Catches a job with no %%EOF at all, which the check inside the loop cannot see.
    if (lines.back() != "%%EOF") {
        found.push_back("%%EOF is not the last line");
    }
    for (const std::string& key : atend) {
        const auto answer = trailerValues.find(key);
        if (answer == trailerValues.end()) {
            // The pattern must match the whole value: "0 0 595 842" passes, "0 0 595.5 842" does
            // not.
            found.push_back("%%" + key + ": (atend) is not answered in the trailer");
        } else if (key == "BoundingBox" && !std::regex_match(answer->second, kFourIntegers)) {
            // Compared as text, so after three pages only "3" is accepted, not "03" or "3" with a
            // trailing space.
            found.push_back("the trailer's %%BoundingBox is not four integers");
        } else if (key == "Pages" && answer->second != std::to_string(pages)) {
            found.push_back("the trailer's %%Pages is not the number of pages");
        }
    }
    return found;
}

} // namespace dsc
