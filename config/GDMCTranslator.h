// One feature of the configuration library carried between the library and the settings
// tree, in either direction. A translator lives for one call: made, one importValue or
// exportValue, destroyed; it makes every library call through the converter's bridge.
#pragma once

#include "foundation/SettingIds.h"

#include <cstdint>
#include <vector>

class GDMCLibrary;
class GValueAttribute;
class MPersistent;

// A row of a table that pairs a driver name (narrow) with the library's name (wide).
struct DMCNameRow {
    const char* driverName;
    const char16_t* libraryName;
};

// A value buffer for one library text: every unit 0x2020 and the last one 0, so that a call
// that writes nothing leaves a text that matches no row.
class DMCValueBuffer {
public:
    explicit DMCValueBuffer(std::uint32_t units) : units_(units) { refill(); }
    void refill();
    char16_t* data() { return units_.data(); }
    std::uint32_t capacity() const { return std::uint32_t(units_.size()); }

private:
    std::vector<char16_t> units_;
};

class GDMCTranslator {
public:
    explicit GDMCTranslator(GDMCLibrary* library) : library_(library) {}
    virtual ~GDMCTranslator() = default;
    GDMCTranslator(const GDMCTranslator&) = delete;
    GDMCTranslator& operator=(const GDMCTranslator&) = delete;

    // The library's value into the settings: 1 when recognised and applied; a changed setting
    // may go into the changed list (null: none is kept).
    virtual std::int16_t importValue(MPersistent* root, MPersistent* changed) = 0;
    // The setting into the library: 1 when a value was handed over.
    virtual std::int16_t exportValue(MPersistent* root) = 0;

    GDMCLibrary* library() const { return library_; }

protected:
    // The value setting in the composite (or, with inRoot, anywhere in the root while the
    // composite exists); null when either is absent or of another class.
    static GValueAttribute* findValue(const MPersistent* root, std::int32_t compositeId,
                                      std::int32_t settingId, bool inRoot = false);
    // An administrator's lock of the feature: when the library answers 1 (with anyAnswer,
    // any non-zero answer) for its attribute "lock" and that reads "TRUE" or "true", the
    // locked setting's id joins the lock list (refills the buffer). 1 when locked.
    std::int16_t recordLock(MPersistent* root, const char16_t* path, std::int16_t settingId,
                            DMCValueBuffer& buffer, bool anyAnswer = false);

private:
    std::int16_t reserved_ = 0;
    GDMCLibrary* library_;
};

// The lock list gets a value attribute (id 0) holding the setting id; nothing when 366 or its
// 1102 is absent.
void addDMCLockEntry(MPersistent* root, std::int16_t settingId);
