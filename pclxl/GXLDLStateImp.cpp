/*
 * Drops what a PCL XL download state remembers as sent, and ties the state's font reference to a
 * description it owns.
 */
#include "pclxl/GXLDLStateImp.h"

#include <vector>

GXLDLStateImp::~GXLDLStateImp() = default;

void GXLDLStateImp::release() {
    glyphs_.clear();
    GDLStateImp::release();
}

void GXLDLStateImp::forgetCharacters() {
    std::vector<std::uint32_t> codes;
    // Codes are gathered first and removed afterwards, so the walk never runs over a collection
    // that is being changed.
    forEachDownloadedCharacter(
        [](std::uint32_t code, std::uintptr_t list) -> std::int16_t {
            reinterpret_cast<std::vector<std::uint32_t>*>(list)->push_back(code);
            return 1;
        },
        reinterpret_cast<std::uintptr_t>(&codes));
    for (std::uint32_t code : codes) {
        removeDownloadedCharacter(code);
    }
    // Adds the 16-bit negative of the count: for 5 that is 65531, and the two sum to 0 in 16 bits.
    addCharacterCount(static_cast<std::uint16_t>(0 - characterCount()));
}

void GXLDLStateImp::setResidentDescription(const GDeviceFontDescription& description) {
    // This frees any earlier copy, so the reference must be set anew right after.
    resident_ = std::make_unique<GDeviceFontDescription>(description);
    setFontReference(reinterpret_cast<std::uintptr_t>(resident_.get()));
}
