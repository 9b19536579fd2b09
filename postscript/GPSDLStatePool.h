// The PostScript writer's pool of font download states, its matching rule and the text
// encodings whose encoding vector the job has sent.
//
// The wanted kind: printer-resident when the font's render flags have bit 2, else TrueType
// outlines for a TrueType font (also when the writer sends Type 42 fonts, which are never
// found here: the state the font holds keeps serving it), else bitmap. A candidate has the
// font's face (byte for byte), italic, weight and encoding and the wanted kind. A resident
// font of scalable kind 1 matches any size; a TrueType download of the same vertical writing
// matches by the stored mode word: 2 needs the same angle, requested weight and italic, 4 the
// same requested weight and italic, any other value nothing more; otherwise height,
// requested italic and weight, vertical writing, angle and both scales must be equal.
#pragma once

#include <cstdint>

#include "fonts/GBitField.h"
#include "fonts/GDLStatePool.h"

class GPSDLStatePool : public GDLStatePool {
public:
    ~GPSDLStatePool() override;

    // On a match a clone of the entry's state becomes the font's download state.
    GDLState* findState(GFont& font) override;
    // Every state released, then no encoding counts as sent.
    void releaseAll() override;

    bool isEncodingSent(std::uint16_t encoding) const { return sentEncodings_.test(encoding); }
    void markEncodingSent(std::uint16_t encoding) { sentEncodings_.set(encoding); }

private:
    GBitField sentEncodings_;
};
