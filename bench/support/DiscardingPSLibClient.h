// A PostScript library client that drops every buffer, counting its bytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "postscript/MPSLibClient.h"

class DiscardingPSLibClient : public MPSLibClient {
public:
    GDitherMatrix* ditherMatrix() override { return nullptr; }
    void writeBuffer(const std::uint8_t* bytes, std::uint32_t count) override {
        benchmark::DoNotOptimize(bytes);
        total += count;
    }
    std::uint64_t total = 0;
};
