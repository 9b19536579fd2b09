/*
 * Spreads spare units over a run of items with an integer error term, so that the larger shares
 * are scattered and no fractions are needed; each call uses up state, so it must be made once per
 * character, in text order.
 */
#include "fonts/GTextJustification.h"

GTextJustification::GTextJustification(const Record& character, const Record& breaks,
                                       std::int16_t fixedCharacter,
                                       std::int16_t breakTakesCharacter)
    : break_(breaks), character_(character), fixedCharacter_(fixedCharacter),
      breakTakesCharacter_(breakTakesCharacter) {
    if (fixedCharacter_ != 0) {
        character_.error = 1;
        character_.remainder = 0;
        character_.remaining = 1;
        character_.divisor = 1;
    }
}

std::int16_t GTextJustification::characterExtra() {
    std::int16_t extra = distribute(character_);
    if (fixedCharacter_ != 0) {
        // Gives back the item distribute has just used, so the record stays at one.
        ++character_.remaining;
    }
    return extra;
}

std::int16_t GTextJustification::breakExtra() {
    std::int16_t extra = breakTakesCharacter_ == 1 ? characterExtra() : 0;
    return static_cast<std::int16_t>(extra + distribute(break_));
}

std::int16_t GTextJustification::distribute(Record& record) {
    if (record.remaining == 0) {
        return 0;
    }
    std::int16_t result = record.quotient;
    // With quotient 2, remainder 2, divisor 3, error 1 and 3 items, the results are 3, 3, 2:
    // together 8, or 2 x 3 + 2.
    record.error = static_cast<std::int16_t>(record.error - record.remainder);
    if (record.error <= 0) {
        ++result;
        record.error = static_cast<std::int16_t>(record.error + record.divisor);
    }
    --record.remaining;
    return result;
}

bool GTextJustification::isActive() const {
    auto active = [](const Record& r) {
        return r.remaining != 0 && (r.quotient != 0 || r.remainder != 0);
    };
    return active(character_) || active(break_);
}
