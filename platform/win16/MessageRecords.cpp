#include "platform/win16/MessageRecords.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

void putWord(BYTE* at, WORD value) {
    at[0] = BYTE(value & 0xFF);
    at[1] = BYTE(value >> 8);
}

WORD getWord(const BYTE* at) {
    return WORD(at[0] | at[1] << 8);
}

void putHeader(BYTE* at, const NotifyHeader& header) {
    putWord(at, header.from);
    putWord(at + 2, header.id);
    putWord(at + 4, header.code);
}

NotifyHeader getHeader(const BYTE* at) {
    return NotifyHeader{getWord(at), getWord(at + 2), getWord(at + 4)};
}

const BYTE* block(LONG lParam, std::uint16_t kind, std::size_t needed) {
    std::size_t size = 0;
    const BYTE* bytes = FarReferenceTable::global().resolveBlock(FARREF(lParam), kind, size);
    return bytes != nullptr && size >= needed ? bytes : nullptr;
}

} // namespace

ScopedFarReference::ScopedFarReference(void* object, std::uint16_t kind, std::size_t size)
    : reference_(FarReferenceTable::global().add(object, kind, size)) {}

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
    putWord(bytes.data() + 6, WORD(notify.position));
    putWord(bytes.data() + 8, WORD(notify.delta));
    return bytes;
}

std::array<BYTE, kDrawItemSize> drawItemBytes(const DrawItem& item) {
    std::array<BYTE, kDrawItemSize> bytes{};
    BYTE* at = bytes.data();
    for (WORD value :
         {item.controlType, item.controlId, item.itemId, item.itemAction, item.itemState, item.item,
          item.dc, WORD(item.rectangle.left), WORD(item.rectangle.top), WORD(item.rectangle.right),
          WORD(item.rectangle.bottom), WORD(item.itemData & 0xFFFF), WORD(item.itemData >> 16)}) {
        putWord(at, value);
        at += 2;
    }
    return bytes;
}

std::optional<NotifyHeader> notifyHeaderOf(LONG lParam) {
    const BYTE* bytes = block(lParam, kNotifyHeaderKind, kNotifyHeaderSize);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return getHeader(bytes);
}

std::optional<UpDownNotify> upDownNotifyOf(LONG lParam) {
    const BYTE* bytes = block(lParam, kNotifyHeaderKind, kUpDownNotifySize);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return UpDownNotify{getHeader(bytes), INT16(getWord(bytes + 6)), INT16(getWord(bytes + 8))};
}

std::optional<DrawItem> drawItemOf(LONG lParam) {
    const BYTE* bytes = block(lParam, kDrawItemKind, kDrawItemSize);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    DrawItem item;
    item.controlType = getWord(bytes);
    item.controlId = getWord(bytes + 2);
    item.itemId = getWord(bytes + 4);
    item.itemAction = getWord(bytes + 6);
    item.itemState = getWord(bytes + 8);
    item.item = getWord(bytes + 10);
    item.dc = getWord(bytes + 12);
    item.rectangle = RECT{INT16(getWord(bytes + 14)), INT16(getWord(bytes + 16)),
                          INT16(getWord(bytes + 18)), INT16(getWord(bytes + 20))};
    item.itemData = DWORD(getWord(bytes + 22)) | DWORD(getWord(bytes + 24)) << 16;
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
    return std::string(characters, strnlen(characters, size));
}

LONG copyMessageText(std::string_view text, LONG lParam, std::size_t capacity) {
    std::size_t size = 0;
    BYTE* buffer = FarReferenceTable::global().resolveBlock(FARREF(lParam), kMessageTextKind, size);
    const std::size_t room = std::min(size, capacity);
    if (buffer == nullptr || room == 0) {
        return 0;
    }
    const std::size_t count = std::min(text.size(), room - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = 0;
    return LONG(count);
}

} // namespace platform
