// What the page-language writers and the page filters ask of the print job they work for: the
// job's settings and the printer's configuration, the application's flags and gray conversion,
// and the application fonts the watermark draws with. The document start carries the job as
// this interface (GDocumentStart::driver), and the writers keep it from there
// (GPrintingLanguage::driver); GPrintDriver implements it. A writer or filter needs nothing
// else of the print driver, so a change to the job's other parts rebuilds none of them.
//
// The user-interface libraries reach the driver through GDriver, and through this interface
// where they need a print job's services; neither includes the print driver itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/GPoint.h"
#include "image/GrayConversion.h"

struct GAppFontRequest;
class GCommand;
class GConfiguration;
class GExtensionHost;
class GJobFontStore;
class GMedia;
class GRGBColor;
class MPersistent;

class MJobServices {
public:
    // Settings and configuration: what the writers read at document start (the configuration
    // the job prints with, its quality preset, its resolution) and what the filters check
    // their settings against when they take a job (paper limits, allowed media types).

    // The printer configuration the job prints with.
    virtual GConfiguration* printerConfiguration() const = 0;
    // The value of attribute 339 of the printer configuration (the colour class), kept until
    // the next rebind.
    virtual std::int16_t cachedSettingValue() = 0;
    // The writers at document start: the installed-options preset fills the configuration's
    // settings; TRUE when applied.
    virtual bool applySettingPreset(GConfiguration& configuration) = 0;
    // Member 958 of the printer configuration (the PostScript writer's TrueType download
    // choice), 0 when missing.
    virtual std::int16_t resolutionValue() const = 0;
    // The media pool of the printer configuration (the margin emulation's imageable areas).
    virtual MPersistent* mediaPool() const = 0;
    // The covers, booklet and manual duplex filters: TRUE when the custom size lies within
    // the printer's paper limits at the settings' orientation and resolution (settings null:
    // the document settings).
    virtual bool paperSizeWithinLimits(std::int16_t sizeId, MPersistent* settings) = 0;
    // FALSE when the printer configuration forbids the media type.
    virtual bool isMediaTypeAllowed(const std::string& name) = 0;
    // The printer's name (the document-wise job hook's argument).
    virtual const std::string& printerName() const = 0;

    // The application's flags and gray conversion: what the writers read as they set a job
    // up and as they turn colours to gray.

    // The application's compatibility flags.
    virtual std::uint32_t appFlags() const = 0;
    // The routine that turns a colour into a gray level for this job.
    virtual GGrayConverter grayConverter() const = 0;
    // TRUE when text and the watermark's text print black.
    virtual bool textAsBlack() const = 0;
    // The PostScript application option of the job.
    virtual std::int16_t postScriptAppOption() const = 0;
    // 1 when the job's graphics mode sends graphics as raster (mode 3, or mode 2 and the
    // flag 0).
    virtual std::int16_t graphicsModeTest(std::int16_t flag) const = 0;

    // Application fonts, for the watermark filter's text. Realising answers the captured value
    // (0: none) and the physical font; releasing the captured value answers 0 and clears it,
    // any other value comes back unchanged; the text is a new text command centred on the
    // media's page, filled with the colour, or null.
    virtual std::uint32_t realizeAppFont(const GAppFontRequest& request, GPoint paperSize,
                                         const std::uint8_t*& physicalFont) = 0;
    virtual std::uint32_t releaseAppFont(std::uint32_t& value) = 0;
    virtual GCommand* makeAppFontText(const std::string& text, std::uint32_t value,
                                      const std::uint8_t* physicalFont, const GRGBColor& colour,
                                      const GMedia& media, std::uint8_t charSet) = 0;

    // Page stores and extensions: what the filters that hold pages back, and the extension
    // hook filters, need of the job.

    // The key under which the driver registry files the job's driver (the page files' names);
    // 0 for a driver that is not filed.
    virtual std::uint32_t driverKey() const = 0;
    // The job's font store, saved beside the held pages; null when there is none.
    virtual GJobFontStore* jobFontStore() const = 0;
    // The folder for the job's temporary files, from the services factory; nothing without
    // one.
    virtual std::optional<std::string> temporaryDirectory() = 0;
    // The host of the printer's extension modules, or null.
    virtual GExtensionHost* extensionHost() const = 0;

protected:
    ~MJobServices() = default;
};
