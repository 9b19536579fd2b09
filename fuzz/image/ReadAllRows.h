// Reads every row of a bitmap with every read kind, then reduces its depth: what the fuzz
// targets ask of every bitmap they make.
#pragma once

#include <cstdint>
#include <vector>

#include "image/GBitmap.h"

inline void readAllRows(const GBitmap& bitmap) {
    if (bitmap.isNull()) {
        return;
    }
    const GBox box = bitmap.bounds();
    const std::int16_t width = box.right > 0 ? box.right : 1;
    const std::int16_t height = box.bottom - box.top;
    for (std::int16_t x1 : {std::int16_t(0), std::int16_t(3), std::int16_t(width - 1)}) {
        const std::uint16_t size = bitmap.rowBytes(x1, width);
        std::vector<std::uint8_t> row(size);
        for (std::uint16_t kind = 0; kind <= 4; ++kind) {
            for (int y = -1; y <= height && y < 300; ++y) {
                const std::uint16_t n =
                    bitmap.readRow(row.data(), x1, width, static_cast<std::int16_t>(y), kind);
                if (n > size) {
                    __builtin_trap();
                }
            }
        }
    }
    bitmap.reduceColorDepth();
}
