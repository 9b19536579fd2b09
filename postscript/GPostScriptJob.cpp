// The PostScript writer's job and page: the document's settings into the library, the job
// header with the first page, each page's header, transform and trailer, the job trailer.
#include <cmath>
#include <optional>

#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "driver/MJobServices.h"
#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "language/WriterMaps.h"
#include "media/GMedia.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibEmitters.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibStructure.h"
#include "raster/color/GTintwiseAttribute.h"
#include "raster/color/TintwiseLookup.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {
constexpr std::uint16_t kDefaultResolution = 600;
constexpr std::uint32_t kAppFlagWrap = 0x1;
constexpr std::uint32_t kAppFlagForceBitmaps = 0x40000000;

// The setup strings of a negative image, in place of the configuration's.
constexpr const char* kNegativeSetup1 = "<< /CMYKInkSet 0 >> setpagedevice";
constexpr const char* kNegativeSetup2 = "<< /SpotColorMatching false >> setpagedevice";

// Media positions: the tray value of manual feed, and the positions that make no request.
constexpr std::int16_t kManualFeedTray = 253;
constexpr std::uint16_t kManualFeedPosition = 3;
constexpr std::uint16_t kAnyPosition = 254;
constexpr std::uint16_t kNoPosition = 255;

// Colour-control choices that take the device default in place of the job's colour control:
// for the first page only, and for every page after the first.
constexpr std::int16_t kDefaultColourFirstPage = 10;
constexpr std::int16_t kDefaultColourLaterPages = 9;

constexpr std::int16_t kTrueTypeAsType1 = 1;
constexpr std::int16_t kTrueTypeAsType42 = 2;
constexpr std::int16_t kTrueTypeAsType42Whole = 8;

// A resolution of 0 or below counts as absent.
std::uint16_t resolutionOf(const MPersistent* group, std::int32_t id, bool& valid) {
    std::int16_t value = 0;
    // The null test must come first, since the same condition goes on to use the group. A failure
    // clears valid and a success leaves it alone, so one flag can run through the x and the y read
    // and stays false once either has failed.
    if (group == nullptr || !attributeValue(group->findById(id), value) || value <= 0) {
        valid = false;
        return kDefaultResolution;
    }
    return static_cast<std::uint16_t>(value);
}

// Dots to points, rounded; a length that does not fit becomes the largest.
std::uint16_t toPoints(std::int16_t dots, std::uint16_t resolution) {
    // The resolution must not be 0. At 600 dots per inch, 4961 dots are 595.32 points and round to
    // 595, and 7016 dots are 841.92 and round to 842. A negative length becomes 0.
    const double points = std::floor(double(dots) * 72.0 / resolution + 0.5);
    return points <= 0 ? 0 : points >= 65535 ? 65535 : static_cast<std::uint16_t>(points);
}
} // namespace

// Resets what an earlier document left behind and passes the settings to the library. The job
// header is not written here: headerPending_ leaves it to the first visitPageStart, when the first
// page's settings are in the library as well. A status from beginDocument ends the call before any
// of this is touched.
std::uint16_t GPostScript::visitDocumentStart(GDocumentStart& command) {
    if (std::uint16_t status = beginDocument(command)) {
        return status;
    }
    // A new channel: nothing has failed on it yet.
    resetChannelLatch();
    // Both flags are taken before readDocumentSettings runs, because chooseTrueTypeDownloadMode,
    // called from there, already tests forceBitmapFonts_. Without a driver both are 0.
    const std::uint32_t flags = driver() != nullptr ? driver()->appFlags() : 0;
    wrapApplicationPostScript_ = (flags & kAppFlagWrap) != 0 ? 1 : 0;
    forceBitmapFonts_ = (flags & kAppFlagForceBitmaps) != 0 ? 1 : 0;
    readDocumentSettings(command);
    // The page code requests a tray or media type only when it differs from the one remembered. A
    // value kept from an earlier document could suppress the first request of this one.
    lastTray_ = -1;
    lastMediaType_.clear();
    headerPending_ = 1;
    fontDefinitions_.expectFirstDownload();
    // Runs in resident fonts compare their encoding with this one and send an encoding vector on a
    // difference, so after the reset the first run with a nonzero encoding counts as a change.
    textEncoding_ = 0;
    findStateSet(kDocumentSetId)->clearAllChanged();
    enterDocument();
    return takeStatus();
}

// In the order of the settings table; an absent setting leaves the library's value unless a
// default is named.
void GPostScript::readDocumentSettings(GDocumentStart& command) {
    GState* settings = findStateSet(kDocumentSetId);
    PSLibContext* c = library_;
    // Read first because the title, the deferred media selection and the binary mode below depend
    // on it, and later the headers and trailers of job and pages, which are written in mode 0
    // only.
    applicationMode_ = settingValue(settings, kApplicationPostScriptId).value_or(0);
    if (applicationMode_ == 0) {
        psLibSetTitle(c, command.documentName());
        psLibSetDeferredMediaSelection(c, 1);
    }
    if (auto handler = settingValue(settings, kErrorHandlerId)) {
        psLibSetErrorHandler(c, *handler == 1);
    }
    if (auto space = settingValue(settings, kColorSpaceId)) {
        psLibSetCmykModel(c, *space == 0);
        colorMode_ = *space == 0 ? 1 : 0;
    }
    std::string text;
    if (auto line = settingValue(settings, kFirstSetupLineId)) {
        psLibSetJobSetupString1(c, lookupValueString(text, kFirstSetupStringsId, configuration(),
                                                     static_cast<std::uint16_t>(*line)));
    }
    if (auto line = settingValue(settings, kSecondSetupLineId)) {
        psLibSetJobSetupString2(c, lookupValueString(text, kSecondSetupStringsId, configuration(),
                                                     static_cast<std::uint16_t>(*line)));
    }
    if (auto mirror = settingValue(settings, kMirrorImageId)) {
        psLibSetMirror(c, *mirror == 1);
    }
    if (auto negative = settingValue(settings, kNegativeImageId)) {
        psLibSetNegative(c, *negative == 1);
        // Has to follow the colour space and the two setup lines, since it overrides them: both
        // setup strings are replaced and CMYK is switched off, even where colour space 0 has just
        // set colorMode_ to 1.
        if (*negative == 1) {
            psLibSetJobSetupString1(c, kNegativeSetup1);
            psLibSetJobSetupString2(c, kNegativeSetup2);
            psLibSetCmykModel(c, false);
            colorMode_ = 0;
        }
    }
    if (auto asciiOnly = settingValue(settings, kAsciiOnlyId)) {
        // Binary output needs both conditions. With a nonzero application mode it stays off even
        // if the setting allows it.
        psLibSetBinaryMode(c, *asciiOnly == 0 && applicationMode_ == 0);
    }
    if (auto ascii85 = settingValue(settings, kAscii85Id)) {
        psLibSetAscii85(c, *ascii85 == 1);
        ascii85Data_ = *ascii85 != 0 ? 1 : 0;
    }
    if (auto halftone = settingValue(settings, kPrinterHalftoneId)) {
        psLibSetHalftoneInstall(c, *halftone == 1 ? 0 : 1);
        // With the value 1 the library installs no halftone, so the screen angle and frequency are
        // not even read.
        if (*halftone != 1) {
            if (auto angle = settingValue(settings, kScreenAngleId)) {
                psLibSetScreenAngle(c, static_cast<std::uint16_t>(*angle));
            }
            if (auto frequency = settingValue(settings, kScreenFrequencyId)) {
                psLibSetScreenFrequency(c, static_cast<std::uint16_t>(*frequency));
            }
        }
    }
    chooseTrueTypeDownloadMode(settings);
    if (auto restriction = settingValue(settings, kResidentFontsOnlyId)) {
        residentFontRestriction_ = *restriction;
    }
    const MPersistent* resolution = settings->findById(kResolutionId);
    // The two axes stand or fall together: 1200 by 0 becomes 600 by 600, not 1200 by 600. The
    // result is never 0, which readMedia relies on when it divides by it, and it must be stored
    // before chooseDitherMatrix compares with it.
    bool valid = resolution != nullptr;
    const std::uint16_t x = resolutionOf(resolution, kXResolutionId, valid);
    const std::uint16_t y = resolutionOf(resolution, kYResolutionId, valid);
    xResolution_ = valid ? x : kDefaultResolution;
    yResolution_ = valid ? y : kDefaultResolution;
    psLibSetResolution(c, xResolution_, yResolution_);
    // An empty optional is unequal to 2, so an absent setting takes the second branch.
    if (settingValue(settings, kBitsPerPixelId) == 2) {
        enhancedQuality_ = 1;
        psLibSetPreRenderingEnhance(c, 2);
    } else {
        psLibSetPreRenderingEnhance(c, 1);
    }
    psLibSetEconoMode(c,
                      static_cast<std::uint16_t>(settingValue(settings, kEconomodeId).value_or(0)));
    if (driver() != nullptr && driver()->postScriptAppOption() != 0) {
        psLibSetTumbleInverted(c);
    }
    psLibSetDuplex(c, static_cast<std::uint16_t>(settingValue(settings, kDuplexId).value_or(0)));
    // The bin comes from the document's settings, but its option is read from the current state.
    psLibSetOutputBin(
        c, static_cast<std::uint16_t>(settingValue(settings, kBinId).value_or(1)),
        static_cast<std::uint16_t>(settingValue(currentState(), kOutputBinOptionId).value_or(2)));
    psLibSetPostRenderingEnhance(
        c, static_cast<std::uint16_t>(settingValue(settings, kEnhancementId).value_or(4)));
    // A count below 1 is no count: no NumCopies request.
    const std::int16_t copies = settingValue(settings, kCopiesId).value_or(1);
    psLibSetNumCopies(c, copies > 0 ? static_cast<std::uint16_t>(copies) : 0);
    // Three copies give a count of 3 with collation, one copy gives 1 without it, and 0 or a
    // negative number gives a count of 0 without it.
    psLibSetCollate(c, copies > 1 ? 1 : 0);
    if (auto scaling = settingValue(settings, kScaledResolutionId)) {
        patternScaling_ = *scaling == 1 ? 1 : 0;
    }
    chooseDitherMatrix();
}

// The forced bitmap flag wins over the setting. A setting of 0 is decided by the driver: a nonzero
// resolutionValue gives mode 1, while 0 or no driver at all gives mode 8.
void GPostScript::chooseTrueTypeDownloadMode(GState* settings) {
    // Without a value the mode is the table's "other".
    const std::optional<std::int16_t> download = settingValue(settings, kTrueTypeDownloadId);
    if (forceBitmapFonts_ != 0) {
        trueTypeDownloadMode_ = kTrueTypeAsType1;
    } else if (download == 0) {
        trueTypeDownloadMode_ = driver() != nullptr && driver()->resolutionValue() != 0
                                    ? kTrueTypeAsType1
                                    : kTrueTypeAsType42Whole;
    } else if (download == 2) {
        trueTypeDownloadMode_ = kTrueTypeAsType42;
    } else {
        trueTypeDownloadMode_ = kTrueTypeAsType1;
    }
}

// The matrix of the job's x resolution, else the list's last.
void GPostScript::chooseDitherMatrix() {
    ditherMatrix_ = nullptr;
    const MPersistent* list = configuration()->findById(kDitherMatricesId);
    if (list == nullptr) {
        return;
    }
    // Each matrix is kept as it is met, so a search without a match ends on the last one. With
    // matrices for 300, 600 and 1200, a job at 600 stops at the second and a job at 720 ends with
    // the third. Members of another type are passed over, and a list without a matrix leaves null.
    for (auto members = list->createIterator(); members != nullptr && members->advance();) {
        if (auto* matrix = dynamic_cast<GDitherMatrix*>(members->current())) {
            ditherMatrix_ = matrix;
            if (matrix->xResolution() == xResolution_) {
                return;
            }
        }
    }
}

// Collects the page's settings in the library first, then writes the job header if it is still
// due, then the page header and finally the transform. In a nonzero application mode none of these
// three is written, but the media, the page count and the entry into the page are still kept up to
// date.
std::uint16_t GPostScript::visitPageStart(GPageStart& command) {
    if (std::uint16_t status = beginPage(command)) {
        return status;
    }
    if (std::uint16_t status = startChannelPage(pagesStarted_ == 0)) {
        return status;
    }
    // Every page starts from the default graphics state, and its transform goes out again.
    startPageGraphicState();
    GState& page = *findStateSet(kPageSetId);
    GState& graphics = *findStateSet(kGraphicSetId);
    textState_ = GPSTextState();
    PSLibContext* c = library_;
    if (applicationMode_ == 0) {
        readPageSettings(page);
    }
    // US Letter in points, 8.5 by 11 inches at 72 to the inch. It holds when readMedia finds no
    // media.
    std::uint16_t width = 612;
    std::uint16_t height = 792;
    readMedia(page, width, height);
    if (applicationMode_ == 0) {
        if (auto portrait = settingValue(&page, kPortraitPageSizeId); portrait && *portrait != 0) {
            // User sizes after the first are looked up as the first, so one entry among the
            // supported sizes answers for the whole range. Without a current media the lookup uses
            // size 0.
            std::int16_t sizeId = currentMedia() != nullptr ? currentMedia()->sizeId() : 0;
            if (sizeId > kFirstUserPaperSize && sizeId <= kLastUserPaperSize) {
                sizeId = kFirstUserPaperSize;
            }
            const MPersistent* size = writermaps::mappedValue(
                configuration()->findById(kSupportedSizesId), GValueAttribute(sizeId, 0));
            std::int16_t code = 0;
            if (const auto* selection = dynamic_cast<const GSelectionString*>(size)) {
                code = selection->value();
            } else if (!attributeValue(size, code)) {
                size = nullptr;
            }
            // The cast turns negative codes into large ones: -1 becomes 65535 and so lies above
            // 0x4000. A size with no entry, or whose entry yields no number, is treated the same
            // way.
            if ((size == nullptr || static_cast<std::uint16_t>(code) >= 0x4000) &&
                outputMode_ != kApplicationData) {
                psLibSetPortraitPageSize(c, true);
            }
        }
        psLibSetPageSize(c, width, height);
    }
    readPageSnippets();
    // Counted only after readPageSnippets, which takes a count of 0 as the sign of the first page,
    // as startChannelPage does above.
    ++pagesStarted_;
    // Happens once per document. It comes after the setters above so that the first page's
    // settings are in the library before the job header is written.
    if (headerPending_ != 0) {
        if (applicationMode_ == 0) {
            GState* document = findStateSet(kDocumentSetId);
            if (auto edge = settingValue(document, kEdgeToEdgeId); edge && *edge >= 0) {
                psLibSetExtendedPrintArea(c, *edge != 0 ? 1 : 0);
            }
            psLibWriteJobHeader(c, settingValue(document, kLeadingCtrlDId) == 1);
            outputMode_ = kDriverGraphics;
        } else {
            outputMode_ = kApplicationData;
        }
        headerPending_ = 0;
        fontDefinitions_.clearProcSets();
    }
    if (applicationMode_ == 0) {
        psLibWritePageHeader(c);
    }
    page.clearAllChanged();
    // Must come before the transform, because visitTransformAttribute does nothing while
    // isInPage() is false.
    enterPage();
    if (applicationMode_ == 0) {
        if (auto* transform = dynamic_cast<GTransformAttribute*>(
                graphics.findByClassId(GTransformAttribute::kClassId))) {
            visitTransformAttribute(*transform);
        }
    }
    return takeStatus();
}

// Copies, orientation and tray of the page.
void GPostScript::readPageSettings(GState& page) {
    PSLibContext* c = library_;
    // Two or more copies for the page replace the count in the library and switch collation off.
    // One copy, fewer or no value leaves both as they are.
    if (auto copies = settingValue(&page, kPageCopiesId); copies && *copies > 1) {
        psLibSetNumCopies(c, static_cast<std::uint16_t>(*copies));
        psLibSetCollate(c, 0);
    }
    psLibSetOrientation(c, static_cast<std::uint8_t>(
                               orientationIndex(settingValue(&page, kOrientationId).value_or(0))));
    const std::optional<std::int16_t> tray = settingValue(&page, kPaperSourceId);
    if (!tray || *tray == lastTray_) {
        return;
    }
    // Remembered before the mapping, so a tray that leads to no request is not looked up again
    // while the following pages name the same one.
    lastTray_ = *tray;
    std::int16_t position = kAnyPosition;
    if (!attributeValue(writermaps::mappedValue(configuration()->findById(kPdlTrayMapId),
                                                GValueAttribute(*tray, 0)),
                        position)) {
        position = kAnyPosition;
    }
    std::uint16_t manualFeed = 0;
    // Tray value 253 is sent as position 3 with the manual flag set. Any other position that is
    // requested goes out with the flag at 0, which takes back the manual feed of an earlier page.
    if (position == kManualFeedTray) {
        manualFeed = 1;
        position = kManualFeedPosition;
    }
    const auto value = static_cast<std::uint16_t>(position);
    if (value != kAnyPosition && value != kNoPosition) {
        psLibSetManualFeed(c, manualFeed);
        psLibSetMediaPosition(c, value);
    }
}

// The page's media (the page set's, else the document's) becomes the current media; its size
// in points and, on change, its media type.
void GPostScript::readMedia(GState& page, std::uint16_t& width, std::uint16_t& height) {
    auto* media = dynamic_cast<GMedia*>(page.findById(kDefaultMediaId));
    if (media == nullptr) {
        media = dynamic_cast<GMedia*>(findStateSet(kDocumentSetId)->findById(kDefaultMediaId));
    }
    if (media == nullptr) {
        return;
    }
    setCurrentMedia(media);
    // A media without resolution is measured at the job's.
    const std::uint16_t xDots = media->xResolution() != 0 ? media->xResolution() : xResolution_;
    const std::uint16_t yDots = media->yResolution() != 0 ? media->yResolution() : yResolution_;
    // 5100 by 6600 dots at 600 per inch give 612 by 792 points.
    width = toPoints(media->paperSize().x, xDots);
    height = toPoints(media->paperSize().y, yDots);
    const std::string& type = media->mediaType();
    if (!type.empty() && type != lastMediaType_) {
        if (applicationMode_ == 0) {
            psLibSetMediaType(library_, type);
        }
        // Kept in either application mode. A page whose media names no type leaves it standing, so
        // the same type before and after such a page is requested only once.
        lastMediaType_ = type;
    }
}

// The six page strings of the colour control, class by class: the colour map's string, then
// the halftone's.
void GPostScript::readPageSnippets() {
    GState* document = findStateSet(kDocumentSetId);
    const MPersistent* control = document->findById(kTintwiseSettingsId);
    if ((colorMode_ != 0 && colorMode_ != 1) || control == nullptr) {
        return;
    }
    const std::int16_t choice = settingValue(document, kColourControlChoiceId).value_or(0);
    // Choice 10 swaps the control on the first page and choice 9 on the later ones; the current
    // page is not counted yet. If there is no default control, the cast below gives null and the
    // page sets no strings.
    if ((choice == kDefaultColourFirstPage && pagesStarted_ == 0) ||
        (choice == kDefaultColourLaterPages && pagesStarted_ != 0)) {
        control = document->findById(kColourControlDefaultId);
    }
    const auto* attribute = dynamic_cast<const GTintwiseAttribute*>(control);
    if (attribute == nullptr) {
        return;
    }
    std::array<std::string, 6> snippets;
    for (std::int16_t kind = 0; kind < 3; ++kind) {
        // Preset to 0, so an item that getItem leaves unset looks up entry 0. Class 0 fills slots
        // 0 and 1, class 1 slots 2 and 3, class 2 slots 4 and 5.
        std::uint8_t colourMap = 0;
        std::uint8_t halftone = 0;
        attribute->getItem(kind, GTintwiseAttribute::kColourMapItem, colourMap);
        attribute->getItem(kind, GTintwiseAttribute::kHalftoneItem, halftone);
        lookupValueString(snippets[2 * kind], kColourMapListId, configuration(), colourMap);
        lookupValueString(snippets[2 * kind + 1], kHalftoneListId, configuration(), halftone);
    }
    psLibSetPageSnippets(library_, std::move(snippets));
}

// visitPageStart calls this directly for every page in application mode 0. Outside a page nothing
// is written and the changed flag is not cleared.
std::uint16_t GPostScript::visitTransformAttribute(GTransformAttribute& transform) {
    if (!isInPage()) {
        return takeStatus();
    }
    switchOutputMode(kDriverGraphics);
    psLibSetPageTransform(library_);
    // A PostScript coordinate operator works in the system left by the one before it, so in this
    // order the origin is neither turned nor scaled, while drawing coordinates are scaled first,
    // then rotated, then moved. The angle changes its sign on the way.
    psLibTranslate(library_, transform.origin().x, transform.origin().y);
    psLibRotate(library_, -static_cast<float>(transform.angle()));
    // A scale of 0 or one that is not finite would stop the job at the library's error line.
    const auto usable = [](float scale) {
        return std::isfinite(scale) && scale != 0 ? scale : 1.0f;
    };
    psLibScale(library_, usable(transform.scale().x), usable(transform.scale().y));
    transform.setChangedFlag(0);
    return takeStatus();
}

// The channel's page stays open until the next page starts or the job ends.
std::uint16_t GPostScript::visitPageEnd(GPageEnd&) {
    enterDocument();
    if (applicationMode_ == 0) {
        psLibWritePageTrailer(library_);
        psLibFlush(library_);
    }
    // Path and clip state end with the page. The media is dropped too, and the next page sets its
    // own through readMedia.
    pathDepth_ = 0;
    clipPathMode_ = 0;
    setCurrentMedia(nullptr);
    return takeStatus();
}

// The order matters: the trailer is written while the document's settings are still at hand, and
// the flush, done in both application modes, sends out what is buffered before the channel is
// closed. The status gathered so far goes through closeOwnedChannel, whose answer is returned.
std::uint16_t GPostScript::visitDocumentEnd(GDocumentEnd&) {
    leaveJob();
    if (GDLStatePool* pool = downloadStatePool()) {
        pool->releaseAll();
    }
    fontDefinitions_.freeSubfontTable();
    if (applicationMode_ == 0) {
        psLibWriteJobTrailer(library_,
                             settingValue(findStateSet(kDocumentSetId), kTrailingCtrlDId) == 1);
    }
    fontDefinitions_.clearProcSets();
    textState_ = GPSTextState();
    psLibFlush(library_);
    documentStarted_ = 0;
    const std::uint16_t status = closeOwnedChannel(takeStatus());
    outputMode_ = kNoOutput;
    return status;
}

std::uint16_t GPostScript::visitJobAbort(GJobAbort& command) {
    leaveJob();
    // Once visitDocumentEnd has set this to 0 there is nothing to release, and only the base class
    // acts. An aborted document gets no job trailer; what is already buffered is flushed.
    if (documentStarted_ == 1) {
        if (GDLStatePool* pool = downloadStatePool()) {
            pool->releaseAll();
        }
        fontDefinitions_.freeSubfontTable();
        psLibFlush(library_);
        clearDocumentState();
    }
    GPrintingLanguage::visitJobAbort(command);
    return takeStatus();
}
