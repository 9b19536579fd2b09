// The UI host block: the 56-byte record every UI module receives with the property sheet, built
// by the property-sheet launcher and by the query driver's configuration update. Read and
// written little-endian at fixed offsets; each pointer field holds a far reference of the
// global table, of the kind named below.
//
//   0 size (16)        2 host driver        6 settings root     10 device tree
//  14 module instance 18 page-set flags    22 sheet flags       26 page callback
//  30 page count (16) 32 page array        36 sheet request     40 guardian
//  44 model name      48 printer name      52 port name
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

class GDriver;
class GGuardian;
class MPersistent;

namespace uihost {

constexpr std::uint16_t kSize = 56;

constexpr std::size_t kSizeOffset = 0;
constexpr std::size_t kDriverOffset = 2;
constexpr std::size_t kSettingsOffset = 6;
constexpr std::size_t kDeviceTreeOffset = 10;
constexpr std::size_t kInstanceOffset = 14;
constexpr std::size_t kPageSetFlagsOffset = 18;
constexpr std::size_t kSheetFlagsOffset = 22;
constexpr std::size_t kPageCallbackOffset = 26;
constexpr std::size_t kPageCountOffset = 30;
constexpr std::size_t kPageArrayOffset = 32;
constexpr std::size_t kRequestOffset = 36;
constexpr std::size_t kGuardianOffset = 40;
constexpr std::size_t kModelNameOffset = 44;
constexpr std::size_t kPrinterNameOffset = 48;
constexpr std::size_t kPortNameOffset = 52;

// Kinds of the references the block's fields hold. The host driver is filed as its `GDriver`
// part; the settings root and the device tree as settings trees, as the sheet request files
// its own.
constexpr std::uint16_t kBlockKind = 0x5548;
constexpr std::uint16_t kSettingsKind = 0x5354;
constexpr std::uint16_t kPageCallbackKind = 0x5548 + 1;
constexpr std::uint16_t kPageArrayKind = 0x5548 + 2;
constexpr std::uint16_t kGuardianKind = 0x5548 + 3;
constexpr std::uint16_t kNameKind = 0x4E4D;
// The page-set flags: either low bit asks for the four main pages, 4 for the configuration page.
constexpr std::uint32_t kMainPagesFlags = 3;
constexpr std::uint32_t kConfigurationPageFlag = 4;

// The page callback: (window, message, wParam, lParam, block) → 16-bit result.
using PageCallback = INT16 (*)(WORD window, WORD message, WORD wParam, DWORD lParam, FARREF block);

// A view over a block's bytes: what each field says, the references resolved (null for a field
// that names nothing live of its kind). The bytes are not copied; a block shorter than 56 bytes
// reads as all zero.
class UiHostBlock {
public:
    UiHostBlock(std::uint8_t* bytes, std::size_t size);
    // The block a far reference of kind `kBlockKind` names (null bytes when it names none).
    static UiHostBlock fromReference(FARREF reference);

    bool valid() const { return bytes_ != nullptr; }
    std::uint8_t* bytes() const { return bytes_; }

    DWORD field32(std::size_t offset) const;
    void setField32(std::size_t offset, DWORD value);
    WORD field16(std::size_t offset) const;
    void setField16(std::size_t offset, WORD value);

    GDriver* hostDriver() const;
    MPersistent* settingsRoot() const;
    MPersistent* deviceTree() const;
    DWORD moduleInstance() const { return field32(kInstanceOffset); }
    DWORD pageSetFlags() const { return field32(kPageSetFlagsOffset); }
    DWORD sheetFlags() const { return field32(kSheetFlagsOffset); }
    PageCallback pageCallback() const;
    WORD pageCount() const { return field16(kPageCountOffset); }
    DWORD pageArray() const { return field32(kPageArrayOffset); }
    DWORD request() const { return field32(kRequestOffset); }
    GGuardian* guardian() const;
    // The zero-terminated text a name field names, empty when it names none.
    std::string name(std::size_t offset) const;

private:
    std::uint8_t* bytes_ = nullptr;
};

} // namespace uihost
