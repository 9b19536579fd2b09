/*
 * Forwards to the global TrueType pool, so that callers need not include its class; a reset
 * without a pool does nothing.
 */
#include "driver/FontFilePoolSeam.h"

#include "fonts/GTTFontFilePool.h"

bool createFontFilePool() {
    return GTTFontFilePool::createGlobalPool();
}

bool fontFilePoolExists() {
    return GTTFontFilePool::instance() != nullptr;
}

void releaseFontFilePool() {
    GTTFontFilePool::destroyGlobalPool();
}

void resetFontFilePool() {
    if (GTTFontFilePool* pool = GTTFontFilePool::instance()) {
        pool->reset();
    }
}
