// A stream manager owns a virtual stream together with the file or memory stream under it;
// deleting the manager closes both.
#pragma once

#include <cstdint>

template <class Stream> class GStreamManager {
public:
    virtual ~GStreamManager() = default;
    // The virtual stream, null when none could be made; the manager keeps it.
    virtual Stream* stream() = 0;
    // The underlying stream's offset, -1 when it cannot tell (the stream is then failed).
    virtual std::int32_t position() = 0;
    virtual void seek(std::int32_t offset) = 0;
};
