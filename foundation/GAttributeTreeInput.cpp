/*
 * Guards each read from the stream with ended(), so that once a read has failed the node readers
 * get fixed fallback values instead of uninitialised ones and can check once, after their last
 * field.
 */
#include "foundation/GAttributeTreeInput.h"

#include "foundation/MPersistent.h"
#include "platform/kit/KitStringStore.h"

// A real byte can be 0xFF too, so callers have to ask ended() to tell the two apart.
std::uint8_t GAttributeTreeInput::byte() {
    char c;
    if (ended() || !stream_.getChar(c)) {
        return 0xFF;
    }
    return static_cast<std::uint8_t>(c);
}

std::uint16_t GAttributeTreeInput::u16() {
    std::uint16_t value;
    return !ended() && stream_.getU16(value) ? value : 0;
}

std::int16_t GAttributeTreeInput::i16() {
    std::int16_t value;
    return !ended() && stream_.getI16(value) ? value : 0;
}

std::uint32_t GAttributeTreeInput::u32() {
    std::uint32_t value;
    return !ended() && stream_.getU32(value) ? value : 0;
}

std::string GAttributeTreeInput::countedString() {
    std::string text;
    if (!ended()) {
        kitRestoreString(stream_, text);
    }
    return text;
}

std::string GAttributeTreeInput::bytes(std::uint16_t count) {
    std::string text(count, '\0');
    if (ended() || !stream_.getBytes(text.data(), count)) {
        text.clear();
    }
    return text;
}

MPersistent* GAttributeTreeInput::objectBlock() {
    return ended() ? nullptr : restorePersistent(stream_);
}

// The offset is asked anew before each byte, so an unknown offset (-1) stops the loop too.
void GAttributeTreeInput::skipTo(std::int32_t target) {
    while (!ended() && position() >= 0 && position() < target) {
        byte();
    }
}
