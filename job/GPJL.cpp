/*
 * Frames a print job in PJL text. Document start, end and abort commands pass through
 * processCommand to the visit methods, which open the output channel, write the header before the
 * page data and the trailer after it. Three line writers add to one header string together with
 * the code here. The job name kept from the header is repeated in the trailer, and the in-document
 * state tells an abort whether a trailer is due. The constructors make sure that the state sets
 * read on this path exist.
 */
#include "job/GPJL.h"

#include <new>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDriverLayer.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "driver/GPrintChannel.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "foundation/SystemString.h"
#include "job/PJLFeatureLines.h"
#include "job/PJLFinishingLines.h"
#include "job/PJLIdentityLines.h"
#include "job/PJLText.h"
#include "media/GMedia.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStringStore.h"

namespace {
// The document set must exist before a job starts, because the header and trailer code
// dereferences it without a null test.
constexpr std::int32_t kSetIds[] = {kGraphicSetId, kPageSetId, kDocumentSetId};

std::string systemText(const std::string& text) {
    std::string converted;
    fromSystemString(text, converted);
    return converted;
}

// Null without a driver or without an installed layer, so users of the result have to test it.
GDriver* driverCoreOf(MJobServices* driver) {
    GDriverLayer* layer = GDriverLayer::installed();
    return driver != nullptr && layer != nullptr ? layer->driverCore(driver) : nullptr;
}
} // namespace

GPJL::GPJL() : GPJL(0) {}

GPJL::GPJL(std::int32_t attributeId) : GPeripheralComposite(attributeId) {
    addMissingSets(*currentState());
    addMissingSets(*defaultState());
    // Comes after the inserts, so that no lookup cached before them outlives the change.
    clearSetCaches();
}

GPJL::GPJL(std::string name, GState* defaultState, GConfiguration* configuration,
           std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
           std::int16_t addOnMode)
    : GPeripheralComposite(std::move(name), defaultState, configuration, attributeId,
                           addOnSettingId, addOnKind, addOnMode) {
    // Completes just the current state; the default state handed in by the caller is not extended
    // here.
    addMissingSets(*currentState());
    clearSetCaches();
}

GPJL::GPJL(const GPJL& other)
    : GPeripheralComposite(other), mediaStore_(other.mediaStore_), jobName_(other.jobName_),
      pageBreakAfterHeader_(other.pageBreakAfterHeader_) {}

// Sets already present are kept as they are, so a second call adds nothing.
void GPJL::addMissingSets(GState& state) {
    for (std::int32_t id : kSetIds) {
        if (state.findById(id) == nullptr) {
            state.insert(new GState(id));
        }
    }
}

GPJL* GPJL::newSpecies() const {
    return new GPJL;
}

GPJL* GPJL::copy() const {
    return new GPJL(*this);
}

// The 4 is the stored version. The terms must match what savePart writes, part by part.
std::uint32_t GPJL::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GPeripheralComposite::binaryStoreSize() + 4 + query.member(&mediaStore_) +
           kitStringStoreSize(jobName_);
}

// pageBreakAfterHeader_ is not part of the stored form, so a restored object keeps the value it
// had before.
template <class Out> void GPJL::savePart(Out& out) const {
    GPeripheralComposite::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &mediaStore_);
    stored::putString(out, jobName_);
}

// The chain stops at the first part that fails, and parts read before it stay changed.
template <class In> bool GPJL::restorePart(In& in) {
    return GPeripheralComposite::restoreGuts(in) && restoreVersion(in) &&
           kitRestoreInto(in, mediaStore_) && stored::getString(in, jobName_);
}

bool GPJL::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}

bool GPJL::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}

void GPJL::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}

void GPJL::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPJL::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPeripheralComposite::isKindOf(kindId);
}

// A target that is no peripheral gives 0, the same value as success.
std::uint16_t GPJL::applyToPeripheral(MAttributeVisitor& target) {
    auto* peripheral = dynamic_cast<GPeripheral*>(&target);
    return peripheral != nullptr ? peripheral->visitPJL(*this) : 0;
}

GCommandPtr GPJL::processCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    // Commands of other classes go back to the caller untouched.
    const std::uint16_t classId = command->isA();
    if (classId != GDocumentEnd::kClassId && classId != GDocumentStart::kClassId &&
        classId != GJobAbort::kClassId) {
        return command;
    }
    // Just a stored 0 switches the job text off: a missing setting gives an empty optional, which
    // does not compare equal to 0, and processing goes on.
    if (plainSettingValue(findStateSet(kDocumentSetId), kPJLSwitchId) == 0) {
        return command;
    }
    // A nonzero status replaces the command by an error command that carries the status and the
    // original. If that allocation fails, the returned pointer is null.
    if (const std::uint16_t status = command->applyToPeripheral(*this)) {
        return GCommandPtr(new (std::nothrow)
                               GErrorCommand(static_cast<std::int16_t>(status), command.get(), 0));
    }
    return command;
}

void GPJL::collectAttributeSets(GPeripheral* source) {
    collectConfiguration();
    shareStatesWithChildren();
    // Names GPeripheral rather than the direct base GPeripheralComposite, so the composite's
    // version of this step, if it has one, is bypassed.
    GPeripheral::collectAttributeSets(source);
}

// What the children return is dropped, so an error command from a child does not stop the job.
void GPJL::passToChildren(const GCommandPtr& command) {
    for (auto children = createIterator(); children->advance();) {
        if (auto* peripheral = dynamic_cast<GPeripheral*>(children->current())) {
            peripheral->processCommand(command);
        }
    }
}

void GPJL::appendExtraLines(std::string& text, const MPersistent& documentSet) {
    const MPersistent* lines = documentSet.findById(kExtraLinesId);
    if (lines == nullptr) {
        return;
    }
    // Members that are not string attributes are skipped. The header and the trailer both call
    // this, so the lines appear in each.
    for (auto members = lines->createIterator(); members->advance();) {
        if (const auto* line = dynamic_cast<const GStringAttribute*>(members->current())) {
            text.append(line->value()).append("\r\n");
        }
    }
}

std::string GPJL::sanitizeText(std::string_view text) {
    return sanitizedPJLText(text);
}

// The writers work on the same string, so the order of the calls below is the order of the lines
// in the job. Nothing reaches the channel until the finished text is returned.
std::string GPJL::jobHeader(GDocumentStart& start, GState& document) {
    GDriver* driver = driverCoreOf(start.driver());
    MPersistent* printer = driver != nullptr ? driver->printerConfiguration() : nullptr;
    const MPersistent* wrapper = configuration();
    std::string header;
    PJLFeatureLines features(header, document, wrapper, printer, driver);
    GDriverLayer* layer = GDriverLayer::installed();
    PJLIdentityLines identity(
        header, document,
        {systemText(start.documentName()), start.jobName(), driver,
         layer != nullptr ? layer->systemCodePage(start.driver()) : std::uint16_t(0)});
    PJLFinishingLines finishing(header, document, wrapper, printer);

    // Stored in the member because jobTrailer must close the job under the same name, long after
    // the start command is gone.
    jobName_ = sanitizeText(systemText(start.documentName()));
    header.append(kUEL).append("@PJL JOB NAME=\"").append(jobName_).append("\"\r\n");
    identity.writeCommentLines();
    if (const std::string* user = settingText(&document, kUserId)) {
        header.append("@PJL COMMENT \"Username: ").append(sanitizeText(*user)).append("\"\r\n");
    }
    identity.writeJobAccounting();
    // The operator form is chosen by a nonzero setting; a missing one counts as 0 and gives the
    // ready message.
    if (const std::string* panel = settingText(&document, kPanelTextId)) {
        const bool operatorMessage =
            plainSettingValue(&document, kOperatorMessageId).value_or(0) != 0;
        header.append(operatorMessage ? "@PJL OPMSG DISPLAY = \"" : "@PJL RDYMSG DISPLAY = \"")
            .append(sanitizeText(*panel))
            .append("\"\r\n");
    }
    features.writeCopies();
    if (const std::string* raw = settingText(&document, kRawTextId)) {
        header.append(*raw);
    }
    features.writeResolutionEnhancement();
    features.writeSecondResolutionEnhancement();
    features.writeEdgeControl();
    features.writeManualDuplexItem();
    features.writeDuplex();
    features.writePrintOnBackSide();
    identity.writeUsage();
    features.writePrintQuality();
    identity.writeJobAttributes();
    features.writeCleaning();
    features.writeEconomode();
    features.writeTurboMode();
    features.writePlanesInUse();
    features.writeGrayscale();
    finishing.writeFaceFamily();
    finishing.writeFinishingFamily();
    finishing.writeImageShift();
    features.writePageProtect();
    features.writePaper();
    features.writeTrayMediaTypes();
    finishing.writeDuplicateJob();
    identity.writeJobStorage();
    // Drops the media collected for an earlier job; visitMedia fills the store again.
    mediaStore_.clear();
    features.writeResolution();
    features.writeEdgeToEdge();
    features.writeClockInfo();
    features.writeDryTime();
    features.writeMediaWidthSensor();
    features.writeSmoothing();
    features.writeContentOrientation();
    // Children see the start command before the header is written, and before the line that enters
    // the page language, which has to be the last PJL line.
    passToChildren(GCommandPtr(&start));
    appendExtraLines(header, document);
    // Without a language name the line would end in "=": none is written.
    if (const std::string* language = settingText(currentState(), kLanguageNameId)) {
        header.append("@PJL ENTER LANGUAGE=").append(*language).append("\r\n");
    }
    return header;
}

std::uint16_t GPJL::visitDocumentStart(GDocumentStart& start) {
    // The reset stays in the object, so later jobs go without the page break too unless it is set
    // again.
    if (!GOSServicesFactory::spoolerTakesPageBreaks()) {
        pageBreakAfterHeader_ = 0;
    }
    if (const std::uint16_t status = openOutputChannel(start)) {
        return status;
    }
    GPrintChannel* channel = outputChannel();
    GState* document = findStateSet(kDocumentSetId);
    std::uint32_t written = 0;
    // A failed write returns before enterDocument, so a following abort does not take the header
    // as written.
    if (const std::uint16_t status = channel->write(jobHeader(start, *document), written)) {
        return status;
    }
    if (pageBreakAfterHeader_ == 1) {
        channel->newPage();
    }
    enterDocument();
    return 0;
}

std::uint16_t GPJL::visitDocumentEnd(GDocumentEnd& end) {
    // The job is left and the children get the end command before the trailer is written; without
    // a channel there is nothing more to do.
    leaveJob();
    passToChildren(GCommandPtr(&end));
    GPrintChannel* channel = outputChannel();
    if (channel == nullptr) {
        return 0;
    }
    std::uint32_t written = 0;
    const std::uint16_t status = channel->write(jobTrailer(), written);
    // An owned channel is closed also after a failed write.
    if (ownsOutputChannel()) {
        const std::uint16_t closed = channel->close();
        // The write error wins over the close error, as it came first.
        return status != 0 ? status : closed;
    }
    return status;
}

std::string GPJL::jobTrailer() {
    // The leading UEL takes the printer out of the page language, so that the following lines are
    // read as PJL.
    std::string trailer(kUEL);
    appendExtraLines(trailer, *findStateSet(kDocumentSetId));
    trailer.append("@PJL EOJ NAME=\"").append(jobName_).append("\"\r\n");
    // A missing setting counts as 0, so the closing UEL is left out just for a stored nonzero
    // value.
    if (plainSettingValue(configuration(), kNoClosingUELId).value_or(0) == 0) {
        trailer.append(kUEL);
    }
    return trailer;
}

// A job whose header went out is closed by its trailer also when it is aborted: a printer that
// gets the bytes leaves the page language and ends the job.
std::uint16_t GPJL::visitJobAbort(GJobAbort& abort) {
    // Must be read before leaveJob, which ends the in-document state.
    const bool headerWritten = isInDocument();
    leaveJob();
    if (headerWritten && outputChannel() != nullptr) {
        std::uint32_t written = 0;
        // The write status is ignored, so the abort goes on to the base handling and reports 0
        // even if the trailer could not be sent.
        outputChannel()->write(jobTrailer(), written);
    }
    GPeripheral::visitJobAbort(abort);
    return 0;
}

std::uint16_t GPJL::visitMedia(GMedia& media) {
    // The store gets its own copy, so it does not depend on how long the visited media object
    // lives.
    mediaStore_.insert(media.copy());
    return 0;
}
