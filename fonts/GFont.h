// A realised font as its holders see it: a light persistent handle over a shared body
// (GFontImp), which it holds by one count. Handles copy freely; the last one destroys the body.
// A handle that goes leaves the body tied to the platform's realised font, so that the runs and
// pages still holding it go on downloading its glyphs. Every operation but the two of the
// kinds forwards to the body; a handle without a body answers 0 or null.
//
// Stored form: the root part, version 1, the owner's driver key, the body's serial and version
// (16 bytes); the body itself goes to the owner's job font store, where a read-back handle
// finds it again. The kinds append their versions.
#pragma once

#include <cstdint>
#include <string>

#include "fonts/GFontImp.h"
#include "foundation/GAngle.h"
#include "foundation/GResourceMgrFont.h"
#include "foundation/MPersistent.h"
#include "foundation/TFixedArray.h"

class GDLState;
class GPrintDriver;
class GTextString;

class GFont : public MPersistent, public GResourceMgrFont {
public:
    static constexpr std::uint16_t kKindId = 851;
    // Type flags of fontType: a TrueType font is also a bitmap font (3).
    static constexpr std::uint16_t kBitmapFont = 1;
    static constexpr std::uint16_t kTrueTypeFont = 2;
    // Kind masks of the glyph preparations: the kind whose glyphs are cached.
    static constexpr std::uint16_t kPrepareBitmap = 1;
    static constexpr std::uint16_t kPrepareTrueType = 2;

    // No body, no owner: the class factory's creator, before a restore.
    GFont() = default;
    explicit GFont(std::int32_t objectId) : MPersistent(objectId) {}
    // Holds the body (its count rises); the owner is not owned.
    GFont(GFontImp* body, GPrintDriver* owner);
    GFont(const GFont& other);
    GFont& operator=(const GFont&) = delete;
    ~GFont() override;

    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override { return MPersistent::binaryStoreSize() + 16; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    // The persistent comparison, then the same body or equal bodies.
    bool isEqualTo(const MPersistent& other) const override;

    virtual std::uint16_t fontType() const = 0;
    virtual std::int16_t isUsable() = 0;
    virtual const GFontSignature* description() const {
        return body_ != nullptr ? body_->description() : nullptr;
    }
    virtual const GFontTransform* transformRecord() const {
        return body_ != nullptr ? body_->transformRecord() : nullptr;
    }
    virtual const platform::FontInfo* physicalFont() const {
        return body_ != nullptr ? body_->physicalFont() : nullptr;
    }
    virtual std::int16_t horzRes() const { return ask(&GFontImp::horzRes); }
    virtual std::int16_t vertRes() const { return ask(&GFontImp::vertRes); }
    virtual std::int16_t ascent() const { return ask(&GFontImp::ascent); }
    virtual std::int16_t internalLeading() const { return ask(&GFontImp::internalLeading); }
    virtual std::int16_t externalLeading() const { return ask(&GFontImp::externalLeading); }
    virtual std::int16_t italic() const { return ask(&GFontImp::italic); }
    virtual std::int16_t underline() const { return ask(&GFontImp::underline); }
    virtual std::int16_t strikeOut() const { return ask(&GFontImp::strikeOut); }
    virtual std::uint16_t weight() const { return ask(&GFontImp::weight); }
    virtual std::int16_t encoding() const { return ask(&GFontImp::encoding); }
    virtual float xScale() const { return ask(&GFontImp::xScale); }
    virtual float yScale() const { return ask(&GFontImp::yScale); }
    virtual std::int16_t height() const { return ask(&GFontImp::height); }
    virtual std::int16_t fixedPitch() const { return ask(&GFontImp::fixedPitch); }
    virtual std::int16_t family() const { return ask(&GFontImp::family); }
    virtual std::int16_t avgWidth() const { return ask(&GFontImp::avgWidth); }
    virtual std::int16_t maxWidth() const { return ask(&GFontImp::maxWidth); }
    virtual std::uint16_t firstChar() const { return ask(&GFontImp::firstChar); }
    virtual std::uint16_t lastChar() const { return ask(&GFontImp::lastChar); }
    virtual std::uint16_t defaultChar() const { return ask(&GFontImp::defaultChar); }
    virtual std::uint16_t breakChar() const { return ask(&GFontImp::breakChar); }
    virtual const std::string* faceName() const {
        return body_ != nullptr ? body_->faceName() : nullptr;
    }
    virtual std::int16_t vertical() const { return ask(&GFontImp::vertical); }
    virtual GAngle escapement() const { return ask(&GFontImp::escapement); }
    virtual GAngle glyphRotation() const { return ask(&GFontImp::glyphRotation); }
    virtual GAngle orientation() const { return ask(&GFontImp::orientation); }
    virtual std::int16_t requestedItalic() const { return ask(&GFontImp::requestedItalic); }
    virtual std::int16_t requestedUnderline() const { return ask(&GFontImp::requestedUnderline); }
    virtual std::int16_t requestedStrikeOut() const { return ask(&GFontImp::requestedStrikeOut); }
    virtual std::uint16_t requestedWeight() const { return ask(&GFontImp::requestedWeight); }
    virtual std::uint32_t renderFlags() const { return ask(&GFontImp::renderFlags); }
    virtual std::int16_t charWidths(std::uint16_t first, std::uint16_t last,
                                    GShortArray& widths) const {
        return body_ != nullptr ? body_->charWidths(first, last, widths) : 0;
    }
    virtual std::int16_t textWidths(const GTextString& text, GShortArray& widths) const {
        return body_ != nullptr ? body_->textWidths(text, widths) : 0;
    }
    virtual std::int16_t underlineMetrics(std::int16_t& position, std::int16_t& thickness) const {
        return body_ != nullptr ? body_->underlineMetrics(position, thickness) : 0;
    }
    virtual std::int16_t strikeoutMetrics(std::int16_t& position, std::int16_t& thickness) const {
        return body_ != nullptr ? body_->strikeoutMetrics(position, thickness) : 0;
    }
    virtual std::uint16_t cacheNumber() const { return ask(&GFontImp::cacheNumber); }
    virtual void setCacheNumber(std::uint16_t number) {
        if (body_ != nullptr) {
            body_->setCacheNumber(number);
        }
    }
    virtual std::int16_t cacheFlag() const { return ask(&GFontImp::cacheFlag); }
    virtual void setCacheFlag(std::int16_t flag) {
        if (body_ != nullptr) {
            body_->setCacheFlag(flag);
        }
    }
    // Glyph preparation: 1 at once for a font whose glyphs are not prepared here, 0 when the
    // body is not ready, else the body's caching of the text's codes (of 32 to 255).
    virtual std::int16_t prepareTextGlyphs(const GTextString& text, std::uint16_t kindMask);
    virtual std::int16_t prepareGlyphRange(std::uint16_t kindMask, std::int16_t encoding);
    std::int16_t prepareMarkedGlyphs();

    GFontImp* body() const { return body_; }
    GPrintDriver* owner() const { return owner_; }
    void setPhysicalFont(const platform::FontInfo* font);
    GDLState* downloadState() const;
    // The body owns the state from now on.
    void setDownloadState(GDLState* state);
    // The caller owns the state.
    GDLState* takeDownloadState();
    // The number of codes marked in the body's used set.
    std::uint16_t markTextChars(const GTextString& text);
    std::int16_t designUnits() const { return ask(&GFontImp::designUnits); }
    void setDesignUnits(std::int16_t units);

    // The resource manager's operations.
    void setFontNumber(std::uint16_t number) override { setCacheNumber(number); }
    void clearPhysicalFont() override { setPhysicalFont(nullptr); }
    GPrintDriver* setOwner(GPrintDriver* owner) override;

private:
    template <class R> R ask(R (GFontImp::*read)() const) const {
        return body_ != nullptr ? (body_->*read)() : R{};
    }
    template <class In> bool restoreHandle(In& in);
    template <class Out> void saveHandle(Out& out) const;
    // Gives up the handle's count; the last count destroys the body.
    void releaseBody();

    GFontImp* body_ = nullptr;
    GPrintDriver* owner_ = nullptr;
};
