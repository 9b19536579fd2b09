/*
 * Routes each command of a print job to two chosen children, a job wrapper and a page-language
 * writer, and keeps the output channel in step with the job. filterCommand decides the order by
 * command class; the printer's own visits open, page-break, close or abort the channel through the
 * installed driver layer. Both children are found by object id in collectAttributeSets, which must
 * run after a change of children so that the held pointers match the list. The visits for
 * languages and wrappers install a copy of a peripheral in its role.
 */
#include "command/GPrinter.h"

#include <memory>
#include <new>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDriverLayer.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GPageEnd.h"
#include "foundation/GStringAttribute.h"
#include "foundation/StoredValue.h"

namespace {
// The command replaced by an error command when the status is not 0.
GCommandPtr refusedOn(std::uint16_t status, GCommandPtr command) {
    if (status == 0) {
        return command;
    }
    return GCommandPtr(new (std::nothrow)
                           GErrorCommand(static_cast<std::int16_t>(status), command.get(), 0));
}
} // namespace

GPrinter::GPrinter() : GPrinter(0) {}

GPrinter::GPrinter(std::int32_t attributeId) : GPeripheralComposite(attributeId) {
    // While the base is being constructed, a virtual call does not reach this class's override, so
    // the children are looked up and the states shared here.
    collectAttributeSets(this);
}

GPrinter::GPrinter(std::string name, GState* defaultState, GConfiguration* configuration,
                   std::int32_t attributeId)
    : GPeripheralComposite(std::move(name), defaultState, configuration, attributeId, 0, kAddOnKind,
                           kNoAddOns) {
    collectAttributeSets(this);
}

GPrinter* GPrinter::newSpecies() const {
    return new (std::nothrow) GPrinter;
}

GPrinter* GPrinter::copy() const {
    return new (std::nothrow) GPrinter(*this);
}

std::uint32_t GPrinter::binaryStoreSize() const {
    // The version takes 4 bytes and the printer mode 2, in step with what saveGuts writes.
    return GPeripheralComposite::binaryStoreSize() + 4 + 2;
}

template <class In> bool GPrinter::restorePart(In& in) {
    if (!GPeripheralComposite::restoreGuts(in)) {
        return false;
    }
    const bool read = restoreVersion(in) && stored::getI16(in, printerMode_);
    // Runs even when the version or mode could not be read: the base has restored its children by
    // then, and the wrapper and writer must be looked up among them.
    collectAttributeSets(this);
    return read;
}

bool GPrinter::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPrinter::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}

void GPrinter::saveGuts(KitBinaryFile& file) const {
    GPeripheralComposite::saveGuts(file);
    stored::putU32(file, version());
    stored::putI16(file, printerMode_);
}

void GPrinter::saveGuts(KitVOStream& stream) const {
    GPeripheralComposite::saveGuts(stream);
    stored::putU32(stream, version());
    stored::putI16(stream, printerMode_);
}

bool GPrinter::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPeripheralComposite::isKindOf(kindId);
}

bool GPrinter::isEqualTo(const MPersistent& other) const {
    // The class ids are compared first, so the cast is reached only for an object of the same
    // class.
    return other.isA() == isA() && GPeripheral::isEqualTo(other) &&
           printerMode_ == static_cast<const GPrinter&>(other).printerMode_;
}

GCommandPtr GPrinter::processCommand(GCommandPtr command) {
    // Bypasses the composite's walk through the job list; the printer chooses the receiving
    // children itself in filterCommand.
    return GPeripheral::processCommand(std::move(command));
}

void GPrinter::emitAttributeSet(std::int32_t) {}

// The attribute set goes out before the command that relies on it. Without a child the command
// passes through unchanged.
GCommandPtr GPrinter::emitAndPass(GPeripheral* child, std::int32_t setId, GCommandPtr command) {
    if (child == nullptr) {
        return command;
    }
    child->emitAttributeSet(setId);
    return child->processCommand(std::move(command));
}

void GPrinter::attachAddOnsOf(GPeripheral* child) {
    // The cast gives null for a missing child as well as for one that is not a composite, so
    // callers need not test.
    if (auto* composite = dynamic_cast<GPeripheralComposite*>(child)) {
        composite->attachAddOns();
    }
}

void GPrinter::detachAddOnsOf(GPeripheral* child) {
    if (auto* composite = dynamic_cast<GPeripheralComposite*>(child)) {
        composite->detachAddOns();
    }
}

// The printer's own visit always sees the command it was given, also when a child answered
// with something else, so that the channel follows the job.
GCommandPtr GPrinter::filterCommand(GCommandPtr command) {
    const GCommandPtr given = command;
    const std::int32_t setId = given->state() != nullptr ? given->state()->objectId() : 0;
    const bool carriesSet = given->state() != nullptr;
    // The children stay alive through the routing, whatever they do to the children list.
    const GCountedSmrtPtr<GPeripheral> wrapper(jobWrapper_);
    const GCountedSmrtPtr<GPeripheral> writer(languageWriter_);
    switch (given->isA()) {
    // The add-ons must be in place before the children see the start, and the channel is opened
    // before either child runs. If opening is refused, the children receive the error command
    // instead of the start. The wrapper goes before the writer, so its output encloses the job;
    // the end runs them in reverse.
    case GDocumentStart::kClassId:
        attachAddOnsOf(wrapper.get());
        attachAddOnsOf(writer.get());
        command = refusedOn(given->applyToPeripheral(*this), command);
        command = emitAndPass(wrapper.get(), setId, command);
        return emitAndPass(writer.get(), setId, command);
    case GDocumentEnd::kClassId:
        // An end without a state skips both children, but the channel is still closed and the
        // add-ons detached.
        if (carriesSet) {
            command = emitAndPass(writer.get(), setId, command);
            command = emitAndPass(wrapper.get(), setId, command);
        }
        command = refusedOn(given->applyToPeripheral(*this), command);
        detachAddOnsOf(writer.get());
        detachAddOnsOf(wrapper.get());
        return command;
    case GJobAbort::kClassId:
        // An abort reaches the children whether or not it carries a state, and no attribute set is
        // emitted for it. The channel is aborted after both have answered.
        if (writer) {
            command = writer->processCommand(command);
        }
        if (wrapper) {
            command = wrapper->processCommand(command);
        }
        command = refusedOn(given->applyToPeripheral(*this), command);
        detachAddOnsOf(writer.get());
        detachAddOnsOf(wrapper.get());
        return command;
    case GPageEnd::kClassId:
        // The children finish the page before the printer's own visit signals the page break to
        // the driver layer.
        if (carriesSet) {
            command = emitAndPass(writer.get(), setId, command);
            command = emitAndPass(wrapper.get(), setId, command);
        }
        return refusedOn(given->applyToPeripheral(*this), command);
    default:
        // Other commands visit the writer directly and do not involve the wrapper; without a
        // writer they come back unchanged.
        if (!writer) {
            return command;
        }
        if (carriesSet) {
            writer->emitAttributeSet(setId);
        }
        return refusedOn(given->applyToPeripheral(*writer), command);
    }
}

void GPrinter::collectAttributeSets(GPeripheral* source) {
    // The order counts: configuration first, then the two lookups, then the shared states, and
    // last the base call, so that dependents see finished sets.
    collectConfiguration();
    const std::uint16_t wrapperAt = indexOfId(kJobWrapperId);
    const std::uint16_t writerAt = indexOfId(kLanguageWriterId);
    jobWrapper_ = wrapperAt == kNoChild ? nullptr : child(wrapperAt);
    languageWriter_ = writerAt == kNoChild ? nullptr : child(writerAt);
    shareStatesWithChildren();
    GPeripheral::collectAttributeSets(source);
}

void GPrinter::prepareChild(GPeripheral& peripheral) {
    if (peripheral.isKindOf(kPrintingLanguageKind)) {
        // The language name enters the child's own current state before the child is inserted, so
        // the states merged from the children carry it too.
        peripheral.currentState()->insert(new GStringAttribute(peripheral.name(), kLanguageNameId));
    }
}

MPersistent* GPrinter::forgetName(MPersistent* removed) {
    auto* peripheral = dynamic_cast<GPeripheral*>(removed);
    if (peripheral != nullptr && peripheral->isKindOf(kPrintingLanguageKind)) {
        // Undoes prepareChild: the removed attribute is deleted here, so a writer leaves without
        // the name it was given. Null passes through.
        std::unique_ptr<MPersistent> name(peripheral->currentState()->removeById(kLanguageNameId));
    }
    return removed;
}

MPersistent* GPrinter::remove(const MPersistent* object) {
    return forgetName(GPeripheralComposite::remove(object));
}

MPersistent* GPrinter::removeByClassId(std::uint16_t classId) {
    return forgetName(GPeripheralComposite::removeByClassId(classId));
}

MPersistent* GPrinter::removeById(std::int32_t id) {
    return forgetName(GPeripheralComposite::removeById(id));
}

std::uint16_t GPrinter::visitDocumentStart(GDocumentStart& start) {
    // The document is entered only once the channel is open; a non-zero status ends the visit and
    // becomes an error command in filterCommand.
    if (std::uint16_t status = openOutputChannel(start)) {
        return status;
    }
    enterDocument();
    return 0;
}

std::uint16_t GPrinter::visitDocumentEnd(GDocumentEnd&) {
    std::uint16_t status = 0;
    GDriverLayer* layer = GDriverLayer::installed();
    // Only a channel the printer owns is closed. Whatever the status, the channel is then dropped
    // and the job left, so a failed close does not keep the job open.
    if (ownsOutputChannel() && layer != nullptr) {
        status = layer->closeChannel(*outputChannel());
    }
    dropOutputChannel();
    leaveJob();
    return status;
}

std::uint16_t GPrinter::visitPageEnd(GPageEnd&) {
    GDriverLayer* layer = GDriverLayer::installed();
    // Unlike closing, a page break needs only a channel, not ownership of it; without a channel or
    // layer the status is 0.
    return outputChannel() != nullptr && layer != nullptr ? layer->pageBreak(*outputChannel()) : 0;
}

std::uint16_t GPrinter::visitJobAbort(GJobAbort&) {
    // The job is left before the channel is aborted, the reverse of the document end.
    leaveJob();
    std::uint16_t status = 0;
    GDriverLayer* layer = GDriverLayer::installed();
    if (ownsOutputChannel() && layer != nullptr) {
        status = layer->abortChannel(*outputChannel());
    }
    dropOutputChannel();
    return status;
}

std::uint16_t GPrinter::visitSaltor(GPeripheral& writer) {
    return adoptPeripheral(writer, kLanguageWriterId);
}

std::uint16_t GPrinter::visitPcl5e(GPeripheral& writer) {
    return adoptPeripheral(writer, kLanguageWriterId);
}

std::uint16_t GPrinter::visitPostScript(GPeripheral& writer) {
    return adoptPeripheral(writer, kLanguageWriterId);
}

std::uint16_t GPrinter::visitPJL(GPeripheral& wrapper) {
    return adoptPeripheral(wrapper, kJobWrapperId);
}

std::uint16_t GPrinter::adoptPeripheral(const GPeripheral& peripheral, std::int32_t objectId) {
    // Puts a copy of the peripheral in the role named by the id; the caller keeps the original.
    // The attribute with the same id leaves the current state and is deleted on return.
    std::unique_ptr<MPersistent> attribute(currentState()->removeById(objectId));
    const std::uint16_t at = indexOfId(objectId);
    if (at != kNoChild) {
        // The counted pointer keeps the old child alive until its language name has been taken
        // out.
        GCountedSmrtPtr<GPeripheral> old = detachChild(at);
        forgetName(old.get());
    }
    clearSetCaches();
    insert(peripheral.copy());
    // Looks the role up again, so that the next command goes to the new child.
    collectAttributeSets(this);
    return 0;
}
