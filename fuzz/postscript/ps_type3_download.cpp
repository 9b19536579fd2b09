// Reads the input as a script of Type 3 bitmap downloads for the PostScript writer, written
// into a memory channel: text runs of 8-bit or 16-bit download codes in fonts whose glyphs
// have any box and any number of data bytes (fewer than the box needs too), whole-font
// download faces whose own numbers may be any text run's, releases of every state, and
// download names of any digits. The job must keep the structuring conventions and scan as
// tokens, and no two fonts may end up with one font number.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDownloadFace.h"
#include "fonts/FontsClasses.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GDataBlock.h"
#include "fonts/GGlyphBox.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/FoundationClasses.h"
#include "foundation/SettingIds.h"
#include "fuzz/postscript/PostScriptFuzzJob.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPSDLStatePool.h"
#include "postscript/GPostScript.h"
#include "postscript/PostScriptClasses.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"

namespace {

// Glyphs from the input: one box and one data length for the whole font.
class FuzzedBitmapFont : public GBitmapFont {
public:
    FuzzedBitmapFont(const GFontSignature& signature, const GGlyphBox& box,
                     std::vector<std::uint8_t> bytes)
        : GBitmapFont(nullptr, signature, GFontTransform(), nullptr), box_(box),
          bytes_(std::move(bytes)) {}

    std::uint32_t glyphBitmap(std::uint16_t code, std::int16_t, GGlyphBox& box,
                              std::unique_ptr<GDataBlock>& out) const override {
        box = box_;
        if ((code & 7) == 7 || bytes_.empty()) {
            return 0;
        }
        out = GDataBlock::allocate(static_cast<std::uint32_t>(bytes_.size()));
        if (out == nullptr) {
            return 0;
        }
        std::memcpy(out->data(), bytes_.data(), bytes_.size());
        return out->length();
    }

private:
    GGlyphBox box_;
    std::vector<std::uint8_t> bytes_;
};

std::unique_ptr<FuzzedBitmapFont> fontOf(fuzz::FuzzInput& in, std::int16_t encoding) {
    GFontSignature signature = testSignature();
    signature.faceName = "Fuzz";
    signature.encoding = encoding;
    signature.height = in.signedWord();
    GGlyphBox box;
    box.originX = in.signedWord();
    box.originY = in.signedWord();
    // Mostly small glyphs, so that a run stays quick.
    box.width = static_cast<std::int16_t>((in.byte() & 1) != 0 ? in.signedWord() : in.byte() % 70);
    box.height = static_cast<std::int16_t>((in.byte() & 1) != 0 ? in.signedWord() : in.byte() % 70);
    box.advance = in.signedWord();
    const std::size_t length = in.word() % 2048;
    return std::make_unique<FuzzedBitmapFont>(signature, box, in.bytes(length));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows(), commandClassRows(), postScriptClassRows(),
                 mediaClassRows()});
    static FontServicesDouble services;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    std::string job;
    {
        fuzz::PostScriptFuzzJob run;
        GPostScript& writer = run.writer;

        std::vector<std::unique_ptr<FuzzedBitmapFont>> runFonts;
        std::vector<std::unique_ptr<GDownloadFace>> faces;
        bool renamed = false;
        for (int step = 0; step < 12 && !in.done(); ++step) {
            const std::uint8_t how = in.byte();
            switch (how % 4) {
            case 0: { // a text run in a new font or one used before
                if (runFonts.empty() || (how & 0x10) != 0) {
                    runFonts.push_back(fontOf(in, kWesternEncoding));
                    writer.createDownloadState(*runFonts.back(), kWesternEncoding,
                                               kWesternEncoding);
                }
                FuzzedBitmapFont& font = *runFonts[in.byte() % runFonts.size()];
                const auto count = static_cast<std::uint16_t>(in.byte() % 65);
                GCodeArray codes(count);
                for (std::uint16_t i = 0; i < count; ++i) {
                    codes.setAt(i, (how & 0x20) != 0 ? in.word() : in.byte());
                }
                const GTextString text(codes, kWesternEncoding);
                writer.downloadType3Chars(font, text, text);
                break;
            }
            case 1: { // a whole font under a number of its own, often one a run has
                auto font = fontOf(in, (how & 0x10) != 0 ? kUnicodeEncoding : kWesternEncoding);
                font->setCacheNumber(in.byte() % 6);
                faces.push_back(std::make_unique<GDownloadFace>(font.release(), kWesternEncoding));
                writer.visitDownloadFace(*faces.back());
                break;
            }
            case 2: // a face shown again
                if (!faces.empty()) {
                    writer.visitDownloadFace(*faces[in.byte() % faces.size()]);
                }
                break;
            default:
                if ((how & 0x10) != 0) {
                    writer.downloadStatePool()->releaseAll();
                } else if (!runFonts.empty()) {
                    // Any name, its digits the number.
                    FuzzedBitmapFont& font = *runFonts[in.byte() % runFonts.size()];
                    const std::vector<std::uint8_t> name = in.bytes(in.byte() % 40);
                    font.downloadState()->setName(std::string(name.begin(), name.end()));
                    renamed = true;
                }
                break;
            }
        }
        // Each text run's font has a number of its own, which no download face holds (faces
        // of one number are one font to the printer), unless the script named one by hand.
        std::set<std::int32_t> runNumbers;
        for (const auto& font : runFonts) {
            runNumbers.insert(GPostScript::fontNumber(font->downloadState()->name()));
        }
        bool shared = runNumbers.size() != runFonts.size();
        for (const auto& face : faces) {
            if (GDLState* state = face->font()->downloadState()) {
                shared = shared || runNumbers.contains(GPostScript::fontNumber(state->name()));
            }
        }
        if (!renamed && shared) {
            fuzz::fail("two fonts share a font number");
        }
        job = run.finish();
    }
    fuzz::conformingTokens(job);
    return 0;
}
