/*
 * Tracks the open and page state of an output channel and leaves the transfer of bytes to the
 * rawWrite of a derived class. A write starts a page when needed and feeds rawWrite piece by
 * piece, while close and abort lead the state back through endPage.
 */
#include "driver/GPrintChannel.h"

#include <algorithm>

GPrintChannel::GPrintChannel(const std::string& name) : name_(name) {}

GPrintChannel::~GPrintChannel() = default;

std::uint16_t GPrintChannel::open(const std::string& /*title*/) {
    // A finished channel is refused too, so open does not revive an aborted one.
    if (state_ != kClosed) {
        return 1;
    }
    state_ = kOpen;
    return 0;
}

std::uint16_t GPrintChannel::startPage() {
    if (state_ == kOpen) {
        state_ = kInPage;
        return 0;
    }
    return state_ == kInPage ? 0 : 1;
}

std::uint16_t GPrintChannel::newPage() {
    return isOpen() ? 0 : 1;
}

// The raw write takes at most 0xFFFF bytes, so a longer string goes in pieces.
std::uint16_t GPrintChannel::write(const std::string& bytes, std::uint32_t& written) {
    written = 0;
    if (state_ == kOpen) {
        if (std::uint16_t status = startPage()) {
            return status;
        }
    }
    if (state_ != kInPage) {
        return 1;
    }
    std::size_t offset = 0;
    do {
        // 70000 bytes go out as 65535 and 4465. The loop tests at its end, so an empty string
        // still makes one rawWrite call of length 0.
        const auto piece =
            static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size() - offset, 0xFFFF));
        std::uint16_t count = 0;
        const std::uint16_t status = rawWrite(bytes.data() + offset, piece, count);
        written += count;
        if (status != 0) {
            return status;
        }
        offset += piece;
    } while (offset < bytes.size());
    return 0;
}

std::uint16_t GPrintChannel::endPage() {
    if (state_ == kInPage) {
        state_ = kOpen;
        return 0;
    }
    return state_ == kOpen ? 0 : 1;
}

std::uint16_t GPrintChannel::close() {
    std::uint16_t status = 0;
    if (state_ == kInPage) {
        status = endPage();
    }
    // endPage is virtual: if an override leaves the channel in page, the close is refused.
    if (state_ != kOpen) {
        return 1;
    }
    state_ = kClosed;
    return status;
}

std::uint16_t GPrintChannel::abort() {
    std::uint16_t status = 0;
    if (state_ == kInPage) {
        status = endPage();
    }
    if (state_ == kOpen) {
        // The status of close replaces that of endPage.
        status = close();
    }
    state_ = kFinished;
    return status;
}

bool GPrintChannel::beginRawWrite(std::uint16_t& written) {
    written = 0;
    if (state_ == kOpen) {
        // The status can be dropped because the state tells whether the page started.
        startPage();
    }
    return state_ == kInPage;
}
