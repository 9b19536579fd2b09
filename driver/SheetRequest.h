// The request that the configuration calls hand to the property-sheet launcher: a 50-byte
// block read and written little-endian at fixed offsets. Its 32-bit pointer fields hold far
// references that the request makes and ends: the query driver, its own 10-byte copy of the
// operating-system record, the settings to edit (owned by the request), the driver's device
// tree (borrowed) and the two callbacks.
//
//   0 size (16)      2 driver          6 system record   10 settings       14 device tree
//  18 instance       22 sheet kind    26 caller's word   30 release code   34 add-page code
//  38 callback data  42 parent (16)   44 result (16)    46 host block
//
// The launcher files the UI host block at 46 while the sheet exists, and writes a settings tree
// that a UI module put in the block's place back at 10; the request's own reference to its
// settings still ends with it.
#pragma once

#include "driver/UiHostBlock.h"
#include "foundation/OSVersion.h"
#include "platform/win16/Win16Types.h"
#include "platform/win16/gdi/DriverEntryPoints.h"

#include <array>
#include <cstdint>
#include <memory>

class GDriver;
class MPersistent;

class SheetRequest {
public:
    static constexpr std::uint16_t kSize = 50;
    static constexpr std::size_t kRecordSize = 10;
    // The sheet's result before and after the user confirmed.
    static constexpr std::uint16_t kPending = 2;
    static constexpr std::uint16_t kConfirmed = 1;
    // Kinds of the references the request makes.
    static constexpr std::uint16_t kRequestKind = 0x5352;
    static constexpr std::uint16_t kRecordKind = 0x5352 + 1;
    static constexpr std::uint16_t kSettingsKind = uihost::kSettingsKind;
    static constexpr std::uint16_t kCodeKind = 0x5352 + 3;

    // The sheet's release callback, given the request's own reference; the add-page callback
    // of the caller, given a page and the caller's data.
    using ReleaseCallback = INT16 (*)(FARREF request);
    using AddPageCallback = gdi::AddPageCallback;

    SheetRequest(GDriver& driver, const OSVersion& record, std::unique_ptr<MPersistent> settings,
                 DWORD instance, WORD parent);
    ~SheetRequest();
    SheetRequest(const SheetRequest&) = delete;
    SheetRequest& operator=(const SheetRequest&) = delete;

    const std::array<BYTE, kSize>& bytes() const { return bytes_; }
    // The reference under which the request itself is known, and the request it names.
    FARREF reference() const { return self_; }
    static SheetRequest* fromReference(FARREF reference);

    // What the references lead to; null for a field that no longer names its object.
    GDriver* driver() const;
    OSVersion record() const;
    MPersistent* settings() const;
    MPersistent* deviceTree() const;
    ReleaseCallback releaseCallback() const;
    AddPageCallback addPageCallback() const;

    WORD sizeField() const;
    // A record of another size, as a caller of an older layout hands it (the launcher refuses it).
    void setSizeField(WORD size);
    DWORD settingsReference() const { return field32(kSettingsOffset); }
    void setSettingsReference(DWORD reference) { setField32(kSettingsOffset, reference); }
    DWORD hostBlock() const { return field32(kHostBlockOffset); }
    void setHostBlock(DWORD reference) { setField32(kHostBlockOffset, reference); }
    DWORD kindBits() const { return field32(kKindOffset); }
    void setKindBits(DWORD bits) { setField32(kKindOffset, bits); }
    DWORD callerWord() const { return field32(kCallerOffset); }
    void setCallerWord(DWORD word) { setField32(kCallerOffset, word); }
    void setReleaseCallback(ReleaseCallback callback);
    void setAddPageCallback(AddPageCallback callback);
    DWORD callbackData() const { return field32(kDataOffset); }
    void setCallbackData(DWORD data) { setField32(kDataOffset, data); }
    WORD parentWindow() const;
    WORD result() const;
    void setResult(WORD result);

private:
    static constexpr std::size_t kDriverOffset = 2;
    static constexpr std::size_t kRecordOffset = 6;
    static constexpr std::size_t kSettingsOffset = 10;
    static constexpr std::size_t kTreeOffset = 14;
    static constexpr std::size_t kInstanceOffset = 18;
    static constexpr std::size_t kKindOffset = 22;
    static constexpr std::size_t kCallerOffset = 26;
    static constexpr std::size_t kReleaseOffset = 30;
    static constexpr std::size_t kAddPageOffset = 34;
    static constexpr std::size_t kDataOffset = 38;
    static constexpr std::size_t kParentOffset = 42;
    static constexpr std::size_t kResultOffset = 44;
    static constexpr std::size_t kHostBlockOffset = 46;

    DWORD field32(std::size_t offset) const;
    void setField32(std::size_t offset, DWORD value);
    // Ends the reference in the field and files the code under a new one (0 for none).
    void setCode(std::size_t offset, void* code);

    std::array<BYTE, kSize> bytes_{};
    std::array<BYTE, kRecordSize> record_{};
    std::unique_ptr<MPersistent> settings_;
    FARREF settingsReference_ = 0;
    FARREF self_ = 0;
};
