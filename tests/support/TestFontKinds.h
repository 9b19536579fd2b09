// Font kinds for tests of handles, bodies and the job font store: a body whose glyph caching
// is scripted and logged, its handle, and a metrics source that logs every question and
// answers from a script. Their class ids lie outside the product's; tests register them in a
// fresh registry (testFontRows). Stored forms: the base part and version 1.
#pragma once

#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "fonts/GFont.h"
#include "fonts/GFontImp.h"
#include "fonts/GFontMetrics.h"
#include "fonts/GTextString.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitClassRegistry.h"

// Widths are code + 100 unless the code is scripted to fail; the range call succeeds unless
// told otherwise. Each question is logged as "widths lo-hi", "width c", "underline h",
// "strikeout h".
class RecordingMetrics : public GFontMetrics {
public:
    // Both isA and this class's row in testFontRows use this id, so it must differ from the ids of
    // the body (3997) and the handle (3998).
    static constexpr std::uint16_t kClassId = 3996;

    bool rangeFails = false;
    std::set<std::uint16_t> failingCodes;
    std::vector<std::string> calls;

    RecordingMetrics() = default;
    // A copy takes over the script (rangeFails, failingCodes) but starts with an empty call log.
    RecordingMetrics(const RecordingMetrics& other)
        : GFontMetrics(other), rangeFails(other.rangeFails), failingCodes(other.failingCodes) {}

    RecordingMetrics* newSpecies() const override { return new (std::nothrow) RecordingMetrics; }
    RecordingMetrics* copy() const override { return new (std::nothrow) RecordingMetrics(*this); }
    std::uint16_t isA() const override { return kClassId; }

    // The question is logged before the script is looked at, so a failed call shows in the log
    // too, and then leaves widths unwritten. failingCodes has no effect here; only charWidth looks
    // at it.
    std::int16_t charWidths(const platform::FontInfo*, std::uint16_t first, std::uint16_t last,
                            std::int16_t* widths) override {
        calls.push_back("widths " + std::to_string(first) + "-" + std::to_string(last));
        if (rangeFails) {
            return 0;
        }
        // The counter is wider than the codes so that a range ending at 65535 terminates; a 16-bit
        // counter would wrap to 0 and never pass last.
        for (std::uint32_t code = first; code <= last; ++code) {
            // The array is indexed from the start of the range: for 32-34, widths[0] to widths[2]
            // become 132, 133 and 134.
            widths[code - first] = static_cast<std::int16_t>(code + 100);
        }
        return 1;
    }
    std::int16_t charWidth(const platform::FontInfo*, std::uint16_t code,
                           std::int16_t& width) override {
        calls.push_back("width " + std::to_string(code));
        if (failingCodes.count(code) != 0) {
            // The caller's width keeps its old value when the code is scripted to fail.
            return 0;
        }
        width = static_cast<std::int16_t>(code + 100);
        return 1;
    }
    std::int16_t underlineMetrics(const platform::FontInfo*, std::int16_t cellHeight,
                                  std::int16_t& position, std::int16_t& thickness) override {
        calls.push_back("underline " + std::to_string(cellHeight));
        // The sign tells the two line questions apart: a cell height of 40 gives an underline
        // position of -40 and a strikeout position of 40.
        position = -cellHeight;
        thickness = 2;
        return 1;
    }
    std::int16_t strikeoutMetrics(const platform::FontInfo*, std::int16_t cellHeight,
                                  std::int16_t& position, std::int16_t& thickness) override {
        calls.push_back("strikeout " + std::to_string(cellHeight));
        position = cellHeight;
        thickness = 3;
        return 1;
    }
};

// A body of a chosen type. cacheGlyph answers cacheAnswers[code] (1 when absent) and logs the
// code; takeOver logs the other body's version.
class TestFontImp : public GFontImp {
public:
    static constexpr std::uint16_t kClassId = 3997;

    // Carried along by copy but not written by saveGuts, so a body restored into a new object has
    // the default type again.
    std::uint16_t type = GFont::kBitmapFont;
    std::int16_t ready = 1;
    // Codes for which cacheGlyph answers 0; they are still logged in cachedCodes.
    std::set<std::uint16_t> failingGlyphs;
    std::vector<std::uint16_t> cachedCodes;
    std::vector<std::uint16_t> rangeRequests;
    std::vector<std::uint32_t> takenOver;
    int readyQuestions = 0;

    using GFontImp::GFontImp;
    // Needed because the declared copy constructor suppresses the implicit default one, which
    // newSpecies uses.
    TestFontImp() = default;
    // Only the base part and the type are copied. The copy is ready, has no failing glyphs, and
    // starts with empty logs and a zero question count.
    TestFontImp(const TestFontImp& other) : GFontImp(other), type(other.type) {}
    // Copies are logged as well. The entries are addresses of objects that are gone, so compare
    // them but never dereference them.
    ~TestFontImp() override { destroyed().push_back(this); }

    // Bodies destroyed so far (tests clear it).
    static std::vector<const TestFontImp*>& destroyed() {
        // One list is shared by all bodies and lives across tests, so entries from an earlier test
        // remain until it is cleared.
        static std::vector<const TestFontImp*> list;
        return list;
    }

    TestFontImp* newSpecies() const override { return new (std::nothrow) TestFontImp; }
    TestFontImp* copy() const override { return new (std::nothrow) TestFontImp(*this); }
    std::uint16_t isA() const override { return kClassId; }
    // The 4 bytes are the 32-bit version that saveGuts appends; the two must change together.
    std::uint32_t binaryStoreSize() const override { return GFontImp::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override {
        // Reads in the order saveGuts writes, base part first; if that fails, the version is not
        // read.
        return GFontImp::restoreGuts(file) && restoreVersion(file);
    }
    bool restoreGuts(KitVIStream& stream) override {
        return GFontImp::restoreGuts(stream) && restoreVersion(stream);
    }
    void saveGuts(KitBinaryFile& file) const override {
        GFontImp::saveGuts(file);
        stored::putU32(file, version());
    }
    void saveGuts(KitVOStream& stream) const override {
        GFontImp::saveGuts(stream);
        stored::putU32(stream, version());
    }

    std::uint16_t fontType() const override { return type; }
    std::int16_t isUsable() override { return 1; }
    std::int16_t isReady() override {
        ++readyQuestions;
        return ready;
    }
    // Logs the other body's version number only; no glyphs or state are moved here.
    void takeOver(GFontImp& other) override { takenOver.push_back(other.fontVersion()); }
    std::int16_t cacheGlyph(std::uint16_t code, std::int16_t) override {
        cachedCodes.push_back(code);
        return failingGlyphs.count(code) != 0 ? 0 : 1;
    }
    // Logs the mask without going through cacheGlyph, so cachedCodes does not grow and
    // failingGlyphs does not matter.
    std::int16_t cacheGlyphRange(std::uint16_t kindMask, std::int16_t) override {
        rangeRequests.push_back(kindMask);
        return 1;
    }
    // Sends each code through cacheGlyph in text order, repeats included: codes 5, 6, 5 add three
    // entries to cachedCodes. The single answers are dropped, so the result is 1 even when a glyph
    // is scripted to fail.
    std::int16_t cacheTextGlyphs(const GTextString& text, std::uint16_t) override {
        for (std::uint16_t i = 0; i < text.length(); ++i) {
            cacheGlyph(text.codeAt(i), text.encoding());
        }
        return 1;
    }
};

// A handle that takes its type and usability from its body, and answers 0 to both while it has
// none. Its stored form is the base handle's followed by a 32-bit version, which binaryStoreSize
// counts as 4 bytes.
class TestFont : public GFont {
public:
    static constexpr std::uint16_t kClassId = 3998;

    using GFont::GFont;
    TestFont() = default;

    TestFont* newSpecies() const override { return new (std::nothrow) TestFont; }
    TestFont* copy() const override { return new (std::nothrow) TestFont(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override { return GFont::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override {
        // The version follows the base part, as in saveGuts, and is read only if the base part was
        // restored.
        return GFont::restoreGuts(file) && restoreVersion(file);
    }
    bool restoreGuts(KitVIStream& stream) override {
        return GFont::restoreGuts(stream) && restoreVersion(stream);
    }
    void saveGuts(KitBinaryFile& file) const override {
        GFont::saveGuts(file);
        stored::putU32(file, version());
    }
    void saveGuts(KitVOStream& stream) const override {
        GFont::saveGuts(stream);
        stored::putU32(stream, version());
    }

    std::uint16_t fontType() const override { return body() != nullptr ? body()->fontType() : 0; }
    std::int16_t isUsable() override { return body() != nullptr ? body()->isUsable() : 0; }
};

inline const std::vector<KitClassRow>& testFontRows() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<KitClassRow> rows = {
        {RecordingMetrics::kClassId, "RecordingMetrics", createPersistent<RecordingMetrics>},
        {TestFontImp::kClassId, "TestFontImp", createPersistent<TestFontImp>},
        {TestFont::kClassId, "TestFont", createPersistent<TestFont>},
    };
    return rows;
}

// A signature with codes 32..126, default 63, and a few distinct measurements.
inline GFontSignature testSignature() {
    GFontSignature s;
    // The two resolutions differ, so a test can notice when they are swapped.
    s.vertRes = 600;
    s.horzRes = 300;
    s.ascent = 40;
    s.internalLeading = 6;
    s.externalLeading = 2;
    s.italic = 1;
    s.weight = 700;
    s.encoding = 3;
    // 1.25 is exact in binary floating point, so it can be compared for equality after a round
    // trip.
    s.xScale = 1.25f;
    s.height = 34;
    s.fixedPitch = 1;
    s.family = 32;
    s.avgWidth = 17;
    s.maxWidth = 41;
    s.firstChar = 32;
    s.lastChar = 126;
    // The default and break characters both lie within 32..126; the break character is also the
    // first code.
    s.defaultChar = 63;
    s.breakChar = 32;
    s.faceName = "Test Sans";
    return s;
}
