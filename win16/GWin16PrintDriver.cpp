/*
 * Answers GDI's enable and disable calls for the printer, reports its capabilities and carries the
 * state of a job. enable loads the device mode, corrects paper and resolution the printer cannot
 * use, and then either fills the caller's GDI information block for an inquiry or binds the
 * caller's device block for printing. Both paths run startJob before applyInstalledOptions and
 * take page size and pixel format from pageMetrics and bandPixelFormat, so the reported figures
 * and the band bitmap agree. Commands pass through processCommand, which keeps the job's first
 * error. The remaining methods name the help file, show the stored-job dialog and shorten device
 * font names.
 */
#include "win16/GWin16PrintDriver.h"

#include "command/GDocumentStart.h"
#include "config/GWin16DeviceMode.h"
#include "driver/GOSServicesFactory.h"
#include "driver/GPrintChannel.h"
#include "driver/TimedDialogSeam.h"
#include "fonts/GDeviceFontListComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GLocaleInfo.h"
#include "foundation/GStringAttribute.h"
#include "foundation/OSVersion.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "media/GMedia.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/GdiInfo.h"
#include "platform/win16/gdi/PDeviceLayout.h"
#include "win16/DriverModule.h"
#include "win16/GWin16DriverIdentifier.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

namespace info = gdi::info;

// Application flags.
constexpr std::uint32_t kAppClampTo300 = 0x2;
// Makes fillGdiInfo report no clipping ability at all, whatever the clip capability set says.
constexpr std::uint32_t kAppNoClip = 0x10;
// Holds back bit 0x8 of the caps1 word, even when capability 0 of its set is present.
constexpr std::uint32_t kAppNoCaps1Transparency = 0x20;
// In colour mode 1 without banding, reports three planes of one bit instead of three planes of
// eight.
constexpr std::uint32_t kAppColourOneBit = 0x800;
// In the other colour modes without banding, reports eight bits per pixel instead of one.
constexpr std::uint32_t kAppEightBitGray = 0x80000;

// Millimetres of a pixel count at a resolution (dots per inch).
std::int16_t millimetres(std::int32_t pixels, std::int32_t resolution) {
    // An inch is 254 tenths of a millimetre, hence the factor 10 below. The division truncates:
    // 4760 pixels at 600 dpi give 1209040 / 6000 = 201. The resolution must not be 0.
    return static_cast<std::int16_t>(pixels * 254 / (resolution * 10));
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length) {
        return false;
    }
    // Text shorter than the prefix was refused above, so the index stays inside both strings. The
    // casts to unsigned char are needed because tolower is undefined for negative values, which
    // accented characters can have where char is signed.
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Without a services factory or a locale the country code keeps its initial value. The Middle East
// flag is worked out once here, so code that changes the country later must refresh it too.
GWin16PrintDriver::GWin16PrintDriver(const std::string& printerName, const std::string& modelName,
                                     const std::string& portName) {
    setNames(printerName, modelName, portName);
    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        const std::unique_ptr<GLocaleInfo> locale(factory->localeInfo());
        if (locale != nullptr) {
            countryCode_ = locale->countryCode();
        }
    }
    middleEastCountry_ = isMiddleEastCountry(countryCode_) ? 1 : 0;
}

GWin16PrintDriver::~GWin16PrintDriver() {
    deleteOutputChannel();
}

// The array size must match the number of entries: a larger size would fill the rest with zeros
// and make country code 0 count as a match.
bool GWin16PrintDriver::isMiddleEastCountry(std::int32_t countryCode) {
    static constexpr std::array<std::int32_t, 17> kCountries = {
        20, 212, 213, 216, 218, 961, 962, 963, 964, 965, 966, 967, 968, 971, 972, 973, 974};
    return std::find(kCountries.begin(), kCountries.end(), countryCode) != kCountries.end();
}

// Clearing the pointer lets rebind and the destructor both call this without deleting twice.
// makeDocumentStart hands out the same raw pointer, so a start command must not use it after this
// call.
void GWin16PrintDriver::deleteOutputChannel() {
    delete outputChannel_;
    outputChannel_ = nullptr;
}

// Puts every job-scoped field set here back to its starting value after the base class has started
// the job. enable and disable both call it, so a new field that must not leak from one job into
// the next belongs here.
void GWin16PrintDriver::startJob() {
    GPrintDriver::startJob();
    currentPen_ = nullptr;
    currentBrush_ = nullptr;
    currentFillMode_ = nullptr;
    currentRasterOperation_ = nullptr;
    polygonMode_ = kDefaultPolygonMode;
    lineCapAtDefault_ = 1;
    lineJoinAtDefault_ = 1;
    text_.flag = 0;
    fonts_.endRealizing();
    bandFlag_ = 0;
    scanRun_.open = 0;
    scanRun_.pendingStart.reset();
    scanRun_.startPending = 0;
    // A missing capability set counts as bit 8 being clear. fillGdiInfo reads the same bit again
    // when it reports a printer without banding.
    const GCapabilities* polygons = printerCapabilities(kPolygonCapsId);
    scanRun_.cached = polygons != nullptr && polygons->isSet(8) ? 1 : 0;
    forms_.reset();
    rectangleMode_ = -1;
}

// The names change only when the identifier is of the Win16 kind; for another kind, or null, the
// cast gives null and the old names stay.
void GWin16PrintDriver::rebind(const GDriverIdentifier* identifier) {
    GWin16Driver::rebind(identifier);
    GPrintDriver::resetJob(0);
    if (const auto* device = dynamic_cast<const GWin16DriverIdentifier*>(identifier)) {
        setNames(device->printerName(), device->modelName(), device->portName());
    }
    // This drops only the cached flags, so the next support check reads the capabilities again;
    // unlike forms_.reset() in startJob, it leaves the form names and a capture under way alone.
    forms_.forgetFlags();
    deleteOutputChannel();
    openDocument_ = 0;
    // The whole scan run goes back to its defaults, including the cached polygon capability, which
    // startJob or fillGdiInfo sets again.
    scanRun_ = GScanRun{};
}

void GWin16PrintDriver::releaseJobResources() {
    scanRun_.pendingStart.reset();
    endJob();
}

// The base class builds the command and the channel is added afterwards. The channel still belongs
// to this driver, which deletes it in deleteOutputChannel.
GDocumentStart* GWin16PrintDriver::makeDocumentStart(const std::string& documentName,
                                                     const std::string& outputName) {
    GDocumentStart* start = GPrintDriver::makeDocumentStart(documentName, outputName);
    start->setOutputChannel(outputChannel_);
    return start;
}

std::uint16_t GWin16PrintDriver::processCommand(GCommand* command) {
    // The guard is set while a command is being processed, so a command submitted from inside that
    // work lands here. Without the cache controller's pass token it goes to a local GCommandPtr
    // instead of being processed, and the caller gets the job's error so far, which is 0 if none
    // was recorded.
    if (abortGuard_ != 0 && !cacheController().hasPassToken()) {
        GCommandPtr dropped(command);
        return jobError_;
    }
    abortGuard_ = 1;
    const std::uint16_t status = GPrintDriver::processCommand(command);
    // Only the first failure is recorded; later ones leave it in place. The return value is this
    // job error, not the status of the command, so a nonzero status that does not put the job into
    // the failed state is not passed on.
    if (jobState() == kFailed && jobError_ == 0) {
        jobError_ = status;
    }
    abortGuard_ = 0;
    return jobError_;
}

std::uint8_t* GWin16PrintDriver::bandDevice() {
    return bandHandler_.bandBitmap();
}

// Reads the 32-bit little-endian value at byte 2 of the bound device block. There is no block
// before the first device enable or after an inquiry, and the key is then 0.
std::uint32_t GWin16PrintDriver::driverKey() const {
    return device_ != nullptr ? kitDecodeU32(device_ + 2) : 0;
}

// A document still open in a started job is ended first, since startJob then resets the state that
// belongs to it.
void GWin16PrintDriver::disable() {
    if (jobState() == kStarted && documentStarted()) {
        endDocument({});
    }
    startJob();
}

// Returns 0 on refusal, the size of the information block for an inquiry, and 1 for a device
// enable. The settings are corrected before the style is looked at, so an inquiry reports the same
// paper and resolution that a device enable will use.
std::int16_t GWin16PrintDriver::enable(std::uint8_t* buffer, std::uint32_t bufferSize,
                                       std::int16_t style, const std::uint8_t* deviceModeData,
                                       std::uint32_t deviceModeSize) {
    if (loadDeviceMode(deviceModeData, deviceModeSize, std::string()) == 0) {
        return 0;
    }
    GWin16DeviceMode* mode = deviceMode();
    if (mode == nullptr) {
        return 0;
    }
    // The kept settings are reused unless there are none or bit 0 of the device mode state asks
    // for a new set. jobOptions is looked up after this, because it points into whichever set is
    // current.
    if (documentSettingsKept() == nullptr || (deviceModeState() & 1) != 0) {
        setDocumentSettings(createDocumentSettings());
    }
    MPersistent* settings = documentSettingsKept();
    MPersistent* jobOptions = findSetting(settings, kJobOptionsId);

    // This is a copy, so it still holds the paper size asked for after storeSettings below has
    // run. Orientation 1 is portrait, turned into 0 degrees; any other value counts as landscape,
    // 90.
    const GWin16DeviceMode::PublicRecord record = mode->publicRecord();
    const std::int16_t orientation = record.dmOrientation == 1 ? 0 : 90;
    if (!supportsPaperSize(orientation, static_cast<std::uint16_t>(mode->xResolution()),
                           static_cast<std::uint16_t>(mode->yResolution()), true,
                           record.dmPaperSize) &&
        jobOptions != nullptr) {
        // The default goes into the job options and then to the device mode, because pageMetrics
        // takes its paper from the device mode and not from the settings.
        setValueMember(jobOptions, kPaperSizeId, defaultPaperSize());
        mode->storeSettings(settings);
    }

    // Applies only if the printer has a 300 by 300 mode. Each axis is limited by itself: 600
    // becomes 300, while 150 stays. The device mode is updated once, after both axes, and only if
    // one of them changed.
    if ((appFlags() & kAppClampTo300) != 0 && findResolutionPair(300, 300) &&
        jobOptions != nullptr) {
        bool changed = false;
        for (const std::int32_t id : {kXResolutionId, kYResolutionId}) {
            std::int16_t value = 0;
            if (settingValue(jobOptions, id, value) && value > 300) {
                setValueMember(jobOptions, id, 300);
                changed = true;
            }
        }
        if (changed) {
            mode->storeSettings(settings);
        }
    }

    switch (style) {
    case gdi::enable::kInquire:
    case gdi::enable::kInquireInformation:
        // An inquiry has no device block, so a pointer left from an earlier enable is dropped
        // before the job state is reset.
        device_ = nullptr;
        startJob();
        applyInstalledOptions();
        return fillGdiInfo(buffer, bufferSize);
    case gdi::enable::kEnableDevice:
    case gdi::enable::kEnableInformation:
        break;
    default:
        return 0;
    }

    // The size is checked before the first write, so a refused block is left untouched.
    if (buffer == nullptr || bufferSize < pdevice::kSize) {
        return 0;
    }
    kitEncodeU16(buffer + pdevice::kWordOffset, pdevice::kEnabledWord);
    // The block is kept by address, not copied, so the caller must keep it alive for as long as
    // driverKey may read it.
    device_ = buffer;
    startJob();
    applyInstalledOptions();
    const std::int16_t x = mode->xResolution();
    const std::int16_t y = mode->yResolution();
    std::int16_t scaled = 0;
    // The two axes use different divisors: at 600 by 600 dpi the vertical scale is 600 / 150 = 4
    // and the horizontal one 600 / 300 = 2.
    if (settingValue(jobOptions, kScaledResolutionId, scaled) && scaled == 1) {
        // A resolution below the unit gives no scale below 1.
        yScale_ = static_cast<std::int16_t>(std::max(1, y / 150));
        xScale_ = static_cast<std::int16_t>(std::max(1, x / 300));
    }
    if (rasterOnly(0)) {
        // These start at 0 because pageMetrics leaves them untouched when it fails, and its result
        // is not looked at here.
        std::int16_t millimetresX = 0;
        std::int16_t millimetresY = 0;
        std::int16_t pixelsX = 0;
        std::int16_t pixelsY = 0;
        pageMetrics(x, y, millimetresX, millimetresY, pixelsX, pixelsY);
        std::int16_t bits = 0;
        std::int16_t planes = 0;
        bandPixelFormat(bits, planes);
        bandHandler_.setup(this, pixelsX, pixelsY, static_cast<std::uint8_t>(bits),
                           static_cast<std::uint8_t>(planes));
    }
    // The fonts of the printer's storage devices, brought up to date, replace the storage
    // lists of the writer's device font list.
    const std::unique_ptr<GDeviceFontListComposite> addedFonts(refreshAddedFonts());
    // The refreshed list is destroyed when enable returns, so pruneAddedFonts gets a pointer that
    // is good only for this call.
    pruneAddedFonts(addedFonts.get());
    // disable ends a document only in the started state, so a disable that follows directly goes
    // straight to the reset.
    setJobState(kEnded);
    return 1;
}

void GWin16PrintDriver::bandPixelFormat(std::int16_t& bitsPerPixel, std::int16_t& planes) const {
    // One bit per pixel is the job's monochrome colour space (setting 0x128 = 3).
    const bool oneBit = colourSpaceMode() == 2;
    // Mode 1 gives three planes of 8 bits, mode 2 one plane of 1 bit, and every other mode, 0
    // included, one plane of 8 bits.
    planes = colourSpaceMode() == 1 ? 3 : 1;
    bitsPerPixel = colourSpaceMode() == 1 || !oneBit || colourSpaceMode() == 0 ? 8 : 1;
}

// Measures the device mode's own paper. The four results are written only on success, so callers
// must give them starting values.
std::int16_t GWin16PrintDriver::pageMetrics(std::int16_t xResolution, std::int16_t yResolution,
                                            std::int16_t& millimetresX, std::int16_t& millimetresY,
                                            std::int16_t& pixelsX, std::int16_t& pixelsY) {
    const GWin16DeviceMode* mode = deviceMode();
    GPoint millimetresPair;
    GPoint pixelsPair;
    if (mode == nullptr || metricsForPaper(mode->publicRecord().dmPaperSize, xResolution,
                                           yResolution, millimetresPair, pixelsPair) == 0) {
        return 0;
    }
    millimetresX = millimetresPair.x;
    millimetresY = millimetresPair.y;
    pixelsX = pixelsPair.x;
    pixelsY = pixelsPair.y;
    return 1;
}

// Takes a system paper id, not a driver id. User-defined papers are measured from their own media
// record; other papers are searched for among the printer's media at the resolution asked for.
std::int16_t GWin16PrintDriver::metricsForPaper(std::int16_t paperSize, std::int16_t xResolution,
                                                std::int16_t yResolution, GPoint& millimetresPair,
                                                GPoint& pixels) {
    const GWin16DeviceMode* mode = deviceMode();
    if (mode == nullptr) {
        return 0;
    }
    std::int16_t driverId = 0;
    const bool mapped = mapSystemToDriverId(paperSize, driverId);
    // Windows reserves paper ids from 256 up for user-defined sizes. The id must also map into the
    // driver's user range; otherwise it is treated like an ordinary paper below.
    if (paperSize >= 256 && mapped && driverId >= kFirstUserPaperSize &&
        driverId <= kLastUserPaperSize) {
        const std::unique_ptr<GMedia> media(mediaForSizeId(driverId));
        // A zero resolution would divide by zero in the conversion to millimetres, which here uses
        // the media's own resolution and not the one passed in.
        if (media == nullptr || media->xResolution() == 0 || media->yResolution() == 0) {
            return 0;
        }
        pixels = media->imageableSize();
        const auto size = [](std::int16_t dots, std::uint32_t resolution) {
            return static_cast<std::int16_t>(static_cast<std::uint32_t>(dots) * 254u /
                                             (resolution * 10u));
        };
        millimetresPair = {size(pixels.x, media->xResolution()),
                           size(pixels.y, media->yResolution())};
        return 1;
    }
    // Both values are cast to unsigned for the search and used as divisors afterwards, so zero and
    // negative ones must stop here.
    if (xResolution <= 0 || yResolution <= 0) {
        return 0;
    }
    const bool portrait = mode->publicRecord().dmOrientation == 1;
    std::int16_t edgeToEdge = 0;
    const bool fullPaper =
        settingValue(documentSettingsKept(), kEdgeToEdgeId, edgeToEdge) && edgeToEdge == 1;
    bool found = false;
    std::int32_t count = 0;
    enumerateMedia(
        [&](const GMedia& media, std::int16_t sizeId) {
            if (sizeId != paperSize) {
                return false;
            }
            // Edge-to-edge printing starts from the whole sheet and takes the margins off below;
            // otherwise the media's own printable area is used as it is.
            pixels = fullPaper ? media.paperSize() : media.imageableSize();
            found = true;
            return true;
        },
        portrait ? 0 : 90, static_cast<std::uint16_t>(xResolution),
        static_cast<std::uint16_t>(yResolution), true, false, count);
    if (!found) {
        return 0;
    }
    if (fullPaper) {
        std::int16_t horizontal = 0;
        std::int16_t vertical = 0;
        settingValue(printerConfiguration(), kHorizontalMarginId, horizontal);
        settingValue(printerConfiguration(), kVerticalMarginId, vertical);
        // The margins are configured for portrait, so they change places when the page is turned.
        if (!portrait) {
            std::swap(horizontal, vertical);
        }
        // Ten-thousandths of an inch at the device mode's horizontal resolution.
        const std::int32_t resolution = mode->xResolution();
        // A margin is taken off both sides, and each is truncated to whole pixels before doubling:
        // 1667 at 600 dpi gives 100 pixels, so a width of 4960 becomes 4760.
        pixels.x = static_cast<std::int16_t>(pixels.x - 2 * (horizontal * resolution / 10000));
        pixels.y = static_cast<std::int16_t>(pixels.y - 2 * (vertical * resolution / 10000));
    }
    millimetresPair = {millimetres(pixels.x, xResolution), millimetres(pixels.y, yResolution)};
    return 1;
}

// Returns the size of the block, or 0 if the buffer is missing or too small. It does more than
// report: it also sets up or clears the band handler and may refresh the scan run's cached flag.
std::int16_t GWin16PrintDriver::fillGdiInfo(std::uint8_t* gdiInfo, std::uint32_t size) {
    if (capabilityComposite() == nullptr || gdiInfo == nullptr || size < info::kSize) {
        return 0;
    }
    // A capability set the printer does not have counts as having every bit clear.
    const auto caps = [this](std::int32_t set, std::uint16_t bit) {
        const GCapabilities* found = printerCapabilities(set);
        return found != nullptr && found->isSet(bit);
    };
    // Flags of a capability set: the bit of each listed capability.
    const auto flags = [&caps](std::int32_t set, std::initializer_list<std::pair<int, int>> map) {
        std::uint16_t value = 0;
        for (const auto& [bit, flag] : map) {
            if (caps(set, static_cast<std::uint16_t>(bit))) {
                value = static_cast<std::uint16_t>(value | flag);
            }
        }
        return value;
    };
    // Keeps the low 16 bits, so -1 is stored as 0xFFFF and a viewport height of -600 as 0xFDA8.
    const auto put = [gdiInfo](std::size_t offset, std::int32_t value) {
        kitEncodeU16(gdiInfo + offset, static_cast<std::uint16_t>(value));
    };

    const bool raster = rasterOnly(0);
    const std::uint32_t appFlagsNow = appFlags();
    const GWin16DeviceMode* mode = deviceMode();
    const std::int16_t x = mode != nullptr ? mode->xResolution() : 0;
    const std::int16_t y = mode != nullptr ? mode->publicRecord().dmYResolution : 0;
    // Fields that are not written below stay 0, so this has to come before the first put.
    std::memset(gdiInfo, 0, info::kSize);

    put(info::kDpVersion,
        mode != nullptr ? mode->specVersion() : GWin16DeviceMode::kWindows9xVersion);
    // 2 is GDI's raster printer technology, reported whether or not the driver works in bands.
    put(info::kDpTechnology, 2);
    GPoint millimetresPair;
    GPoint pixels;
    if (pageMetrics(x, y, millimetresPair.x, millimetresPair.y, pixels.x, pixels.y) == 0) {
        // No paper of the device mode at this resolution: the default paper's sizes.
        millimetresPair = {};
        pixels = {};
        std::int16_t defaultPaper = 0;
        // The default paper is a driver id while metricsForPaper expects a system id. If the
        // mapping or the lookup fails, the four sizes are reported as 0.
        if (mapDriverToSystemId(defaultPaperSize(), defaultPaper)) {
            metricsForPaper(defaultPaper, x, y, millimetresPair, pixels);
        }
    }
    put(info::kDpHorzSize, millimetresPair.x);
    put(info::kDpVertSize, millimetresPair.y);
    put(info::kDpHorzRes, pixels.x);
    put(info::kDpVertRes, pixels.y);

    std::int16_t bits = 1;
    std::int16_t planes = 1;
    // When banding, the format must be the one the band bitmap is built with, so it comes from
    // bandPixelFormat and the two application flags below have no effect.
    if (raster) {
        bandPixelFormat(bits, planes);
    } else if (colourSpaceMode() == 1) {
        bits = (appFlagsNow & kAppColourOneBit) != 0 ? 1 : 8;
        planes = 3;
    } else {
        bits = (appFlagsNow & kAppEightBitGray) != 0 ? 8 : 1;
    }
    put(info::kDpBitsPixel, bits);
    put(info::kDpPlanes, planes);
    put(info::kDpNumBrushes, -1);
    put(info::kDpNumPens, -1);
    put(info::kBitmapFlags, flags(kBitmapCapsId, {{7, 0x20}, {9, 0x80}, {10, 0x10}, {8, 0x100}}));
    put(info::kDpNumFonts, -1);

    std::int16_t twoColours = 0;
    const MPersistent* installed = documentSettingsKept() != nullptr
                                       ? documentSettingsKept()->findById(kInstalledOptionsId)
                                       : nullptr;
    if ((settingValue(installed, kTwoColoursId, twoColours) && twoColours == 1) || textAsBlack()) {
        put(info::kDpNumColors, 2);
    } else {
        // Three planes of 8 bits make a depth of 24 and report 32000; depths of 1, 3 and 8 all end
        // at 256 because of the lower bound. The upper limit keeps the count inside a signed
        // 16-bit word, and testing the depth first avoids an oversized shift.
        const int depth = bits * planes;
        const std::int32_t colours = depth >= 15 ? 32000 : std::min(1 << depth, 32000);
        put(info::kDpNumColors, std::max(colours, 256));
    }
    put(info::kDpDeviceSize, pdevice::kSize);

    if (raster) {
        put(info::kDpCurves, 0);
        put(info::kDpLines, 0);
        // With no curves or lines and only the scan-line bit among the polygon abilities, GDI
        // breaks shapes into scan lines itself.
        put(info::kDpPolygonals, 8);
    } else {
        std::uint16_t curves = flags(kCurveCapsId, {{0, 0x1},
                                                    {1, 0x2},
                                                    {2, 0x4},
                                                    {3, 0x8},
                                                    {4, 0x10},
                                                    {5, 0x20},
                                                    {6, 0x80},
                                                    {7, 0x100},
                                                    {8, 0x200}});
        // GDI's flag for lines both wide and styled has no capability of its own here; it is
        // derived from the wide (4) and styled (5) bits together.
        if (caps(kCurveCapsId, 4) && caps(kCurveCapsId, 5)) {
            curves |= 0x40;
        }
        put(info::kDpCurves, curves);
        put(info::kDpLines,
            flags(kLineCapsId, {{0, 0x2}, {1, 0x10}, {2, 0x20}, {3, 0x40}, {4, 0x80}}));
        std::uint16_t polygons = flags(kPolygonCapsId, {{0, 0x1},
                                                        {1, 0x2},
                                                        {2, 0x4},
                                                        {3, 0x8},
                                                        {4, 0x10},
                                                        {5, 0x20},
                                                        {6, 0x40},
                                                        {7, 0x80},
                                                        {8, 0x100}});
        // 0x200 tells GDI that the device accepts paths. It depends on pathsAllowed and not on the
        // polygon capability set.
        if (pathsAllowed()) {
            polygons |= 0x200;
        }
        put(info::kDpPolygonals, polygons);
        scanRun_.cached = caps(kPolygonCapsId, 8) ? 1 : 0;
    }

    // This choice decides which capability set describes text, both for the text flags here and
    // for the rotation bit of caps1 further down.
    const bool deviceText = trueTypeAsBitmaps();
    const std::int32_t textSet = deviceText ? kDeviceTextCapsId : kRasterCapsId;
    std::uint16_t text = flags(textSet, {{14, 0x1},
                                         {16, 0x2},
                                         {15, 0x4},
                                         {4, 0x8},
                                         {5, 0x10},
                                         {6, 0x20},
                                         {7, 0x40},
                                         {8, 0x80},
                                         {9, 0x100},
                                         {11, 0x400},
                                         {12, 0x800},
                                         {13, 0x1000}});
    if (caps(kBitmapCapsId, 3)) {
        text |= 0x4000;
    }

    put(info::kDpClip,
        raster || (appFlagsNow & kAppNoClip) != 0 ? 0 : flags(kClipCapsId, {{0, 0x1}, {2, 0x4}}));

    // The adjustments below use plain addition and subtraction. That works because the starting
    // value has 0x400 and 0x2 clear and 0x4000 set, and each is changed at most once; a new
    // starting value must keep this.
    std::uint16_t rasterCaps = 0x62B9;
    if (caps(kRasterCapsId, 18)) {
        rasterCaps += 0x400;
    }
    if (raster) {
        bandHandler_.setup(this, pixels.x, pixels.y, static_cast<std::uint8_t>(bits),
                           static_cast<std::uint8_t>(planes));
    } else {
        bandHandler_.clear();
    }
    // Asked only after setup or clear has run, so that the answer belongs to the page just
    // measured and not to an earlier one.
    if (bandHandler_.banding()) {
        rasterCaps += 0x2;
    }
    if (jobState() == kFailed) {
        rasterCaps -= 0x4000;
    }
    put(info::kDpRaster, rasterCaps);
    put(info::kDpAspectX, 100);
    put(info::kDpAspectY, 100);
    // The diagonal of a pixel of 100 by 100, about 141. The three aspect values are fixed and do
    // not follow the resolution.
    put(info::kDpAspectXY, 141);
    // The division comes first, so the length moves in steps of 400: 600 dpi gives 800, and
    // anything below 300 gives 0.
    put(info::kDpStyleLen, (x / 300) * 400);
    // The mapping modes: window extents and the viewport (x, -y) of each.
    std::size_t offset = info::kMappingModes;
    // The windows are one inch in the units of GDI's low and high metric, low and high English and
    // twips modes, in that order, and the viewport is the same inch in pixels. The height is
    // negative because y grows upwards in these modes. The records are found by position, so the
    // order must stay.
    for (const std::int16_t window : {254, 2540, 100, 1000, 1440}) {
        put(offset, window);
        put(offset + 2, window);
        put(offset + 4, x);
        put(offset + 6, -y);
        offset += info::kMappingModeSize;
    }
    put(info::kDpLogPixelsX, x);
    put(info::kDpLogPixelsY, y);
    put(info::kDpDCManage, 1);

    OSVersion version;
    int platformClass = 0;
    // Without a factory the class stays 0 and is handled like every platform other than class 2.
    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        platformClass = osPlatformClass(factory->osVersion(version));
    }
    std::uint16_t caps1 = platformClass != 2 ? 0x100 : 0;
    if (caps(textSet, 5)) {
        caps1 |= 0x4;
    }
    // Free text rotation is announced twice, as 0x10 in the text flags and 0x4 in caps1, so both
    // are withdrawn together. The text word is written only after this point for that reason.
    if (deviceText && platformClass == 2) {
        caps1 &= static_cast<std::uint16_t>(~0x4);
        text &= static_cast<std::uint16_t>(~0x10);
    }
    if (jobState() == kFailed) {
        caps1 |= 0x2;
    }
    if (caps(kCaps1CapsId, 0) && (appFlagsNow & kAppNoCaps1Transparency) == 0) {
        caps1 |= 0x8;
    }
    put(info::kDpText, text);
    put(info::kDpCaps1, caps1);
    return static_cast<std::int16_t>(info::kSize);
}

std::string GWin16PrintDriver::helpFilePath() {
    const std::string* name = settingText(printerConfiguration(), kHelpFileId);
    const std::string value = name != nullptr ? *name : std::string();
    const std::string module = platform::GetModuleFileName(driverModule().instance);
    const std::size_t cut = module.rfind('\\');
    // Without a directory in the module path the configured file name is returned alone. Otherwise
    // the cut keeps the backslash, so the name can be appended directly; if no name is configured,
    // the result is just the directory.
    if (module.empty() || cut == std::string::npos) {
        return value;
    }
    std::string directory;
    if (!fromSystemString(module.substr(0, cut + 1), directory)) {
        directory = module.substr(0, cut + 1);
    }
    return directory + value;
}

// Every path returns 1, including those that show no dialog, so the result does not tell whether
// the user was asked.
std::int16_t GWin16PrintDriver::notifyStoredJob() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    TimedDialogRequest request;
    request.templateId = kStoredJobTemplate;
    request.seconds = kStoredJobSeconds;
    std::string location;
    printerLocation(printerName(), location);
    request.helpFile = helpFilePath();
    request.parent = platform::GetFocus();
    // If no window has the focus, the topmost window on the desktop becomes the dialog's parent.
    if (request.parent == 0) {
        request.parent = platform::GetTopWindow(platform::GetDesktopWindow());
    }
    const MPersistent* jobOptions = documentSettingsKept() != nullptr
                                        ? documentSettingsKept()->findById(kJobOptionsId)
                                        : nullptr;
    if (jobOptions == nullptr) {
        return 1;
    }
    const std::string* userText = settingText(jobOptions, kStorageUserId);
    std::int16_t source = 0;
    std::string user;
    // Source 0 takes the user name from the registry, cut to 16 characters. Any other source uses
    // the stored text, converted from the system form, or unconverted if that fails.
    if (settingValue(jobOptions, kUserSourceId, source) && source == 0) {
        if (factory != nullptr) {
            user =
                factory->readMachineString("System\\CurrentControlSet\\Control", "Current User", "")
                    .substr(0, 16);
        }
    } else if (userText != nullptr && !fromSystemString(*userText, user)) {
        user = *userText;
    }
    // The stored user text must exist even when the name came from the registry; without it no
    // dialog is shown.
    if (userText == nullptr) {
        return 1;
    }
    request.strings = {printerName(), portName(), user, jobName(), location};
    request.module = configurationString();
    if (TimedDialogSeam::installed().run(request) == 0) {
        setStoredJobWord(1);
    }
    return 1;
}

// Leaves the text as it was when there is no factory or no registry key for the printer, so the
// caller passes in an empty string.
void GWin16PrintDriver::printerLocation(const std::string& printerName, std::string& text) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    const std::string key = "System\\CurrentControlSet\\Control\\Print\\Printers\\" + printerName;
    if (factory != nullptr && factory->machineKeyExists(key)) {
        text = factory->readMachineString(key, "Location", "");
    }
}

// Shortens the face name in place and returns true if it names a known device font; otherwise the
// name is unchanged. "Arial (W1)" becomes "Arial", and "Wingdings (L$)" becomes "Wingdings".
bool GWin16PrintDriver::deviceFontFamilyName(std::string& faceName) {
    // Families whose names are cut at once to the given length.
    static constexpr std::pair<const char*, std::size_t> kCut[] = {{"Wingdings (L$)", 9},
                                                                   {"Symbol (AS)", 6}};
    // The trailing blank is part of each match: plain "Arial" is refused, while "Arial Narrow
    // (W1)" is accepted and becomes "Arial Narrow".
    static constexpr const char* kFamilies[] = {
        "Arial ",         "Albertus Xb ", "Albertus ",  "Antique Olv ", "Courier ",
        "Clarendon Cd ",  "Coronet ",     "CG Omega ",  "CG Times ",    "Garamond ",
        "Letter Gothic ", "Marigold ",    "Times New ", "Univers Cd ",  "Univers ",
        "Wingdings ",     "Symbol "};
    static constexpr const char* kSuffixes[] = {"(W1)", "(WE)", "(WT)", "(WR)", "(WN)"};
    // The first character decides exactly, the rest ignoring case.
    const auto begins = [&faceName](const char* prefix) {
        return !faceName.empty() && faceName[0] == prefix[0] &&
               startsWithIgnoringCase(faceName, prefix);
    };
    for (const auto& [prefix, length] : kCut) {
        if (begins(prefix)) {
            faceName.resize(length);
            return true;
        }
    }
    if (std::none_of(std::begin(kFamilies), std::end(kFamilies), begins) || faceName.size() < 5) {
        return false;
    }
    const std::string suffix = faceName.substr(faceName.size() - 4);
    if (std::none_of(std::begin(kSuffixes), std::end(kSuffixes), [&suffix](const char* known) {
            return startsWithIgnoringCase(suffix, known);
        })) {
        return false;
    }
    // Removes the four characters of the suffix and the one before them, normally the blank.
    faceName.resize(faceName.size() - 5);
    return true;
}

void GWin16PrintDriver::beginBandPage() {
    // The page's single band starts with the first drawing into it: the document and the page
    // start go out first.
    if (checkDeviceContext() == 0) {
        // Reached only when the device context check returns 0; any other result leaves the page
        // start pending.
        emitPendingPageStart();
    }
}

// SCANLR on the print path: the printer's pixels cannot be read back.
std::int16_t GWin16PrintDriver::scanLR(std::uint8_t*, std::int16_t, std::int16_t, std::uint32_t,
                                       std::int16_t) {
    return 0;
}
