// Fuzzed titles, media types, setpagedevice requests, job options and pages through the
// document structure writers: every job must pass the structure check, and its PostScript
// must scan with every string closed and none longer than a level-2 interpreter reads.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "postscript/PSLibContext.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibStructure.h"
#include "tests/support/DscChecker.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/RecordingPSLibClient.h"

namespace {

// Builds one whole job on a single context and checks it once it is complete. Settings, title and
// up to 15 recorded requests come before the job header; up to four pages follow, each with up to
// three more requests ahead of its page header, and then the trailer. Requests before the job
// header and between pages go through the same function, so any of them can appear in either
// place. The text is taken from the client only after a flush, as the last bytes wait in the
// context until then.
void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Up to 255 bytes, cut to what is left of the input. Zero bytes, line ends and parentheses are
// kept, so they reach the titles and media types.
std::string text(fuzz::FuzzInput& in) {
    const std::vector<std::uint8_t> bytes =
        in.bytes(std::min<std::size_t>(in.byte(), in.remaining()));
    return {bytes.begin(), bytes.end()};
}

// One recorded request or option, chosen by the next byte.
void record(PSLibContext* c, fuzz::FuzzInput& in) {
    switch (in.byte() % 22) {
    case 0:
        psLibSetDeferredMediaSelection(c, in.word());
        break;
    case 1:
        psLibSetResolution(c, in.word(), in.word());
        break;
    case 2:
        psLibSetPreRenderingEnhance(c, in.word());
        break;
    case 3:
        psLibSetOrientation(c, in.byte());
        break;
    case 4:
        psLibSetPageSize(c, in.word(), in.word());
        break;
    case 5:
        psLibSetPortraitPageSize(c, in.byte() & 1);
        break;
    case 6:
        psLibSetMediaType(c, text(in));
        break;
    case 7:
        psLibSetManualFeed(c, in.word());
        break;
    case 8:
        psLibSetMediaPosition(c, in.word());
        break;
    case 9:
        psLibSetOutputBin(c, in.word(), in.word());
        break;
    case 10:
        psLibSetNumCopies(c, in.word());
        break;
    case 11:
        psLibSetCollate(c, in.word());
        break;
    case 12:
        psLibSetDuplex(c, in.word());
        break;
    case 13:
        psLibSetTumbleInverted(c);
        break;
    case 14:
        psLibSetPostRenderingEnhance(c, in.word());
        break;
    case 15:
        psLibSetEconoMode(c, in.word());
        break;
    case 16:
        psLibSetExtendedPrintArea(c, in.word());
        break;
    case 17:
        psLibSetHalftoneInstall(c, in.word());
        break;
    case 18:
        psLibSetScreenFrequency(c, in.word());
        break;
    case 19:
        psLibSetScreenAngle(c, in.word());
        break;
    case 20:
        psLibSetJobTimeout(c, in.word());
        break;
    // Takes the one remaining value, 21.
    default:
        psLibSetWaitTimeout(c, in.word());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    RecordingPSLibClient client;
    PSLibContext context;
    psLibCreate(&context, &client);
    // Seven bits of this byte are used: five for the settings here, 32 for the job header and 64
    // for the trailer. 0x29 selects binary mode, the CMYK model and the header's flag.
    const std::uint8_t options = in.byte();
    psLibSetBinaryMode(&context, options & 1);
    psLibSetMirror(&context, options & 2);
    psLibSetNegative(&context, options & 4);
    psLibSetCmykModel(&context, options & 8);
    // The call is made only to switch the handler on; otherwise the context keeps the state it was
    // created with.
    if (options & 16) {
        psLibSetErrorHandler(&context, true);
    }
    psLibSetTitle(&context, text(in));
    for (int n = in.byte() % 16; n > 0; --n) {
        record(&context, in);
    }
    psLibWriteJobHeader(&context, options & 32);
    for (int page = in.byte() % 5; page > 0; --page) {
        for (int n = in.byte() % 4; n > 0; --n) {
            record(&context, in);
        }
        psLibWritePageHeader(&context);
        psLibSetPageTransform(&context);
        const std::uint8_t procSet = in.byte();
        // The two calls take their values from different bits, so the end need not match the
        // download: 0x56 downloads 86 % 4 = 2 and ends with 5.
        psLibDownloadProcSet(&context, procSet % 4);
        psLibEndProcSet(&context, procSet >> 4);
        psLibWritePageTrailer(&context);
    }
    psLibWriteJobTrailer(&context, options & 64);
    psLibFlush(&context);

    const std::string job = client.text();
    // The structure is checked on the complete job, since the trailer can be judged only together
    // with the header and pages before it.
    require(dsc::problems(job).empty());
    const auto tokens = scanPostScript(job);
    require(tokens.has_value());
    for (const PostScriptToken& token : *tokens) {
        require(token.kind != PostScriptToken::Kind::String || token.value.size() <= 65535);
    }
    return 0;
}
