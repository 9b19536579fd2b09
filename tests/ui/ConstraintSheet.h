// The sample sheet for the tests of the constraints: its settings edited in place before the
// guardian is made (a key found anywhere keeps its place), the constraints registered, the
// propagations run, and the UI-state entries read back (-99: absent).
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingLookup.h"
#include "tests/support/SheetFixture.h"
#include "ui/GConstraint.h"
#include "ui/GGuardian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class ConstraintSheet : public ::testing::Test {
protected:
    static constexpr std::int32_t kAbsent = -99;

    // The sheet with the flags; made with flags 0 on first use otherwise.
    SheetFixture& sheet(DWORD sheetFlags = 0) {
        if (sheet_ == nullptr) {
            sheet_ = std::make_unique<SheetFixture>(sheetFlags);
        }
        return *sheet_;
    }
    // The next use makes a fresh sheet.
    void resetSheet() { sheet_.reset(); }
    GGuardian& guardian() { return sheet().guardian(); }
    MPersistent& settings() { return sheet().settings(); }

    // The value attribute under the key wherever it is, else a new one at the root.
    void put(std::int32_t key, std::int16_t value) {
        if (auto* found = dynamic_cast<GValueAttribute*>(findSetting(&settings(), key))) {
            found->setValue(value);
        } else {
            settings().insert(new GValueAttribute(value, key));
        }
    }
    void putText(std::int32_t key, const char* text) {
        if (auto* found = dynamic_cast<GStringAttribute*>(findSetting(&settings(), key))) {
            found->setValue(text);
        } else {
            settings().insert(new GStringAttribute(text, key));
        }
    }
    // Every member under the key, at any depth.
    void removeAll(std::int32_t key) { removeFrom(settings(), key); }
    // A composite of the members (adopted) at the root.
    void putComposite(std::int32_t key, std::initializer_list<MPersistent*> members) {
        auto* composite = new GAttributeComposite(key);
        for (MPersistent* member : members) {
            composite->insert(member);
        }
        settings().insert(composite);
    }

    template <class Constraint> Constraint& add() {
        auto* constraint = new Constraint(guardian());
        guardian().addConstraint(constraint);
        return *constraint;
    }
    // Through the guardian: the change joins the next propagation's work list.
    void write(std::int32_t key, std::int16_t value) {
        ASSERT_TRUE(guardian().settingsAccessor().setInt(key, value)) << key;
    }
    std::int32_t value(std::int32_t key) {
        std::int32_t v = kAbsent;
        return guardian().settingsAccessor().getInt(key, v) ? v : kAbsent;
    }
    std::int32_t state(std::int32_t key) {
        std::int32_t v = kAbsent;
        return guardian().uiStateAccessor().getInt(key, v) ? v : kAbsent;
    }
    void setState(std::int32_t key, std::int16_t value) {
        ASSERT_TRUE(guardian().uiStateAccessor().setInt(key, value)) << key;
    }

private:
    static void removeFrom(MPersistent& tree, std::int32_t key) {
        while (MPersistent* member = tree.removeById(key)) {
            delete member;
        }
        forEachMember(&tree, [key](MPersistent& member) { removeFrom(member, key); });
    }

    std::unique_ptr<SheetFixture> sheet_;
};
