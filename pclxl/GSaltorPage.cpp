// The PCL XL writer's page setup: what goes out around BeginPage and EndPage.
#include <memory>
#include <optional>

#include "command/GDriverLayer.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "driver/GDriver.h"
#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "language/WriterMaps.h"
#include "media/GMedia.h"
#include "pclxl/GSaltor.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"
#include "pclxl/XLProtocol.h"
#include "pclxl/XLVendorUnique.h"

namespace {
// The two large-capacity trays and the names the printer knows them by.
constexpr std::int16_t kLargeTrayFirst = 28;
constexpr std::int16_t kLargeTraySecond = 29;
constexpr std::uint8_t kTrayFirstName[] = {'T', 'R', 'A', 'Y', '5'};
constexpr std::uint8_t kTraySecondName[] = {'T', 'R', 'A', 'Y', '6'};

constexpr std::uint16_t kNonZeroWinding = 0;

// Custom paper sizes; every one of them is named by the first.
bool isCustomSize(std::int16_t sizeId) {
    return sizeId >= kFirstUserPaperSize && sizeId <= kLastUserPaperSize;
}

// The set and every attribute in it, at any depth, become changed.
void markAllChangedDeep(GAttributeComposite& set) {
    set.markAllChanged();
    for (std::uint16_t i = 0; i < set.entries(); ++i) {
        if (auto* inner = dynamic_cast<GAttributeComposite*>(set.members().at(i))) {
            markAllChangedDeep(*inner);
        }
    }
}

void writeTextAttribute(OutputStreamContext* c, const std::string& text, std::uint16_t attribute) {
    xlUByteArray(c, reinterpret_cast<const std::uint8_t*>(text.data()),
                 static_cast<std::uint32_t>(text.size()));
    xlAttribute(c, attribute);
}

} // namespace

std::uint16_t GSaltor::visitPageStart(GPageStart& command) {
    GPrintingLanguage::visitPageStart(command);
    if (std::uint16_t status = startChannelPage(pageSetup_.firstSide())) {
        return status;
    }
    // Every page starts from the default graphics state.
    startPageGraphicState();
    GState& page = *findStateSet(kPageSetId);
    GState& graphics = *findStateSet(kGraphicSetId);
    // BeginPage gives the printer its default graphics state: what the page before set goes
    // out again with the next graphic command, the transform first, even where it is the same.
    markAllChangedDeep(graphics);
    fontState_.clear();
    writeHalftoneSelection();

    const std::optional<std::int16_t> source = settingValue(&page, kPaperSourceId);
    const auto* media = dynamic_cast<const GMedia*>(page.findById(kDefaultMediaId));
    const bool changesSource = source && (*source != pageSetup_.mediaSource() ||
                                          (media != nullptr && isCustomSize(media->sizeId())));
    bool traySent = false;
    if (changesSource && (*source == kLargeTrayFirst || *source == kLargeTraySecond)) {
        xlVendorUnique2005(stream_, *source == kLargeTrayFirst ? kTrayFirstName : kTraySecondName,
                           sizeof kTrayFirstName);
        pageSetup_.setMediaSource(*source);
        traySent = true;
    }
    if (auto copies = settingValue(&page, kPageCopiesId)) {
        pageCopies_ = *copies;
    }

    const std::optional<std::int16_t> degrees = settingValue(&page, kOrientationId);
    outputdetail::ubyteAttr(stream_, orientationIndex(degrees.value_or(0)), kXLAttrOrientation);
    writeDuplexMode(page);
    if (changesSource && !traySent) {
        pageSetup_.setMediaSource(*source);
        if (const MPersistent* sources = configuration()->findById(kPdlTrayMapId)) {
            // The map's keys carry no attribute id.
            GValueAttribute key(*source, 0);
            std::int16_t value = 0;
            if (!attributeValue(writermaps::mappedValue(sources, key), value)) {
                value = 0;
            }
            outputdetail::ubyteAttr(stream_, static_cast<std::uint16_t>(value), kXLAttrMediaSource);
        }
    }
    // Without a list of size names the page still carries its size, as a custom one: the
    // printer draws no text on a page of no size.
    if (media != nullptr) {
        setCurrentMedia(const_cast<GMedia*>(media));
        writeMediaAttributes(*media, configuration()->findById(kSupportedSizesId),
                             orientationIndex(degrees.value_or(0)));
    }
    xlOperator(stream_, kXLOpBeginPage);
    writeColourTreatment(page);
    downloadDitherMatrix();
    xlSetClipMode(stream_, kNonZeroWinding);
    page.clearAllChanged();
    enterPage();
    return takeStatus();
}

// In simplex mode every page starts a sheet; a switch to duplex on the back of a sheet keeps
// the mode the printer has.
void GSaltor::writeDuplexMode(GState& page) {
    const std::optional<std::int16_t> duplex = pageSetup_.duplexChange(
        settingValue(&page, kDuplexId),
        settingValue(findStateSet(kDocumentSetId), kManualDuplexPassId).value_or(0) != 0);
    if (!duplex) {
        return;
    }
    if (*duplex == 1 || *duplex == 2) {
        outputdetail::ubyteAttr(stream_, *duplex == 1 ? 0 : 1, kXLAttrDuplexPageMode);
    } else if (*duplex == 0) {
        outputdetail::ubyteAttr(stream_, 0, kXLAttrSimplexPageMode);
    }
}

void GSaltor::writeMediaAttributes(const GMedia& media, const MPersistent* names,
                                   std::uint16_t orientation) {
    if (!media.mediaType().empty() && media.mediaType() != pageSetup_.mediaType()) {
        const std::string& type =
            writermaps::mappedText(configuration()->findById(kMediaTypeMapId), media.mediaType());
        writeTextAttribute(stream_, type, kXLAttrMediaType);
        pageSetup_.setMediaType(type);
    }
    pageSetup_.countSide();
    const std::int16_t sizeId = media.sizeId() > kFirstUserPaperSize && isCustomSize(media.sizeId())
                                    ? kFirstUserPaperSize
                                    : media.sizeId();
    const auto* name = dynamic_cast<const GSelectionString*>(
        writermaps::mappedValue(names, GValueAttribute(sizeId, 0)));
    if (name != nullptr) {
        writeTextAttribute(stream_, name->text(), kXLAttrMediaSize);
        return;
    }
    // A media without resolution is measured at the job's.
    const std::uint16_t xDots = media.xResolution() != 0 ? media.xResolution() : xResolution_;
    const std::uint16_t yDots = media.yResolution() != 0 ? media.yResolution() : yResolution_;
    if (xDots != 0 && yDots != 0) {
        const float width = static_cast<float>(media.paperSize().x) / xDots;
        const float height = static_cast<float>(media.paperSize().y) / yDots;
        const bool across = orientation == 1 || orientation == 3;
        xlReal32XY(stream_, across ? height : width, across ? width : height);
        xlAttribute(stream_, kXLAttrCustomMediaSize);
        outputdetail::ubyteAttr(stream_, 0, kXLAttrCustomMediaSizeUnits);
    }
    pageSetup_.finishDuplexSide();
}

std::uint16_t GSaltor::visitPageEnd(GPageEnd&) {
    enterDocument();
    const std::int16_t copies = settingValue(findStateSet(kPageSetId), kPageCopiesId).value_or(1);
    xlEndPageCopies(stream_, static_cast<std::uint16_t>(copies));
    outputBufferFlush(stream_);
    pathDepth_ = 0;
    clipPathMode_ = 0;
    setCurrentMedia(nullptr);
    return takeStatus();
}
