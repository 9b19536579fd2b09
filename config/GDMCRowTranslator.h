// A translator over a table of rows {setting value, library name}: import sets the setting to
// the value of the first row whose name equals the library's text, export hands over the name
// of the first row whose value equals the setting. Names and values may repeat.
#pragma once

#include "config/GDMCTranslator.h"

#include <cstdint>
#include <span>

struct DMCRow {
    std::int16_t value;
    const char16_t* name;
};

// What an import puts into the changed list: a copy of the setting, a new value attribute of
// the setting's id and the row's value, or nothing.
enum class DMCRecordKind { copy, fresh, none };

// Where the setting M lives: in the composite P, or anywhere in the root (P must still exist).
enum class DMCMemberScope { composite, root };

struct DMCRowRule {
    const char16_t* importPath;
    const char16_t* exportPath;
    std::int32_t compositeId;
    std::int32_t settingId;
    std::uint16_t bufferUnits;
    DMCRecordKind record;
    DMCMemberScope scope = DMCMemberScope::composite;
    // The import reads the library before it looks up M (a refused context ends it first).
    bool readsLibraryFirst = false;
    // The export offers every row of M's value in turn until the library accepts one.
    bool exportsUntilAccepted = false;
};

class GDMCRowTranslator : public GDMCTranslator {
public:
    GDMCRowTranslator(GDMCLibrary* library, const DMCRowRule& rule, std::span<const DMCRow> rows)
        : GDMCTranslator(library), rule_(rule), rows_(rows), rowCount_(std::uint16_t(rows.size())) {
    }

    std::int16_t importValue(MPersistent* root, MPersistent* changed) override;
    std::int16_t exportValue(MPersistent* root) override;

    std::uint16_t rowCount() const { return rowCount_; }

protected:
    // The first row with the name, or with the value; null when none.
    const DMCRow* rowNamed(const char16_t* name) const;
    const DMCRow* rowValued(std::int16_t value) const;
    const DMCRowRule& rule() const { return rule_; }
    // Runs once the library's value was looked up in the rows, matched or not; answers the
    // import's result.
    virtual std::int16_t afterImport(MPersistent* root, MPersistent* changed, std::int16_t result);

private:
    GValueAttribute* findMember(const MPersistent* root) const;

    const DMCRowRule& rule_;
    std::span<const DMCRow> rows_;
    std::uint16_t rowCount_;
};
