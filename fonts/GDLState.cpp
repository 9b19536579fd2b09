/*
 * Counts the handles sharing one state body and finds how many codes of a text still need
 * downloading.
 */
#include "fonts/GDLState.h"

#include "fonts/GBitField.h"
#include "fonts/GTextString.h"

GDLState::GDLState(GDLStateImp* body) : body_(body) {
    ++body_->referenceCount_;
}

GDLState::~GDLState() {
    if (--body_->referenceCount_ == 0) {
        delete body_;
    }
}

std::uint16_t GDLState::newCharacterCount(const GTextString& codes) const {
    GBitField counted;
    std::uint16_t count = 0;
    for (std::uint16_t i = 0; i < codes.length(); ++i) {
        const std::uint16_t code = codes.codeAt(i);
        // Repeats count once: codes 300, 300, 301 with none downloaded give 2.
        if (!isCharacterDownloaded(code) && !counted.test(code)) {
            counted.set(code);
            ++count;
        }
    }
    return count;
}
