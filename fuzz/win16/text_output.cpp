// Plays outside input as the text calls of the graphics interface on a print driver in a job:
// a font realised from a fuzzed request, a copy of its FONTINFO with fuzzed bytes (private
// block, kind flags, missing codes, offsets), then EXTTEXTOUT over arbitrary strings, sizes,
// counts, widths, rectangles, options and draw modes, GETCHARWIDTH over arbitrary ranges and
// buffers, and the DOWNLOADFACE, GETFACENAME and SETALLJUSTVALUES escapes over arbitrary
// EXTTEXTDATA blocks. The device tree ends in a peripheral that takes every command.
#include "fonts/FontPrivateBlock.h"
#include "fonts/GTTFontFilePool.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/FontInfo.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/Escapes.h"
#include "platform/win16/gdi/ExtTextData.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/GWin95PrintDriver.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr std::int16_t kFontStyle = 3;

using platform::FarReferenceTable;
using platform::FontInfo;

// A block filed in the far-reference table for the length of one input.
struct Filed {
    Filed(std::vector<std::uint8_t> content, std::uint16_t kind) : bytes(std::move(content)) {
        reference = FarReferenceTable::global().add(bytes.data(), kind, bytes.size());
    }
    Filed(const Filed&) = delete;
    Filed& operator=(const Filed&) = delete;
    ~Filed() { FarReferenceTable::global().remove(reference); }
    std::vector<std::uint8_t> bytes;
    FARREF reference = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    GTTFontFilePool::createGlobalPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    GWin95PrintDriver driver("Office", "Test Model", "LPT1:");
    driver.setDeviceTree(RecordingDeviceTree(newRecordingEnd()).tree);
    driver.startJob();
    driver.setJobState(GPrintDriver::kStarted);

    // A request of any height, width, angles and weight for one of the common faces.
    std::array<std::uint8_t, platform::kLogFontSize> logical{};
    for (std::size_t i = 0; i < 18; ++i) {
        logical[i] = in.byte();
    }
    static constexpr const char* kFaces[] = {"Arial", "Courier New", "Times New Roman", "None"};
    const std::string face = kFaces[in.byte() & 3];
    std::copy(face.begin(), face.end(), logical.begin() + platform::kFaceNameOffset);
    const std::uint32_t fontSize =
        driver.realizeObject(nullptr, kFontStyle, logical.data(), nullptr, nullptr);
    if (fontSize == 0 || fontSize > 4096) {
        return 0;
    }
    Filed font(std::vector<std::uint8_t>(fontSize, 0), FontInfo::kReferenceKind);
    driver.realizeObject(nullptr, kFontStyle, logical.data(), font.bytes.data(), nullptr);
    Filed missing(in.bytes(in.byte() & 31), FontPrivateBlock::kMissingCodesKind);
    // The same font naming that list as the codes the printer lacks, with some bytes changed,
    // and at another size.
    std::vector<std::uint8_t> changed = font.bytes;
    const std::size_t block = FontInfo(changed.data(), changed.size()).bitsOffset();
    if (block + FontPrivateBlock::kSize <= changed.size()) {
        kitEncodeU32(changed.data() + block + FontPrivateBlock::kMissingCodes, missing.reference);
    }
    for (std::uint8_t edits = in.byte() & 15; edits > 0; --edits) {
        const std::uint16_t at = in.word();
        if (at < changed.size()) {
            changed[at] = in.byte();
        }
    }
    changed.resize(std::min<std::size_t>(changed.size(), in.word()));
    Filed forged(std::move(changed), FontInfo::kReferenceKind);

    while (!in.done()) {
        const std::uint8_t what = in.byte();
        const std::uint8_t* physical = (what & 0x80) != 0 ? forged.bytes.data() : font.bytes.data();
        auto mode = in.bytes<32>();
        switch (what & 3) {
        case 0: {
            const std::vector<std::uint8_t> string = in.bytes(in.byte());
            const auto count = static_cast<std::int16_t>(in.word());
            const std::vector<std::uint8_t> widthBytes = in.bytes(in.byte());
            std::vector<std::int16_t> widths(widthBytes.size() / 2);
            for (std::size_t i = 0; i < widths.size(); ++i) {
                widths[i] = static_cast<std::int16_t>(kitDecodeU16(widthBytes.data() + 2 * i));
            }
            std::array<std::uint8_t, 19> transform = in.bytes<19>();
            const GBox clip{in.signedWord(), in.signedWord(), in.signedWord(), in.signedWord()};
            const GBox opaque{in.signedWord(), in.signedWord(), in.signedWord(), in.signedWord()};
            driver.setPathDepth(static_cast<std::int16_t>((what >> 2) & 1));
            driver.extTextOut(nullptr, in.signedWord(), in.signedWord(),
                              (what & 8) != 0 ? &clip : nullptr,
                              reinterpret_cast<const char*>(string.data()),
                              static_cast<std::uint32_t>(string.size()), count, physical,
                              mode.data(), (what & 16) != 0 ? transform.data() : nullptr,
                              (what & 32) != 0 ? widths.data() : nullptr,
                              static_cast<std::uint32_t>(2 * widths.size()),
                              (what & 64) != 0 ? &opaque : nullptr, in.word());
            driver.setPathDepth(0);
            break;
        }
        case 1: {
            std::vector<std::int16_t> widths(in.byte());
            const std::uint16_t first = in.word();
            const std::uint16_t last = in.word();
            driver.getCharWidth(nullptr, widths.data(),
                                static_cast<std::uint32_t>(2 * widths.size()), first, last,
                                physical, nullptr, nullptr);
            break;
        }
        default: {
            // EXTTEXTDATA: its size, then references to data, font, transform and draw mode,
            // each one of ours or any value.
            Filed record(in.bytes(in.byte() & 15), exttextdata::kDataKind);
            Filed drawMode(std::vector<std::uint8_t>(mode.begin(), mode.end()),
                           exttextdata::kDrawModeKind);
            std::vector<std::uint8_t> block = in.bytes(exttextdata::kSize);
            const FARREF fontReference = (what & 0x80) != 0 ? forged.reference : font.reference;
            const std::uint8_t choose = in.byte();
            if ((choose & 1) != 0) {
                kitEncodeU32(block.data() + exttextdata::kData, record.reference);
            }
            if ((choose & 2) != 0) {
                kitEncodeU32(block.data() + exttextdata::kFont, fontReference);
            }
            if ((choose & 4) != 0) {
                kitEncodeU32(block.data() + exttextdata::kDrawMode, drawMode.reference);
            }
            if ((choose & 8) != 0) {
                kitEncodeU32(block.data() + exttextdata::kFont, missing.reference);
            }
            block.resize(std::min<std::size_t>(block.size(), in.byte()));
            std::vector<std::uint8_t> output = in.bytes(in.byte() & 31);
            static constexpr std::int16_t kEscapes[] = {gdi::escape::kDownloadFace,
                                                        gdi::escape::kGetFaceName,
                                                        gdi::escape::kSetAllJustValues};
            driver.escape(kEscapes[(what >> 2) % 3],
                          {block.data(), static_cast<std::uint32_t>(block.size()),
                           output.empty() ? nullptr : output.data(),
                           static_cast<std::uint32_t>(output.size())});
            break;
        }
        }
    }
    driver.deleteFont(forged.bytes.data());
    driver.deleteFont(font.bytes.data());
    return 0;
}
