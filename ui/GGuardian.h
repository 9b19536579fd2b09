// The per-sheet context of the option models, one per UI host block: the trees of the sheet
// (the settings being edited, the printer's device data, the UI-state subtree it adds to the
// settings, the printer's default settings) through accessors, and the change set in which
// every write of the sheet is recorded before it happens.
#pragma once

#include "driver/UiHostBlock.h"
#include "foundation/GResourceMappingList.h"
#include "ui/GSettingsAccessor.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class GDriver;
class GMedia;
class MPersistent;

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
        // Both absent, or the same keys in the same order.
        static bool samePath(const KeyPath* a, const KeyPath* b);

    private:
        std::unique_ptr<MPersistent> attribute_;
        std::unique_ptr<KeyPath> keyPath_;
    };

    // Over the block's host driver, settings root and device tree. Every stored UI-state
    // subtree of the settings is removed (a device mode or settings file may bring one, with
    // stale restriction states and handles) before the guardian's own empty one is appended.
    explicit GGuardian(uihost::UiHostBlock block);
    GGuardian(const GGuardian&) = delete;
    GGuardian& operator=(const GGuardian&) = delete;
    virtual ~GGuardian();

    // Records a deep copy of the attribute as it is now, with the key path (taken), newest
    // first, and appends its id to the changed keys. The accessors call it before they
    // replace an attribute.
    virtual void recordChange(const MPersistent* attribute,
                              std::unique_ptr<GAttributeSelection::KeyPath> keyPath);
    // The two low bits of the sheet flags (1: the sheet is read-only).
    virtual std::int16_t sheetMode() const;
    // Copies of the host driver's paper-id mapping list and tray map (empty without them).
    virtual const GResourceMappingList& paperIdMapping() const { return *paperIdMapping_; }
    virtual const GResourceMappingList& trayMap() const { return *trayMap_; }
    // The window of the outermost open change batch; 0 when none.
    virtual std::uint16_t batchWindow() const { return 0; }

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
    // Walks the change set from the newest change: at the first of the key, whether its key
    // path equals the given one; false when no change has the key.
    bool selectionMatches(std::int32_t key, const GAttributeSelection::KeyPath* keyPath) const;
    // The media of a custom paper size at the resolutions; null when it cannot be made.
    GMedia* customMediaEntry(std::int16_t paperId, std::uint16_t xResolution,
                             std::uint16_t yResolution);

    // Newest first.
    const std::deque<std::unique_ptr<GAttributeSelection>>& changeSet() const { return changes_; }
    // In the order the changes happened.
    const std::vector<std::int32_t>& changedKeys() const { return changedKeys_; }

private:
    MPersistent* deviceData_ = nullptr;
    MPersistent* settings_ = nullptr;
    std::unique_ptr<MPersistent> defaults_;
    uihost::UiHostBlock block_;
    GDriver* host_ = nullptr;
    std::deque<std::unique_ptr<GAttributeSelection>> changes_;
    std::vector<std::int32_t> changedKeys_;
    std::unique_ptr<GResourceMappingList> paperIdMapping_;
    std::unique_ptr<GResourceMappingList> trayMap_;
};
