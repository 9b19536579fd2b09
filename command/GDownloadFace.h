// Asks the page-language writer to download a font at this point of the job. The command owns
// its font: a copy gets a font of its own (the font's copy), and the font goes with the
// command. Before the command is kept (ownData) or stored, the font caches the glyphs of the
// codes 32 to 255, so that they travel with it.
//
// Stored form of this part: the command part, version 1, the font as an object reference
// (nil when there is none), the 16-bit encoding. The font number is not stored.
#pragma once

#include <cstdint>

#include "command/GCommand.h"
#include "fonts/GFont.h"

class GDownloadFace : public GCommand {
public:
    static constexpr std::uint16_t kClassId = 806;

    GDownloadFace() = default;
    // Takes the font (may be null).
    GDownloadFace(GFont* font, std::int16_t encoding);
    GDownloadFace(const GDownloadFace& other);
    GDownloadFace& operator=(const GDownloadFace&) = delete;
    ~GDownloadFace() override;

    GDownloadFace* newSpecies() const override;
    GDownloadFace* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // A stored reference to anything but a font leaves the command without one.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same object; else the same class, the same encoding and the same or equal fonts.
    // The command part (state set, object id) takes no part.
    bool isEqualTo(const MPersistent& other) const override;
    std::int16_t ownData() override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    // The font, no reference taken.
    GFont* font() const { return font_.get(); }
    // Takes the font in place of the one held, which is released.
    void setFont(GFont* font) { font_.reset(font); }
    std::int16_t encoding() const { return encoding_; }
    // The number the driver core gives the downloaded font.
    std::int16_t fontNumber() const { return fontNumber_; }
    void setFontNumber(std::int16_t number) { fontNumber_ = number; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    void prepareGlyphs() const;

    GCountedSmrtPtr<GFont> font_;
    std::int16_t encoding_ = 0;
    std::int16_t fontNumber_ = 0;
};
