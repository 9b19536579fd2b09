// One run of characters in one font at one position: the codes, the advance of every
// character (justification included) and their 16-bit total. The command owns its font, text
// and escapements (held by counted pointers, so a record that names one twice stays sound);
// the text and advances may view the caller's buffers until ownData.
//
// Stored form of this part: the graphic command part, version 1, the font, the text string
// and the escapements as object references (nil for none), the 16-bit total advance, the
// flags, and the position's x and y. The font prepares the glyphs of the text first.
#pragma once

#include <cstdint>

#include "command/GGraphicCommand.h"
#include "fonts/GFont.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextJustification.h"
#include "fonts/GTextString.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GPoint.h"

class GTextStringGraphic : public GGraphicCommand {
public:
    static constexpr std::uint16_t kClassId = 804;

    GTextStringGraphic() = default;
    // Takes the font (may be null). characters holds count 16-bit codes for the encodings 1
    // and 16, count bytes for any other; advances (may be null) one 16-bit advance per input
    // code or byte. A double-byte lead byte that is not last joins the next byte into one
    // character, whose advance is the sum of the two. Without advances the font's widths are
    // taken; an active justification adds its extras, one call per character in order.
    GTextStringGraphic(GFont* font, std::int16_t encoding, const void* characters,
                       const std::int16_t* advances, std::int16_t flags, std::uint16_t count,
                       const GPoint& position, GTextJustification* justification,
                       GGraphicBundle* state);
    // The command part as GCommand copies it; copies of the font, text and escapements.
    GTextStringGraphic(const GTextStringGraphic& other);
    GTextStringGraphic& operator=(const GTextStringGraphic&) = delete;

    GTextStringGraphic* newSpecies() const override;
    GTextStringGraphic* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // References of another kind leave that field empty.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The command parts, total, position, and font, text and escapements both absent or
    // equal; the flags take no part.
    bool isEqualTo(const MPersistent& other) const override;
    // Prepares the glyphs of the text, then makes the codes and the advances its own.
    std::int16_t ownData() override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    GFont* font() const { return font_.get(); }
    GTextString* textString() const { return textString_.get(); }
    GTextEscapements* escapements() const { return escapements_.get(); }
    std::uint16_t totalAdvance() const { return totalAdvance_; }
    std::int16_t textFlags() const { return textFlags_; }
    const GPoint& position() const { return position_; }
    // Takes the font in place of the one held, which is released.
    void setFont(GFont* font) { font_.reset(font); }

    // True when a 2-byte text holds a code of its encoding's user-defined area.
    bool containsUserDefinedCharacters() const;
    // list: a 16-bit count, then that many 16-bit codes in ascending order; null or empty
    // gives false.
    bool containsAnyCode(const std::uint16_t* list) const;

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    void prepareGlyphs() const;

    GCountedSmrtPtr<GFont> font_;
    GCountedSmrtPtr<GTextString> textString_;
    GCountedSmrtPtr<GTextEscapements> escapements_;
    std::uint16_t totalAdvance_ = 0;
    std::int16_t textFlags_ = 0;
    GPoint position_;
};
