/*
 * Turns document commands into PCL 5 output: settings are read into fields, and command templates
 * and raw bytes gather in an output buffer that passes them to the channel through flushBuffer.
 * Copying, assigning and restoring a writer rebuild its buffer, pattern cache, download pool and
 * mapper with renewJobObjects instead of sharing them. A job runs from visitDocumentStart, which
 * settles resolution and halftone matrix before emitting the reset, to visitDocumentEnd or
 * visitJobAbort, which release downloaded fonts before flushing. Cursor and orientation are
 * remembered as last sent, so a repeated request emits nothing.
 */
#include "pcl5/GPcl5e.h"

#include <algorithm>
#include <cstdio>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPassThroughCommand.h"
#include "command/GState.h"
#include "driver/MJobServices.h"
#include "foundation/GCapabilities.h"
#include "foundation/GConfiguration.h"
#include "foundation/GEnumAttribute.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "pcl5/GP5CompactMapper.h"
#include "pcl5/GP5DLStatePool.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {
// The job-information flag: a 4-byte block whose last byte says on (1) or off (0).
constexpr const char* kJobInfoOn = "#1B*o4W#0A#06#00#01";
constexpr const char* kJobInfoOff = "#1B*o4W#0A#06#00#00";
// The zero bytes that end the first half of a manual-duplex job.
constexpr std::size_t kManualDuplexPadding = 200;
} // namespace

// No download pool or mapper is set here; renewJobObjects sets them when the writer is restored or
// assigned to, and resetState sets them too.
GPcl5e::GPcl5e() {
    pclTemplateInit(&templates_);
    outputBuffer_ = outputBufferCreate(kOutputBufferSize, this, 0);
    templates_.outputBuffer = outputBuffer_;
    patternCache_ = std::make_unique<GP5PatternCache>(*this);
    readCapabilities();
}

GPcl5e::GPcl5e(std::string name, GState* defaultState, GConfiguration* configuration,
               std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
               std::int16_t addOnMode)
    : GPrintingLanguage(std::move(name), defaultState, configuration, attributeId, addOnSettingId,
                        addOnKind, addOnMode) {
    pclTemplateInit(&templates_);
    renewJobObjects();
}

GPcl5e::GPcl5e(const GPcl5e& other) : GPrintingLanguage(other), OutputStreamClient() {
    pclTemplateInit(&templates_);
    copyWriterFields(other);
    renewJobObjects();
}

GPcl5e& GPcl5e::operator=(const GPcl5e& other) {
    // Assigning an equal writer does nothing, so the buffer and the downloads already held are
    // kept.
    if (this != &other && differs(other)) {
        GPrintingLanguage::operator=(other);
        copyWriterFields(other);
        renewJobObjects();
        if (ownsOutputChannel()) {
            dropOutputChannel();
        }
    }
    return *this;
}

GPcl5e::~GPcl5e() {
    outputBufferDestroy(outputBuffer_);
}

// Copies settings and job values but not what belongs to a live job: the cursor counts as unknown,
// no medium is current, and the halftone matrix is duplicated because each writer owns its own.
void GPcl5e::copyWriterFields(const GPcl5e& other) {
    patternId_ = other.patternId_;
    xResolution_ = other.xResolution_;
    yResolution_ = other.yResolution_;
    paletteMode_ = other.paletteMode_;
    secondPaletteMode_ = other.secondPaletteMode_;
    currentPaperSizeId_ = other.currentPaperSizeId_;
    sideCounter_ = other.sideCounter_;
    currentDuplex_ = other.currentDuplex_;
    edgeToEdge_ = other.edgeToEdge_;
    orientationSent_ = other.orientationSent_;
    scaledResolution_ = other.scaledResolution_;
    highResolution_ = other.highResolution_;
    compression_ = other.compression_;
    ditherMatrix_ = other.ditherMatrix_ != nullptr
                        ? std::make_unique<GDitherMatrix>(*other.ditherMatrix_)
                        : nullptr;
    currentTray_ = other.currentTray_;
    mediaTypeName_ = other.mediaTypeName_;
    copies_ = other.copies_;
    cursor_.forget();
    cursor_.x = 0;
    cursor_.y = 0;
    mediaCopy_ = GMedia();
    setCurrentMedia(nullptr);
}

void GPcl5e::renewJobObjects() {
    outputBufferDestroy(outputBuffer_);
    outputBuffer_ = outputBufferCreate(kOutputBufferSize, this, 0);
    // The templates hold a plain pointer to the buffer, so it must be renewed whenever the buffer
    // is, or emit would write to the destroyed one.
    templates_.outputBuffer = outputBuffer_;
    // The cache keeps a reference to its writer, so another writer's cache cannot be taken over.
    patternCache_ = std::make_unique<GP5PatternCache>(*this);
    setDownloadState(std::make_unique<GP5DLStatePool>(), std::make_unique<GP5CompactMapper>());
    deviceFontList();
    readCapabilities();
}

std::uint32_t GPcl5e::binaryStoreSize() const {
    return GPrintingLanguage::binaryStoreSize() + 18;
}

template <class Out> void GPcl5e::savePart(Out& out) const {
    saveWriterPart(out, patternId_, xResolution_, yResolution_, paletteMode_);
    // Written last; restorePart reads it last, and the two orders must stay the same.
    stored::putI16(out, secondPaletteMode_);
}

// Another version keeps the defaults; truncated words leave the writer as it was.
template <class In> bool GPcl5e::restorePart(In& in) {
    WriterWords words;
    std::int16_t secondPalette = 0;
    // The checks stop at the first failure, and the words go to locals, so the fields below are
    // assigned only after every read has succeeded.
    if (!GPrintingLanguage::restoreGuts(in) || !restoreVersion(in) || !readWriterWords(in, words) ||
        !stored::getI16(in, secondPalette)) {
        return false;
    }
    renewJobObjects();
    // The shared word record has general names: patternId_ was saved as its first word and comes
    // back as own, paletteMode_ as colorMode.
    patternId_ = words.own;
    restoreChannelLatch(words);
    xResolution_ = words.xResolution;
    yResolution_ = words.yResolution;
    paletteMode_ = words.colorMode;
    secondPaletteMode_ = secondPalette;
    return true;
}

bool GPcl5e::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPcl5e::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPcl5e::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GPcl5e::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPcl5e::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPrintingLanguage::isKindOf(kindId);
}

// The cursor position counts here, so two writers with the same settings differ once their cursors
// stand at different places.
bool GPcl5e::isEqualTo(const MPersistent& other) const {
    const GPcl5e* writer = equalWriter(*this, other);
    return writer != nullptr && patternId_ == writer->patternId_ &&
           paletteMode_ == writer->paletteMode_ &&
           secondPaletteMode_ == writer->secondPaletteMode_ && cursor_.x == writer->cursor_.x &&
           cursor_.y == writer->cursor_.y;
}

std::uint16_t GPcl5e::applyToPeripheral(MAttributeVisitor& target) {
    return applyAs(target, &GPeripheral::visitPcl5e);
}

// Beyond the plain fields, the pattern cache, pool and mapper are replaced by new ones, so pattern
// ids start at 1 again and codes are mapped afresh.
void GPcl5e::resetState() {
    GPrintingLanguage::resetState();
    paint_.resetForJob();
    rasterWord_ = -1;
    palette_.reset();
    paletteSentTo_ = 0;
    patternCache_ = std::make_unique<GP5PatternCache>(*this);
    patternId_ = 1;
    currentPaperSizeId_ = -1;
    sideCounter_ = -1;
    currentDuplex_ = -1;
    edgeToEdge_ = 0;
    setCurrentMedia(nullptr);
    mediaCopy_ = GMedia();
    resetChannelLatch();
    // Job start sets the resolutions.
    xResolution_ = 0;
    yResolution_ = 0;
    paletteMode_ = 2;
    secondPaletteMode_ = 2;
    scaledResolution_ = 1;
    highResolution_ = 0;
    compression_ = 1;
    ditherMatrix_.reset();
    cursor_.x = 0;
    cursor_.y = 0;
    currentTray_ = 0;
    mediaTypeName_.clear();
    setDownloadState(std::make_unique<GP5DLStatePool>(), std::make_unique<GP5CompactMapper>());
}

bool GPcl5e::capability(CapabilityBit bit) const {
    switch (bit) {
    case kLargeFontBit:
        return largeFont_ != 0;
    case kPrinterResetBit:
        return printerReset_ != 0;
    case kMergeControlBit:
        return mergeControl_ != 0;
    case kPlacementSwapBit:
        return placementSwap_ != 0;
    case kPlacementSideBit:
        return placementSide_ != 0;
    case kRectangleBit:
        return rectangles_ != 0;
    case kCustomFrameBit:
        return customFrame_ != 0;
    case kCustomSizeBit:
        return customSize_ != 0;
    case kNoDuplexBit:
        // The bit forbids duplex while the field allows it, so the answer is inverted, as it is in
        // readCapabilities.
        return duplexAllowed_ == 0;
    default:
        return false;
    }
}

const GCapabilities* GPcl5e::capabilitySet() const {
    const MPersistent* capabilities =
        configuration() != nullptr ? configuration()->findById(kCapabilitiesId) : nullptr;
    // An object of another type under this id counts as no set at all.
    return capabilities != nullptr
               ? dynamic_cast<const GCapabilities*>(capabilities->findById(kPcl5CapabilitiesId))
               : nullptr;
}

void GPcl5e::readCapabilities() {
    const GCapabilities* set = capabilitySet();
    if (set == nullptr) {
        // Without a set the flags keep the values they had; they are not cleared.
        return;
    }
    // A set shorter than a bit reads it as clear.
    const auto bit = [set](CapabilityBit which) -> std::int16_t {
        return set->isSet(which) ? 1 : 0;
    };
    rectangles_ = bit(kRectangleBit);
    largeFont_ = bit(kLargeFontBit);
    mergeControl_ = bit(kMergeControlBit);
    printerReset_ = bit(kPrinterResetBit);
    placementSide_ = bit(kPlacementSideBit);
    placementSwap_ = bit(kPlacementSwapBit);
    customFrame_ = bit(kCustomFrameBit);
    customSize_ = bit(kCustomSizeBit);
    duplexAllowed_ = bit(kNoDuplexBit) != 0 ? 0 : 1;
}

// Values fill the slots from the first on, so {7, 9} puts 7 in A and 9 in B. Slots beyond the list
// keep what an earlier call left, so a template should name only the slots its caller gives.
void GPcl5e::emit(const char* text, std::initializer_list<std::int32_t> slots) {
    int slot = 0;
    for (std::int32_t value : slots) {
        templates_.slots[slot++] = value;
    }
    templates_.templatePosition = text;
    templates_.outputMode = kPclTemplateBufferMode;
    pclTemplateRun(&templates_);
}

// Goes round the template interpreter, so binary data may contain the characters that templates
// treat as markers.
void GPcl5e::emitRaw(const std::uint8_t* bytes, std::uint32_t count) {
    outputBufferWrite(outputBuffer_, bytes, count);
}

void GPcl5e::flushBuffer(OutputStreamContext*, std::uint32_t, std::uint8_t* buffer,
                         std::uint32_t length) {
    writeBufferToChannel(buffer, length);
}

std::uint16_t GPcl5e::visitDocumentStart(GDocumentStart& command) {
    if (std::uint16_t status = beginDocument(command)) {
        // A failed start returns before anything is emitted or any setting is read.
        return status;
    }
    resetChannelLatch();
    glyphBoxes_.clear();
    // A buffer that recorded an error in an earlier job is replaced, so that the error does not
    // carry over into this one.
    if (outputBuffer_ == nullptr || outputBuffer_->errorCode != kOutputNoError) {
        outputBufferDestroy(outputBuffer_);
        outputBuffer_ = outputBufferCreate(kOutputBufferSize, this, 0);
        templates_.outputBuffer = outputBuffer_;
    }
    GState* document = findStateSet(kDocumentSetId);
    // Must come before chooseDitherMatrix and the opening commands, which use the resolution.
    readResolution(*document);
    // Without the setting, patterns stay enlarged, as in the other writers.
    if (auto scaling = settingValue(document, kScaledResolutionId)) {
        scaledResolution_ = *scaling == 1 ? 1 : 0;
    }
    highResolution_ = settingValue(document, kBitsPerPixelId) == 2 ? 1 : 0;
    if (auto compression = settingValue(document, kCompressionId)) {
        compression_ = *compression;
    }
    currentDuplex_ = settingValue(document, kDuplexId).value_or(0);
    chooseDitherMatrix(command, *document);
    edgeToEdge_ = settingValue(document, kEdgeToEdgeId) == 1 ? 1 : 0;
    // ESC E resets the printer, so it has to precede the job's other commands. The vertical
    // resolution serves both the cursor units and the raster resolution: at 600 they read
    // ESC&u600D and ESC*t600R.
    emit(capability(kPrinterResetBit) ? "#1BE#1B*l1R#1B&u%fA%A0D#1B*t%fA%A0R"
                                      : "#1BE#1B&u%fA%A0D#1B*t%fA%A0R",
         {yResolution_});
    if (auto quality = settingValue(document, kPrintQualityId)) {
        emit("#1B*o%fA%A0M", {*quality});
    }
    if (auto vendor = settingValue(document, kVendorId)) {
        emit("#1B&b%fA%A0F", {*vendor});
    }
    if (auto overhead = settingValue(document, kDownloadOverheadId)) {
        memoryBudget().setFlag(*overhead);
    }
    currentTray_ = -1;
    mediaTypeName_.clear();
    sideCounter_ = 0;
    enterDocument();
    writeRawStrings(outputBuffer_);
    sendJobInfoFlag(true);
    return takeStatus();
}

// Both resolutions, each above 0, or 600 x 600.
void GPcl5e::readResolution(const GState& document) {
    const MPersistent* resolution = document.findById(kResolutionId);
    std::int16_t x = 0;
    std::int16_t y = 0;
    if (resolution != nullptr && attributeValue(resolution->findById(kXResolutionId), x) &&
        attributeValue(resolution->findById(kYResolutionId), y) && x > 0 && y > 0) {
        xResolution_ = static_cast<std::uint16_t>(x);
        yResolution_ = static_cast<std::uint16_t>(y);
    } else {
        // One bad value discards both: 1200 across with no vertical value gives 600 x 600, not
        // 1200 x 600.
        xResolution_ = kDefaultResolution;
        yResolution_ = kDefaultResolution;
    }
}

// The configuration's matrix for the job (after the driver's preset), else the shared 16 x 16
// one. The job owns its copy, so inverting the thresholds leaves the configuration as it was.
void GPcl5e::chooseDitherMatrix(GDocumentStart& command, const GState& document) {
    if (command.driver() != nullptr) {
        command.driver()->applySettingPreset(*configuration());
    }
    const GDitherMatrix* found = nullptr;
    if (const MPersistent* list = configuration()->findById(kDitherMatricesId)) {
        // Both settings must be 1 to ask for an exact match; a missing one counts as not set.
        const bool exact = settingValue(&document, kExactDitherId) == 1 &&
                           settingValue(&document, kEconomodeId) == 1;
        const auto selector = [&document](std::int32_t id) {
            // A selector the document lacks is passed on as 0.
            return settingValue(&document, id).value_or(0);
        };
        if (auto members = list->createIterator()) {
            found = findDitherMatrix(xResolution_, yResolution_,
                                     static_cast<std::uint8_t>(selector(kBitsPerPixelId)),
                                     static_cast<std::uint8_t>(selector(kDitherSelectorId)),
                                     selector(kDitherMatrixId), *members, exact);
        }
    }
    ditherMatrix_ =
        std::make_unique<GDitherMatrix>(found != nullptr ? *found : GDitherMatrix::sharedDefault());
    if (settingValue(&document, kColorSpaceId) == 3) {
        for (std::uint16_t row = 0; row < ditherMatrix_->height(); ++row) {
            for (std::uint16_t column = 0; column < ditherMatrix_->width(); ++column) {
                const auto threshold = ditherMatrix_->threshold(row, column);
                // Negation wraps within a byte: 1 becomes 255 and 100 becomes 156, while 0 stays
                // 0.
                ditherMatrix_->setThreshold(row, column, static_cast<std::uint8_t>(-threshold));
            }
        }
    }
}

// Emits nothing unless the document's setting is 1, so callers need not check it themselves.
void GPcl5e::sendJobInfoFlag(bool on) {
    if (settingValue(findStateSet(kDocumentSetId), kJobInformationId) == 1) {
        emit(on ? kJobInfoOn : kJobInfoOff);
    }
}

std::uint16_t GPcl5e::visitDocumentEnd(GDocumentEnd&) {
    writeRawStrings(outputBuffer_);
    leaveJob();
    glyphBoxes_.clear();
    fonts_.clear(false);
    if (GDLStatePool* pool = downloadStatePool()) {
        // Releasing a state can reach deleteSoftFont on this writer, so it has to happen before
        // the flush and while the channel is still open.
        pool->releaseAll();
    }
    outputBufferFlush(outputBuffer_);
    documentStarted_ = 0;
    return closeOwnedChannel(takeStatus());
}

// Without a started document (its start failed) there is nothing to end.
std::uint16_t GPcl5e::visitJobAbort(GJobAbort& command) {
    leaveJob();
    glyphBoxes_.clear();
    if (documentStarted_ == 1) {
        if (GDLStatePool* pool = downloadStatePool()) {
            pool->releaseAll();
        }
        // As at a normal end, the flush follows the releases, and both come before the base class
        // handles the abort.
        outputBufferFlush(outputBuffer_);
        clearDocumentState();
        deviceFontsConsulted_ = 0;
    }
    GPrintingLanguage::visitJobAbort(command);
    return takeStatus();
}

std::uint16_t GPcl5e::visitManualDuplexFirstHalf(GManualDuplexFirstHalf&) {
    const std::uint8_t zeros[kManualDuplexPadding] = {};
    emitRaw(zeros, sizeof zeros);
    // The zeros must leave the buffer before the half is ended, so that they belong to the first
    // half's output.
    outputBufferFlush(outputBuffer_);
    return endManualDuplexHalf(takeStatus());
}

std::uint16_t GPcl5e::visitPassThroughCommand(GPassThroughCommand& command) {
    // The flags carry the class id of the writer the data is meant for; data for another one is
    // skipped without an error.
    if (command.flags() != static_cast<std::int16_t>(kClassId)) {
        return 0;
    }
    sendJobInfoFlag(false);
    // The data goes straight to the channel, past the buffer. Without this flush it would arrive
    // ahead of commands emitted earlier, including the flag just switched off.
    outputBufferFlush(outputBuffer_);
    sendToChannel(command.data(), command.data() != nullptr ? command.length() : 0);
    // This one only enters the buffer and goes out with a later flush, still behind the data.
    sendJobInfoFlag(true);
    return takeStatus();
}

// Attributes visited on their own send nothing: this visit and the three after it only mark the
// attribute as handled and report the status so far.
std::uint16_t GPcl5e::visitValueAttribute(GValueAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}
std::uint16_t GPcl5e::visitStringAttribute(GStringAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}
std::uint16_t GPcl5e::visitEnumAttribute(GEnumAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}
std::uint16_t GPcl5e::visitRangeAttribute(GRangeAttribute& attribute) {
    attribute.setChangedFlag(0);
    return takeStatus();
}

std::int16_t GPcl5e::deleteFont(const std::string&) {
    return 0;
}
std::int16_t GPcl5e::checkCommentText(const std::string& text) {
    // The printer reads an escape character as the start of a command, so text holding one is
    // reported with 1.
    return text.find('\x1B') != std::string::npos ? 1 : 0;
}

void GPcl5e::moveCursor(std::int16_t x, std::int16_t y, bool forceX, bool forceY) {
    // The move is a PCL command, so GL/2 has to be left before it is written.
    leaveGL2();
    std::string text;
    std::size_t position = 0;
    appendCursorMove(x, y, forceX, forceY, text, position);
    // Only position bytes are sent, which is none when the cursor already stands there.
    emitRaw(reinterpret_cast<const std::uint8_t*>(text.data()),
            static_cast<std::uint32_t>(position));
}

// Writes the shortest move into text at position and advances position past it. Bytes of text
// beyond position are leftovers and may be overwritten. The cursor counts as moved from here on,
// so the caller must send what was added, in order, or later moves will be left out wrongly.
void GPcl5e::appendCursorMove(std::int16_t x, std::int16_t y, bool forceX, bool forceY,
                              std::string& text, std::size_t& position) {
    // An unknown or forced axis differs from the cache whatever it holds.
    if (cursor_.xUnknown != 0 || forceX) {
        // The complement of a number never equals it: for x = 100 the cache holds -101, so the
        // comparison below finds a difference.
        cursor_.x = static_cast<std::int16_t>(~x);
        cursor_.xUnknown = 0;
    }
    if (cursor_.yUnknown != 0 || forceY) {
        cursor_.y = static_cast<std::int16_t>(~y);
        cursor_.yUnknown = 0;
    }
    char command[32];
    int length = 0;
    if (x != cursor_.x && y != cursor_.y) {
        // The lower-case x lets the y value follow under the same prefix: a move to 300, 450 is
        // ESC*p300x450Y instead of two commands.
        length = std::snprintf(command, sizeof command, "\x1B*p%dx%dY", x, y);
    } else if (x != cursor_.x) {
        length = std::snprintf(command, sizeof command, "\x1B*p%dX", x);
    } else if (y != cursor_.y) {
        length = std::snprintf(command, sizeof command, "\x1B*p%dY", y);
    }
    cursor_.x = x;
    cursor_.y = y;
    if (length > 0) {
        const auto count = static_cast<std::size_t>(length);
        // Makes room without cutting a longer string, so the replace below overwrites exactly
        // count bytes.
        text.resize(std::max(text.size(), position + count));
        text.replace(position, count, command, count);
        position += count;
    }
}

void GPcl5e::setOrientation(std::uint16_t index) {
    // Compares with the last index sent, so asking for the same orientation on each page costs one
    // command in total.
    if (index != orientationSent_) {
        emit("#1B&l%fA%A0O", {index});
        orientationSent_ = static_cast<std::uint8_t>(index);
    }
}

void GPcl5e::readPageCopies(const GState* page) {
    // A page without the setting keeps the copies of the page before.
    if (auto copies = settingValue(page, kPageCopiesId)) {
        copies_ = *copies;
    }
}
