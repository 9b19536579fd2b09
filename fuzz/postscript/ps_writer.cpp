// Plays a fuzzed script of shapes, attributes, bitmaps, pattern paints, application PostScript
// and page breaks through a PostScript writer (tests/support/PostScriptWriterScript.h) into a
// memory channel. The job must be readable as PostScript (its binary quoting sound), keep the
// structuring conventions and scan as tokens with every string and image block closed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "postscript/PostScriptClasses.h"
#include "raster/pipeline/RasterClasses.h"
#include "tests/support/DscChecker.h"
#include "tests/support/PostScriptDecoders.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/PostScriptWriterScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), rasterClassRows(),
                 postScriptClassRows(), mediaClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string job = ps_script::play(data, size);
    const auto document = decodeBinaryQuoting(
        std::span(reinterpret_cast<const std::uint8_t*>(job.data()), job.size()));
    if (!document) {
        std::fprintf(stderr, "the binary quoting is malformed\n");
        std::abort();
    }
    const std::string_view text(reinterpret_cast<const char*>(document->data()), document->size());
    for (const std::string& problem : dsc::problems(text)) {
        std::fprintf(stderr, "DSC: %s\n", problem.c_str());
        std::abort();
    }
    if (!scanPostScript(text)) {
        std::fprintf(stderr, "a string or an image block is not closed\n");
        std::abort();
    }
    return 0;
}
