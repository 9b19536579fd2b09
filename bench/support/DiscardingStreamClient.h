// An output-buffer client that drops every flush, counting its bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "language/XLOutputBuffer.h"

class DiscardingStreamClient : public XLStreamClient {
public:
    void flushBuffer(XLStreamContext*, std::uint32_t, std::uint8_t* buffer,
                     std::uint32_t length) override {
        benchmark::DoNotOptimize(buffer);
        delivered += length;
    }
    std::uint64_t delivered = 0;
};
