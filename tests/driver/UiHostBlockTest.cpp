/*
 * Checks a fixed-size block of bytes whose fields are read and written by offset, low byte first.
 * Pointer fields hold 32-bit references that the global FarReferenceTable turns back into
 * addresses, provided the kind matches. An object therefore has to be added to the table before
 * its reference is stored, and the block sees it until that reference is removed. The table
 * outlives each test, while the objects it points to are locals.
 */
#include "driver/UiHostBlock.h"

#include "foundation/GAttributeComposite.h"
#include "platform/win16/FarReferenceTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using platform::FarReferenceTable;

TEST(UiHostBlockTest, FieldsAtTheirOffsetsAndReferencesOfTheirKind) {
    FarReferenceTable& table = FarReferenceTable::global();
    GAttributeComposite settings;
    char printer[] = "Drukarka";
    // Zeroed, so a field that is never set holds reference 0 and reads as null or as an empty
    // name.
    std::array<std::uint8_t, uihost::kSize> bytes{};
    uihost::UiHostBlock block(bytes.data(), bytes.size());
    block.setField16(uihost::kSizeOffset, uihost::kSize);
    const FARREF settingsReference = table.add(&settings, uihost::kSettingsKind);
    const FARREF nameReference = table.add(printer, uihost::kNameKind, sizeof printer);
    block.setField32(uihost::kSettingsOffset, settingsReference);
    // The device tree field names the settings under another kind: it reads as none.
    block.setField32(uihost::kDeviceTreeOffset, table.add(&settings, uihost::kNameKind));
    block.setField32(uihost::kSheetFlagsOffset, 0x0C);
    block.setField16(uihost::kPageCountOffset, 0xFFFF);
    block.setField32(uihost::kPrinterNameOffset, nameReference);

    // Spelled out as bytes to pin the layout apart from the offset constants: the size 56 in bytes
    // 0 and 1, and the low half of the settings reference in bytes 6 and 7.
    const std::array<std::uint8_t, 8> head = {56,
                                              0,
                                              0,
                                              0,
                                              0,
                                              0,
                                              static_cast<std::uint8_t>(settingsReference),
                                              static_cast<std::uint8_t>(settingsReference >> 8)};
    EXPECT_EQ(0, std::memcmp(head.data(), bytes.data(), head.size()));
    EXPECT_EQ(0x0C, bytes[22]);
    EXPECT_EQ(0xFF, bytes[30]);
    EXPECT_EQ(0xFF, bytes[31]);
    EXPECT_EQ(&settings, block.settingsRoot());
    EXPECT_EQ(nullptr, block.deviceTree());
    EXPECT_EQ(nullptr, block.hostDriver());
    EXPECT_EQ(nullptr, block.guardian());
    EXPECT_EQ(0xFFFF, block.pageCount());
    EXPECT_EQ("Drukarka", block.name(uihost::kPrinterNameOffset));
    EXPECT_EQ("", block.name(uihost::kModelNameOffset));

    const FARREF blockReference = table.add(bytes.data(), uihost::kBlockKind, bytes.size());
    // Two lookups in a row: the first finds the bytes of the block, the second the settings named
    // inside them.
    EXPECT_EQ(&settings, uihost::UiHostBlock::fromReference(blockReference).settingsRoot());
    table.remove(settingsReference);
    // The field still holds the old number. It is resolved on each read, so removing the entry is
    // enough to make it null.
    EXPECT_EQ(nullptr, block.settingsRoot());
    table.remove(blockReference);
    EXPECT_FALSE(uihost::UiHostBlock::fromReference(blockReference).valid());
    table.remove(nameReference);
}

TEST(UiHostBlockTest, AShortBlockReadsAsZeroAndTakesNoWrite) {
    // One byte short of kSize makes the whole block invalid, so even a field that would fit is
    // neither written nor read.
    std::array<std::uint8_t, uihost::kSize - 1> bytes{};
    uihost::UiHostBlock block(bytes.data(), bytes.size());
    block.setField32(uihost::kPortNameOffset, 0x01020304);
    EXPECT_FALSE(block.valid());
    EXPECT_EQ(0u, block.field32(uihost::kPortNameOffset));
    EXPECT_EQ(bytes, decltype(bytes){});
    // An unterminated name block stops at its size.
    char name[3] = {'a', 'b', 'c'};
    std::array<std::uint8_t, uihost::kSize> whole{};
    uihost::UiHostBlock named(whole.data(), whole.size());
    // The size given here is what bounds the read, as the array has no terminator.
    const FARREF reference = FarReferenceTable::global().add(name, uihost::kNameKind, sizeof name);
    named.setField32(uihost::kModelNameOffset, reference);
    EXPECT_EQ("abc", named.name(uihost::kModelNameOffset));
    // The name is a local array, so its entry must go before the function returns or the global
    // table would keep a dangling address.
    FarReferenceTable::global().remove(reference);
}

} // namespace
