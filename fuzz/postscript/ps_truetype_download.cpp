// Reads the input as a TrueType font, after one byte that chooses the text encoding, and
// downloads it through the PostScript writer into a memory channel in TrueType download mode
// 8: a 16-bit run of 160 codes over nine subfonts glyph by glyph, then the font whole as a
// download face. The job must keep the structuring conventions and scan as tokens with every
// string closed and none longer than 65535 bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDownloadFace.h"
#include "command/GState.h"
#include "fonts/FontsClasses.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTextString.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "fuzz/postscript/PostScriptFuzzJob.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "postscript/GPostScript.h"
#include "postscript/PostScriptClasses.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {
const KitClassRow doubleRow[] = {TrueTypeFileDouble::classRow()};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows(), commandClassRows(), postScriptClassRows(),
                 mediaClassRows(), doubleRow});
    static FontServicesDouble services;
    static TrueTypeFileDouble::PoolScope doubles;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static constexpr std::int16_t kEncodings[] = {16, 3, 4, 1};
    const std::int16_t encoding = kEncodings[data[0] & 3];
    TrueTypeFileDouble::useFont(std::vector<std::uint8_t>(data + 1, data + size));
    GTTFontFilePool::createGlobalPool();
    std::string job;
    {
        auto* settings = new GState(kDocumentSetId);
        settings->insert(new GValueAttribute(0, kTrueTypeDownloadId));
        fuzz::PostScriptFuzzJob run(settings);
        GPostScript& writer = run.writer;

        FontInfoImage image("Fuzzed");
        const platform::FontInfo info = image.info();
        GFontSignature signature;
        signature.faceName = "Fuzzed";
        signature.encoding = encoding;
        {
            GTTFont font(&info, signature, GFontTransform(), nullptr);
            writer.createDownloadState(font, GPostScript::downloadEncodingFor(encoding), encoding);
            GCodeArray codes(160);
            for (std::uint16_t i = 0; i < 160; ++i) {
                codes.setAt(i, static_cast<std::uint16_t>(
                                   i < 96 ? 32 + i : 0x0100 * ((i - 95) % 8 + 1) + i));
            }
            const GTextString text(codes, encoding);
            writer.downloadType42Glyphs(font, text, text);
        }
        GDownloadFace face(new GTTFont(&info, signature, GFontTransform(), nullptr), encoding);
        writer.visitDownloadFace(face);
        job = run.finish();
    }
    GTTFontFilePool::destroyGlobalPool();
    for (const PostScriptToken& token : fuzz::conformingTokens(job)) {
        if (token.kind == PostScriptToken::Kind::String && token.value.size() > 65535) {
            fuzz::fail("a string is longer than 65535 bytes:", std::to_string(token.value.size()));
        }
    }
    return 0;
}
