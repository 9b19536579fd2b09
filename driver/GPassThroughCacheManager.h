// Joins the application's pass-through data into pass-through commands of up to 11264 bytes.
// All bytes in the buffer share one tag (the page-language writer's class id) and one marker;
// pieces of 5632 bytes or more go out directly, without a copy into the buffer.
#pragma once

#include <array>
#include <cstdint>

#include "driver/GOSICacheManager.h"

class GPassThroughCacheManager : public GOSICacheManager {
public:
    static constexpr std::uint32_t kBufferSize = 11264;
    static constexpr std::uint32_t kDirectSize = 5632;

    // Buffered bytes are discarded.
    ~GPassThroughCacheManager() override = default;

    // Sends the buffered bytes as one command (hold word 1, direct word 1); its status.
    std::uint16_t flush() override;
    // A change of tag or marker flushes first; a flush status stops the write.
    std::uint16_t writeBytes(const std::uint8_t* bytes, std::uint32_t length, std::int16_t tag,
                             std::int16_t marker) override;
    bool accepts(std::uint16_t kind) const override { return kind == kPassThroughKind; }
    bool hasData() const override { return count_ != 0; }

    std::uint32_t count() const { return count_; }

private:
    std::array<std::uint8_t, kBufferSize> buffer_{};
    std::uint32_t count_ = 0;
    std::int16_t tag_ = 0;
    std::int16_t marker_ = 0;
};
