// A font for command tests: a chosen type, a log of its glyph preparations, and a log of the
// fonts destroyed. Stored form: the root part, version 1, the 16-bit type.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "command/GFont.h"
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

    RecordingFont() = default;
    explicit RecordingFont(std::uint16_t fontType) : type(fontType) {}
    // A copy is a new font: its log starts empty.
    RecordingFont(const RecordingFont& other) : GFont(other), type(other.type) {}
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
    std::int16_t prepareGlyphRange(std::uint16_t mode, std::int16_t encoding) override {
        preparations.push_back({mode, encoding});
        return 1;
    }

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
