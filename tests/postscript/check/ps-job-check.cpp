// Checks a PostScript job as the project's tests do, for ./print-sample and .ci/run:
//   ps-job-check JOB PAGES [PNG-DIRECTORY]
// The job (PJL wrapper, Ctrl-D and binary quoting allowed) must pass the structuring-conventions
// check, hold no string longer than 65535 bytes and be interpreted by Ghostscript with status 0,
// no "Error:" line and PAGES pages. With a directory its pages are also written there as PNG
// files for a person to look at. Exit status 0 when everything holds, 2 without Ghostscript.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/DscChecker.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/PostScriptScanner.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: ps-job-check JOB PAGES [PNG-DIRECTORY]\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> job((std::istreambuf_iterator<char>(in)), {});
    const int pages = std::atoi(argv[2]);
    const std::optional<std::vector<std::uint8_t>> document = ghostscript::interpretable(job);
    if (!document) {
        std::fprintf(stderr, "%s: the binary quoting is malformed\n", argv[1]);
        return 1;
    }
    const std::string_view text(reinterpret_cast<const char*>(document->data()), document->size());
    bool sound = true;
    for (const std::string& problem : dsc::problems(text)) {
        std::fprintf(stderr, "%s: DSC: %s\n", argv[1], problem.c_str());
        sound = false;
    }
    const auto tokens = scanPostScript(text);
    if (!tokens) {
        std::fprintf(stderr, "%s: a string is not closed or holds a stray character\n", argv[1]);
        sound = false;
    } else {
        for (const PostScriptToken& token : *tokens) {
            if (token.kind == PostScriptToken::Kind::String && token.value.size() > 65535) {
                std::fprintf(stderr, "%s: a string of %zu bytes\n", argv[1], token.value.size());
                sound = false;
            }
        }
    }
    if (!ghostscript::available()) {
        std::fprintf(stderr, "%s: Ghostscript (gs) is not installed\n", argv[1]);
        return 2;
    }
    ghostscript::Run run;
    const std::vector<ghostscript::InkBox> boxes = ghostscript::inkBoxes(job, &run);
    for (const std::string& error : run.errors) {
        std::fprintf(stderr, "%s: Ghostscript: %s\n", argv[1], error.c_str());
    }
    if (run.status != 0 || !run.errors.empty() || static_cast<int>(boxes.size()) != pages) {
        std::fprintf(stderr, "%s: Ghostscript status %d, %zu page(s), %zu error(s)\n%s", argv[1],
                     run.status, boxes.size(), run.errors.size(), run.output.c_str());
        sound = false;
    }
    if (argc == 4) {
        const ghostscript::Run shown = ghostscript::renderForAPerson(job, argv[3]);
        if (shown.status != 0) {
            std::fprintf(stderr, "%s: the PNG pages could not be made\n", argv[1]);
            sound = false;
        }
    }
    if (sound) {
        std::printf("%s: %d page(s), no error, structuring conventions kept\n", argv[1], pages);
    }
    return sound ? 0 : 1;
}
