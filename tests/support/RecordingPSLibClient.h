// A PostScript library client that keeps every buffer it is handed: the bytes in order and the
// count of each call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "postscript/MPSLibClient.h"

class RecordingPSLibClient : public MPSLibClient {
public:
    GDitherMatrix* ditherMatrix() override { return nullptr; }
    void writeBuffer(const std::uint8_t* bytes, std::uint32_t count) override {
        counts.push_back(count);
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return {bytes_.begin(), bytes_.end()}; }
    void clear() {
        bytes_.clear();
        counts.clear();
    }

    std::vector<std::uint32_t> counts; // one entry per writeBuffer call

private:
    std::vector<std::uint8_t> bytes_;
};
