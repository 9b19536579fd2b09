#include "driver/FontFilePoolSeam.h"

#include <optional>

namespace {

struct FontFilePool {
    int resets = 0;
};

std::optional<FontFilePool>& pool() {
    static std::optional<FontFilePool> instance;
    return instance;
}

} // namespace

bool createFontFilePool() {
    if (!pool()) {
        pool().emplace();
    }
    return true;
}

bool fontFilePoolExists() {
    return pool().has_value();
}

void releaseFontFilePool() {
    pool().reset();
}

void resetFontFilePool() {
    if (pool()) {
        ++pool()->resets;
    }
}

int fontFilePoolResets() {
    return pool() ? pool()->resets : 0;
}
