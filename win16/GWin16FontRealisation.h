// The font side of the Windows print driver: REALIZEOBJECT's realisation and deletion of a
// font, the font escapes (DOWNLOADFACE, GETFACENAME, SETALLJUSTVALUES) and the capture of an
// application font that the watermark asks for. The font engine builds the FONTINFO; this
// decides whether the printer gets the font as one it holds, as outlines or as bitmaps, places
// the private block behind the engine's data and files the first font object under the
// block's key. It keeps the capture under way: the font selected on the application's DC to
// have it realised here, and the physical font that realisation reported.
//
// The print driver holds one and hands its font entry points and escapes to it. Next to read:
// win16/GWin16PrintDriver.h (the driver it serves), fonts/FontPrivateBlock.h (the block behind
// the FONTINFO), platform/win16/EngineFonts.h (the font engine).
#pragma once

#include "fonts/GFontTransform.h"
#include "foundation/GPoint.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
class FontInfo;
}
class GDeviceFontDescription;
class GDownloadFace;
class GFont;
class GFontSignature;
class GResourceMgr;
class GWin16PrintDriver;
struct GAppFontRequest;
struct GEscapeBuffers;

class GWin16FontRealisation {
public:
    explicit GWin16FontRealisation(GWin16PrintDriver& driver) : driver_(driver) {}

    // REALIZEOBJECT for a font (a 50-byte LOGFONT). Without a FONTINFO: the size it must have,
    // the engine's size and the private block behind it, or 0 when the engine realises
    // nothing. With one (filed in the far-reference table with its size): 0x8000 when the font
    // is realised and filed, 0 when not. Fills the 19-byte TEXTXFORM when one is given.
    std::uint32_t realizeFont(const std::uint8_t* logicalFont, std::uint8_t* fontInfo,
                              std::uint8_t* textTransform);
    // Releases the fonts of every kind the physical font's block names, then the engine's
    // part of it: 1.
    std::uint32_t deleteFont(std::uint8_t* physicalFont);

    // The font escapes; each reads an EXTTEXTDATA.
    std::int16_t getFaceName(const GEscapeBuffers& buffers);
    std::int16_t downloadFace(const GEscapeBuffers& buffers);
    std::int16_t setAllJustValues(const GEscapeBuffers& buffers);
    // The download face of the physical font's current font, numbered; null without a
    // block, for a face already sent with onlyIfNew, or for a font the printer holds (the
    // device font goes where given). The font (the face holds it) and its kind go where given.
    GDownloadFace* makeDownloadFace(const platform::FontInfo& font, GFont** outFont,
                                    std::uint32_t* outKind, bool onlyIfNew,
                                    const GDeviceFontDescription** deviceFont);

    // Realises the request on the application's DC, which makes this realisation capture the
    // physical font: the captured value (0 = none) and the font.
    std::uint32_t realizeAppFont(const GAppFontRequest& request, GPoint direction,
                                 const std::uint8_t*& physicalFont);
    // With the captured value: the capture is released and 0 answered; else the value.
    std::uint32_t releaseAppFont(std::uint32_t& value);
    // What the font realisation reports while realizeAppFont's selection is in progress: the
    // value and the physical font of `size` readable bytes. Ends the selection's flag.
    void captureFont(std::uint32_t value, const std::uint8_t* physicalFont, std::uint32_t size);
    // Whether realizeAppFont's selection is in progress; a new job ends it.
    bool isRealizing() const { return realizingFont_ != 0; }
    void endRealizing() { realizingFont_ = 0; }
    // The captured value (0 = none) and the font object selected on the application's DC.
    std::uint32_t capturedValue() const { return capturedFontValue_; }
    std::uint16_t realisationFont() const { return realisationFont_; }

private:
    // The engine realises the LOGFONT into the FONTINFO's first `size` bytes (with ATM too):
    // 1 when it holds a font with a face name. Out: whether the face is TrueType, the engine's
    // flags; in and out: the resident flag and the resident query's flags. The as-bitmap value
    // the step changes is its own.
    std::int16_t realizeWithEngine(std::uint8_t* logicalFont, std::uint8_t* fontInfo,
                                   std::uint8_t* textTransform, std::uint32_t size,
                                   std::int16_t& trueType, std::uint16_t& engineFlags,
                                   std::int16_t& resident, std::int16_t& queryFlags,
                                   std::int16_t asBitmap);
    // Asks the printing language for a resident font like the realised one: 1 when it has one.
    // The list of codes it lacks goes where given.
    std::int16_t queryResidentFont(const platform::FontInfo& font, std::int16_t& flags,
                                   std::uint8_t italic, std::uint16_t weight,
                                   const std::string** missingCodes = nullptr);
    // The description record of a realised font: the fields every realisation fills.
    GFontSignature describeFont(const platform::FontInfo& font);
    // What the printer's capabilities say of a font realisation: the simulations, rotation and
    // width scaling it can do (all of them without capabilities), the small-font rules, the
    // outline hint and the format word of the font transform.
    struct FontRealisationCaps {
        bool composite = false;
        bool boldSimulation = true;
        bool italicSimulation = true;
        bool rotation = true;
        bool widthScaling = true;
        bool smallFontRules = false;
        bool outlineHint = false;
        std::uint32_t formatWord = 2;
    };
    FontRealisationCaps fontRealisationCaps() const;
    // The mode word of a realised font (resident, outlines, the writers' bit), the resident
    // query's missing codes into the block; whether the font goes as a bitmap is settled too.
    std::uint32_t realisationMode(const std::uint8_t* logicalFont, std::uint8_t* fontInfo,
                                  std::size_t bufferSize, std::uint8_t* block,
                                  const platform::FontInfo& realised,
                                  const GFontSignature& description,
                                  const GFontTransform& transform, const FontRealisationCaps& caps,
                                  std::int16_t trueType, std::int16_t queryFlags, bool doubleByte,
                                  std::int16_t& resident, std::int16_t& asBitmap);
    // The first font object of a realisation filed under a new key in the block: made with the
    // block in place, so that an outline body finds its file through it; a TrueType font the
    // printer cannot use goes as a bitmap font.
    void fileFirstFont(std::uint8_t* fontInfo, std::size_t bufferSize, std::uint8_t* block,
                       const GFontSignature& description, GFontTransform transform,
                       std::uint32_t mode, std::int16_t trueType, std::int16_t asBitmap,
                       std::int16_t queryFlags, GResourceMgr& manager);

    GWin16PrintDriver& driver_;
    // The capture: the font object realizeAppFont selects, the flag while it is selected,
    // whether a capture is held, and the value and physical font it holds.
    std::uint16_t realisationFont_ = 0;
    std::int16_t realizingFont_ = 0;
    std::int16_t fontCaptured_ = 0;
    std::uint32_t capturedFontValue_ = 0;
    const std::uint8_t* capturedFont_ = nullptr;
};
