/*
 * Implements the shared part of the document commands: two names, a state set under the document
 * set id, and a pointer to an output channel. The shorter constructors delegate to the longest
 * one, so the set is installed in a single place. Saving and restoring run through one template
 * each, command part first, and leave the channel out. The channel changes hands only through the
 * setter, which deletes the one it replaces, and the take method, which does not.
 */
#include "command/GDocumentCommand.h"

#include <new>
#include <utility>

#include "command/GDriverLayer.h"
#include "foundation/SettingIds.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitStringStore.h"

GDocumentCommand::GDocumentCommand(std::int32_t objectId) : GDocumentCommand(nullptr, objectId) {}

GDocumentCommand::GDocumentCommand(GState* state, std::int32_t objectId)
    : GDocumentCommand({}, {}, state, objectId) {}

GDocumentCommand::GDocumentCommand(std::string documentName, std::string outputName,
                                   std::int32_t objectId)
    : GDocumentCommand(std::move(documentName), std::move(outputName), nullptr, objectId) {}

GDocumentCommand::GDocumentCommand(std::string documentName, std::string outputName, GState* state,
                                   std::int32_t objectId)
    : GCommand(objectId), documentName_(std::move(documentName)),
      outputName_(std::move(outputName)) {
    // The class is named because a virtual call made during construction would not reach a derived
    // override anyway. A caller's set goes through the same path as a new one, so both end up with
    // the document set id.
    GDocumentCommand::adoptState(state != nullptr ? state
                                                  : new (std::nothrow) GState(kDocumentSetId));
}

// The channel belongs to the peripheral that opened it.
GDocumentCommand::~GDocumentCommand() = default;

// The 4 is the version number; each name adds whatever its own stored form takes.
std::uint32_t GDocumentCommand::binaryStoreSize() const {
    return GCommand::binaryStoreSize() + 4 + kitStringStoreSize(documentName_) +
           kitStringStoreSize(outputName_);
}

template <class In> bool GDocumentCommand::restorePart(In& in) {
    if (!GCommand::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    // Both names are read into locals first, so a failure on the second does not leave a new
    // document name beside an old output name.
    std::string documentName;
    std::string outputName;
    if (!stored::getString(in, documentName) || !stored::getString(in, outputName)) {
        return false;
    }
    documentName_ = std::move(documentName);
    outputName_ = std::move(outputName);
    return true;
}

template <class Out> void GDocumentCommand::savePart(Out& out) const {
    GCommand::saveGuts(out);
    stored::putU32(out, version());
    stored::putString(out, documentName_);
    stored::putString(out, outputName_);
}

bool GDocumentCommand::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDocumentCommand::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDocumentCommand::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDocumentCommand::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDocumentCommand::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GCommand::isKindOf(kindId);
}

bool GDocumentCommand::isEqualTo(const MPersistent& other) const {
    const auto* command = dynamic_cast<const GDocumentCommand*>(&other);
    return command != nullptr && GCommand::isEqualTo(other) &&
           outputName_ == command->outputName_ && documentName_ == command->documentName_;
}

void GDocumentCommand::adoptState(MPersistent* set) {
    adoptStateAs(set, kDocumentSetId);
}

void GDocumentCommand::setOutputChannel(GPrintChannel* channel) {
    // Without this test, setting the channel already held would delete it and then keep a pointer
    // to the deleted object.
    if (channel == outputChannel_) {
        return;
    }
    // Deleting is the driver layer's work, so the old channel is deleted only while a layer is
    // installed. Passing null deletes the held channel and leaves none.
    if (outputChannel_ != nullptr && GDriverLayer::installed() != nullptr) {
        GDriverLayer::installed()->deleteChannel(outputChannel_);
    }
    outputChannel_ = channel;
}

GPrintChannel* GDocumentCommand::takeOutputChannel() {
    // Clearing the pointer in the same step keeps a later setOutputChannel from deleting a channel
    // the caller now has.
    return std::exchange(outputChannel_, nullptr);
}
