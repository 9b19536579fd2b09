/*
 * Carries the language-neutral half of a page-language writer: it visits the job's commands,
 * passes bytes to the output channel, and saves and restores the job state. processCommand decides
 * whether the visit or the add-ons come first, and filterCommand turns a visit's status into an
 * error command. Output meets in sendToChannel, which latches a failure in writeStatus_ and
 * writeEnabled_ for a later visit to report. beginDocument has to run before any drawing, because
 * it stores the driver, obtains the channel and sizes the download budget. The save and restore
 * templates must agree field by field.
 */
#include "language/GPrintingLanguage.h"

#include <algorithm>
#include <cmath>

#include <new>

#include "command/GClipToSingleRectangle.h"
#include "command/GClippingRegion.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDriverLayer.h"
#include "command/GErrorCommand.h"
#include "command/GNoCommand.h"
#include "command/GPageEnd.h"
#include "command/GPathGraphic.h"
#include "command/GRasterGraphic.h"
#include "command/GRasterPaint.h"
#include "command/GState.h"
#include "command/GTextGraphic.h"
#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "driver/MJobServices.h"
#include "fonts/GDLState.h"
#include "fonts/GTTFont.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "language/OutputBuffer.h"
#include "media/GMedia.h"

GPrintingLanguage::GPrintingLanguage() = default;

GPrintingLanguage::GPrintingLanguage(std::string name, GState* defaultState,
                                     GConfiguration* configuration, std::int32_t attributeId,
                                     std::int32_t addOnSettingId, std::int16_t addOnKind,
                                     std::int16_t addOnMode)
    : GPeripheralComposite(std::move(name), defaultState, configuration, attributeId,
                           addOnSettingId, addOnKind, addOnMode) {}

GPrintingLanguage::GPrintingLanguage(const GPrintingLanguage& other) : GPeripheralComposite(other) {
    copyJobWords(other);
}

GPrintingLanguage& GPrintingLanguage::operator=(const GPrintingLanguage& other) {
    // Without this test, assigning a writer to itself would drop its own download pool, counters
    // and driver.
    if (this != &other) {
        GPeripheralComposite::operator=(other);
        copyJobWords(other);
        // The download state describes fonts sent by the writer that owned it, so neither side's
        // pool survives the assignment. The memory budget and the current media are left as they
        // were.
        setDownloadState(nullptr, nullptr);
        downloadNameCounter_ = 0;
        useCounter_ = 0;
        driver_ = nullptr;
    }
    return *this;
}

GPrintingLanguage::~GPrintingLanguage() = default;

// Copies more than the stored form holds: the page-break flag and the channel latch come along
// too, so the copy of a writer whose channel failed stays silent until the latch is reset.
void GPrintingLanguage::copyJobWords(const GPrintingLanguage& other) {
    documentStarted_ = other.documentStarted_;
    inScanLineBlock_ = other.inScanLineBlock_;
    pathDepth_ = other.pathDepth_;
    clipPathMode_ = other.clipPathMode_;
    spoolPageBreaks_ = other.spoolPageBreaks_;
    writeStatus_ = other.writeStatus_;
    writeEnabled_ = other.writeEnabled_;
}

std::uint32_t GPrintingLanguage::binaryStoreSize() const {
    // The 12 bytes are the 32-bit version and the four 16-bit words that savePart adds (4 + 4 *
    // 2); a new stored word has to be counted here as well.
    return GPeripheralComposite::binaryStoreSize() + 12;
}

template <class Out> void GPrintingLanguage::savePart(Out& out) const {
    GPeripheralComposite::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, documentStarted_);
    stored::putI16(out, inScanLineBlock_);
    stored::putI16(out, pathDepth_);
    stored::putI16(out, clipPathMode_);
}

// The pool and the mapper belong to the job that was stored; the writer makes its own.
template <class In> bool GPrintingLanguage::restorePart(In& in) {
    // The order mirrors savePart: composite part first, then the version, then the words.
    if (!GPeripheralComposite::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    std::int16_t started = 0;
    std::int16_t scanLines = 0;
    std::int16_t depth = 0;
    std::int16_t clipMode = 0;
    // The words are read into locals first, so input that ends early leaves the four members as
    // they were. The composite part has already been restored by then.
    if (!stored::getI16(in, started) || !stored::getI16(in, scanLines) ||
        !stored::getI16(in, depth) || !stored::getI16(in, clipMode)) {
        return false;
    }
    documentStarted_ = started;
    inScanLineBlock_ = scanLines;
    pathDepth_ = depth;
    clipPathMode_ = clipMode;
    setDownloadState(nullptr, nullptr);
    return true;
}

bool GPrintingLanguage::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPrintingLanguage::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPrintingLanguage::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GPrintingLanguage::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPrintingLanguage::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheralComposite::isKindOf(kindId);
}

template <class Out>
void GPrintingLanguage::saveWriterWords(Out& out, std::int16_t own, std::uint16_t xResolution,
                                        std::uint16_t yResolution, std::int16_t colorMode) const {
    // The qualified name switches off virtual dispatch. A plain saveGuts would reach the concrete
    // writer's override, and one that calls saveWriterPart would then recurse without end.
    GPrintingLanguage::saveGuts(out);
    // The version and the six words after it add 4 + 6 * 2 = 16 bytes to the printing-language
    // part. readWords takes the words in the same order but expects the version to have been read
    // already.
    stored::putU32(out, version());
    stored::putI16(out, own);
    stored::putU16(out, writeStatus_);
    stored::putI16(out, writeEnabled_);
    stored::putU16(out, xResolution);
    stored::putU16(out, yResolution);
    stored::putI16(out, colorMode);
}

void GPrintingLanguage::saveWriterPart(KitBinaryFile& file, std::int16_t own,
                                       std::uint16_t xResolution, std::uint16_t yResolution,
                                       std::int16_t colorMode) const {
    saveWriterWords(file, own, xResolution, yResolution, colorMode);
}
void GPrintingLanguage::saveWriterPart(KitVOStream& stream, std::int16_t own,
                                       std::uint16_t xResolution, std::uint16_t yResolution,
                                       std::int16_t colorMode) const {
    saveWriterWords(stream, own, xResolution, yResolution, colorMode);
}

template <class In> bool GPrintingLanguage::readWords(In& in, WriterWords& words) {
    WriterWords read;
    if (!stored::getI16(in, read.own) || !stored::getU16(in, read.status) ||
        !stored::getI16(in, read.enabled) || !stored::getU16(in, read.xResolution) ||
        !stored::getU16(in, read.yResolution) || !stored::getI16(in, read.colorMode)) {
        return false;
    }
    words = read;
    return true;
}

bool GPrintingLanguage::readWriterWords(KitBinaryFile& file, WriterWords& words) {
    return readWords(file, words);
}
bool GPrintingLanguage::readWriterWords(KitVIStream& stream, WriterWords& words) {
    return readWords(stream, words);
}

std::uint16_t GPrintingLanguage::applyAs(MAttributeVisitor& target,
                                         std::uint16_t (GPeripheral::*visit)(GPeripheral&)) {
    auto* peripheral = dynamic_cast<GPeripheral*>(&target);
    // The member pointer selects the visit for the concrete writer class, and *this is passed as
    // the base type. A visitor that is no peripheral answers 0, which counts as success.
    return peripheral != nullptr ? (peripheral->*visit)(*this) : 0;
}

// The channel latch, the counters, the driver and the download pool are not compared, so two
// writers that differ in nothing but a failed channel are still equal.
bool GPrintingLanguage::isEqualTo(const MPersistent& other) const {
    const auto* language = dynamic_cast<const GPrintingLanguage*>(&other);
    return language != nullptr && GPeripheralComposite::isEqualTo(other) &&
           documentStarted_ == language->documentStarted_ &&
           inScanLineBlock_ == language->inScanLineBlock_ && pathDepth_ == language->pathDepth_ &&
           clipPathMode_ == language->clipPathMode_ &&
           spoolPageBreaks_ == language->spoolPageBreaks_;
}

GCommandPtr GPrintingLanguage::processCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    // An answer goes on to the second stage only if it is a real command. A null, an error command
    // or a no-command is returned to the caller at once, so a refused drawing does not reach the
    // add-ons.
    const auto passes = [](const GCommandPtr& answer) {
        return !answer.isNull() && answer->isA() != GErrorCommand::kClassId &&
               answer->isA() != GNoCommand::kClassId;
    };
    if (command->isA() == GDocumentEnd::kClassId || command->isA() == GPageEnd::kClassId) {
        // The moved-from pointer is refilled with the answer before it is tested, so the second
        // stage works on what the add-ons returned and not on the original command.
        command = GPeripheralComposite::processCommand(std::move(command));
        return passes(command) ? GPeripheral::processCommand(std::move(command)) : command;
    }
    command = GPeripheral::processCommand(std::move(command));
    return passes(command) ? GPeripheralComposite::processCommand(std::move(command)) : command;
}

void GPrintingLanguage::collectAttributeSets(GPeripheral* source) {
    collectConfiguration();
    shareStatesWithChildren();
    // Calls GPeripheral's version directly, since the configuration and the shared states have
    // just been built by the two calls above and the dependents have to see those.
    GPeripheral::collectAttributeSets(source);
}

GCommandPtr GPrintingLanguage::filterCommand(GCommandPtr command) {
    std::uint16_t status = command->applyToPeripheral(*this);
    // The visit's own status has precedence. If it is not 0 the latch is not read here, and a
    // channel failure waiting there is reported by a later command.
    if (status == 0) {
        status = takeStatus();
    }
    if (status == 0) {
        return command;
    }
    // When memory runs out the non-throwing new gives null, and processCommand treats a null
    // answer as not accepted.
    return GCommandPtr(new (std::nothrow)
                           GErrorCommand(static_cast<std::int16_t>(status), command.get(), 0));
}

std::uint16_t GPrintingLanguage::visitDocumentStart(GDocumentStart& command) {
    return beginDocument(command);
}

std::uint16_t GPrintingLanguage::visitTextGraphic(GTextGraphic& text) {
    // Members that are not commands are passed over. The loop leaves at the first failure, unlike
    // visitPathMembers, which goes on to the remaining members.
    for (auto members = text.createIterator(); members != nullptr && members->advance();) {
        if (auto* member = dynamic_cast<GCommand*>(members->current())) {
            if (const std::uint16_t status = member->applyToPeripheral(*this); status != 0) {
                return status;
            }
        }
    }
    return takeStatus();
}

std::uint32_t GPrintingLanguage::releasePrinterMemory(std::uint32_t bytes) {
    return memoryBudget_.release(bytes);
}

std::uint32_t GPrintingLanguage::reservePrinterMemory(std::uint32_t bytes) {
    return memoryBudget_.reserve(bytes);
}

std::int16_t GPrintingLanguage::fontResourceQuery(const GFontSignature&, std::int16_t, std::int16_t,
                                                  const std::string*& missingCodes, std::int16_t,
                                                  std::int16_t,
                                                  const GDeviceFontDescription*& deviceFont) {
    // Both outputs are cleared so that the caller does not go on with pointers left from an
    // earlier query.
    missingCodes = nullptr;
    deviceFont = nullptr;
    return 1;
}

std::int16_t GPrintingLanguage::fontResourceCheck(GFont&) {
    return 1;
}

std::uint32_t GPrintingLanguage::sendGalleyCharacter(
    GTTFont& font, GDLState& state,
    const std::function<std::uint32_t(std::uint16_t, std::uint16_t)>& sendGlyph) {
    if (font.encoding() != 17) {
        return 0;
    }
    const std::uint16_t code = galleyCharacterFor(static_cast<std::int16_t>(state.encoding()));
    if (code == 0) {
        return 0;
    }
    // The code is recorded before the glyph is looked up, so it stays recorded when the font has
    // no such glyph; the character count rises only after sendGlyph has run.
    state.addDownloadedCharacter(code);
    // The second argument names the encoding the code is looked up in: a state encoding of 2 gives
    // code 165 looked up as 17, while 16 gives 0xFF65 looked up as 16.
    const std::uint16_t glyph = font.glyphIndex(code, code == 165 ? 17 : 16);
    if (glyph == 0) {
        return 0;
    }
    const std::uint32_t sent = sendGlyph(glyph, code);
    state.addCharacterCount(1);
    return sent;
}

std::int16_t GPrintingLanguage::rop3ForRop2(std::int16_t rop2) {
    static constexpr std::int16_t kRop3[16] = {0,   5,   10,  15,  80,  85,  90,  95,
                                               160, 165, 170, 175, 240, 245, 252, 255};
    // For example, 13 reads entry 12 and gives 240. The mask keeps the index within the 16 entries
    // for any input: 0 becomes index 15 and gives 255, and 17 wraps to index 0.
    return kRop3[(rop2 - 1) & 15];
}

std::int16_t GPrintingLanguage::checkCommentText(const std::string&) {
    return 0;
}

std::int16_t GPrintingLanguage::beginPage(GPageStart&) {
    return 0;
}

std::uint16_t GPrintingLanguage::beginDocument(GDocumentStart& command) {
    documentStarted_ = 1;
    // The flag starts at 1 and is only lowered here.
    if (!GOSServicesFactory::spoolerTakesPageBreaks()) {
        spoolPageBreaks_ = 0;
    }
    driver_ = command.driver();
    // A failed open returns before the budget is touched, but the driver and the started flag are
    // already set. The channel latch is not reset in this method; resetChannelLatch does that.
    if (std::uint16_t status = openOutputChannel(command)) {
        return status;
    }
    std::int16_t units = 0;
    if (attributeValue(configuration()->findById(kWorkSpaceId), units)) {
        // A setting of 100 gives 100 * 10485 = 1048500 bytes. The largest 16-bit setting gives
        // 343561995, which still fits the 32-bit product.
        memoryBudget_.reset(static_cast<std::uint32_t>(std::int32_t{units} * kWorkSpaceUnit));
    } else {
        memoryBudget_.clearUsed();
    }
    return 0;
}

GDeviceFontListComposite* GPrintingLanguage::deviceFontList() {
    // The list is looked up again on every call, so a changed configuration takes effect. The
    // result belongs to the configuration or to this writer, and the caller must not delete it.
    deviceFontList_ =
        dynamic_cast<GDeviceFontListComposite*>(configuration()->findById(kDeviceFontListId));
    if (deviceFontList_ == nullptr) {
        deviceFontList_ = &deviceFonts_;
    }
    return deviceFontList_;
}

void GPrintingLanguage::setDownloadState(std::unique_ptr<GDLStatePool> pool,
                                         std::unique_ptr<GCompactMapper> mapper) {
    // The previous pool and mapper are destroyed here, so pointers obtained earlier from
    // downloadStatePool or codeMapper must not be used afterwards.
    downloadStatePool_ = std::move(pool);
    codeMapper_ = std::move(mapper);
}

// Leaves the channel latch, the download pool, the budget and the driver alone; restarting the
// name counter means that names made from it can repeat in the next document.
void GPrintingLanguage::clearDocumentState() {
    documentStarted_ = 0;
    inScanLineBlock_ = 0;
    downloadNameCounter_ = 0;
    useCounter_ = 0;
    pathDepth_ = 0;
    clipPathMode_ = 0;
}

void GPrintingLanguage::sendToChannel(const std::uint8_t* bytes, std::uint32_t count) {
    GDriverLayer* layer = GDriverLayer::installed();
    while (writeEnabled_ == 1 && count > 0) {
        // The layer takes a 16-bit count, so 70000 bytes go out as 65535 and then 4465.
        const auto piece = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFF));
        const std::uint16_t status = outputChannel() == nullptr || layer == nullptr
                                         ? kNoOutputChannel
                                         : layer->rawWrite(*outputChannel(), bytes, piece);
        // Clearing writeEnabled_ ends the loop and keeps later calls out of it, so the first
        // failure cannot be overwritten by a second one. The remaining bytes are dropped.
        if (status != 0) {
            writeStatus_ = status;
            writeEnabled_ = 0;
        }
        bytes += piece;
        count -= piece;
    }
}

void GPrintingLanguage::writeBufferToChannel(const std::uint8_t* bytes, std::uint32_t count) {
    if (count == 0) {
        return;
    }
    sendToChannel(bytes, count);
    // After a failure the channel is not asked for anything more.
    GDriverLayer* layer = GDriverLayer::installed();
    // If writing is still enabled after a non-empty send, sendToChannel has found a channel, so
    // outputChannel() can be dereferenced below without another null test.
    if (spoolPageBreaks_ == 1 && writeEnabled_ == 1 && layer != nullptr) {
        const std::uint32_t written = layer->bytesWritten(*outputChannel());
        // At 60000 bytes written there is a break. With the last break at 90000, a count of 150000
        // gives none, while 195000 is 105000 further on and gives one. The subtraction is unsigned
        // and relies on the last count belonging to this same channel.
        if (written < kPageBreakBytes || written - lastPageBreakCount_ > kPageBreakBytes) {
            layer->pageBreak(*outputChannel());
            lastPageBreakCount_ = written;
        }
    }
}

std::uint16_t GPrintingLanguage::takeChannelError() {
    const std::uint16_t status = writeStatus_;
    writeStatus_ = 0;
    return status;
}

void GPrintingLanguage::resetChannelLatch() {
    writeStatus_ = 0;
    writeEnabled_ = 1;
    // The count restarts with the channel, because writeBufferToChannel subtracts it from the new
    // channel's own byte count.
    lastPageBreakCount_ = 0;
}

std::uint16_t GPrintingLanguage::orientationIndex(std::int16_t degrees) {
    switch (degrees) {
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}

void GPrintingLanguage::writeRawStrings(OutputStreamContext* buffer) {
    const GState* document = findStateSet(kDocumentSetId);
    const MPersistent* list = document != nullptr ? document->findById(kRawStringsId) : nullptr;
    if (list == nullptr) {
        return;
    }
    // The strings bypass the buffer, so its pending bytes must go out first or the strings would
    // overtake them.
    outputBufferFlush(buffer);
    for (auto members = list->createIterator(); members != nullptr && members->advance();) {
        if (const auto* text = dynamic_cast<const GStringAttribute*>(members->current())) {
            sendToChannel(reinterpret_cast<const std::uint8_t*>(text->value().data()),
                          static_cast<std::uint32_t>(text->value().size()));
        }
    }
}

std::uint16_t GPrintingLanguage::startChannelPage(bool firstPage) {
    GDriverLayer* layer = GDriverLayer::installed();
    // A missing channel is no failure at this point; the first write reports it through the latch.
    if (layer == nullptr || outputChannel() == nullptr) {
        return 0;
    }
    if (!firstPage) {
        // When the old page cannot be ended, the new one is not started.
        if (std::uint16_t status = layer->endPage(*outputChannel())) {
            return status;
        }
    }
    return layer->startPage(*outputChannel());
}

void GPrintingLanguage::startPageGraphicState() {
    if (const auto* defaults =
            dynamic_cast<const GState*>(defaultState()->findById(kGraphicSetId))) {
        // A deep copy is inserted so that changes made during the page do not reach the defaults.
        // The caches are then cleared and the dependents refreshed before the lookups below, which
        // have to find the new set.
        currentState()->insert(defaults->deepCopy());
        clearSetCaches();
        collectAttributeSets(this);
    }
    GState* page = findStateSet(kPageSetId);
    GState* graphics = findStateSet(kGraphicSetId);
    const MPersistent* transform =
        page != nullptr ? page->findByClassId(GTransformAttribute::kClassId) : nullptr;
    if (graphics != nullptr && transform != nullptr) {
        // The graphics set gets its own copy of the transform, and the page set keeps the
        // original. Merging comes after the defaults are inserted, since the new set would
        // otherwise replace it.
        if (auto* copy = dynamic_cast<GAttribute*>(transform->deepCopy())) {
            graphics->mergeFrom(copy);
        }
    }
}

std::uint16_t GPrintingLanguage::closeOwnedChannel(std::uint16_t status) {
    GDriverLayer* layer = GDriverLayer::installed();
    if (ownsOutputChannel() && outputChannel() != nullptr && layer != nullptr) {
        // The channel is closed even when the document has already failed, and a failure to close
        // replaces the status passed in. A channel the writer does not own is left open.
        if (std::uint16_t closed = layer->closeChannel(*outputChannel())) {
            return closed;
        }
    }
    return status;
}

std::uint16_t GPrintingLanguage::endManualDuplexHalf(std::uint16_t status) {
    GDriverLayer* layer = GDriverLayer::installed();
    // Unlike closeOwnedChannel, this does nothing once a failure has been passed in, so the
    // earlier status is kept.
    if (status == 0 && outputChannel() != nullptr && layer != nullptr) {
        return layer->endPage(*outputChannel());
    }
    return status;
}

GGrayConverter GPrintingLanguage::grayConverter() const {
    const GGrayConverter converter = driver_ != nullptr ? driver_->grayConverter() : nullptr;
    return converter != nullptr ? converter : &defaultGray;
}

namespace {
constexpr std::int16_t kLargestSide = 32767;
constexpr std::int16_t kExteriorRegion = 1;
// The resolution at which a pattern is drawn in its own size; rasterPatternCell enlarges by whole
// multiples of it.
constexpr std::uint16_t kPatternBaseResolution = 150;

// One side of the page box: the imageable length over the scale, 32767 when out of range.
std::int16_t scaledSide(std::int16_t length, float scale) {
    // Replacing a zero, infinite or NaN scale by 1 keeps the division and the range test below
    // meaningful.
    const float usable = scale == 0.0f || !std::isfinite(scale) ? 1.0f : scale;
    const float side = float(length) / usable;
    // The range is tested before the conversion, because converting a float that does not fit 16
    // bits is undefined. A length of 3000 at scale 0.5 gives 6000; at scale 0.05 it would be 60000
    // and becomes 32767, as does a negative result.
    return side < 0.0f || side > float(kLargestSide) ? kLargestSide : std::int16_t(side);
}
} // namespace

bool GPrintingLanguage::rasterPageBox(GBox& box) {
    const GMedia* media = currentMedia();
    if (media == nullptr) {
        return false;
    }
    GState* graphics = findStateSet(kGraphicSetId);
    GScalePair scale{1.0f, 1.0f};
    const GClippingRegion* clip = nullptr;
    if (graphics != nullptr) {
        if (const auto* transform = dynamic_cast<const GTransformAttribute*>(
                graphics->findByClassId(GTransformAttribute::kClassId))) {
            scale = transform->scale();
        }
        clip = dynamic_cast<const GClippingRegion*>(graphics->findByKind(GClippingRegion::kKindId));
    }
    const GPoint imageable = media->imageableSize();
    box = {0, 0, scaledSide(imageable.x, scale.x), scaledSide(imageable.y, scale.y)};
    GBox clipBox{};
    // A clip narrows the box only when it is not exterior and can state its bounds; otherwise the
    // whole page box stands.
    if (clip != nullptr && clip->clipRegion() != kExteriorRegion && clip->bounds(clipBox)) {
        box = GBox::intersection(clipBox, box);
        // The caller's box has already been overwritten with the empty cut when false is returned,
        // so it must not be used then.
        if (box.left == box.right || box.top == box.bottom) {
            return false;
        }
    }
    return true;
}

bool GPrintingLanguage::visibleRasterRects(const GRasterGraphic& graphic, GBox& box, GBox& source,
                                           GBox& destination) {
    if (!rasterPageBox(box)) {
        return false;
    }
    // The page box serves as a temporary clip for the graphic, which works out both rectangles
    // from it. Both must have an area, since a destination without source pixels leaves nothing to
    // draw.
    const GClipToSingleRectangle single(box, 0, 1, kClipId);
    graphic.clipRects(&single, source, destination);
    return !isEmptyBox(source) && !isEmptyBox(destination);
}

bool GPrintingLanguage::rasterPatternCell(GRasterPaint& paint, std::uint16_t yResolution,
                                          bool enlargeApplicationPatterns, GBox& bounds,
                                          GBox& cell) {
    const GBitmap pattern = paint.pattern();
    bounds = pattern.isNull() ? GBox{} : pattern.bounds();
    if (isEmptyBox(bounds)) {
        return false;
    }
    const bool enlarge =
        paint.isResolutionScaled() || (enlargeApplicationPatterns && !paint.isDriverPattern());
    // The division is in whole numbers: 600 gives 4, 300 gives 2, and 75 gives 0, which is raised
    // to 1 so that the cell does not vanish.
    const std::int32_t factor =
        enlarge ? std::max<std::int32_t>(yResolution / kPatternBaseResolution, 1) : 1;
    // A 16 by 8 bitmap at factor 4 gives a cell of 4 * 8 = 32 on each side. The product is formed
    // in 32 bits and capped before it is narrowed to the 16-bit box.
    const std::int32_t side = std::min<std::int32_t>(
        factor * std::min(bounds.right - bounds.left, bounds.bottom - bounds.top), kLargestSide);
    cell = {0, 0, std::int16_t(side), std::int16_t(side)};
    return true;
}

void GPrintingLanguage::visitPathMembers(GPathGraphic& path) {
    constexpr std::int16_t kMaxPathDepth = 256;
    // At the limit the members are skipped without a status, so the path itself does not fail for
    // its depth.
    if (pathDepth_ >= kMaxPathDepth) {
        return;
    }
    // While the depth is above 0, isBuildingPath answers true to the members' visits. The matching
    // decrement below must be reached, or later drawings would be taken for path parts.
    ++pathDepth_;
    std::uint16_t first = 0;
    GGraphicCompositeIterator members(path);
    while (members.advance()) {
        if (auto* member = dynamic_cast<GCommand*>(members.current())) {
            const std::uint16_t status = member->applyToPeripheral(*this);
            if (first == 0) {
                first = status;
            }
        }
    }
    --pathDepth_;
    // The member that failed took the latched failure; latch it again for the path's answer.
    if (first != 0) {
        writeStatus_ = first;
    }
}

std::uint16_t GPrintingLanguage::symbolSetFor(std::int16_t encoding) {
    struct Entry {
        std::int16_t encoding;
        std::uint16_t symbolSet;
    };
    // A PCL symbol set is stored as its number times 32 plus its letter's code less 64: 629 is 19
    // * 32 + 21, which is set 19U. Two encodings may share a set, as 20 and 21 do.
    static constexpr Entry kTable[] = {
        {1, 1},    {2, 2},    {3, 621},  {4, 629},  {5, 293},    {6, 180},    {7, 295},  {8, 296},
        {9, 310},  {12, 620}, {14, 306}, {15, 628}, {16, 590},   {17, 619},   {18, 579}, {19, 643},
        {20, 616}, {21, 616}, {22, 584}, {23, 596}, {53, 18540}, {54, 18604}, {55, 460}};
    for (const Entry& entry : kTable) {
        if (entry.encoding == encoding) {
            return entry.symbolSet;
        }
    }
    return 0;
}

std::int16_t GPrintingLanguage::downloadEncodingFor(std::int16_t textEncoding) {
    // For example, 1 and 17 both give 2, while 53 is outside the range and stays 53.
    return textEncoding == 1 || (textEncoding >= 16 && textEncoding <= 23) ? 2 : textEncoding;
}

void GPrintingLanguage::makeRoom(std::uint32_t bytes) {
    GDLStatePool* pool = downloadStatePool();
    // The available bytes are asked for again after each eviction, so no more downloads are lost
    // than necessary. An answer of 0 from evictOne ends the loop when nothing can be evicted.
    while (pool != nullptr && memoryBudget().available() < bytes && pool->evictOne() != 0) {
    }
}

void GPrintingLanguage::stampUse(GDLState& state) {
    // The counter is read before it moves on, so the first use is stamped 0 and the next 1; a
    // smaller stamp means a use longer ago.
    state.setLastUse(static_cast<std::uint32_t>(useCounter_++));
}
