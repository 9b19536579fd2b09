// A PCL XL writer with a started document and the sample TrueType font of the builder behind
// every GTTFont, and readers of the font downloads and operators in what it writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/FoundationClasses.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLProtocol.h"
#include "tests/pclxl/WriterPageFixture.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace font_download_test {

using Bytes = std::vector<std::uint8_t>;
using truetype_test::TrueTypeBuilder;

// The embedded data of every ReadFontHeader (FB or FA lengths) or ReadChar in the bytes, with
// the code of the operator before it.
struct Embedded {
    std::uint8_t op;
    Bytes data;
};
inline std::vector<Embedded> embedded(const Bytes& bytes) {
    std::vector<Embedded> found;
    for (std::size_t at = 0; at + 2 < bytes.size(); ++at) {
        const std::uint8_t op = bytes[at];
        if ((op != kXLOpReadFontHeader && op != kXLOpReadChar) ||
            (bytes[at + 1] != kXLTagDataLengthByte && bytes[at + 1] != kXLTagDataLength32)) {
            continue;
        }
        std::size_t length = bytes[at + 2];
        std::size_t from = at + 3;
        if (bytes[at + 1] == kXLTagDataLength32) {
            length = bytes[at + 2] | bytes[at + 3] << 8 | bytes[at + 4] << 16 |
                     std::size_t(bytes[at + 5]) << 24;
            from = at + 6;
        }
        if (from + length > bytes.size()) {
            break;
        }
        found.push_back(
            {op, Bytes(bytes.begin() + long(from), bytes.begin() + long(from + length))});
        at = from + length - 1;
    }
    return found;
}

// The header data of a download: its ReadFontHeader pieces joined.
inline Bytes headerData(const Bytes& bytes) {
    Bytes out;
    for (const Embedded& piece : embedded(bytes)) {
        if (piece.op == kXLOpReadFontHeader) {
            out.insert(out.end(), piece.data.begin(), piece.data.end());
        }
    }
    return out;
}

// The character codes of the ReadChar operators, in order.
inline std::vector<std::uint16_t> charCodes(const Bytes& bytes) {
    std::vector<std::uint16_t> codes;
    for (std::size_t at = 0; at + 9 < bytes.size(); ++at) {
        // CharCode (uint16), CharDataSize (uint32), ReadChar.
        if (bytes[at] == kXLTagUInt16 && bytes[at + 3] == kXLTagAttributeUByte &&
            bytes[at + 4] == kXLAttrCharCode && bytes[at + 5] == kXLTagUInt32 &&
            bytes[at + 11] == kXLAttrCharDataSize && bytes[at + 12] == kXLOpReadChar) {
            codes.push_back(static_cast<std::uint16_t>(bytes[at + 1] | bytes[at + 2] << 8));
        }
    }
    return codes;
}

inline std::size_t countOf(const Bytes& bytes, std::uint8_t op) {
    std::size_t count = 0;
    // The operator right after its last attribute's identifier (FontName, 0xA8).
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        count += bytes[at] == op && bytes[at - 2] == kXLTagAttributeUByte ? 1 : 0;
    }
    return count;
}

inline bool contains(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

inline GTextString run(const std::string& codes, std::int16_t encoding = kWesternEncoding) {
    GByteArray bytes(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        bytes.setAt(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(codes[i]));
    }
    return GTextString(bytes, encoding);
}

class FontDownloadTest : public WriterPageTest {
protected:
    FontDownloadTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(fontsClassRows());
        registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
        GTTFontFilePool95::setBodyCreator(
            [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
        use(TrueTypeBuilder::sample());
        GTTFontFilePool::createGlobalPool();
        startWriter();
    }
    ~FontDownloadTest() override {
        writer.reset();
        GTTFontFilePool95::setBodyCreator(previousCreator);
    }

    static void use(const TrueTypeBuilder& font) { TrueTypeFileDouble::useFont(font.bytes()); }
    static void use(Bytes bytes) { TrueTypeFileDouble::useFont(std::move(bytes)); }

    // A TrueType font of the sample's signature with the face, height and angle.
    std::unique_ptr<GTTFont> font(const std::string& face = "Test Sans", std::int16_t height = 34,
                                  float angle = 0, std::int16_t encoding = kWesternEncoding) {
        GFontSignature signature = testSignature();
        signature.faceName = face;
        signature.height = height;
        signature.encoding = encoding;
        GFontTransform transform;
        transform.escapement = angle;
        return std::make_unique<GTTFont>(&info, signature, transform, nullptr);
    }
    GDLStatePool& pool() { return *writer->downloadStatePool(); }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    FontServicesDouble services;
    GTTFontFilePool95::BodyCreator previousCreator = GTTFontFilePool95::bodyCreator();
    FontInfoImage image{"Sample"};
    platform::FontInfo info = image.info();
};

} // namespace font_download_test
