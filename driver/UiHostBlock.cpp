/*
 * Gives typed access to a host block in place. The field accessors decode little-endian numbers
 * after a bounds check, and the object getters pass the value they read to the global far
 * reference table together with the kind they expect. A view with null bytes reads each field as 0
 * and ignores writes, so callers can use the accessors without testing valid() first.
 */
#include "driver/UiHostBlock.h"

#include "driver/GDriverServer.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"

#include <cstring>

namespace uihost {

namespace {

platform::FarReferenceTable& table() {
    return platform::FarReferenceTable::global();
}

} // namespace

// The size is checked once here: a block of 55 bytes becomes a null view, so the accessors need
// only compare offsets with 56.
UiHostBlock::UiHostBlock(std::uint8_t* bytes, std::size_t size)
    : bytes_(size >= kSize ? bytes : nullptr) {}

UiHostBlock UiHostBlock::fromReference(FARREF reference) {
    std::size_t size = 0;
    std::uint8_t* bytes = table().resolveBlock(reference, kBlockKind, size);
    return UiHostBlock(bytes, bytes != nullptr ? size : 0);
}

DWORD UiHostBlock::field32(std::size_t offset) const {
    // Offset 52 is the last that fits, as 52 + 4 = 56; 53 already gives 0.
    return bytes_ != nullptr && offset + 4 <= kSize ? kitDecodeU32(bytes_ + offset) : 0;
}

void UiHostBlock::setField32(std::size_t offset, DWORD value) {
    if (bytes_ != nullptr && offset + 4 <= kSize) {
        kitEncodeU32(bytes_ + offset, value);
    }
}

WORD UiHostBlock::field16(std::size_t offset) const {
    return bytes_ != nullptr && offset + 2 <= kSize ? kitDecodeU16(bytes_ + offset) : 0;
}

void UiHostBlock::setField16(std::size_t offset, WORD value) {
    if (bytes_ != nullptr && offset + 2 <= kSize) {
        kitEncodeU16(bytes_ + offset, value);
    }
}

GDriver* UiHostBlock::hostDriver() const {
    return table().resolveAs<GDriver>(field32(kDriverOffset), GDriverServer::kDriverReferenceKind);
}

MPersistent* UiHostBlock::settingsRoot() const {
    return table().resolveAs<MPersistent>(field32(kSettingsOffset), kSettingsKind);
}

MPersistent* UiHostBlock::deviceTree() const {
    return table().resolveAs<MPersistent>(field32(kDeviceTreeOffset), kSettingsKind);
}

PageCallback UiHostBlock::pageCallback() const {
    return reinterpret_cast<PageCallback>(
        table().resolve(field32(kPageCallbackOffset), kPageCallbackKind));
}

GGuardian* UiHostBlock::guardian() const {
    return table().resolveAs<GGuardian>(field32(kGuardianOffset), kGuardianKind);
}

std::string UiHostBlock::name(std::size_t offset) const {
    std::size_t size = 0;
    const std::uint8_t* text = table().resolveBlock(field32(offset), kNameKind, size);
    if (text == nullptr) {
        return {};
    }
    // The search stops at the block's size, so text without a terminator comes back whole and
    // nothing past the block is read.
    const void* end = std::memchr(text, 0, size);
    return std::string(reinterpret_cast<const char*>(text),
                       end != nullptr ? static_cast<const std::uint8_t*>(end) - text : size);
}

} // namespace uihost
