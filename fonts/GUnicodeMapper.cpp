/*
 * Makes the library's one mapper on request and keeps it in a function-local static for later
 * calls.
 */
#include "fonts/GUnicodeMapper.h"

#include <memory>

#include "fonts/MFontServices.h"

namespace {
// Deletes the mapper when the library unloads.
std::unique_ptr<GUnicodeMapper>& holder() {
    static std::unique_ptr<GUnicodeMapper> mapper;
    return mapper;
}
} // namespace

GUnicodeMapper* GUnicodeMapper::instance() {
    std::unique_ptr<GUnicodeMapper>& mapper = holder();
    // A creation that yields null is not remembered, so the next call tries again.
    if (mapper == nullptr) {
        if (MFontServices* services = MFontServices::currentServices()) {
            mapper.reset(services->createUnicodeMapper());
        }
    }
    return mapper.get();
}

// Pointers obtained from instance earlier dangle afterwards.
void GUnicodeMapper::releaseInstance() {
    holder().reset();
}
