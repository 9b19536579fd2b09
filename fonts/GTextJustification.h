// The extra spacing asked for a text output, handed out character by character while a text
// command builds its advances: every break character gets breakExtra, every other character
// characterExtra. Each record spreads quotient x items + remainder units over its items; the
// records count down as characters use them, also across text outputs.
#pragma once

#include <cstdint>

class GTextJustification {
public:
    struct Record {
        std::int16_t quotient = 0;  // extra units every item receives
        std::int16_t error = 1;     // runs down by the remainder; at 0 or below one unit more
        std::int16_t remainder = 0; // units left over after the quotient
        std::int16_t remaining = 0; // items still to receive extra units
        std::int16_t divisor = 0;   // items the remainder is spread over
    };

    GTextJustification() = default;
    // A non-zero fixedCharacter gives every character the character extra: its record then
    // never runs out (error 1, remainder 0, one item, divisor 1).
    GTextJustification(const Record& character, const Record& breaks, std::int16_t fixedCharacter,
                       std::int16_t breakTakesCharacter);
    virtual ~GTextJustification() = default;

    virtual std::int16_t characterExtra();
    // With breakTakesCharacter 1 a break character also receives the character extra.
    virtual std::int16_t breakExtra();
    // The extra units of the record's next item (0 once its items are used up).
    virtual std::int16_t distribute(Record& record);

    // True when a record still has items and something to spread over them.
    bool isActive() const;
    const Record& characterRecord() const { return character_; }
    const Record& breakRecord() const { return break_; }

private:
    Record break_;
    Record character_;
    std::int16_t fixedCharacter_ = 1;
    std::int16_t breakTakesCharacter_ = 1;
};
