// A font for command tests: a chosen type, advance, break character and escapement, a log of
// its glyph preparations, and a log of the fonts destroyed. Stored form: the root part, version 1,
// the 16-bit type.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "fonts/GFont.h"
#include "fonts/GTextString.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitClassRegistry.h"

class RecordingFont : public GFont {
public:
    static constexpr std::uint16_t kClassId = 3999;

    struct Preparation {
        std::uint16_t mode;
        std::int16_t encoding;
        bool operator==(const Preparation&) const = default;
    };

    std::uint16_t type = kBitmapFont;
    std::vector<Preparation> preparations;
    // Not stored: the advance of every character, the break character and the escapement.
    std::int16_t width = 10;
    std::uint16_t breakCode = ' ';
    float angle = 0.0f;
    // The modes of the text preparations.
    std::vector<std::uint16_t> textPreparations;

    RecordingFont() = default;
    explicit RecordingFont(std::uint16_t fontType) : type(fontType) {}
    // A copy is a new font: its log starts empty.
    RecordingFont(const RecordingFont& other)
        : GFont(other), type(other.type), width(other.width), breakCode(other.breakCode),
          angle(other.angle) {}
    ~RecordingFont() override { destroyed().push_back(this); }

    // Fonts destroyed so far (tests clear it).
    static std::vector<const RecordingFont*>& destroyed() {
        static std::vector<const RecordingFont*> list;
        return list;
    }
    static const KitClassRow& row() {
        static const KitClassRow r{kClassId, "RecordingFont", createPersistent<RecordingFont>};
        return r;
    }

    RecordingFont* newSpecies() const override { return new (std::nothrow) RecordingFont; }
    RecordingFont* copy() const override { return new (std::nothrow) RecordingFont(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override { return GFont::binaryStoreSize() + 4 + 2; }
    bool restoreGuts(KitBinaryFile& file) override { return restorePart(file); }
    bool restoreGuts(KitVIStream& stream) override { return restorePart(stream); }
    void saveGuts(KitBinaryFile& file) const override { savePart(file); }
    void saveGuts(KitVOStream& stream) const override { savePart(stream); }
    bool isEqualTo(const MPersistent& other) const override {
        return other.isA() == kClassId && GFont::isEqualTo(other) &&
               static_cast<const RecordingFont&>(other).type == type;
    }

    std::uint16_t fontType() const override { return type; }
    std::int16_t isUsable() override { return 1; }
    std::int16_t prepareGlyphRange(std::uint16_t mode, std::int16_t encoding) override {
        preparations.push_back({mode, encoding});
        return 1;
    }
    std::int16_t prepareTextGlyphs(const GTextString&, std::uint16_t mode) override {
        textPreparations.push_back(mode);
        return 1;
    }
    std::int16_t textWidths(const GTextString& text, GShortArray& widths) const override {
        for (std::uint16_t i = 0; i < text.length(); ++i) {
            widths.setAt(i, width);
        }
        return 1;
    }
    std::uint16_t breakChar() const override { return breakCode; }
    GAngle escapement() const override { return angle; }

private:
    template <class In> bool restorePart(In& in) {
        return GFont::restoreGuts(in) && restoreVersion(in) && stored::getU16(in, type);
    }
    template <class Out> void savePart(Out& out) const {
        GFont::saveGuts(out);
        stored::putU32(out, version());
        stored::putU16(out, type);
    }
};
