/*
 * Resolves the far reference held in a DOCINFO block and copies its text out; failure leaves the
 * caller's name untouched.
 */
#include "win16/DocInfo.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"

#include <algorithm>

namespace docinfo {

bool outputName(const std::uint8_t* block, std::size_t size, std::string& name) {
    // The size test comes before the decode, so a truncated block's leading word is not read.
    if (block == nullptr || size < kSize || kitDecodeU16(block) < kSize) {
        return false;
    }
    const FARREF reference = kitDecodeU32(block + kOutput);
    std::size_t length = 0;
    const std::uint8_t* text =
        reference != 0
            ? platform::FarReferenceTable::global().resolveBlock(reference, kStringKind, length)
            : nullptr;
    if (text == nullptr) {
        return false;
    }
    // Without a zero byte, the text ends at the resolved block's length.
    name.assign(text, std::find(text, text + length, 0));
    return true;
}

} // namespace docinfo
