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

std::int16_t GDMCRowTranslator::importValue(MPersistent* root, MPersistent* changed) {
    GValueAttribute* member = findMember(root);
    if (member == nullptr) {
        return 0;
    }
    DMCValueBuffer buffer(rule_.bufferUnits);
    if (library()->setContext(rule_.importPath) == 0) {
        return 0;
    }
    library()->get(nullptr, buffer.data(), buffer.capacity());
    const DMCRow* row = rowNamed(buffer.data());
    if (row == nullptr) {
        return 0;
    }
    member->setValue(row->value);
    if (changed != nullptr) {
        if (rule_.record == DMCRecordKind::copy) {
            changed->insert(member->deepCopy());
        } else if (rule_.record == DMCRecordKind::fresh) {
            changed->insert(new GValueAttribute(row->value, rule_.settingId));
        }
    }
    return 1;
}

std::int16_t GDMCRowTranslator::exportValue(MPersistent* root) {
    const GValueAttribute* member = findMember(root);
    const DMCRow* row = member != nullptr ? rowValued(member->value()) : nullptr;
    if (row == nullptr) {
        return 0;
    }
    library()->setExport(rule_.exportPath, row->name);
    return 1;
}
