/*
 * Runs the import and export shared by the table-driven translators. Import finds the setting,
 * fetches the library's text, matches it against the row names and writes the row's value; export
 * goes the other way, from value to name. The rule decides where the setting is sought, in which
 * order import proceeds and what it records.
 */
#include "config/GDMCRowTranslator.h"

#include "config/GDMCLibrary.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"

GValueAttribute* GDMCRowTranslator::findMember(const MPersistent* root) const {
    return findValue(root, rule_.compositeId, rule_.settingId, rule_.scope == DMCMemberScope::root);
}

const DMCRow* GDMCRowTranslator::rowNamed(const char16_t* name) const {
    for (const DMCRow& row : rows_) {
        if (wideEquals(row.name, name)) {
            return &row;
        }
    }
    return nullptr;
}

const DMCRow* GDMCRowTranslator::rowValued(std::int16_t value) const {
    for (const DMCRow& row : rows_) {
        if (row.value == value) {
            return &row;
        }
    }
    return nullptr;
}

// The default hook passes the result through; an override can add work or change the answer.
std::int16_t GDMCRowTranslator::afterImport(MPersistent*, MPersistent*, std::int16_t result) {
    return result;
}

std::int16_t GDMCRowTranslator::importValue(MPersistent* root, MPersistent* changed) {
    GValueAttribute* member = nullptr;
    // Exactly one of the two lookups runs, depending on the rule, so member is non-null once the
    // rows are searched.
    if (!rule_.readsLibraryFirst && (member = findMember(root)) == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(rule_.bufferUnits);
    if (library()->setContext(rule_.importPath) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    if (rule_.readsLibraryFirst && (member = findMember(root)) == nullptr) {
        return 0;
    }
    const DMCRow* row = rowNamed(buffer.data());
    if (row != nullptr) {
        member->setValue(row->value);
        if (changed != nullptr) {
            if (rule_.record == DMCRecordKind::copy) {
                // The copy is taken after setValue, so it carries the imported value.
                changed->insert(member->deepCopy());
            } else if (rule_.record == DMCRecordKind::fresh) {
                changed->insert(new GValueAttribute(row->value, rule_.settingId));
            }
        }
    }
    // The hook also runs for an unmatched text, with result 0, but not after the early returns
    // above.
    return afterImport(root, changed, row != nullptr ? 1 : 0);
}

std::int16_t GDMCRowTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* member = findMember(root);
    if (member == nullptr) {
        return 0;
    }
    for (const DMCRow& row : rows_) {
        if (row.value != member->value()) {
            continue;
        }
        // Normally the first matching row ends the export with 1, whatever the library answers.
        // With exportsUntilAccepted a refusal moves on to the next row of equal value, and 0
        // results if none is accepted.
        const std::int32_t accepted = library()->setExport(rule_.exportPath, row.name);
        if (!rule_.exportsUntilAccepted || accepted != 0) {
            return 1;
        }
    }
    return 0;
}
