#include "win16/GWin95PrintDriver.h"

#include <cstring>

namespace {

constexpr std::uint8_t kGb2312 = 134;
constexpr std::int16_t kGb2312Encoding = 18;
constexpr std::int16_t kGbkEncoding = 19;

// GB 2312 when "GB2312" comes before the full-width "GB", or the full-width "GB" is followed
// by 2312 in plain or full-width digits; else GBK.
std::int16_t chineseEncoding(const std::string& face) {
    static const char* const kFullWidthGb = "\xA3\xC7\xA3\xC2";
    static const char* const kFullWidth2312 = "\xA3\xB2\xA3\xB3\xA3\xB1\xA3\xB2";
    for (std::size_t i = 0; i < face.size(); ++i) {
        if (face.compare(i, 6, "GB2312") == 0) {
            return kGb2312Encoding;
        }
        if (face.compare(i, 4, kFullWidthGb) == 0) {
            const std::size_t next = i + 4;
            return face.compare(next, 4, "2312") == 0 ||
                           face.compare(next, std::strlen(kFullWidth2312), kFullWidth2312) == 0
                       ? kGb2312Encoding
                       : kGbkEncoding;
        }
    }
    return kGbkEncoding;
}

} // namespace

GWin95PrintDriver::GWin95PrintDriver(const std::string& printerName, const std::string& modelName,
                                     const std::string& portName)
    : GWin16PrintDriver(printerName, modelName, portName) {}

GWin95PrintDriver::~GWin95PrintDriver() = default;

std::int16_t GWin95PrintDriver::codePageForCharSet(std::uint8_t charSet,
                                                   const std::string& faceName) {
    if (countryCode() == 90 && charSet == 0) {
        charSet = 162;
    }
    switch (charSet) {
    case 0:
    case 1: return 4;
    case 2: return 3;
    case 128: return 17;
    case 129: return 21;
    case 130: return 22;
    case kGb2312: return chineseEncoding(faceName);
    case 136: return 23;
    case 161: return 7;
    case 162: return 6;
    case 177: return 8;
    case 178: return 9;
    case 179: return 10;
    case 180: return 11;
    case 186: return 12;
    case 204: return 14;
    case 222: return 15;
    case 238: return 5;
    default: return 0;
    }
}
