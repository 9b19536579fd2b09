// The per-sheet context of the option models, one per UI host block: the trees of the sheet
// (the settings being edited, the printer's device data, the UI-state subtree it adds to the
// settings, the printer's default settings) through accessors; the change set in which every
// write of the sheet is recorded before it happens, so that a batch of changes can be reverted
// and a modal dialog cancelled; the host driver's services; and the configuration update from
// the printer.
#pragma once

#include "driver/GDriver.h"
#include "driver/UiHostBlock.h"
#include "foundation/GResourceMappingList.h"
#include "ui/GConstraint.h"
#include "ui/GSettingsAccessor.h"
#include "ui/GSharedRecords.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class GCustomMediaSize;
class GFeature;
class GMedia;
class MPersistent;
class MQuicksetPoolStorage;

class GGuardian {
public:
    // One recorded change: the attribute as it was before (an owned deep copy) and the keys of
    // the composites that lead from the settings root to its parent (none: the root itself).
    class GAttributeSelection {
    public:
        using KeyPath = std::vector<std::int32_t>;

        GAttributeSelection(MPersistent* attribute, std::unique_ptr<KeyPath> keyPath);
        GAttributeSelection(const GAttributeSelection&) = delete;
        GAttributeSelection& operator=(const GAttributeSelection&) = delete;
        virtual ~GAttributeSelection();

        const MPersistent* attribute() const { return attribute_.get(); }
        const KeyPath* keyPath() const { return keyPath_.get(); }
        // Hands the attribute to the caller; the selection holds none afterwards.
        MPersistent* takeAttribute() { return attribute_.release(); }
        // Both absent, or the same keys in the same order.
        static bool samePath(const KeyPath* a, const KeyPath* b);

    private:
        std::unique_ptr<MPersistent> attribute_;
        std::unique_ptr<KeyPath> keyPath_;
    };
    // Newest first.
    using SelectionList = std::deque<std::unique_ptr<GAttributeSelection>>;

    // The most passes one propagation makes.
    static constexpr int kMaxPasses = 101;

    // Over the block's host driver, settings root and device tree. Every stored UI-state
    // subtree of the settings is removed (a device mode or settings file may bring one, with
    // stale restriction states and handles) before the guardian's own empty one is appended.
    explicit GGuardian(uihost::UiHostBlock block);
    GGuardian(const GGuardian&) = delete;
    GGuardian& operator=(const GGuardian&) = delete;
    // Stores the quick-set pool when there is one, and deletes what the guardian owns.
    virtual ~GGuardian();

    // Runs the constraints over the keys changed since the last propagation, pass after pass
    // over the keys each pass changed, until a pass changes nothing (at most kMaxPasses). With
    // force non-zero at least one pass runs. A call from inside a propagation returns at once.
    virtual void propagate(std::int16_t force);
    // Appends the constraint (adopted); propagations run the constraints in this order.
    virtual void addConstraint(GConstraint* constraint);
    // A change batch: the outermost begin starts a fresh change set and makes the window the
    // batch window. End answers the nesting left; without an open batch it answers 0.
    virtual void beginChanges(std::uint16_t window);
    virtual std::int16_t endChanges();
    // Puts back the values from before the batch, and starts a fresh change set whose changed
    // keys are the keys put back, so that the constraints see them.
    virtual void revertChanges();
    // Puts each selection's attribute back in list order: the custom paper list is never put
    // back, the quick-set pool becomes the guardian's pool again, anything else replaces the
    // member under its key path (a path naming a missing composite skips the selection). The
    // keys put back join the changed keys; no change is recorded. Then dirty.
    virtual void applySelections(SelectionList& selections);
    // For every message of a page: the first one runs one forced propagation (with the page
    // as batch window while no batch is open); then the host's page callback, 0 without one.
    virtual std::int32_t forwardPageMessage(std::uint16_t window, std::uint16_t message,
                                            std::uint16_t wParam, std::uint32_t lParam);
    // The settings become the printer's defaults, keeping the job extensions' values (367),
    // the stored settings (366) merged into the defaults, and the UI-state subtree. 1 (the
    // dirty flag); 0 and nothing changed when the host makes no defaults.
    virtual std::int16_t reloadSettings();
    // Records a deep copy of the attribute as it is now, with the key path (taken), newest
    // first, and appends its id to the changed keys; each open transaction that holds no
    // change of the id yet keeps a copy too. The accessors call it before they replace an
    // attribute.
    virtual void recordChange(const MPersistent* attribute,
                              std::unique_ptr<GAttributeSelection::KeyPath> keyPath);
    virtual std::int16_t setDirty(std::int16_t flag);
    // A transaction keeps the value each attribute had when it began (modal dialogs); ending
    // it with rollback 1 puts them back. Ending without an open transaction does nothing.
    virtual void beginTransaction();
    virtual void endTransaction(std::int16_t rollback);
    // 1 when the sheet flags have the bit of value 4 (the user's quick sets are kept per user).
    virtual std::int16_t hostOption4() const;
    // Starts the printer's status tool, updates the configuration from the printer (through
    // the automatic configuration when the device data asks for it), copies the installed
    // options into the settings and sets dirty. The answer of the host's update, 0 when none
    // ran.
    virtual std::uint16_t updateConfiguration();
    // Moves the installed options of the settings into the printer's configuration; the
    // host's answer. Then dirty.
    virtual std::int16_t applySettingsToHost();
    // The two low bits of the sheet flags (1: the sheet is read-only).
    virtual std::int16_t sheetMode() const;
    // The sheet mode without its bit 2 when it is non-zero and hostOption4 holds.
    virtual std::int16_t effectiveSheetMode() const;
    virtual std::int16_t hostOption8() const;
    // Copies of the host driver's paper-id mapping list and tray map (empty without them).
    virtual const GResourceMappingList& paperIdMapping() const { return *paperIdMapping_; }
    virtual const GResourceMappingList& trayMap() const { return *trayMap_; }
    // The window of the outermost open change batch; 0 when none.
    virtual std::uint16_t batchWindow() const { return batchWindow_; }
    // The dirty flag, or 0 while changes are nested more than one level deep.
    virtual std::int16_t dirtyAtTopLevel() const;
    // The host driver has no such question: always 0.
    virtual std::int32_t askHost(std::int16_t code);

    // Writable over the settings root.
    GSettingsAccessor settingsAccessor() { return GSettingsAccessor(settings_, this); }
    // Read-only over the device data: the configuration of the printer the host drives.
    GSettingsAccessor deviceDataAccessor() {
        return GSettingsAccessor::constructReadOnly(deviceData_, this);
    }
    // Writable over the UI-state subtree; over no tree when the settings hold none.
    GSettingsAccessor uiStateAccessor();
    // Read-only over the printer's default settings.
    GSettingsAccessor defaultsAccessor() {
        return GSettingsAccessor::constructReadOnly(defaults_.get(), this);
    }

    // The host's driver object; null when the block names none.
    GDriver* hostInterface() const { return host_; }
    const uihost::UiHostBlock& hostBlock() const { return block_; }
    // The host driver's default paper size; 0 without host.
    std::int16_t defaultPaperSize() const;
    // Settings members found by id (378 the watermark collection), or null.
    MPersistent* watermarkList() const;
    MPersistent* settings314() const;
    MPersistent* settings701() const;
    // 1 when the printer's page-language writer is the PCL XL writer.
    std::int16_t isPclXl() const;
    // The smallest x resolution among the square entries of the printer's resolution list
    // (1300 when the settings select it with 1302 = 2, else 206); 32767 when there is none.
    std::int16_t lowestSquareResolution() const;
    // The configuration mode (313) of the printer's reported configuration; 0 without it.
    std::int16_t printerConfigValue313() const;
    // The driver module's directory (with its backslash) followed by the device data's help
    // file name; the name alone when the module name has no directory.
    std::string helpFilePath() const;
    // The printer value "DMCQuickset" as a new composite (the caller owns it), or null.
    MPersistent* readQuicksetPrinterValue() const;
    // The storage the quick-set pool comes from and goes to (adopted; null: none).
    void setQuicksetPoolStorage(std::unique_ptr<MQuicksetPoolStorage> storage);
    // The quick-set pool: the flag becomes 1, and the first call with a source loads the pool
    // (the storage may set the flag to 0). Null without storage.
    MPersistent* quicksetPool(GFeature* source, std::int16_t& flag);
    // Stores the pool (per user when hostOption4 holds); 0 when there is none to store.
    std::int16_t storeQuicksetPool();
    // Walks the change set from the newest change: at the first of the key, whether its key
    // path equals the given one; false when no change has the key.
    bool selectionMatches(std::int32_t key, const GAttributeSelection::KeyPath* keyPath) const;
    // The media of a custom paper size at the resolutions; null when it cannot be made.
    GMedia* customMediaEntry(std::int16_t paperId, std::uint16_t xResolution,
                             std::uint16_t yResolution);

    // The UI-state subtree's members: insert (adopted; deleted when there is no subtree),
    // take out (the caller owns it) and find.
    bool putUIStateEntry(MPersistent* attribute);
    MPersistent* takeUIStateEntry(std::int32_t key);
    MPersistent* findUIStateEntry(std::int32_t key) const;

    // 32-bit printer values of the host driver's printer.
    std::uint32_t printerValue(const std::string& name, std::uint32_t defaultValue) const;
    bool setPrinterValue(const std::string& name, std::uint32_t value) const;

    // The host driver's services over the sheet's settings.
    // Adds the size to the custom paper list (which adopts it; deleted when it does not).
    std::int16_t addCustomPaper(GCustomMediaSize* entry);
    // Removes the size from the custom paper list and deletes it; 1 when it was listed.
    std::int16_t removeCustomPaper(MPersistent* entry);
    // The paper size names the host accepts, each to the callback; the names handed out.
    std::int32_t walkPaperSizes(GDriver::PaperNameCallback callback, void* data, std::int16_t flag);
    // The media names of the host, each to the callback; the callback's last answer.
    std::int16_t walkHostEntries(GDriver::MediaNameCallback callback, void* data,
                                 std::int16_t flag);
    std::int16_t hostQuery30(GDriver::MediaNameCallback callback, void* data, std::int16_t flag) {
        return walkHostEntries(callback, data, flag);
    }
    std::int32_t hostQuery28(std::int16_t argument);
    // 1 when the size, as media at the settings' orientation and resolution, lies within the
    // printer's custom-size limits.
    std::int16_t hostQuery31(const GCustomMediaSize& size);

    // Newest first.
    const SelectionList& changeSet() const { return changes_; }
    // In the order the changes happened.
    const std::vector<std::int32_t>& changedKeys() const { return changedKeys_; }
    // The innermost open transaction's selections, newest first; null when none is open.
    const SelectionList* innermostTransaction() const {
        return transactions_.empty() ? nullptr : transactions_.back().get();
    }
    std::int16_t dirty() const { return dirty_; }
    // The records the sheet's option models share, each under a handle.
    GSharedRecords& sharedRecords() { return sharedRecords_; }

private:
    // Puts the selections back; answers the ids put back, each once, in the order applied.
    std::vector<std::int32_t> restore(SelectionList& selections);
    void appendChangedKeys(const std::vector<std::int32_t>& keys);
    // The status tool's command line, or empty when a name could add switches to it.
    std::string statusToolCommand(const std::string& moduleDirectory) const;
    std::uint16_t updateFromPrinter();
    MPersistent* customSizeList() const;

    MPersistent* deviceData_ = nullptr;
    MPersistent* settings_ = nullptr;
    std::unique_ptr<MPersistent> defaults_;
    std::unique_ptr<MPersistent> quicksetPool_;
    uihost::UiHostBlock block_;
    GDriver* host_ = nullptr;
    SelectionList changes_;
    std::vector<std::int32_t> changedKeys_;
    std::vector<std::unique_ptr<SelectionList>> transactions_;
    std::int16_t changeNesting_ = 0;
    std::int16_t initialised_ = 0;
    std::int16_t dirty_ = 0;
    std::int16_t propagating_ = 0;
    std::uint16_t batchWindow_ = 0;
    std::unique_ptr<GResourceMappingList> paperIdMapping_;
    std::unique_ptr<GResourceMappingList> trayMap_;
    std::unique_ptr<MQuicksetPoolStorage> poolStorage_;
    std::vector<std::unique_ptr<GConstraint>> constraints_;
    GSharedRecords sharedRecords_;
};
