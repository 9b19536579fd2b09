// Reads the input as a script of printer-resident font descriptions and text runs for the
// PostScript writer, written into a memory channel: descriptions of any face text, selection
// string and encodings; then runs in any encoding, 8-bit or 16-bit, with or without
// escapements (shorter than the run too), through the text visit or shown straight in a font
// of each download kind. The job must keep the structuring conventions and scan as tokens with
// every string closed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GTextStringGraphic.h"
#include "fonts/FontsClasses.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "foundation/FoundationClasses.h"
#include "foundation/SettingIds.h"
#include "fuzz/postscript/PostScriptFuzzJob.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "media/MediaClasses.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPostScript.h"
#include "postscript/PostScriptClasses.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"

namespace {

// Fills the writer's font list with up to three descriptions, then sends up to eight text runs
// through one PostScript job. Each run builds a font, a position and character codes from the
// input, then goes either to the visit, which picks the download state itself, or straight to
// showText with a state made here. The descriptions go in before the first run, so that the visit
// has them to match against. The finished job is copied out before the writer is destroyed, and
// its tokens are checked after that.
constexpr std::int16_t kEncodings[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  12, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 53, 54, 55, 10, 99};
constexpr std::size_t kEncodingCount = sizeof kEncodings / sizeof kEncodings[0];
const char* const kFaces[] = {"Arial", "Times New Roman", "Courier", ""};

std::int16_t encodingOf(fuzz::FuzzInput& in) {
    return kEncodings[in.byte() % kEncodingCount];
}

std::string textOf(fuzz::FuzzInput& in) {
    const std::vector<std::uint8_t> bytes = in.bytes(in.byte() % 24);
    return std::string(bytes.begin(), bytes.end());
}

GDeviceFontDescription::Fields descriptionOf(fuzz::FuzzInput& in) {
    GDeviceFontDescription::Fields fields;
    // Mostly a face text that one of the runs' faces can match.
    const std::uint8_t choice = in.byte();
    // 200 of the 256 choices begin with a known face and a comma: 2 gives "Courier," and 3 gives a
    // lone comma, as the fourth face is empty. The rest are free text.
    fields.faceName =
        choice < 200 ? std::string(kFaces[choice % 4]) + "," + textOf(in) : textOf(in);
    fields.selectionString = textOf(in);
    fields.primaryEncoding = static_cast<ETextEncoding>(encodingOf(in));
    // Up to 63 further encodings, in any order and with repeats, and possibly the primary one
    // again.
    for (std::uint8_t n = in.byte() % 64; n > 0; --n) {
        fields.encodings.append(static_cast<ETextEncoding>(encodingOf(in)));
    }
    fields.weight = (in.byte() & 1) != 0 ? 700 : 400;
    fields.italic = in.byte() & 1;
    fields.scalableType = in.byte() % 3;
    fields.height = in.word();
    return fields;
}

// Bit 1 of the shape asks for horizontal advances, bit 2 for vertical ones and bit 4 halves their
// number. Shape 5 with a count of 9 gives 4 horizontal advances and no vertical ones, while the
// object is still told 9. With neither direction the result is null, the case of a run without
// escapements.
std::unique_ptr<GTextEscapements> escapementsOf(fuzz::FuzzInput& in, std::uint16_t count) {
    const std::uint8_t shape = in.byte();
    if ((shape & 3) == 0) {
        return nullptr;
    }
    auto advances = [&](bool present) {
        // Sometimes shorter than the run.
        const std::uint16_t length =
            present ? static_cast<std::uint16_t>((shape & 4) != 0 ? count / 2 : count) : 0;
        GShortArray array(length);
        for (std::uint16_t i = 0; i < length; ++i) {
            array.setAt(i, in.signedWord());
        }
        return array;
    };
    GShortArray x = advances((shape & 1) != 0);
    GShortArray y = advances((shape & 2) != 0);
    return std::make_unique<GTextEscapements>(&x, &y, count);
}

} // namespace

// libFuzzer calls this once, before the first input. The font services are static so that they
// last for all the inputs that follow.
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
        // The inner block ends the life of the writer and its channel before the job is checked,
        // so the string has to be declared outside it.
        fuzz::PostScriptFuzzJob run;
        GPostScript& writer = run.writer;

        auto* list = new GDeviceFontList(424);
        for (std::uint8_t n = in.byte() % 4; n > 0; --n) {
            list->addDescription(GDeviceFontDescription(descriptionOf(in)));
        }
        writer.deviceFontList()->insert(list);

        for (int runs = 0; runs < 8 && !in.done(); ++runs) {
            // One byte steers the run. 0x8A means 8-bit codes, face 1, weight 700 and upright;
            // with bit 0x20 clear the run is shown directly, in kind (0x8A >> 6) + 1 = 3.
            const std::uint8_t how = in.byte();
            const std::int16_t encoding = encodingOf(in);
            const bool wide = (how & 1) != 0;
            const auto count = static_cast<std::uint16_t>(in.byte() % 65);
            GFontSignature signature = testSignature();
            signature.faceName = kFaces[(how >> 1) % 4];
            // Drawn separately from the run's own encoding, so the font and the text may disagree.
            signature.encoding = encodingOf(in);
            signature.weight = (how & 8) != 0 ? 700 : 400;
            signature.italic = (how >> 4) & 1;
            signature.height = in.signedWord();
            GFontTransform transform;
            transform.requestedWeight = in.word();
            transform.requestedItalic = in.byte() & 1;
            transform.escapement = static_cast<float>(in.signedWord());
            transform.modeFlags = in.byte() % 10;
            auto* body = new TestFontImp(nullptr, signature, transform);
            body->type = GFont::kBitmapFont;
            TestFont font(body, nullptr);
            const GPoint position{in.signedWord(), in.signedWord()};
            std::vector<std::uint16_t> codes(count);
            for (std::uint16_t& code : codes) {
                code = wide ? in.word() : in.byte();
            }
            if ((how & 0x20) != 0) {
                // Through the visit, which chooses the state itself.
                std::vector<std::uint8_t> bytes(codes.begin(), codes.end());
                // The steps are read from the input even if bit 0x40 then leaves them out, so that
                // bit does not shift the bytes that later runs see. There is one for each code,
                // unlike the escapements of the other path.
                std::vector<std::int16_t> steps(count);
                for (std::int16_t& step : steps) {
                    step = in.signedWord();
                }
                // The codes go in as an untyped pointer, so the element size has to be settled
                // here: encodings 1 and 16 get the 16-bit array and the others the byte array, in
                // which a code of 0x0141 has become 0x41. The wide bit affects only how the codes
                // were read.
                const bool words = encoding == 1 || encoding == 16;
                GTextStringGraphic run(font.copy(), encoding,
                                       words ? static_cast<const void*>(codes.data())
                                             : bytes.data(),
                                       (how & 0x40) != 0 ? steps.data() : nullptr, 0, count,
                                       position, nullptr, nullptr);
                writer.visitTextStringGraphic(run);
                continue;
            }
            // Shown straight in a state of the chosen kind.
            const std::int16_t kind = static_cast<std::int16_t>((how >> 6) + 1);
            auto* state = new GPSDLState(&writer);
            state->setName(std::to_string(in.word()) + "TTFuzz");
            state->setType(kind);
            font.setDownloadState(state);
            // Here the wide bit alone picks the array type, whatever the encoding, so 16-bit text
            // can come with an 8-bit encoding and the reverse.
            GTextString text = wide ? [&] {
                GCodeArray array(count);
                for (std::uint16_t i = 0; i < count; ++i) {
                    array.setAt(i, codes[i]);
                }
                return GTextString(array, encoding);
            }()
                                    : [&] {
                                          GByteArray array(count);
                                          for (std::uint16_t i = 0; i < count; ++i) {
                                              array.setAt(i, static_cast<std::uint8_t>(codes[i]));
                                          }
                                          return GTextString(array, encoding);
                                      }();
            const std::unique_ptr<GTextEscapements> escapements = escapementsOf(in, count);
            // Read for each kind, though only kind 1 passes it on, so the kind does not change how
            // much input a run takes.
            GDeviceFontDescription device(descriptionOf(in));
            writer.showText(font, kind, kind == 1 ? &device : nullptr, encoding, position, text,
                            escapements.get());
        }
        // The page and the document must be ended while the writer still exists; the string then
        // holds the complete job.
        job = run.finish();
    }
    // The returned tokens are not needed, because the function itself aborts on a structure
    // problem or an open string.
    fuzz::conformingTokens(job);
    return 0;
}
