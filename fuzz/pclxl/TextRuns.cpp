// Reads a script of text runs and prints them through the PCL XL writer, with one printer-
// resident font whose description comes from the input: each run's encoding, size, angle,
// weight, italic and vertical writing, its codes, advances and position, then the same codes
// again as a text of any code width with spacing arrays of any length; and the resident-font
// questions with the input's kind and selector.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command/GTextStringGraphic.h"
#include "fonts/FontsClasses.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "foundation/FoundationClasses.h"
#include "foundation/SettingIds.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "pclxl/GSaltor.h"
#include "platform/kit/KitBinaryFile.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

// Prints up to eight text runs with one writer and then asks it about resident fonts. The TrueType
// font and the global font pool are set up once per process, while the writer, its configuration
// and the resident font are built anew for each input. Every run goes through the writer twice,
// first as a text graphic with its own font, then by writeText with the same codes under a code
// width and spacing chosen separately. The download states are released at the end, while the
// writer still exists.
const KitClassRow doubleRow[] = {TrueTypeFileDouble::classRow()};
// Holds eight entries so that the low three bits of a byte always index it; a change of length has
// to go with the masks. The values 1 and 16 are the ones the runs treat as two-byte encodings.
constexpr std::int16_t kEncodings[] = {4, 16, 17, 23, 1, 3, 53, 2};

// Built from an iterator range, so zero bytes stay in the string and do not end it.
std::string textOf(fuzz::FuzzInput& in, std::size_t count) {
    const std::vector<std::uint8_t> bytes = in.bytes(count);
    return std::string(bytes.begin(), bytes.end());
}

// The face name is one of the two the runs also choose from, so both matching and non-matching
// requests occur. The list goes into the composite and the composite into the caller's
// configuration, so nothing here keeps a pointer to them.
GDeviceFontListComposite* residentFonts(fuzz::FuzzInput& in) {
    GDeviceFontDescription::Fields fields;
    fields.faceName = (in.byte() & 1) != 0 ? "Fuzzed" : "Other";
    // An even length from 0 to 510.
    fields.selectionString = textOf(in, in.byte() * 2u);
    fields.primaryEncoding = static_cast<ETextEncoding>(kEncodings[in.byte() & 7]);
    fields.encodings.append(static_cast<ETextEncoding>(kEncodings[in.byte() & 7]));
    fields.weight = in.word();
    fields.italic = in.byte() & 1;
    // Gives multiples of 16 from 0 to 112: byte 0x0B keeps 3 and becomes 48.
    fields.style = static_cast<std::uint16_t>((in.byte() & 7) * 16);
    fields.scalableType = in.byte() & 3;
    fields.height = in.word();
    fields.tableKey = in.byte() & 3;
    fields.storageType = in.byte() & 7;
    auto* list = new GDeviceFontList(1);
    list->addDescription(GDeviceFontDescription(fields));
    auto* lists = new GDeviceFontListComposite;
    lists->insert(list);
    return lists;
}

// The codes as a text string of the given code width, through its stored form.
GTextString anyWidth(const std::vector<std::uint16_t>& codes, std::int16_t width,
                     std::int16_t encoding) {
    GCodeArray words(static_cast<std::uint16_t>(codes.size()));
    for (std::uint16_t i = 0; i < words.length(); ++i) {
        words.setAt(i, codes[i]);
    }
    KitBinaryFile out;
    GTextString(words, encoding).saveGuts(out);
    std::vector<std::uint8_t> bytes = out.contents();
    // An empty text stores no codes, so the size of its stored form shows where the fixed part
    // ends. The width is found four bytes before that end: a 20-byte empty form would put it at
    // bytes 16 and 17.
    KitBinaryFile empty;
    GTextString().saveGuts(empty);
    // The width follows the root part, the version and the count.
    const std::size_t at = empty.contents().size() - 4;
    // Both bytes of the width must lie inside the stored form before they are overwritten, low
    // byte first.
    if (at + 1 < bytes.size()) {
        bytes[at] = static_cast<std::uint8_t>(width);
        bytes[at + 1] = static_cast<std::uint8_t>(width >> 8);
    }
    // Restoring makes the text take the patched width while the stored codes and count stay as
    // they were written. The return makes an explicit copy, so the copy constructor also meets
    // that width.
    GTextString text;
    KitBinaryFile in(std::move(bytes));
    text.restoreGuts(in);
    return GTextString(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows(), doubleRow});
    // Static, so the services stay alive for all later inputs.
    static FontServicesDouble services;
    GTTFontFilePool95::setBodyCreator(
        [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
    // Every input uses this same sample font; only the requests and texts made with it vary.
    TrueTypeFileDouble::useFont(truetype_test::TrueTypeBuilder::sample().bytes());
    GTTFontFilePool::createGlobalPool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    auto* configuration = new GConfiguration(kConfigurationId);
    configuration->insert(residentFonts(in));
    GSaltor writer("XL", nullptr, configuration, 101, kAddOnSettingId, GPeripheral::kAddOnKind,
                   GPeripheral::kNoAddOns);
    writer.memoryBudget().reset(64 * 1024);
    FontInfoImage image("Fuzzed");
    const platform::FontInfo info = image.info();
    for (int run = 0; run < 8 && !in.done(); ++run) {
        // One byte sets several choices: bits 0 to 2 the encoding, 3 the face, 4 vertical, 5
        // italic, 6 the x scale, 7 whether advances are passed. For example 0xC9 gives encoding
        // 16, face "Fuzzed", neither vertical nor italic, scale 1.0, with advances.
        const std::uint8_t flags = in.byte();
        const std::int16_t encoding = kEncodings[flags & 7];
        GFontSignature signature;
        signature.faceName = (flags & 8) != 0 ? "Fuzzed" : "Other";
        signature.encoding = encoding;
        signature.vertical = (flags >> 4) & 1;
        signature.italic = (flags >> 5) & 1;
        signature.height = in.signedWord();
        signature.weight = in.word();
        signature.xScale = (flags & 0x40) != 0 ? 1.0f : 0.5f;
        signature.firstChar = 32;
        signature.lastChar = in.word();
        GFontTransform transform;
        transform.escapement = static_cast<float>(in.byte()) * 2;
        transform.requestedWeight = in.word();
        transform.requestedItalic = in.byte() & 1;
        transform.renderFlags = in.byte() & 7;
        const std::uint16_t count = in.byte();
        const bool wide = encoding == 1 || encoding == 16;
        std::vector<std::uint16_t> codes(count);
        std::vector<std::uint8_t> bytes(count);
        // Fills both forms of the codes, and the graphic below takes the one that suits the
        // encoding. The byte form is used only when each code came from a single byte, so the
        // narrowing loses nothing there.
        for (std::uint16_t i = 0; i < count; ++i) {
            codes[i] = wide ? in.word() : in.byte();
            bytes[i] = static_cast<std::uint8_t>(codes[i]);
        }
        std::vector<std::int16_t> advances(count);
        for (std::int16_t& advance : advances) {
            // The cast to a signed byte allows negative advances: 0xFE becomes -2.
            advance = static_cast<std::int8_t>(in.byte());
        }
        const GPoint at{in.signedWord(), in.signedWord()};
        GTextStringGraphic text(new GTTFont(&info, signature, transform, nullptr), encoding,
                                wide ? static_cast<const void*>(codes.data()) : bytes.data(),
                                (flags & 0x80) != 0 ? advances.data() : nullptr, 0, count, at,
                                nullptr, nullptr);
        text.ownData();
        writer.visitTextStringGraphic(text);

        // Spacing arrays of any length, and a text of any code width.
        GShortArray x(in.byte()), y(in.byte());
        // The lengths of both arrays come from the input, 0 to 255 each, and are independent of
        // each other and of the number of codes. Ten codes can meet 3 x values and 200 y values.
        for (std::uint16_t i = 0; i < x.length(); ++i) {
            x.setAt(i, in.signedWord());
        }
        for (std::uint16_t i = 0; i < y.length(); ++i) {
            y.setAt(i, in.signedWord());
        }
        // Takes the addresses of x and y, so both arrays must stay in scope until writeText
        // returns.
        const GTextEscapements spacing(&x, &y, in.byte());
        // The width is 0 to 3, whatever width the codes were read with.
        writer.writeText(at, anyWidth(codes, static_cast<std::int16_t>(in.byte() & 3), encoding),
                         &spacing);
    }
    GFontSignature asked;
    asked.faceName = "Fuzzed";
    asked.encoding = kEncodings[in.byte() & 7];
    const std::string* missing = nullptr;
    const GDeviceFontDescription* device = nullptr;
    // The kind runs from -1 to 2, since 1 is taken off after the mask. The last and the fourth
    // argument are pointers for the answer and start as null.
    writer.fontResourceQuery(asked, static_cast<std::int16_t>(in.byte() & 3) - 1,
                             static_cast<std::int16_t>(in.byte() & 1), missing, 0, 0, device);
    // Stays null when the query sets no string. The volatile local keeps the read of the size from
    // being optimised away.
    if (missing != nullptr) {
        // The list's text is read within its length.
        volatile std::size_t length = missing->size();
        (void)length;
    }
    writer.downloadStatePool()->releaseAll();
    return 0;
}
