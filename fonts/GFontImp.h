// The shared body of realised fonts: the platform's realised font (never owned, never stored),
// the signature and transform records, the metrics source, the download state a writer
// recorded, the codes the job printed, and the identity (serial and version) by which stored
// handles find the body again in the job font store. Handles and store entries hold it by its
// reference count. The kinds (bitmap, TrueType) define the type, usability and glyph caching.
//
// Stored form: the root part, version 1, the signature (face as a stored string), the
// transform with its three angles as signed 32-bit whole degrees, the metrics source as an
// object reference, serial, version. A restored body has no physical font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fonts/GBitField.h"
#include "fonts/GDLState.h"
#include "fonts/GFontMetrics.h"
#include "fonts/GFontSignature.h"
#include "fonts/GFontTransform.h"
#include "foundation/MPersistent.h"
#include "foundation/TFixedArray.h"
#include "platform/win16/FontInfo.h"

class GTextString;

class GFontImp : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 852;
    // Render-flag bit of a font whose glyphs are not prepared here.
    static constexpr std::uint32_t kNoGlyphPreparation = 2;

    // Empty: the class factory's creator, before a restore.
    GFontImp() = default;
    // Every field as given; a new metrics source, the next font serial, version 0.
    GFontImp(const platform::FontInfo* physicalFont, const GFontSignature& signature,
             const GFontTransform& transform);
    // The persistent identity; otherwise as an empty body.
    GFontImp(const GFontImp& other) : MPersistent(other) {}
    GFontImp& operator=(const GFontImp&) = delete;
    ~GFontImp() override;

    bool isKindOf(std::uint16_t kindId) const override;
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    // Signature, angles in degrees, the requested fields, modeFlags, requestEncoding and the
    // metrics sources; nothing of the body's state.
    bool isEqualTo(const MPersistent& other) const override;

    virtual std::uint16_t fontType() const = 0;
    virtual std::int16_t isUsable() = 0;
    virtual const GFontSignature* description() const { return &signature_; }
    virtual const GFontTransform* transformRecord() const { return &transform_; }
    virtual const platform::FontInfo* physicalFont() const { return physicalFont_; }
    virtual std::int16_t horzRes() const { return signature_.horzRes; }
    virtual std::int16_t vertRes() const { return signature_.vertRes; }
    virtual std::int16_t ascent() const { return signature_.ascent; }
    virtual std::int16_t internalLeading() const { return signature_.internalLeading; }
    virtual std::int16_t externalLeading() const { return signature_.externalLeading; }
    virtual std::int16_t italic() const { return signature_.italic; }
    virtual std::int16_t underline() const { return signature_.underline; }
    virtual std::int16_t strikeOut() const { return signature_.strikeOut; }
    virtual std::uint16_t weight() const { return signature_.weight; }
    virtual std::int16_t encoding() const { return signature_.encoding; }
    virtual float xScale() const { return signature_.xScale; }
    virtual float yScale() const { return signature_.yScale; }
    virtual std::int16_t height() const { return signature_.height; }
    virtual std::int16_t fixedPitch() const { return signature_.fixedPitch; }
    virtual std::int16_t family() const { return signature_.family; }
    virtual std::int16_t avgWidth() const { return signature_.avgWidth; }
    virtual std::int16_t maxWidth() const { return signature_.maxWidth; }
    virtual std::uint16_t firstChar() const { return signature_.firstChar; }
    virtual std::uint16_t lastChar() const { return signature_.lastChar; }
    virtual std::uint16_t defaultChar() const { return signature_.defaultChar; }
    virtual std::uint16_t breakChar() const { return signature_.breakChar; }
    virtual const std::string* faceName() const { return &signature_.faceName; }
    virtual std::int16_t vertical() const { return signature_.vertical; }
    virtual GAngle escapement() const { return transform_.escapement; }
    virtual GAngle orientation() const { return transform_.orientation; }
    virtual GAngle glyphRotation() const { return transform_.glyphRotation; }
    virtual std::int16_t requestedItalic() const { return transform_.requestedItalic; }
    virtual std::int16_t requestedUnderline() const { return transform_.requestedUnderline; }
    virtual std::int16_t requestedStrikeOut() const { return transform_.requestedStrikeOut; }
    virtual std::uint16_t requestedWeight() const { return transform_.requestedWeight; }
    virtual std::uint32_t renderFlags() const { return transform_.renderFlags; }
    // A stored handle refers to the body (the driver key is the TrueType kind's).
    virtual void markDirty(std::uint32_t driverKey);
    // The cached data of a newer copy of the body moves into this one (the kinds').
    virtual void takeOver(GFontImp& other);
    // Up by 1, stopping at 0xFFFFFFFF.
    virtual void bumpVersion();
    // One width per code of first..last into widths; 0 for first above last, a short array,
    // or when the default character's width is needed and cannot be had.
    virtual std::int16_t charWidths(std::uint16_t first, std::uint16_t last, GShortArray& widths);
    // One width per code of the text; 0 for a short array or a missing default width.
    virtual std::int16_t textWidths(const GTextString& text, GShortArray& widths);
    virtual std::int16_t underlineMetrics(std::int16_t& position, std::int16_t& thickness);
    virtual std::int16_t strikeoutMetrics(std::int16_t& position, std::int16_t& thickness);
    virtual std::int16_t isReady() { return 1; }
    virtual std::int16_t cacheGlyph(std::uint16_t code, std::int16_t encoding) = 0;
    virtual std::int16_t cacheGlyphRange(std::uint16_t kindMask, std::int16_t encoding) = 0;
    virtual std::int16_t cacheTextGlyphs(const GTextString& text, std::uint16_t kindMask) = 0;
    virtual std::uint16_t cacheNumber() const { return cacheNumber_; }
    virtual void setCacheNumber(std::uint16_t number) { cacheNumber_ = number; }
    virtual std::int16_t cacheFlag() const { return cacheFlag_; }
    virtual void setCacheFlag(std::int16_t flag) { cacheFlag_ = flag; }

    GDLState* downloadState() const { return downloadState_.get(); }
    // Owned from now on; a state held before is deleted.
    void setDownloadState(GDLState* state) { downloadState_.reset(state); }
    // The caller owns it; the body keeps none.
    GDLState* takeDownloadState() { return downloadState_.release(); }
    // Sets every code of the text in the used set; the number of codes.
    std::uint16_t markChars(const GTextString& text);
    const GBitField& usedChars() const { return usedChars_; }
    // cacheGlyph for every used code in ascending order: isReady when the last answered
    // non-zero, else 0 (0 for no used code).
    std::int16_t cacheMarkedGlyphs();
    std::int16_t designUnits() const { return signature_.designUnits; }
    void setDesignUnits(std::int16_t units) { signature_.designUnits = units; }

    void setPhysicalFont(const platform::FontInfo* font) { physicalFont_ = font; }
    GFontMetrics* metrics() const { return metrics_.get(); }
    std::int16_t saveFlag() const { return saveFlag_; }
    void setSaveFlag(std::int16_t flag) { saveFlag_ = flag; }
    std::uint32_t serial() const { return serial_; }
    std::uint32_t fontVersion() const { return version_; }
    void setFontVersion(std::uint32_t version) { version_ = version; }
    std::int16_t referenceCount() const { return refCount_; }
    void setReferenceCount(std::int16_t count) { refCount_ = count; }

private:
    template <class In> bool restoreBody(In& in);
    template <class Out> void saveBody(Out& out) const;
    // The default character's width, fetched on the first call only; false when unavailable.
    bool defaultWidth(bool& known, std::int16_t& width);

    std::int16_t saveFlag_ = 0;
    const platform::FontInfo* physicalFont_ = nullptr;
    std::uint32_t version_ = 0;
    std::uint32_t serial_ = 0;
    std::int16_t refCount_ = 0;
    GFontSignature signature_;
    GFontTransform transform_;
    std::unique_ptr<GFontMetrics> metrics_;
    std::unique_ptr<GDLState> downloadState_;
    GBitField usedChars_;
    std::uint16_t cacheNumber_ = 0;
    std::int16_t cacheFlag_ = 0;
};
