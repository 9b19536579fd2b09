/*
 * Writes the frame of a PCL XL job around its pages and keeps the settings the pages rely on. A
 * document start reads the settings into fields and opens the session and its data source; a
 * document end or an abort releases the downloads, closes both and flushes. Operators collect in
 * stream_, whose buffer comes back through flushBuffer on its way to the output channel. Write
 * failures do not stop the writing: they are answered afterwards through takeStatus. A copied or
 * restored writer gets its own stream and download state, since both belong to one writer's
 * output.
 */
#include "pclxl/GSaltor.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDriverLayer.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPassThroughCommand.h"
#include "driver/MJobServices.h"
#include "foundation/FoundationVersion.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "pclxl/GXLCompactMapper.h"
#include "pclxl/GXLDLStatePool.h"
#include "pclxl/XLEncode.h"
#include "pclxl/XLOperators.h"
#include "pclxl/XLVendorUnique.h"
#include "raster/pipeline/GDitherMatrix.h"

namespace {
constexpr std::uint32_t kAppFlagClass20 = 0x2000;
constexpr std::uint16_t kDefaultResolution = 600;

// The ubyte array of the manual-duplex marker: a comment of 120 letters H.
constexpr std::size_t kMarkerLetters = 120;
} // namespace

// Leaves the writer without pool, mapper and resident-font list. newSpecies starts from this form,
// and restorePart adds those parts once the stored words have been read.
GSaltor::GSaltor() {
    renewStream();
}

GSaltor::GSaltor(std::string name, GState* defaultState, GConfiguration* configuration,
                 std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
                 std::int16_t addOnMode)
    : GPrintingLanguage(std::move(name), defaultState, configuration, attributeId, addOnSettingId,
                        addOnKind, addOnMode) {
    renewStream();
    renewDownloadState();
    deviceFontList();
}

// The stream context is created with its client, so sharing it would send the copy's bytes to the
// other writer and destroy the context twice.
GSaltor::GSaltor(const GSaltor& other) : GPrintingLanguage(other), OutputStreamClient() {
    renewStream();
    renewDownloadState();
    copyWriterFields(other);
    edgeToEdge_ = other.edgeToEdge_;
    pageCopies_ = other.pageCopies_;
    deviceFontList();
}

GSaltor& GSaltor::operator=(const GSaltor& other) {
    // When differs finds no difference, the stream with its pending bytes and the download state
    // stay as they are.
    if (this != &other && differs(other)) {
        GPrintingLanguage::operator=(other);
        renewStream();
        renewDownloadState();
        copyWriterFields(other);
        deviceFontList();
        if (ownsOutputChannel()) {
            dropOutputChannel();
        }
    }
    return *this;
}

GSaltor::~GSaltor() {
    outputBufferDestroy(stream_);
}

// Copies settings and position only. The paint and font state stay out, the dither matrix is
// copied as a pointer, and the current media is cleared.
void GSaltor::copyWriterFields(const GSaltor& other) {
    reserved_ = other.reserved_;
    xResolution_ = other.xResolution_;
    yResolution_ = other.yResolution_;
    colorOutput_ = other.colorOutput_;
    patternScaling_ = other.patternScaling_;
    highResolutionRaster_ = other.highResolutionRaster_;
    rasterCompression_ = other.rasterCompression_;
    qualityMode_ = other.qualityMode_;
    ditherMatrix_ = other.ditherMatrix_;
    currentX_ = other.currentX_;
    currentY_ = other.currentY_;
    pageSetup_.takeSheetFrom(other.pageSetup_);
    setCurrentMedia(nullptr);
}

// The first call comes from a constructor with stream_ still null. The reported mark is cleared
// with the old context, otherwise an error in the new one would go unanswered.
void GSaltor::renewStream() {
    outputBufferDestroy(stream_);
    stream_ = outputBufferCreate(kStreamBufferSize, this, 0);
    streamErrorReported_ = false;
}

// Pool and mapper are replaced as a pair, so no mapping outlives the downloads it was made for.
void GSaltor::renewDownloadState() {
    setDownloadState(std::make_unique<GXLDLStatePool>(), std::make_unique<GXLCompactMapper>());
}

// The six 16-bit words of the stored form take 12 of the 16 bytes, which leaves 4 for the version.
// A change to the stored words must change this number too.
std::uint32_t GSaltor::binaryStoreSize() const {
    return GPrintingLanguage::binaryStoreSize() + 16;
}

// One body for both kinds of input. The reads run in stored order and stop at the first failure;
// the writer's own fields are then untouched, though the base part may already be replaced.
// Stream, pool, mapper and font list are not stored and are built anew.
template <class In> bool GSaltor::restorePart(In& in) {
    WriterWords words;
    if (!GPrintingLanguage::restoreGuts(in) || !restoreVersion(in) || !readWriterWords(in, words)) {
        return false;
    }
    reserved_ = words.own;
    restoreChannelLatch(words);
    xResolution_ = words.xResolution;
    yResolution_ = words.yResolution;
    colorOutput_ = words.colorMode;
    renewStream();
    renewDownloadState();
    deviceFontList();
    return true;
}

bool GSaltor::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GSaltor::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
// Passes this class's own words; their order must match what readWriterWords takes back in
// restorePart.
void GSaltor::saveGuts(KitBinaryFile& file) const {
    saveWriterPart(file, reserved_, xResolution_, yResolution_, colorOutput_);
}
void GSaltor::saveGuts(KitVOStream& stream) const {
    saveWriterPart(stream, reserved_, xResolution_, yResolution_, colorOutput_);
}

bool GSaltor::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPrintingLanguage::isKindOf(kindId);
}

bool GSaltor::isEqualTo(const MPersistent& other) const {
    const GSaltor* writer = equalWriter(*this, other);
    return writer != nullptr && reserved_ == writer->reserved_ &&
           colorOutput_ == writer->colorOutput_ && currentX_ == writer->currentX_ &&
           currentY_ == writer->currentY_;
}

std::uint16_t GSaltor::applyToPeripheral(MAttributeVisitor& target) {
    return applyAs(target, &GPeripheral::visitSaltor);
}

// The stream context survives a reset together with the bytes waiting in it.
void GSaltor::resetState() {
    GPrintingLanguage::resetState();
    renewDownloadState();
    pageSetup_.reset();
}

// A channel failure goes first. A stream error present at the same time is not marked as reported,
// so the next call answers it: two failures take two calls.
std::uint16_t GSaltor::takeStatus() {
    std::uint16_t status = takeChannelError();
    if (status == 0 && stream_ != nullptr && stream_->errorCode != kOutputNoError &&
        !streamErrorReported_) {
        streamErrorReported_ = true;
        status = kOutputStreamFailedStatus;
    }
    return status;
}

// A failing beginDocument returns before anything is written. The settings are read before
// BeginSession because that operator carries the resolution.
std::uint16_t GSaltor::visitDocumentStart(GDocumentStart& command) {
    if (std::uint16_t status = beginDocument(command)) {
        return status;
    }
    // A new job starts with a channel that has not failed and with a sound stream; the pen,
    // brush and transparency are the stream's defaults.
    resetChannelLatch();
    if (stream_ == nullptr || stream_->errorCode != kOutputNoError) {
        renewStream();
    }
    paint_.reset();
    writeStreamHeader(0);
    readDocumentSettings(command);
    GState* documentSet = findStateSet(kDocumentSetId);
    // Only a setting that is present and 0 gives 1; a missing setting compares unequal to 0 and
    // gives 3.
    const std::int16_t errorReport = settingValue(documentSet, kErrorReportId) == 0 ? 1 : 3;
    xlBeginSessionErrorReport(stream_, xResolution_, yResolution_, 0, errorReport);
    xlOpenDataSourceOrg(stream_, 0, 1);
    pageSetup_.startDocument();
    if (auto vendor = settingValue(documentSet, kVendorId)) {
        xlVendorUnique2002(stream_, static_cast<std::uint16_t>(*vendor));
    }
    if (auto overhead = settingValue(documentSet, kDownloadOverheadId)) {
        memoryBudget().setFlag(*overhead);
    }
    // The settings have been used by now, so their changed flags are cleared. Members that are not
    // attributes fail the cast and are skipped.
    for (std::uint16_t i = 0; i < documentSet->entries(); ++i) {
        if (auto* attribute = dynamic_cast<GAttribute*>(documentSet->members().slot(i)->get())) {
            attribute->setChangedFlag(0);
        }
    }
    documentSet->setChangedFlag(0);
    enterDocument();
    writeRawStrings(stream_);
    return takeStatus();
}

// A missing setting mostly leaves its field as the previous document set it. Resolution, duplex
// and dither matrix are the exceptions: they fall back to 600 by 600, 0 and null.
void GSaltor::readDocumentSettings(GDocumentStart& command) {
    GState* settings = findStateSet(kDocumentSetId);
    if (auto space = settingValue(settings, kColorSpaceId)) {
        // The sense is inverted: colour space 0 turns colour output on, any other value turns it
        // off.
        colorOutput_ = *space == 0 ? 1 : 0;
    }
    if (auto edge = settingValue(settings, kEdgeToEdgeId)) {
        edgeToEdge_ = *edge == 1 ? 1 : 0;
    }
    const MPersistent* resolution = settings->findById(kResolutionId);
    const MPersistent* xValue = nullptr;
    const MPersistent* yValue = nullptr;
    if (resolution != nullptr) {
        xValue = resolution->findById(kXResolutionId);
        yValue = resolution->findById(kYResolutionId);
    }
    std::int16_t x = 0;
    std::int16_t y = 0;
    // Both axes must be readable. An x of 1200 without a y gives 600 by 600, not a mixture.
    if (attributeValue(xValue, x) && attributeValue(yValue, y)) {
        xResolution_ = static_cast<std::uint16_t>(x);
        yResolution_ = static_cast<std::uint16_t>(y);
    } else {
        xResolution_ = kDefaultResolution;
        yResolution_ = kDefaultResolution;
    }
    if (auto scaling = settingValue(settings, kScaledResolutionId)) {
        patternScaling_ = *scaling == 1 ? 1 : 0;
    }
    if (settingValue(settings, kBitsPerPixelId) == 2) {
        highResolutionRaster_ = 1;
    }
    if (auto compression = settingValue(settings, kCompressionId)) {
        rasterCompression_ = *compression;
    }
    pageSetup_.setDuplex(settingValue(settings, kDuplexId).value_or(0));
    // Comes after the compression setting because it may override it. With compression 1, quality
    // 0 and no choice setting, the choice counts as 3 and the result is 4; a choice of 5 would
    // leave the 1 in place. Qualities other than 0, 1 and 2 leave it too.
    if (auto quality = settingValue(settings, kQualityId)) {
        qualityMode_ = *quality;
        if (*quality == 1) {
            const MPersistent* printer =
                driver() != nullptr ? driver()->printerConfiguration() : nullptr;
            rasterCompression_ =
                printer != nullptr && printer->findById(kUncompressedRasterId) != nullptr ? 0 : 4;
        } else if (*quality == 0) {
            const std::int16_t choice = settingValue(settings, kQualityCompressionId).value_or(3);
            if (choice == 1 || choice == 2) {
                rasterCompression_ = 512;
            } else if (choice == 3) {
                rasterCompression_ = 4;
            }
        } else if (*quality == 2) {
            rasterCompression_ = 512;
        }
    }
    // The preset may replace the dither matrices, so it comes before they are read.
    if (command.driver() != nullptr) {
        command.driver()->applySettingPreset(*configuration());
    }
    // Cleared first, so that a document without matrices does not keep the previous one's pointer.
    // The writer does not own the matrix.
    ditherMatrix_ = nullptr;
    if (const MPersistent* matrices = configuration()->findById(kDitherMatricesId)) {
        // An exact match is asked for only when both settings are present and 1.
        const bool exact = settingValue(settings, kExactDitherId) == 1 &&
                           settingValue(settings, kEconomodeId) == 1;
        const std::unique_ptr<MPersistentIterator> members = matrices->createIterator();
        ditherMatrix_ = findDitherMatrix(
            xResolution_, yResolution_,
            static_cast<std::uint8_t>(settingValue(settings, kBitsPerPixelId).value_or(0)),
            static_cast<std::uint8_t>(settingValue(settings, kDitherSelectorId).value_or(0)),
            settingValue(settings, kDitherMatrixId).value_or(0), *members, exact);
    }
}

void GSaltor::writeStreamHeader(std::int16_t plain) {
    std::string comment;
    if (plain == 0) {
        comment = kMakerNotice;
        const GStringAttribute* text =
            findSettingAs<const GStringAttribute>(findStateSet(kDocumentSetId), kDriverTextId);
        if (text == nullptr) {
            std::uint32_t high = 0;
            std::uint32_t low = 0;
            getVersionNumbers(high, low);
            char version[64];
            // Each 32-bit word holds two 16-bit parts: high 0x00020001 and low 0x00030004 print as
            // 2.1.3.4. The longest text has 32 characters, well within the array.
            std::snprintf(version, sizeof version, " Version %u.%u.%u.%u", high >> 16,
                          high & 0xFFFF, low >> 16, low & 0xFFFF);
            comment += version;
        } else if (auto semicolon = text->value().find(';'); semicolon != std::string::npos) {
            comment += ' ';
            // Keeps the semicolon and all after it: "ab;cd" adds " ;cd". A text without a
            // semicolon adds nothing, not even the version.
            comment += text->value().substr(semicolon);
        }
    }
    std::int16_t major = 0;
    std::int16_t minor = 0;
    languageVersion(major, minor);
    xlStreamHeader(stream_, major, minor, comment.data(),
                   static_cast<std::uint32_t>(comment.size()));
}

void GSaltor::languageVersion(std::int16_t& major, std::int16_t& minor) {
    const std::uint32_t flags = driver() != nullptr ? driver()->appFlags() : 0;
    auto configuredMajor = settingValue(configuration(), kClassMajorId);
    auto configuredMinor = settingValue(configuration(), kClassMinorId);
    // One missing half discards the other: a configured major of 3 without a minor gives 2.0.
    if ((flags & kAppFlagClass20) != 0 || !configuredMajor || !configuredMinor) {
        major = 2;
        minor = 0;
    } else {
        major = *configuredMajor;
        minor = *configuredMinor;
    }
}

std::int16_t GSaltor::supportsLanguageVersion(std::int16_t major, std::int16_t minor) {
    std::int16_t answeredMajor = 0;
    std::int16_t answeredMinor = 0;
    languageVersion(answeredMajor, answeredMinor);
    // The major number decides first, the minor only on a tie. A writer at 2.1 supports 1.9 and
    // 2.0 but not 2.2.
    return major < answeredMajor || (major == answeredMajor && answeredMinor >= minor) ? 1 : 0;
}

std::int16_t GSaltor::checkCommentText(const std::string& text) {
    // A missing setting counts as other than 1, so the text is searched. In mode 1 the text plays
    // no part.
    if (settingValue(configuration(), kCommentModeId) != 1) {
        return text.find('!') != std::string::npos ? 1 : 0;
    }
    return supportsLanguageVersion(3, 0);
}

// A session ends only outside a page: the open page is closed with no copy, so the printer
// neither reports an operator out of sequence nor prints what the job did not finish.
void GSaltor::writeAbandonedPageEnd() {
    // An open scan-line block lies inside the page, so it has to end before EndPage.
    if (inScanLineBlock() != 0) {
        xlEndScan(stream_);
    }
    xlEndPageCopies(stream_, 0);
}

// Closes in the reverse order of opening, because the data source lies within the session.
void GSaltor::writeSessionEnd() {
    xlCloseDataSource(stream_);
    xlEndSession(stream_);
}

// Raw strings and the release of downloads come before the session closes, so that anything they
// write still falls inside it. The flush sends the last, partly filled buffer, and the status is
// taken after it to include a failure of that write.
std::uint16_t GSaltor::visitDocumentEnd(GDocumentEnd&) {
    writeRawStrings(stream_);
    leaveJob();
    if (GDLStatePool* pool = downloadStatePool()) {
        pool->releaseAll();
    }
    writeSessionEnd();
    fontState_.clear();
    outputBufferFlush(stream_);
    documentStarted_ = 0;
    return closeOwnedChannel(takeStatus());
}

// Without a channel (the document start failed) there is nothing to end.
std::uint16_t GSaltor::visitJobAbort(GJobAbort& command) {
    // Read before leaveJob, which may change the answer.
    const bool pageOpen = isInPage();
    leaveJob();
    if (documentStarted_ == 1) {
        if (GDLStatePool* pool = downloadStatePool()) {
            pool->releaseAll();
        }
        if (outputChannel() != nullptr) {
            if (pageOpen) {
                writeAbandonedPageEnd();
            }
            writeSessionEnd();
            outputBufferFlush(stream_);
        }
        // Done for a started document even without a channel, so its state does not reach the next
        // job.
        clearDocumentState();
    }
    GPrintingLanguage::visitJobAbort(command);
    return takeStatus();
}

// Builds 126 bytes by hand: two type tags and the length, 120 letters, then the attribute and
// operator bytes, since XL puts data before its operator. The length is a single byte, so
// kMarkerLetters must stay at 255 or below.
std::uint16_t GSaltor::visitManualDuplexFirstHalf(GManualDuplexFirstHalf&) {
    std::uint8_t marker[3 + kMarkerLetters + 3];
    marker[0] = kXLTagUByteArray;
    marker[1] = kXLTagUByte;
    marker[2] = static_cast<std::uint8_t>(kMarkerLetters);
    std::fill_n(marker + 3, kMarkerLetters, std::uint8_t{'H'});
    marker[3 + kMarkerLetters] = kXLTagAttributeUByte;
    marker[4 + kMarkerLetters] = 0x81;
    marker[5 + kMarkerLetters] = 0x47;
    outputBufferWrite(stream_, marker, sizeof marker);
    outputBufferFlush(stream_);
    return endManualDuplexHalf(takeStatus());
}

std::uint16_t GSaltor::visitPassThroughCommand(GPassThroughCommand& command) {
    // Only data flagged with this writer's class id is passed on; other commands write nothing but
    // still collect a pending status.
    if (command.flags() == static_cast<std::int16_t>(kClassId)) {
        // Sends the operators written so far ahead of the passed-through data.
        outputBufferFlush(stream_);
        xlPassThrough(stream_, command.data(), command.length());
    }
    return takeStatus();
}

void GSaltor::flushBuffer(OutputStreamContext* context, std::uint32_t userValue,
                          std::uint8_t* buffer, std::uint32_t length) {
    // The cast keeps the value, as a buffer holds at most 8192 bytes. The virtual overload lets a
    // derived writer redirect the output.
    writeBufferToChannel(context, userValue, buffer, static_cast<std::int32_t>(length));
}

void GSaltor::writeBufferToChannel(OutputStreamContext* context, std::uint32_t,
                                   std::uint8_t* buffer, std::int32_t count) {
    if (count <= 0) {
        return;
    }
    writeBufferToChannel(buffer, static_cast<std::uint32_t>(count));
    // The context is emptied even if the channel failed, so later operators still find room and
    // the job can run on; the failure waits in the latch for takeStatus.
    context->bytesLeft = context->size;
    context->writePosition = context->buffer;
}
