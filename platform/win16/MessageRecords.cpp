/*
 * Turns message records into fixed 16-bit byte layouts and back, so that sender and receiver share
 * bytes rather than C++ structs. The sender builds the bytes, registers them in the global far
 * reference table through a scoped object and passes its lParam. The receiver resolves that lParam
 * with the expected kind and smallest size, and gets an empty optional when either does not fit.
 * Texts go the same way but are bounded by the block's own size. Writer and reader of a record
 * must keep the same offsets.
 */
#include "platform/win16/MessageRecords.h"

#include <algorithm>
#include <cstring>

#include "platform/kit/KitLittleEndian.h"

namespace platform {

namespace {

// Writes 6 bytes at the start of the record, which lets a longer notification begin with the same
// header.
void putHeader(BYTE* at, const NotifyHeader& header) {
    kitEncodeU16(at, header.from);
    kitEncodeU16(at + 2, header.id);
    kitEncodeU16(at + 4, header.code);
}

NotifyHeader getHeader(const BYTE* at) {
    return NotifyHeader{kitDecodeU16(at), kitDecodeU16(at + 2), kitDecodeU16(at + 4)};
}

const BYTE* block(LONG lParam, std::uint16_t kind, std::size_t needed) {
    std::size_t size = 0;
    const BYTE* bytes = FarReferenceTable::global().resolveBlock(FARREF(lParam), kind, size);
    // A longer block is accepted, so a reader of the header alone can also open an up-down
    // notification.
    return bytes != nullptr && size >= needed ? bytes : nullptr;
}

} // namespace

ScopedFarReference::ScopedFarReference(void* object, std::uint16_t kind, std::size_t size)
    : reference_(FarReferenceTable::global().add(object, kind, size)) {}

// Ends the reference with the scope, so an lParam kept after the call reads as nothing. The object
// and its bytes have to last at least as long as this scope.
ScopedFarReference::~ScopedFarReference() {
    FarReferenceTable::global().remove(reference_);
}

std::array<BYTE, kNotifyHeaderSize> notifyHeaderBytes(const NotifyHeader& header) {
    std::array<BYTE, kNotifyHeaderSize> bytes{};
    putHeader(bytes.data(), header);
    return bytes;
}

std::array<BYTE, kUpDownNotifySize> upDownNotifyBytes(const UpDownNotify& notify) {
    std::array<BYTE, kUpDownNotifySize> bytes{};
    putHeader(bytes.data(), notify.header);
    // Signed values are stored as their 16-bit pattern, -1 as 0xFFFF; the reader's INT16 cast
    // brings the sign back.
    kitEncodeU16(bytes.data() + 6, WORD(notify.position));
    kitEncodeU16(bytes.data() + 8, WORD(notify.delta));
    return bytes;
}

std::array<BYTE, kDrawItemSize> drawItemBytes(const DrawItem& item) {
    std::array<BYTE, kDrawItemSize> bytes{};
    BYTE* at = bytes.data();
    // The order of the list is the layout: 13 words of 2 bytes fill the 26 bytes, with the item
    // data last, low word first. Item data 0x00012345 puts 0x2345 at offset 22 and 0x0001 at 24.
    for (WORD value :
         {item.controlType, item.controlId, item.itemId, item.itemAction, item.itemState, item.item,
          item.dc, WORD(item.rectangle.left), WORD(item.rectangle.top), WORD(item.rectangle.right),
          WORD(item.rectangle.bottom), WORD(item.itemData & 0xFFFF), WORD(item.itemData >> 16)}) {
        kitEncodeU16(at, value);
        at += 2;
    }
    return bytes;
}

std::array<BYTE, kHelpInfoSize> helpInfoBytes(const HelpInfo& info) {
    std::array<BYTE, kHelpInfoSize> bytes{};
    // The record starts with its own size in 32 bits, which moves the first field to offset 4. The
    // reader skips it and relies on the block's size instead.
    kitEncodeU32(bytes.data(), kHelpInfoSize);
    kitEncodeU16(bytes.data() + 4, WORD(info.contextType));
    kitEncodeU16(bytes.data() + 6, WORD(info.controlId));
    kitEncodeU16(bytes.data() + 8, info.item);
    kitEncodeU32(bytes.data() + 10, info.contextId);
    kitEncodeU16(bytes.data() + 14, WORD(info.mouse.x));
    kitEncodeU16(bytes.data() + 16, WORD(info.mouse.y));
    return bytes;
}

std::optional<HelpInfo> helpInfoOf(LONG lParam) {
    const BYTE* bytes = block(lParam, kHelpInfoKind, kHelpInfoSize);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return HelpInfo{INT16(kitDecodeU16(bytes + 4)), INT16(kitDecodeU16(bytes + 6)),
                    kitDecodeU16(bytes + 8), kitDecodeU32(bytes + 10),
                    POINT{INT16(kitDecodeU16(bytes + 14)), INT16(kitDecodeU16(bytes + 16))}};
}

std::optional<NotifyHeader> notifyHeaderOf(LONG lParam) {
    const BYTE* bytes = block(lParam, kNotifyHeaderKind, kNotifyHeaderSize);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return getHeader(bytes);
}

std::optional<UpDownNotify> upDownNotifyOf(LONG lParam) {
    // Shares its kind with the plain header, so the size tells them apart: a block of 6 bytes
    // yields nothing here, where 10 are needed.
    const BYTE* bytes = block(lParam, kNotifyHeaderKind, kUpDownNotifySize);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return UpDownNotify{getHeader(bytes), INT16(kitDecodeU16(bytes + 6)),
                        INT16(kitDecodeU16(bytes + 8))};
}

std::optional<DrawItem> drawItemOf(LONG lParam) {
    const BYTE* bytes = block(lParam, kDrawItemKind, kDrawItemSize);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    DrawItem item;
    item.controlType = kitDecodeU16(bytes);
    item.controlId = kitDecodeU16(bytes + 2);
    item.itemId = kitDecodeU16(bytes + 4);
    item.itemAction = kitDecodeU16(bytes + 6);
    item.itemState = kitDecodeU16(bytes + 8);
    item.item = kitDecodeU16(bytes + 10);
    item.dc = kitDecodeU16(bytes + 12);
    item.rectangle = RECT{INT16(kitDecodeU16(bytes + 14)), INT16(kitDecodeU16(bytes + 16)),
                          INT16(kitDecodeU16(bytes + 18)), INT16(kitDecodeU16(bytes + 20))};
    // Each half is widened to 32 bits before the shift, so the high word is not lost.
    item.itemData = DWORD(kitDecodeU16(bytes + 22)) | DWORD(kitDecodeU16(bytes + 24)) << 16;
    return item;
}

std::optional<std::string> messageTextOf(LONG lParam) {
    std::size_t size = 0;
    const BYTE* text =
        FarReferenceTable::global().resolveBlock(FARREF(lParam), kMessageTextKind, size);
    if (text == nullptr) {
        return std::nullopt;
    }
    const char* characters = reinterpret_cast<const char*>(text);
    // The block's size bounds the search, so a text that fills its block without a zero is still
    // read whole and no further.
    return std::string(characters, strnlen(characters, size));
}

LONG copyMessageText(std::string_view text, LONG lParam, std::size_t capacity) {
    std::size_t size = 0;
    BYTE* buffer = FarReferenceTable::global().resolveBlock(FARREF(lParam), kMessageTextKind, size);
    const std::size_t room = std::min(size, capacity);
    // Room for at least the zero is needed; with none, the subtraction below would wrap round to a
    // huge count.
    if (buffer == nullptr || room == 0) {
        return 0;
    }
    // One place is kept for the zero: "Hello" with a capacity of 4 in a larger block stores "Hel"
    // and answers 3. An empty text also answers 0, but its zero is written.
    const std::size_t count = std::min(text.size(), room - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return LONG(count);
}

} // namespace platform
