// The PCL 5e writer's text waiting to go out: cursor moves and character codes gathered for
// one run, written in one piece once they pass the limit and at the run's end, so that the
// buffer never holds more than the limit plus one move and one character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GP5PendingText {
    static constexpr std::size_t kLimit = 95;

    // A run begins: nothing waits.
    void start() {
        text.reserve(kLimit + 64);
        length = 0;
    }
    void append(const char* bytes, std::size_t count);
    // A character code: one byte, two for a code above 255 of a wide run; a single code below
    // 32 goes behind a transparent-print command.
    void appendCode(std::uint16_t code, bool single, bool wide);
    bool overLimit() const { return length > kLimit; }
    // What waits to write(bytes, count), then nothing waits.
    template <class Write> void flush(Write&& write) {
        write(reinterpret_cast<const std::uint8_t*>(text.data()),
              static_cast<std::uint32_t>(length));
        length = 0;
    }

    // The bytes from 0 to length wait; the text may be longer.
    std::string text;
    std::size_t length = 0;
};
