// The PCL XL body of a font download state: the base body, whether the font's characters go
// out with vertical metrics, the glyphs sent (so that a composite's parts go once), and, for a
// printer-resident font, its own copy of the matched device description.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GBitField.h"
#include "fonts/GDLStateImp.h"
#include "fonts/GDeviceFontDescription.h"

class GXLDLStateImp : public GDLStateImp {
public:
    explicit GXLDLStateImp(MDownloadOwner* owner) : GDLStateImp(owner) {}
    ~GXLDLStateImp() override;

    // The base release, and the glyphs sent are forgotten too: a font sent again after an
    // eviction sends its composites' parts again.
    void release() override;

    std::uint16_t verticalMetrics() const { return verticalMetrics_; }
    void setVerticalMetrics(std::uint16_t flag) { verticalMetrics_ = flag; }
    bool isGlyphSent(std::uint16_t glyph) const { return glyphs_.test(glyph); }
    void addSentGlyph(std::uint16_t glyph) { glyphs_.set(glyph); }
    // Forgets the codes sent and their count (the font header stays on the printer).
    void forgetCharacters();
    // Keeps a copy of the description and makes it the state's font reference, so that the
    // state does not point into a list that may be replaced.
    void setResidentDescription(const GDeviceFontDescription& description);
    const GDeviceFontDescription* residentDescription() const { return resident_.get(); }

private:
    std::uint16_t verticalMetrics_ = 0;
    GBitField glyphs_;
    std::unique_ptr<GDeviceFontDescription> resident_;
};
