// The peripheral at the end of the chain: it holds the job wrapper (the child with object id
// 106) and the page-language writer (the child with object id 101), opens or takes the job's
// output channel, routes document, page-end and abort commands to both children in a fixed order
// and everything else to the writer alone, and keeps one current and one default state that it
// shares with both children.
//
// Stored form after the composite part: version 1, the 16-bit printer mode.
#pragma once

#include <cstdint>
#include <string>

#include "command/GPeripheralComposite.h"
#include "foundation/SettingIds.h"

class GPrinter : public GPeripheralComposite {
public:
    static constexpr std::uint16_t kClassId = 761;
    // The kind of the page-language writers.
    static constexpr std::uint16_t kPrintingLanguageKind = 765;

    // Each collects at once.
    GPrinter();
    explicit GPrinter(std::int32_t attributeId);
    // The printer takes no add-ons itself (setting id 0, kind 6, mode 2).
    GPrinter(std::string name, GState* defaultState, GConfiguration* configuration,
             std::int32_t attributeId);
    // The composite copy, the printer mode and the links to the two children.
    GPrinter(const GPrinter&) = default;

    GPrinter* newSpecies() const override;
    GPrinter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // Collects afterwards, so that the children are linked again.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, equal peripheral parts and the same printer mode.
    bool isEqualTo(const MPersistent& other) const override;

    // The peripheral's: the state a command brings is merged into the shared state once, here;
    // then the routing of filterCommand.
    GCommandPtr processCommand(GCommandPtr command) override;
    // Nothing: the children emit.
    void emitAttributeSet(std::int32_t setId) override;
    // Document start: the add-ons of the wrapper and then of the writer are attached, the
    // printer's own visit runs, then the command is emitted to and passed through the wrapper,
    // then the writer. Document end and page end: when the command carries a set, emitted to and
    // passed through the writer, then the wrapper; then the printer's visit (a document end
    // detaches the add-ons of the writer, then of the wrapper). Abort: the writer's and the
    // wrapper's processCommand, the printer's visit, the add-ons detached. Anything else: the
    // writer emits the command's set and the command visits the writer. A missing child's steps
    // are skipped; a failure of a visit becomes an error command holding the command.
    GCommandPtr filterCommand(GCommandPtr command) override;
    // The configuration from the own one and the children's; the links to the two children; new
    // current and default states merged from the own ones and the children's, held by the
    // printer and handed to both children; then the dependents.
    void collectAttributeSets(GPeripheral* source) override;
    // A printing language taken out loses attribute 373.
    MPersistent* remove(const MPersistent* object) override;
    MPersistent* removeByClassId(std::uint16_t classId) override;
    MPersistent* removeById(std::int32_t id) override;

    // Opens the document's output channel (openOutputChannel) for the children to write to.
    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    // Closes and deletes an owned channel and answers the close status; back to ready.
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    // The channel's page break; the job state stays.
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    // Back to ready; aborts and deletes an owned channel and answers the abort status.
    std::uint16_t visitJobAbort(GJobAbort& abort) override;
    // Adoption: the writer (object id 101) or the wrapper (106) chosen by the settings replaces
    // the child and the state attribute with that id.
    std::uint16_t visitSaltor(GPeripheral& writer) override;
    std::uint16_t visitPcl5e(GPeripheral& writer) override;
    std::uint16_t visitPostScript(GPeripheral& writer) override;
    std::uint16_t visitPJL(GPeripheral& wrapper) override;
    // Destroys the state attribute and the child with the object id, then inserts a copy of the
    // peripheral (made by its copy constructor) and collects.
    std::uint16_t adoptPeripheral(const GPeripheral& peripheral, std::int32_t objectId);

    virtual bool isPrinterModeOne() const { return printerMode_ == 1; }
    std::int16_t printerMode() const { return printerMode_; }
    void setPrinterMode(std::int16_t mode) { printerMode_ = mode; }
    GPeripheral* jobWrapper() const { return jobWrapper_; }
    GPeripheral* languageWriter() const { return languageWriter_; }

protected:
    // A printing language gains its name as attribute 373 in its current state.
    void prepareChild(GPeripheral& peripheral) override;

private:
    template <class In> bool restorePart(In& in);
    // The child's emitAttributeSet with the set id, then its processCommand.
    static GCommandPtr emitAndPass(GPeripheral* child, std::int32_t setId, GCommandPtr command);
    static void attachAddOnsOf(GPeripheral* child);
    static void detachAddOnsOf(GPeripheral* child);
    // Removes the writer's name attribute from a printing language handed out by a removal.
    static MPersistent* forgetName(MPersistent* removed);

    std::int16_t printerMode_ = 2;
    // Children held by the composite part, not owned.
    GPeripheral* jobWrapper_ = nullptr;
    GPeripheral* languageWriter_ = nullptr;
};
