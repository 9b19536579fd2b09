// The PCL 5e writer's page framing: what goes out before a page's drawing and after it.
#include <cstdint>
#include <optional>

#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "driver/GDriver.h"
#include "driver/MJobServices.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "language/WriterMaps.h"
#include "media/GMediaPool.h"
#include "pcl5/GPcl5e.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {
// Sources, ids and codes with no entry of their own.
constexpr std::int16_t kAutomaticSource = 7;
constexpr const char* kCustomPageSize = "#1B&l101A";
// The pattern reference point's row.
constexpr std::int16_t kPatternOriginY = 14;
// The dots of a length in decipoints (1/720 inch) at the resolution, truncated; 0 without one.
std::int32_t decipoints(std::int32_t dots, std::uint16_t resolution) {
    return resolution != 0 ? dots * 720 / resolution : 0;
}
std::int32_t half(std::int32_t value) {
    return value / 2;
}
// The low 16 bits, big-endian.
void putBigEndian16(std::uint8_t* at, std::int32_t value) {
    at[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}
} // namespace

std::uint16_t GPcl5e::visitPageStart(GPageStart& command) {
    if (std::uint16_t status = beginPage(command)) {
        return status;
    }
    if (std::uint16_t status = startChannelPage(sideCounter_ == 0)) {
        return status;
    }
    leaveGL2();
    paint_.gl2SetUp = 0;
    startPageGraphicState();
    const GState* pageSet = findStateSet(kPageSetId);
    const GState empty(kPageSetId);
    const GState& page = pageSet != nullptr ? *pageSet : empty;
    copies_ = 1;
    readPageCopies(&page);

    std::uint16_t index = orientationIndex(settingValue(&page, kOrientationId).value_or(0));
    std::int16_t degrees = static_cast<std::int16_t>(index * 90);
    resetPageCaches(index);
    setOrientation(index);
    setupPageColor();
    if (currentDuplex_ == 0 && sideCounter_ % 2 != 0) {
        ++sideCounter_;
    }
    writeDuplex(page);
    writePaperSource(page);
    writePaper(page, index, degrees);

    const GMedia none;
    const GMedia& media = currentMedia() != nullptr ? *currentMedia() : none;
    emit("#1B&l0E");
    // The pattern grid starts where the imageable area does.
    const std::int32_t cell =
        ditherMatrix_ != nullptr && ditherMatrix_->width() != 0 ? ditherMatrix_->width() : 16;
    const std::int32_t offset = ((media.imageableOrigin().x - 1) % cell + cell) % cell;
    moveCursor(static_cast<std::int16_t>(cell - offset), kPatternOriginY, true, true);
    emit("#1B*pR");
    if (edgeToEdge_ != 0) {
        emit("#1B&a10W%fF720*D/%I2%fG%I2%fA%I1#00%fB720*D/%I2%fC720*E/%I2#1B&l0E#1B&a0L",
             {index, media.imageableSize().x, media.imageableSize().y, xResolution_, yResolution_,
              media.imageableOrigin().x, 0});
    }
    const bool custom = currentMedia() != nullptr && isCustomPaper_;
    writePictureFrame(media, custom, index);
    writeRegistration(media, index);
    enterPage();
    // The page's transform goes with every page's set-up: from the second page on the state
    // holds it unchanged, and it would not be visited again.
    if (GState* graphics = findStateSet(kGraphicSetId)) {
        if (auto* transform = dynamic_cast<GTransformAttribute*>(
                graphics->findByClassId(GTransformAttribute::kClassId))) {
            visitTransformAttribute(*transform);
        }
    }
    return takeStatus();
}

void GPcl5e::resetPageCaches(std::uint16_t index) {
    patternId_ = 1;
    cursor_.forget();
    orientationSent_ = static_cast<std::uint8_t>(~index);
    paint_.resetForPage();
    fonts_.clear(true);
}

// Only where duplex is allowed and no manual-duplex pass runs; a change to duplex waits for the
// front of a sheet, a change to simplex goes out at once.
void GPcl5e::writeDuplex(const GState& page) {
    if (duplexAllowed_ == 0 ||
        settingValue(findStateSet(kDocumentSetId), kManualDuplexPassId).value_or(0) != 0) {
        return;
    }
    const std::optional<std::int16_t> duplex = settingValue(&page, kDuplexId);
    if (!duplex || *duplex == currentDuplex_ || (*duplex != 0 && sideCounter_ % 2 != 0)) {
        return;
    }
    currentDuplex_ = *duplex;
    emit("#1B&l%fA%A0S", {*duplex == 1 ? 2 : *duplex == 2 ? 1 : 0});
}

void GPcl5e::writePaperSource(const GState& page) {
    const std::optional<std::int16_t> tray = settingValue(&page, kPaperSourceId);
    if (!tray || *tray == currentTray_) {
        return;
    }
    currentTray_ = *tray;
    // The table's keys carry no attribute id.
    std::int16_t source = kAutomaticSource;
    if (!attributeValue(writermaps::mappedValue(configuration()->findById(kPdlTrayMapId),
                                                GValueAttribute(*tray, 0)),
                        source)) {
        source = kAutomaticSource;
    }
    emit("#1B&l%fA%A0H", {source});
}

void GPcl5e::writePaper(const GState& page, std::uint16_t& index, std::int16_t& degrees) {
    isCustomPaper_ = false;
    auto* media = dynamic_cast<GMedia*>(page.findById(kDefaultMediaId));
    const MPersistent* sizes = configuration()->findById(kSupportedSizesId);
    if (media == nullptr || media->isA() != GMedia::kClassId || sizes == nullptr) {
        return;
    }
    setCurrentMedia(media);
    const std::int16_t sizeId =
        media->sizeId() > kCustomSize && media->sizeId() <= kLastUserPaperSize ? kCustomSize
                                                                               : media->sizeId();
    const auto* entry = dynamic_cast<const GSelectionString*>(
        writermaps::mappedValue(sizes, GValueAttribute(sizeId, 0)));
    isCustomPaper_ = entry == nullptr || static_cast<std::uint16_t>(entry->value()) >=
                                             static_cast<std::uint16_t>(kCustomSize);
    if (customFrame_ != 0 && isCustomPaper_ && index == 3) {
        index = 1;
        degrees = 90;
        setOrientation(1);
    }
    if (media->orientation() != degrees) {
        mediaCopy_ = *media;
        reorientMedia(mediaCopy_, degrees);
        setCurrentMedia(&mediaCopy_);
    }
    const GMedia& current = *currentMedia();
    writeMediaType(current);
    ++sideCounter_;
    emit("#1B&a0P");
    writePageSize(current, sizeId, entry, isCustomPaper_, index);
    if (isCustomPaper_ && customFrame_ == 0) {
        if (customSize_ != 0) {
            writeCustomMargins(current, index);
        } else {
            positionCustomPaper(current, degrees);
        }
    } else if (!isCustomPaper_ && customFrame_ == 0 && customSize_ == 0) {
        registerStandardPaper(current, index);
    }
}

// A number from table kMediaTypeNumbersId, else the name (through kMediaTypeMapId) as it is.
void GPcl5e::writeMediaType(const GMedia& media) {
    const std::string& name = media.mediaType();
    if (name.empty()) {
        patternCache_->reset();
        return;
    }
    if (name == mediaTypeName_) {
        return;
    }
    patternCache_->reset();
    if (const MPersistent* numbers = configuration()->findById(kMediaTypeNumbersId)) {
        if (const MPersistent* number = writermaps::keyOfText(numbers, name)) {
            std::int16_t value = 0;
            if (attributeValue(number, value)) {
                emit("#1B&l%fA%A0M", {value});
            }
        }
    } else {
        const std::string& sent =
            writermaps::mappedText(configuration()->findById(kMediaTypeMapId), name);
        emit("#1B&n%fA%A0Wd", {static_cast<std::int32_t>(sent.size() + 1)});
        emitRaw(reinterpret_cast<const std::uint8_t*>(sent.data()),
                static_cast<std::uint32_t>(sent.size()));
    }
    mediaTypeName_ = name;
}

void GPcl5e::writePageSize(const GMedia& media, std::int16_t sizeId, const GSelectionString* entry,
                           bool custom, std::uint16_t index) {
    if (sizeId != currentPaperSizeId_ || currentPaperSizeId_ == kCustomSize) {
        currentPaperSizeId_ = sizeId;
        if (custom && customFrame_ == 0 && customSize_ != 0) {
            const bool across = index == 1 || index == 3;
            const std::int32_t width = across ? media.paperSize().y : media.paperSize().x;
            const std::int32_t length = across ? media.paperSize().x : media.paperSize().y;
            emit("#1B&f%fA720*C+1-C/%A0i%fB720*D+1-D/%A0J",
                 {width, length, xResolution_, yResolution_});
        }
        if (entry != nullptr) {
            emit(entry->text().c_str());
        } else {
            emit(kCustomPageSize);
        }
        if (currentDuplex_ != 0 && sideCounter_ % 2 == 0) {
            ++sideCounter_;
        }
    } else if (customFrame_ != 0 && custom) {
        emit(kCustomPageSize);
    }
}

// The margins of a custom paper in a 16-byte block, where they differ from the standard ones.
void GPcl5e::writeCustomMargins(const GMedia& media, std::uint16_t index) {
    const std::int32_t left = media.imageableOrigin().x;
    const std::int32_t right = media.paperSize().x - media.imageableSize().x - left;
    const std::int32_t standard = standardLeftMargin(index);
    if (left == standard && right == standard) {
        return;
    }
    std::uint8_t block[16] = {0x1B, '&', 'a', '1', '0', 'W'};
    putBigEndian16(block + 6, decipoints(left, xResolution_));
    block[10] = static_cast<std::uint8_t>(index);
    putBigEndian16(block + 12, decipoints(media.imageableSize().x, xResolution_));
    putBigEndian16(block + 14, decipoints(media.paperSize().y, yResolution_));
    emitRaw(block, sizeof block);
}

// Where the printer's logical page starts on a standard paper: a quarter inch in from the left
// edge upright, a fifth of an inch across.
std::int32_t GPcl5e::standardLeftMargin(std::uint16_t index) const {
    return index == 0 || index == 2 ? xResolution_ / 4 : xResolution_ / 5;
}

// The drawing's origin is the imageable area's corner, the printer's left edge of the page its
// standard margin: the offset registration moves the page by the difference, so that the
// drawing lands where it does in the other languages. The offsets run along the sheet's width
// (u) and length (Z) whatever the orientation. An edge-to-edge page defines its own page.
void GPcl5e::registerStandardPaper(const GMedia& media, std::uint16_t index) {
    const std::int32_t shift =
        edgeToEdge_ != 0
            ? 0
            : decipoints(media.imageableOrigin().x - standardLeftMargin(index), xResolution_);
    std::int32_t width = 0;
    std::int32_t length = 0;
    switch (index) {
    case 1:
        length = -shift;
        break;
    case 2:
        width = -shift;
        break;
    case 3:
        length = shift;
        break;
    default:
        width = shift;
        break;
    }
    emit("#1B&l%fA%A0u%fB%A0Z", {width, length});
}

// Places a custom paper inside the largest sheet the printer takes (size kReferenceSheetSize),
// or inside itself when the printer lists no such sheet.
void GPcl5e::positionCustomPaper(const GMedia& media, std::int16_t degrees) {
    const GMedia* reference = nullptr;
    const MPersistent* printer = driver() != nullptr ? driver()->printerConfiguration() : nullptr;
    for (const MPersistent* where : {static_cast<const MPersistent*>(configuration()), printer}) {
        const auto* pool = where != nullptr
                               ? dynamic_cast<const GMediaPool*>(where->findById(kMediaPoolId))
                               : nullptr;
        if (reference == nullptr && pool != nullptr) {
            reference =
                pool->findBySizeId(kReferenceSheetSize, degrees, xResolution_, yResolution_);
        }
    }
    if (reference == nullptr) {
        reference = &media;
    }
    std::int16_t o = degrees;
    if (placementSwap_ != 0 && (o == 90 || o == 270)) {
        o = o == 90 ? 270 : 90;
    }
    const std::int32_t pw = decipoints(media.paperSize().x, xResolution_);
    const std::int32_t pl = decipoints(media.paperSize().y, yResolution_);
    const std::int32_t rw = decipoints(reference->paperSize().x, xResolution_);
    const std::int32_t rl = decipoints(reference->paperSize().y, yResolution_);
    const std::int32_t pw6 = decipoints(media.paperSize().x + xResolution_ / 6, xResolution_);
    const std::int32_t iw = decipoints(media.imageableSize().x, xResolution_);
    const std::int32_t il = decipoints(media.imageableSize().y, yResolution_);
    const bool s =
        settingValue(printer, kManualDuplexEnabledId).value_or(0) != 0 && currentDuplex_ != 0;
    const bool c4 = placementSide_ != 0;
    const bool odd = sideCounter_ % 2 != 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    switch (o) {
    case 180:
        a = pw;
        b = il;
        x = odd ? (c4 ? rw - pw6 : half(pw6 - rw)) : (c4 ? 0 : s ? half(pw6 - rw) : half(rw - pw6));
        y = odd ? pl - rl : (s ? pl - rl : 0);
        break;
    case 90:
        a = pl;
        b = iw;
        x = odd ? (c4 ? pl - rl : half(pl - rl)) : (c4 ? 0 : s ? half(pl - rl) : half(rl - pl));
        y = odd ? 0 : (s ? 0 : rw - pw);
        break;
    case 270:
        a = pl;
        b = iw;
        x = odd ? (c4 ? 0 : half(rl - pl)) : (c4 ? pl - rl : s ? half(rl - pl) : half(pl - rl));
        y = odd ? pw - rw : (s ? pw - rw : 0);
        break;
    default:
        a = pw;
        b = il;
        x = odd ? (c4 ? 0 : half(rw - pw6)) : (c4 ? pw6 - rw : s ? half(rw - pw6) : half(pw6 - rw));
        y = odd ? 0 : (s ? 0 : rl - pl);
        break;
    }
    emit("#1B&f%fB%A0f%fA%A0G#1B&l%fC%A0u%fD%A0Z",
         {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), x, y});
}

void GPcl5e::writePictureFrame(const GMedia& media, bool custom, std::uint16_t index) {
    std::int32_t width = media.imageableSize().x;
    std::int32_t height = media.imageableSize().y;
    if (custom && customFrame_ != 0) {
        width = media.paperSize().x - xResolution_ / 2;
        height = media.paperSize().y - yResolution_ / 2;
    }
    emit("#1B*c%fA720*C+1-C/%A0x%fB720*D+1-D/%A0Y", {width, height, xResolution_, yResolution_});
    if (custom && customFrame_ != 0 && index == 1) {
        emit("#1B*c0T#1B&l1C#1B&l17E");
    }
    moveCursor(0, media.imageableOrigin().y, true, true);
    emit("#1B*c0T");
}

// A printer that registers the page itself from a margin: the right one across the sheet, the
// top one along it. A negative offset keeps its own sign.
void GPcl5e::writeRegistration(const GMedia& media, std::uint16_t index) {
    const GCapabilities* set = capabilitySet();
    if (set == nullptr) {
        return;
    }
    const bool across = index == 1 || index == 3;
    std::optional<std::int32_t> offset;
    if ((set->isSet(kRegistrationBit) || set->isSet(kRegistrationAcrossBit)) && across) {
        offset = decipoints(media.lowerRightMargins().x, xResolution_);
    } else if ((set->isSet(kRegistrationBit) || set->isSet(kRegistrationAlongBit)) && !across) {
        offset = decipoints(media.imageableOrigin().y, yResolution_);
    }
    if (!offset) {
        return;
    }
    if (*offset >= 0) {
        emit("#1B&l-%fA%A0Z", {*offset});
    } else {
        emit("#1B&l%fA%A0Z", {-*offset});
    }
}

std::uint16_t GPcl5e::visitPageEnd(GPageEnd&) {
    leaveGL2();
    enterDocument();
    copies_ = 1;
    readPageCopies(findStateSet(kPageSetId));
    emit("#1B&l%fA%A0X#0C", {copies_});
    outputBufferFlush(outputBuffer_);
    pathDepth_ = 0;
    clipPathMode_ = 0;
    setCurrentMedia(nullptr);
    return takeStatus();
}
