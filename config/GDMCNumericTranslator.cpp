/*
 * Carries a number between the library's text and a 16-bit setting. On import the text at the
 * import path goes from wide to narrow, through the decimal reader and settingForNumber, into the
 * setting; export runs the other way, from numberForSetting through decimal text to the export
 * path. Both directions return 0 when the setting is missing. Import calls setContext before get,
 * because get is given no option name.
 */
#include "config/GDMCNumericTranslator.h"

#include "config/GDMCLibrary.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace {

// The narrow text of the conversion: blanks, ended by a zero byte.
std::array<char, GDMCNumericTranslator::kNarrowBytes> narrowBuffer() {
    std::array<char, GDMCNumericTranslator::kNarrowBytes> narrow;
    narrow.fill(0x20);
    narrow.back() = 0;
    return narrow;
}

// Goes through unsigned so that the cut is plain modulo 65536: 65537 gives 1, 65535 gives -1 and
// 40000 gives -25536.
std::int16_t low16(std::int32_t number) {
    return std::int16_t(std::uint16_t(std::uint32_t(number) & 0xFFFF));
}

} // namespace

std::int32_t dmcDecimalNumber(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    // Past this bound the 32-bit clamp decides; accumulating stops there.
    constexpr std::int64_t kBound = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Checked before the multiplication, so number stays below about 21.5 billion and the
        // 64-bit value can't overflow however many digits follow.
        if (number <= kBound) {
            number = number * 10 + (*text - '0');
        }
    }
    number = negative ? -number : number;
    return std::int32_t(std::clamp<std::int64_t>(number, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int16_t dmcDecimalValue(const char* text) {
    return low16(dmcDecimalNumber(text));
}

bool GDMCNumericTranslator::settingForNumber(std::int32_t number, std::int16_t& value) const {
    // The test is on the cut value, so 65536 is refused just like 0.
    value = low16(number);
    return value != 0;
}

std::int16_t GDMCNumericTranslator::importValue(MPersistent* root, MPersistent* changed) {
    GValueAttribute* member = findValue(root, rule_.compositeId, rule_.settingId);
    if (member == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(rule_.bufferUnits);
    if (library()->setContext(rule_.importPath) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    std::array<char, kNarrowBytes> narrow = narrowBuffer();
    library()->wideToChar(narrow.data(), buffer.data(), kNarrowBytes);
    std::int16_t value = 0;
    // Text that yields no digits reads as 0, which the default settingForNumber refuses, so the
    // setting stays as it was.
    if (!settingForNumber(dmcDecimalNumber(narrow.data()), value)) {
        return 0;
    }
    member->setValue(value);
    // Copied after setValue so that the record carries the new number.
    if (changed != nullptr) {
        changed->insert(member->deepCopy());
    }
    return 1;
}

std::int16_t GDMCNumericTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* member =
        findValue(root, rule_.compositeId, rule_.settingId, rule_.exportSearchesRoot);
    if (member == nullptr) {
        return 0;
    }
    std::array<char, kNarrowBytes> narrow = narrowBuffer();
    std::snprintf(narrow.data(), narrow.size(), "%ld", long(numberForSetting(member->value())));
    std::array<char16_t, kWideUnits> wide;
    wide.fill(char16_t(0x2020));
    wide.back() = 0;
    library()->charToWide(wide.data(), narrow.data(), kWideUnits);
    return library()->setExport(rule_.exportPath, wide.data()) != 0 ? 1 : 0;
}
