// The one way the option models read and write settings: a tree node, the guardian that runs
// the sheet, and whether writes are refused. Accessors come from the guardian's factories, are
// made where they are needed and own nothing; a copy shares the node.
//
// Settings are found by key at any depth of the node (depth first, a member before its own
// members, first match), also inside choice lists and the UI-state subtree. Kinds are told
// apart by exact class id: a value of another kind reads as absent. Every write but replace is
// refused on a read-only accessor, and a write reports the old attribute to the guardian
// before the tree holds the new one. Nothing is cached: every call searches the tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GGuardian;
class GMedia;
class MPersistent;

class GSettingsAccessor {
public:
    GSettingsAccessor(MPersistent* composite, GGuardian* owner, bool readOnly = false)
        : composite_(composite), owner_(owner), readOnly_(readOnly ? 1 : 0) {}
    static GSettingsAccessor constructReadOnly(MPersistent* composite, GGuardian* owner) {
        return GSettingsAccessor(composite, owner, true);
    }

    // Lookups.
    bool contains(std::int32_t key) const;
    // The attribute under the key when its class id is the given one, else null.
    MPersistent* findOfClass(std::int32_t key, std::uint16_t classId) const;
    bool hasClass(std::int32_t key, std::uint16_t classId) const {
        return findOfClass(key, classId) != nullptr;
    }
    MPersistent* findValue(std::int32_t key) const;
    MPersistent* findRange(std::int32_t key) const;
    MPersistent* findString(std::int32_t key) const;
    MPersistent* findEnum(std::int32_t key) const;
    // An attribute composite or a choice list under the key, else null.
    MPersistent* findComposite(std::int32_t key) const;
    // The choice list of user-defined paper sizes.
    MPersistent* customSizeList() const;
    // The quick-set template, of any kind.
    MPersistent* findAttribute375() const;
    // A deep copy of the attribute under the key (the caller owns it), or null.
    MPersistent* copyOf(std::int32_t key) const;
    // Moves the accessor onto the composite or choice list under the key; false and unchanged
    // when there is none.
    bool enterChild(std::int32_t key);

    // Reads: the value and true, or the default (0, empty) and false when the key is absent or
    // holds another kind.
    bool getInt(std::int32_t key, std::int32_t& value) const;
    // The value under the key, or the fallback when the key is absent or holds another kind.
    std::int32_t getIntOr(std::int32_t key, std::int32_t fallback) const;
    bool getRangeMaximum(std::int32_t key, std::int16_t& value) const;
    bool getRangeMinimum(std::int32_t key, std::int16_t& value) const;
    bool getRangeStep(std::int32_t key, std::int16_t& value) const;
    bool getRangeValue(std::int32_t key, std::int16_t& value) const;
    // The stored text, unconverted.
    bool getString(std::int32_t key, std::string& text) const;
    // The stored text in the system form.
    bool getStringValue(std::int32_t key, std::string& text) const;
    // The value members of the composite or choice list under the key, in order, up to the
    // first member of another kind (which answers false); the media list's key answers the
    // supported paper sizes. A missing composite leaves the list as it was.
    bool getValueList(std::int32_t key, std::vector<std::int16_t>& values) const;
    // The size ids of the media list at the current orientation and resolution, within the
    // printer's custom-size limits unless fit-to-letter is on, in media-list order.
    bool supportedPaperSizes(std::vector<std::int16_t>& sizes) const;
    // True when the guardian's change set holds a change of the key.
    bool wasSelected(std::int32_t key) const;

    // Writes.
    // True when a value attribute with the key exists after the call; in the UI-state subtree
    // a missing key is created with the value first, without report.
    bool setInt(std::int32_t key, std::int32_t value);
    // The text in the system form; true when a string attribute with the key exists.
    bool setString(std::int32_t key, const char* systemText);
    bool setString(std::int32_t key, const std::string& text);
    // Appends a value attribute when the tree holds nothing under the key; no report.
    bool addIntIfMissing(std::int32_t key, std::int16_t value);
    // Appends a new composite under the key with one value member (key 0) per value, whatever
    // the tree holds already; no report.
    bool addValueList(std::int32_t key, const std::vector<std::int16_t>* values);
    // The first member under the key becomes a deep copy of the attribute (the caller keeps
    // it). Neither refused on a read-only accessor nor reported.
    bool replace(std::int32_t key, const MPersistent* attribute);
    // Hands the attribute to the guardian as changed; always true.
    bool reportChange(const MPersistent* attribute);

    // Media lookups: pointers into the media list or the guardian's custom media entry.
    GMedia* mediaSizeXY(std::int16_t paperSizeId, std::int16_t orientation,
                        std::uint16_t xResolution, std::uint16_t yResolution) const;
    GMedia* mediaSize(std::int16_t paperSizeId, std::int16_t orientation,
                      std::uint16_t resolution) const {
        return mediaSizeXY(paperSizeId, orientation, resolution, resolution);
    }
    // At the current orientation and resolution.
    GMedia* mediaForPaper(std::int16_t paperSizeId) const;

    MPersistent* composite() const { return composite_; }
    GGuardian* owner() const { return owner_; }
    bool readOnly() const { return readOnly_ != 0; }

private:
    struct PrintState {
        std::int16_t orientation = 0;
        std::uint16_t xResolution = 600;
        std::uint16_t yResolution = 600;
    };
    // The orientation and resolution of the settings: through the guardian's settings, or this
    // accessor's tree without a guardian.
    PrintState printState() const;
    GSettingsAccessor stateSource() const;
    bool rangeField(std::int32_t key, std::int16_t& value, std::int16_t field) const;
    bool writable() const { return readOnly_ == 0 && composite_ != nullptr; }

    MPersistent* composite_;
    GGuardian* owner_;
    std::int16_t readOnly_;
};
