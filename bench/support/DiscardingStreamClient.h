// An output-buffer client that drops every flush, counting its bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "language/OutputBuffer.h"

class DiscardingStreamClient : public OutputStreamClient {
public:
    void flushBuffer(OutputStreamContext*, std::uint32_t, std::uint8_t* buffer,
                     std::uint32_t length) override {
        benchmark::DoNotOptimize(buffer);
        delivered += length;
    }
    std::uint64_t delivered = 0;
};
