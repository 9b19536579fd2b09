// An output channel that drops every byte written to it, counting them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/GPrintChannel.h"

class DiscardingChannel : public GPrintChannel {
public:
    DiscardingChannel() : GPrintChannel("discard") {}
    std::uint16_t rawWrite(const void* data, std::uint16_t length,
                           std::uint16_t& written) override {
        if (!beginRawWrite(written)) {
            return 1;
        }
        benchmark::DoNotOptimize(data);
        written = length;
        addBytesWritten(length);
        return 0;
    }
    bool isUsable() const override { return true; }
};
