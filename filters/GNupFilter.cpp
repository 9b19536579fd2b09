/*
 * Rewrites the command stream so that several logical pages share one sheet. filterCommand is the
 * entrance: it sends document and page commands to their own steps and other commands through
 * commonStep. Before pages can be placed, configure must fix the grid and the sheet orientation
 * and then cut the cells from them. cellIndex_ joins the steps: pageStart picks the cell by it,
 * pageEnd advances it, and closeSheet clears it when a sheet ends short. pageTransform_, set at a
 * page start, is composed into the sets that later commands carry.
 */
#include "filters/GNupFilter.h"

#include "command/GBrush.h"
#include "command/GClipToPage.h"
#include "command/GClipToSingleRectangle.h"
#include "command/GColorPaint.h"
#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GFillMode.h"
#include "command/GGraphicBundle.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPen.h"
#include "command/GRasterOperation.h"
#include "command/GRectangleGraphic.h"
#include "driver/MJobServices.h"
#include "filters/PageState.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitRecursiveStore.h"

#include <cstdlib>
#include <memory>

namespace {

// A cell starts 2 units inside its slot and is 4 units smaller than it, which leaves room for the
// border outside the page's own area.
constexpr std::int16_t kInsideCell = 2;
constexpr std::int16_t kCellShrink = 4;
constexpr std::int16_t kBorderWidth = 2;
constexpr std::uint16_t kCopyRop = 240;

// Callers compute in wider types and narrow only here. There is no clamping, so paper sizes,
// margins and gaps must keep the results within 16 bits.
std::int16_t to16(std::int64_t value) {
    return static_cast<std::int16_t>(value);
}

// Exchanges the duplex binding of a turned sheet: 1 becomes 2, any other non-zero value 1.
void exchangeDuplex(MPersistent& set) {
    // The attribute leaves the set while it is changed and is owned here until insert takes it
    // back. A second call on the same value undoes the first: 1 becomes 2, then 1 again. Zero
    // stays zero.
    std::unique_ptr<MPersistent> duplex(set.removeById(kDuplexId));
    if (duplex == nullptr) {
        return;
    }
    std::int16_t value = 0;
    if (attributeValue(duplex.get(), value) && value != 0) {
        setAttributeValue(duplex.get(), value == 1 ? 2 : 1);
    }
    set.insert(duplex.release());
}

} // namespace

GNupFilter::GNupFilter() {
    defaults();
}

GNupFilter::GNupFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                       std::int32_t attributeId, MJobServices* driver)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2),
      driver_(driver) {
    defaults();
}

GNupFilter::~GNupFilter() = default;

// A newly built filter holds 2 pages per sheet, whereas reset leaves 1. Neither value counts until
// configure has read the job's settings.
void GNupFilter::defaults() {
    pagesPerSheet_ = 2;
    sheetScale_ = {0.0f, 0.0f};
}

GNupFilter* GNupFilter::newSpecies() const {
    return new GNupFilter();
}

// The copy takes over layout, cells and cell index as they stand and shares the driver pointer,
// which neither object owns.
GNupFilter* GNupFilter::copy() const {
    return new GNupFilter(*this);
}

bool GNupFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint32_t GNupFilter::binaryStoreSize() const {
    // The 30 bytes are the fixed fields of saveFields: version 4, four margins 8, two gaps 8 and
    // five 16-bit fields 10. A field added there must be added here too.
    const KitSizeQuery query(*this);
    return GPeripheral::binaryStoreSize() + 30 + query.member(&pageMedia_) +
           query.member(&sheetMedia_);
}

// One body serves both files and streams. The order of the fields here must stay the order in
// which restoreFields reads them.
template <class Out> void GNupFilter::saveFields(Out& out) const {
    stored::putU32(out, kVersion);
    for (const std::int16_t margin : {leftMargin_, rightMargin_, topMargin_, bottomMargin_}) {
        stored::putI16(out, margin);
    }
    stored::putI32(out, rowGap_);
    stored::putI32(out, columnGap_);
    for (const std::int16_t field :
         {pagesPerSheet_, pageOrder_, jobOrientation_, pageOrientation_, drawBorders_}) {
        stored::putI16(out, field);
    }
    kitStore(out, &pageMedia_);
    kitStore(out, &sheetMedia_);
}

template <class In> bool GNupFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    if (!stored::getU32(in, version) || version != kVersion) {
        return false;
    }
    // The record is read into locals first, so a record that breaks off halfway leaves this
    // class's fields as they were. The members are assigned only after both media have been read.
    std::int16_t margins[4] = {};
    std::int32_t gaps[2] = {};
    std::int16_t fields[5] = {};
    for (std::int16_t& margin : margins) {
        if (!stored::getI16(in, margin)) {
            return false;
        }
    }
    for (std::int32_t& gap : gaps) {
        if (!stored::getI32(in, gap)) {
            return false;
        }
    }
    for (std::int16_t& field : fields) {
        if (!stored::getI16(in, field)) {
            return false;
        }
    }
    GMedia page(pageMedia_);
    GMedia sheet(sheetMedia_);
    if (!restoreMedia(in, page) || !restoreMedia(in, sheet)) {
        return false;
    }
    leftMargin_ = margins[0];
    rightMargin_ = margins[1];
    topMargin_ = margins[2];
    bottomMargin_ = margins[3];
    rowGap_ = gaps[0];
    columnGap_ = gaps[1];
    pagesPerSheet_ = fields[0];
    pageOrder_ = fields[1];
    jobOrientation_ = fields[2];
    pageOrientation_ = fields[3];
    drawBorders_ = fields[4];
    pageMedia_ = page;
    sheetMedia_ = sheet;
    sheetScale_ = {0.0f, 0.0f};
    cellIndex_ = 0;
    rows_ = 0;
    columns_ = 0;
    sheetOrientation_ = 0;
    pageTransform_ = GTransformAttribute();
    return true;
}

bool GNupFilter::restoreGuts(KitBinaryFile& file) {
    // The peripheral part comes first in reading as in saving; when it fails, this class's fields
    // are not read.
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GNupFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GNupFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    saveFields(file);
}
void GNupFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    saveFields(stream);
}

void GNupFilter::resetState() {
    GPeripheral::resetState();
    reset();
}

void GNupFilter::reset() {
    leftMargin_ = rightMargin_ = topMargin_ = bottomMargin_ = 120;
    rowGap_ = columnGap_ = 30;
    pagesPerSheet_ = 1;
    pageOrder_ = 0;
    sheetScale_ = {0.0f, 0.0f};
    rows_ = columns_ = sheetOrientation_ = 0;
    pageTransform_ = GTransformAttribute();
    jobOrientation_ = pageOrientation_ = drawBorders_ = 0;
    pageMedia_ = GMedia();
    sheetMedia_ = GMedia();
    jobMedia_ = GMedia();
    driver_ = nullptr;
    cells_.clear();
    cellIndex_ = 0;
    configured_ = 0;
}

std::uint32_t GNupFilter::pipelineTraits() const {
    // The answer is 0 until configure has run, so a caller that asks before the layout exists sees
    // a filter that rearranges nothing.
    return configured_ != 0 && pagesPerSheet_ != 1 ? kRearrangingTraits : 0;
}

void GNupFilter::readNupSettings(const MPersistent* settings) {
    // The defaults are set before the group is looked up, so that an early return means one page
    // per sheet and not the values of an earlier job.
    pagesPerSheet_ = 1;
    pageOrder_ = 0;
    drawBorders_ = 0;
    const MPersistent* group = findSetting(settings, kNUpId);
    if (group == nullptr || !group->isComposite() ||
        (driver_ != nullptr && driver_->postScriptAppOption() != 0)) {
        return;
    }
    pagesPerSheet_ = plainSettingValue(group, kPagesPerSheetId).value_or(1);
    pageOrder_ = plainSettingValue(group, kPageOrderId).value_or(0);
    drawBorders_ = plainSettingValue(group, kDrawBordersId).value_or(0);
}

void GNupFilter::readMediaSettings(const MPersistent* settings) {
    const GMedia* media = mediaOf(settings);
    if (media == nullptr) {
        return;
    }
    // The media is kept twice because the copies part ways: sheetMedia_ is turned for cutting the
    // cells, while jobMedia_ stands in for pages without a media of their own and is sent out with
    // the sheet's start.
    jobMedia_ = *media;
    jobOrientation_ = normalizeDegrees(settingValue(settings, kOrientationId).value_or(0));
    sheetMedia_ = *media;
    readMargins();
}

void GNupFilter::readMargins() {
    leftMargin_ = sheetMedia_.imageableOrigin().x;
    topMargin_ = sheetMedia_.imageableOrigin().y;
    const GPoint lowerRight = sheetMedia_.lowerRightMargins();
    rightMargin_ = lowerRight.x;
    bottomMargin_ = lowerRight.y;
}

// The way back from each failed step of configure. It undoes activate and overwrites a sheet
// orientation that may already have been written into the settings.
void GNupFilter::singlePage(MPersistent* settings) {
    pagesPerSheet_ = 1;
    deactivate();
    setAttributeValue(findSetting(settings, kNupOrientationId), jobOrientation_);
}

// The driver should be set before this runs, because readNupSettings asks it for the PostScript
// option. An order outside 0 to 3 becomes 0. Whatever the outcome, the filter counts as configured
// afterwards.
void GNupFilter::configure(MPersistent* settings) {
    readNupSettings(settings);
    if (pageOrder_ < 0 || pageOrder_ > 3) {
        pageOrder_ = 0;
    }
    if (pagesPerSheet_ <= 1) {
        singlePage(settings);
    } else {
        activate();
        readMediaSettings(settings);
        if (!layOut()) {
            singlePage(settings);
        } else {
            setAttributeValue(findSetting(settings, kNupOrientationId), sheetOrientation_);
            // layOut measures the sheet as the job gave it. The media is turned only now, and the
            // margins are read again because they turn with the paper; buildCells needs both in
            // the sheet's final position.
            if (sheetMedia_.orientation() != sheetOrientation_) {
                reorientMedia(sheetMedia_, sheetOrientation_);
                readMargins();
            }
            if (!buildCells()) {
                singlePage(settings);
            }
        }
    }
    configured_ = 1;
}

bool GNupFilter::layOut() {
    // p is the whole square root of n, and q is n divided by p, rounded up. Two pages give 1 by 2,
    // six give 2 by 3; five also give 2 by 3, and the sixth cell stays empty. The caller ensures n
    // is at least 2, so p is not zero.
    const std::int64_t n = pagesPerSheet_;
    std::int64_t p = 0;
    while ((p + 1) * (p + 1) <= n) {
        ++p;
    }
    std::int64_t q = n / p;
    if (p * q < n) {
        ++q;
    }
    const std::int64_t width = sheetMedia_.paperSize().x;
    const std::int64_t height = sheetMedia_.paperSize().y;
    const std::int64_t gR = rowGap_;
    const std::int64_t gC = columnGap_;
    std::int16_t aW = to16(width - leftMargin_ - rightMargin_);
    std::int16_t aH = to16(height - topMargin_ - bottomMargin_);
    // The height divides both the target below and the scale further down.
    if (height <= 0) {
        return false;
    }
    const auto target = static_cast<std::int32_t>(width * 1000 / height);
    // Cell width over height, times 1000, of the grid of each choice.
    const auto ratio = [](std::int64_t across, std::int64_t times, std::int64_t divisor,
                          bool& fits) {
        if (divisor <= 0) {
            fits = false;
            return std::int32_t{0};
        }
        return static_cast<std::int32_t>(across * times * 1000 / divisor);
    };
    bool fits = true;
    // The first two candidates keep the sheet as it is, with p and then q columns; the last two do
    // the same on the turned sheet, so width and height change places. A cell's proportion is
    // (across / columns) / (down / rows), written as one division to stay in whole numbers.
    candidates_ = {ratio(aW - (p - 1) * gC, q, (aH - (q - 1) * gR) * p, fits),
                   ratio(aW - (q - 1) * gC, p, (aH - (p - 1) * gR) * q, fits),
                   ratio(aH - (p - 1) * gC, q, (aW - (q - 1) * gR) * p, fits),
                   ratio(aH - (q - 1) * gC, p, (aW - (p - 1) * gR) * q, fits)};
    if (!fits) {
        return false;
    }
    std::size_t choice = 0;
    // Paper of 5100 by 6600 with margins 120, gaps 30 and two pages has target 772 and candidates
    // 1535, 379, 2633 and 651. The last is nearest, so a job at 0 gets one row, two columns and a
    // sheet at 90. The strict comparison keeps the earlier candidate on a tie, which favours the
    // unturned sheet.
    for (std::size_t k = 1; k < candidates_.size(); ++k) {
        if (std::llabs(std::int64_t{candidates_[k]} - target) <
            std::llabs(std::int64_t{candidates_[choice]} - target)) {
            choice = k;
        }
    }
    const bool pRows = choice == 1 || choice == 3;
    rows_ = to16(pRows ? p : q);
    columns_ = to16(pRows ? q : p);
    sheetOrientation_ = choice < 2    ? static_cast<std::int16_t>(jobOrientation_ % 180)
                        : choice == 2 ? std::int16_t{0}
                                      : std::int16_t{90};
    if (choice >= 2) {
        std::swap(aW, aH);
    }
    if (std::int32_t{rows_} * columns_ > 1) {
        aH = to16(aH - (rows_ - 1) * gR);
        aW = to16(aW - (columns_ - 1) * gC);
    }
    // A cell wider in proportion than the paper is limited by its height, otherwise by its width.
    // In the example 651 is below 772, so the scale is 6330 / 2 / 5100, about 0.62.
    float scale =
        candidates_[choice] > target
            ? static_cast<float>(aH) / static_cast<float>(rows_) / static_cast<float>(height)
            : static_cast<float>(aW) / static_cast<float>(columns_) / static_cast<float>(width);
    // A width of zero would leave an unusable quotient, and margins wider than the paper a
    // negative one. Both become 0 here, and buildCells then refuses the sheet.
    if (width == 0 || scale < 0.0f) {
        scale = 0.0f;
    }
    sheetScale_ = {scale, scale};
    pageTransform_.setScale(sheetScale_);
    return true;
}

bool GNupFilter::buildCells() {
    cells_.clear();
    const std::int64_t width = sheetMedia_.paperSize().x;
    const std::int64_t height = sheetMedia_.paperSize().y;
    // On the turned sheet of 6600 by 5100 with two columns, margins 120 and gap 30, the width is
    // (6360 - 30) / 2 - 4 = 3161. The cells start at x 122 and 3313, exactly one gap apart.
    const auto cellWidth =
        to16(((width - leftMargin_ - rightMargin_) - (columns_ - 1) * std::int64_t{columnGap_}) /
                 columns_ -
             kCellShrink);
    const auto cellHeight =
        to16(((height - topMargin_ - bottomMargin_) - (rows_ - 1) * std::int64_t{rowGap_}) / rows_ -
             kCellShrink);
    if (cellWidth <= 0 || cellHeight <= 0) {
        return false;
    }
    const auto cellAt = [&](std::int16_t row, std::int16_t column) {
        const GPoint origin{to16(leftMargin_ + column * (cellWidth + columnGap_) + kInsideCell),
                            to16(topMargin_ + row * (cellHeight + rowGap_) + kInsideCell)};
        return GCell(0, origin, {cellWidth, cellHeight}, 0);
    };
    // The cells are stored in the order pages fill them, so a page's place on the sheet is simply
    // its index. On a 2 by 2 grid, order 3 gives (row, column) (0,1), (1,1), (0,0), (1,0).
    const bool byColumns = pageOrder_ == 1 || pageOrder_ == 3;
    const bool rightToLeft = pageOrder_ == 2 || pageOrder_ == 3;
    const std::int16_t outer = byColumns ? columns_ : rows_;
    const std::int16_t inner = byColumns ? rows_ : columns_;
    for (std::int16_t i = 0; i < outer; ++i) {
        for (std::int16_t j = 0; j < inner; ++j) {
            const std::int16_t row = byColumns ? j : i;
            std::int16_t column = byColumns ? i : j;
            if (rightToLeft) {
                column = static_cast<std::int16_t>(columns_ - 1 - column);
            }
            cells_.push_back(cellAt(row, column));
        }
    }
    return true;
}

GCell GNupFilter::pageCell(const GMedia& media, std::int16_t orientation) const {
    // The turn is relative to the job. Adding 360 keeps the remainder from going negative: a page
    // at 0 in a job at 90 gives 270, not -90.
    return GCell(0, media.imageableOrigin(), media.paperSize(),
                 static_cast<std::int16_t>((orientation - jobOrientation_ + 360) % 360));
}

GCommandPtr GNupFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    // A layout that no longer fits the pages per sheet (a record read since) is made again.
    if (configured_ != 0 &&
        (pagesPerSheet_ < 2 || cells_.size() < static_cast<std::size_t>(pagesPerSheet_))) {
        // One page per sheet also comes through here: the command is then passed on unchanged
        // below, and a document start reads its settings afresh.
        configured_ = 0;
    }
    // Pages before any document start: nothing is laid out, so one page per sheet.
    if (configured_ == 0 && command->isA() != GDocumentStart::kClassId) {
        configure(nullptr);
        return command;
    }
    switch (command->isA()) {
    case GDocumentStart::kClassId:
        return documentStart(std::move(command));
    case GPageStart::kClassId:
        return pageStart(std::move(command));
    case GPageEnd::kClassId:
        return pageEnd(std::move(command));
    case GDocumentEnd::kClassId:
    case GManualDuplexFirstHalf::kClassId:
        // A non-zero index means a sheet is open with cells still unfilled. It needs its page end
        // before the document end or the first-half command goes on.
        if (cellIndex_ != 0) {
            return closeSheet(std::move(command));
        }
        break;
    default:
        break;
    }
    return commonStep(std::move(command));
}

GCommandPtr GNupFilter::documentStart(GCommandPtr command) {
    auto& start = static_cast<GDocumentStart&>(*command);
    driver_ = start.driver();
    GState* set = start.state();
    // A layout that already exists, for instance from pageScale, is kept. The driver is stored
    // before this point because configure consults it.
    if (configured_ == 0) {
        configure(set);
    }
    if (!isActive()) {
        return command;
    }
    // A quarter turn exchanges the sheet's long and short edges, so the binding must change with
    // it: for two pages of a job at 0 on a sheet at 90, duplex 1 goes on as 2.
    if (set != nullptr && jobOrientation_ != sheetOrientation_ &&
        (pagesPerSheet_ == 2 || pagesPerSheet_ == 6)) {
        exchangeDuplex(*set);
    }
    return commonStep(std::move(command));
}

GCommandPtr GNupFilter::pageStart(GCommandPtr command) {
    // The page's orientation and media are taken out of its set because they describe the logical
    // page. The sheet's own values replace them, and only at the page start that opens the sheet.
    GState* released = command->releaseState();
    GCountedSmrtPtr<GState> set(released != nullptr ? released : new GState(kPageSetId));
    const std::unique_ptr<MPersistent> orientation(set->removeById(kOrientationId));
    std::int16_t v = jobOrientation_;
    attributeValue(orientation.get(), v);
    pageOrientation_ = normalizeDegrees(v);
    const std::unique_ptr<MPersistent> media(set->removeById(kDefaultMediaId));
    const GMedia* given = kindCast<GMedia>(media.get());
    pageMedia_ = given != nullptr ? *given : jobMedia_;
    // Needed for the fallback too: jobMedia_ may still be turned to the orientation of an earlier
    // sheet.
    reorientMedia(pageMedia_, pageOrientation_);

    const auto i = static_cast<std::size_t>(cellIndex_ % pagesPerSheet_);
    pageTransform_ = cells_.at(i).fitPage(pageCell(pageMedia_, pageOrientation_));
    GCommandPtr page = command;
    if (i != 0) {
        // The sheet is already open, so this page start must not go on. A null command takes its
        // place and carries its set, so that the page's other settings are not lost.
        page = GCommandPtr(new GNullCommand(0));
    } else {
        // The sheet's first page decides whether the sheet is turned half round: with a page at
        // 180, a sheet at 0 becomes 180 and one at 90 becomes 270.
        if (pageOrientation_ == 270 || pageOrientation_ == 180) {
            if (sheetOrientation_ == 90) {
                sheetOrientation_ = 270;
            } else if (sheetOrientation_ == 0) {
                sheetOrientation_ = 180;
            }
        }
        set->insert(new GValueAttribute(sheetOrientation_, kOrientationId));
        if (jobMedia_.orientation() != sheetOrientation_) {
            reorientMedia(jobMedia_, sheetOrientation_);
        }
        if (pageMedia_.mediaType() != jobMedia_.mediaType()) {
            jobMedia_.setMediaType(pageMedia_.mediaType());
        }
        // The set receives a copy, since jobMedia_ is still needed for later pages; the object id
        // makes the copy the set's default media.
        GMedia* sheet = jobMedia_.copy();
        sheet->setObjectId(kDefaultMediaId);
        set->insert(sheet);
        if (jobOrientation_ != sheetOrientation_) {
            exchangeDuplex(*set);
        }
    }
    // One call removes one transform, so the loop runs until none is left. Here the cell's
    // transform replaces them, whereas commonStep composes with what it finds.
    while (MPersistent* transform = set->removeByClassId(GTransformAttribute::kClassId)) {
        delete transform;
    }
    page->adoptState(set.get());
    // The transform follows the page start as graphics state of a null command, so it takes effect
    // after the sheet has been opened.
    auto* bundle = new GGraphicBundle();
    bundle->insert(pageTransform_.copy());
    auto* result = new GCommandComposite(0);
    result->insert(page.get());
    result->insert(new GNullCommand(bundle, 0));
    return GCommandPtr(result);
}

GCommandPtr GNupFilter::pageEnd(GCommandPtr command) {
    auto* result = new GCommandComposite(0);
    // The border goes in ahead of the page end, while the sheet is still open, and uses the index
    // before it is advanced.
    result->insert(cellBorder(cells_.at(static_cast<std::size_t>(cellIndex_ % pagesPerSheet_))));
    ++cellIndex_;
    // With two pages per sheet, the first page end moves the index from 0 to 1 and becomes a null
    // command that keeps the set; the second brings it to 2, clears it and goes on as the sheet's
    // end.
    if (cellIndex_ >= pagesPerSheet_) {
        cellIndex_ = 0;
        result->insert(command.get());
    } else {
        auto* dropped = new GNullCommand(0);
        dropped->adoptState(command->releaseState());
        result->insert(dropped);
    }
    return GCommandPtr(result);
}

GCommandPtr GNupFilter::closeSheet(GCommandPtr command) {
    // The index is cleared so that a following page opens a new sheet. Five pages at two per sheet
    // arrive here with index 1, and the page end made below closes the third sheet.
    cellIndex_ = 0;
    auto* result = new GCommandComposite(0);
    result->insert(new GPageEnd(0));
    result->insert(command.get());
    return GCommandPtr(result);
}

GCommandPtr GNupFilter::commonStep(GCommandPtr command) {
    GState* released = command->releaseState();
    if (released == nullptr) {
        return command;
    }
    GCountedSmrtPtr<GState> set(released);
    // Drawing commands place themselves relative to the logical page, so a transform they carry
    // must be combined with the cell's, or they would land as if the page had the sheet to itself.
    composeCarriedTransform(*set, pageTransform_);
    // Clipping to the page would now mean the whole sheet. The rectangle of the logical page's
    // imageable size replaces it, in page coordinates that start at 0.
    if (MPersistent* clip = set->removeByClassId(GClipToPage::kClassId)) {
        delete clip;
        const GPoint size = pageMedia_.imageableSize();
        set->insert(new GClipToSingleRectangle({0, 0, size.x, size.y}, 0, 0, kClipId));
    }
    command->adoptState(set.get());
    return command;
}

GCommand* GNupFilter::cellBorder(const GCell& cell) const {
    const GPoint sheetOrigin = sheetMedia_.imageableOrigin();
    const GPoint paper = sheetMedia_.paperSize();
    auto* bundle = new GGraphicBundle();
    // The border is drawn in sheet units, not in the cell's scaled ones. The origin moves to the
    // imageable area, which is why the sheet's origin is subtracted from the coordinates below;
    // the clip spans the whole paper.
    bundle->insert(new GTransformAttribute(0, sheetOrigin, {1.0f, 1.0f}));
    bundle->insert(
        new GClipToSingleRectangle({to16(-sheetOrigin.x), to16(-sheetOrigin.y),
                                    to16(paper.x - sheetOrigin.x), to16(paper.y - sheetOrigin.y)},
                                   0, 0, kClipId));
    bundle->insert(new GFillMode(0, 0));
    bundle->insert(new GRasterOperation(kCopyRop, 0, 0));
    bundle->insert(new GNoBrush());
    // Without borders the bundle still goes out, so the sheet's transform and clip are sent either
    // way.
    if (drawBorders_ == 0) {
        bundle->insert(new GNoPen());
        return new GNullCommand(bundle, 0);
    }
    bundle->insert(new GPen(kBorderWidth, new GColorPaint(new GRGBColor(0, 0, 0, 255)), 0));
    const GPoint origin = cell.origin();
    const GPoint size = cell.size();
    // The box lies one unit outside the cell on each side: a cell at 122 with width 3161 and a
    // sheet origin of 120 gives 1 to 3164.
    const GBox box{to16(origin.x - 1 - sheetOrigin.x), to16(origin.y - 1 - sheetOrigin.y),
                   to16(origin.x + size.x + 1 - sheetOrigin.x),
                   to16(origin.y + size.y + 1 - sheetOrigin.y)};
    return new GRectangleGraphic(box, bundle, 0);
}

GPageScale GNupFilter::pageScale(const MPersistent* settings, const MPersistent* pageSettings,
                                 std::int16_t pageIndex, std::int16_t& flag) {
    if (flag == kAnsweredFlag) {
        return {0.0f, 0.0f};
    }
    if (configured_ == 0) {
        // The scaling settings are the caller's: the filter configures on its own copy.
        std::unique_ptr<MPersistent> own(settings != nullptr ? settings->deepCopy() : nullptr);
        configure(own.get());
    }
    if (pagesPerSheet_ <= 1 || cells_.empty()) {
        return {};
    }
    // Orientation and media are chosen as in pageStart, so that the scale given here matches the
    // one the page gets when it is printed.
    const std::int16_t orientation =
        normalizeDegrees(settingValue(pageSettings, kOrientationId).value_or(jobOrientation_));
    const GMedia* given = mediaOf(pageSettings);
    GMedia media(given != nullptr ? *given : jobMedia_);
    reorientMedia(media, orientation);
    // Unsigned arithmetic keeps the subscript from going negative: index -1 counts as 65535, which
    // is cell 1 with two pages per sheet.
    const auto i =
        static_cast<std::uint16_t>(pageIndex) % static_cast<std::uint16_t>(pagesPerSheet_);
    const GScalePair scale = cells_.at(i).fitPage(pageCell(media, orientation)).scale();
    return {scale.x, scale.y};
}
