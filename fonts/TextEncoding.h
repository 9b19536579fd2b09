// The encodings of character codes (ETextEncoding), with the Windows code page that each
// converts through and whether a Unicode character converts to one byte or to one or two.
#pragma once

#include <cstdint>

enum ETextEncoding : std::int16_t {
    kUnknownEncoding = 0,
    kGlyphIndexEncoding = 1, // glyph indices of the font
    kCompactEncoding = 2,    // codes handed out by a writer's GCompactMapper
    kSymbolEncoding = 3,
    kWesternEncoding = 4,             // 1252
    kCentralEuropeanEncoding = 5,     // 1250
    kTurkishEncoding = 6,             // 1254
    kGreekEncoding = 7,               // 1253
    kHebrewEncoding = 8,              // 1255
    kArabicEncoding = 9,              // 1256
    kBalticEncoding = 12,             // 1257
    kCyrillicEncoding = 14,           // 1251
    kThaiEncoding = 15,               // 874
    kUnicodeEncoding = 16,            // UTF-16 code units
    kJapaneseEncoding = 17,           // 932
    kGb2312Encoding = 18,             // 936, faces whose name contains GB2312
    kSimplifiedChineseEncoding = 19,  // 936
    kKoreanEncoding = 20,             // 949 (and 21)
    kJohabEncoding = 22,              // 1361
    kTraditionalChineseEncoding = 23, // 950
    kFirstDoubleByteEncoding = 17,
    kLastDoubleByteEncoding = 23,
    kLastEncoding = 55, // 53 to 55: further character sets of printer fonts
};

namespace text_encoding {

// The Windows code page of the encoding, 0 when it has none.
constexpr std::uint16_t codePage(int encoding) {
    switch (encoding) {
    case 4:
        return 1252;
    case 5:
        return 1250;
    case 6:
        return 1254;
    case 7:
        return 1253;
    case 8:
        return 1255;
    case 9:
        return 1256;
    case 12:
        return 1257;
    case 14:
        return 1251;
    case 15:
        return 874;
    case 17:
        return 932;
    case 18:
    case 19:
        return 936;
    case 20:
    case 21:
        return 949;
    case 22:
        return 1361;
    case 23:
        return 950;
    default:
        return 0;
    }
}

// A Unicode character converts to one byte: 3 to 12, 14, 15 and 24 to 52.
constexpr bool isSingleByte(int encoding) {
    return (encoding >= 3 && encoding <= 12) || encoding == 14 || encoding == 15 ||
           (encoding >= 24 && encoding <= 52);
}

// A Unicode character converts to one or two bytes: 17 to 23.
constexpr bool isDoubleByte(int encoding) {
    return encoding >= kFirstDoubleByteEncoding && encoding <= kLastDoubleByteEncoding;
}

} // namespace text_encoding
