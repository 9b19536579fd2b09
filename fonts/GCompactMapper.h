// A writer's map of 16-bit character codes to the dense codes of its downloaded fonts. Codes
// below 256, above 0xFEFF and from 0x2000 to 0x20FF pass unchanged; every other code gets a
// code of its own on first use, starting at 256, and keeps it until clear. How the next code
// moves on is the writer's choice (advanceNextCode); a writer may also map by its own rule over
// the same table and counter.
#pragma once

#include <cstddef>
#include <cstdint>

class GCompactMapper {
public:
    static constexpr std::uint16_t kFirstCode = 256;
    static constexpr std::size_t kPageCount = 256;
    static constexpr std::size_t kPageSize = 256;

    GCompactMapper() = default;
    GCompactMapper(const GCompactMapper&) = delete;
    GCompactMapper& operator=(const GCompactMapper&) = delete;
    // Frees the table through this class's own clear.
    virtual ~GCompactMapper();

    // The code to use on the printer. Allocates the table and the code's page on first use;
    // when that fails the code passes unchanged.
    virtual std::uint16_t map(std::uint16_t code);
    // Frees every page and the table and starts handing out codes from 256 again.
    virtual void clear();
    // Moves the next code on; called only after a new code was handed out.
    virtual void advanceNextCode() = 0;

    static bool passesUnchanged(std::uint16_t code) {
        return code < 256 || code > 0xFEFF || (code >= 0x2000 && code <= 0x20FF);
    }

protected:
    // 256 page pointers (one per high byte of an offset), null until first use; each page 256
    // entries, 0 meaning unassigned. Here page (code - 256) >> 8, entry code & 0xFF.
    std::uint16_t** pageTable_ = nullptr;
    std::uint16_t nextCode_ = kFirstCode;
};
