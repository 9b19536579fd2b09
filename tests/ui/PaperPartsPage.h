// The paper page of the driver's resources over the sample sheet, with the settings of the
// document parts (first page, other pages, covers, last page) that the page-part, source and
// media-type lists edit: every part on the sample's automatic tray, media empty, covers off,
// one paper for all pages. Tests set values through `set`/`setText` before the sheet's
// guardian is first used, then attach wrappers to `page()`.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "host/SampleModelData.h"
#include "platform/win16/Dialogs.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/WindowValues.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/SheetFixture.h"
#include "ui/GDlgItem.h"
#include "ui/GGuardian.h"
#include "ui/GWrapper.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class PaperPartsPage : public PlatformTest {
protected:
    static constexpr UINT kPaperPage = 2000;
    static constexpr std::int16_t kAutomaticTray = sample::kAutomaticTray;

    void SetUp() override {
        PlatformTest::SetUp();
        module_ = registerDriverResourceModule();
        ASSERT_EQ(loadResourceModule(sample::kConfigurationString), 1);
        setDriverInstance(module_);
        for (const std::int32_t key :
             {kPaperSourceId, kOtherSourceId, kBackCoverSourceId, kFrontCoverSourceId,
              kLastPageSourceId, kLastChosenSourceId}) {
            set(key, kAutomaticTray);
        }
        for (const std::int32_t key :
             {kDifferentFirstPageId, kBackCoverChoiceId, kFrontCoverOnId}) {
            set(key, 0);
        }
        for (const std::int32_t key : {kMediaTypeNameId, kOtherMediaTypeId, kBackCoverMediaTypeId,
                                       kFrontCoverMediaTypeId, kLastPageMediaTypeId}) {
            setText(key, "");
        }
    }

    void TearDown() override {
        forwarded().clear();
        freeResourceModule();
        setDriverInstance(0);
        PlatformTest::TearDown();
    }

    // Before the guardian is made: the setting at the settings root, replacing one there.
    void set(std::int32_t key, std::int16_t v) { replace(new GValueAttribute(v, key)); }
    void setText(std::int32_t key, const char* t) { replace(new GStringAttribute(t, key)); }
    void remove(std::int32_t key) { delete sheet_.settings().removeById(key); }
    // A composite of the members (adopted) in place of the tree's member of the key.
    static void putComposite(MPersistent& tree, std::int32_t key,
                             std::initializer_list<MPersistent*> members) {
        delete tree.removeById(key);
        auto* composite = new GAttributeComposite(key);
        for (MPersistent* member : members) {
            composite->insert(member);
        }
        tree.insert(composite);
    }

    // Through the guardian (the change is recorded).
    void write(std::int32_t key, std::int16_t v) {
        ASSERT_TRUE(sheet_.guardian().settingsAccessor().setInt(key, v)) << key;
    }
    void writeText(std::int32_t key, const char* t) {
        ASSERT_TRUE(sheet_.guardian().settingsAccessor().setString(key, t)) << key;
    }
    void choosePart(std::int16_t part) {
        ASSERT_TRUE(sheet_.guardian().uiStateAccessor().setInt(kPagePartChoiceId, part));
    }
    std::int32_t valueOf(std::int32_t key) {
        std::int32_t v = -999;
        sheet_.guardian().settingsAccessor().getInt(key, v);
        return v;
    }
    std::string textOf(std::int32_t key) {
        std::string t = "(absent)";
        sheet_.guardian().settingsAccessor().getStringValue(key, t);
        return t;
    }
    // A fresh change batch: what wasChanged sees from here on.
    void newBatch() {
        sheet_.guardian().beginChanges(0);
        sheet_.guardian().endChanges();
    }

    platform::HWND page() {
        if (page_ == 0) {
            page_ = platform::CreateDialogParam(module_, kPaperPage, 0, procedure, 0);
            platform::ShowWindow(page_, platform::SW_SHOW);
        }
        return page_;
    }

    // The texts and item data of a combo box or list box, in order.
    static std::vector<std::string> comboTexts(const GDlgItem& combo) {
        std::vector<std::string> texts;
        const LONG selection = combo.comboGetCurSel();
        for (LONG i = 0; i < combo.comboGetCount(); ++i) {
            std::string text;
            combo.comboSetCurSel(static_cast<WORD>(i));
            combo.comboSelectedText(text);
            texts.push_back(text);
        }
        combo.comboSetCurSel(static_cast<WORD>(selection));
        return texts;
    }
    static std::vector<LONG> comboData(const GDlgItem& combo) {
        std::vector<LONG> data;
        for (LONG i = 0; i < combo.comboGetCount(); ++i) {
            data.push_back(combo.comboGetItemData(static_cast<WORD>(i)));
        }
        return data;
    }

    // The wrappers the page's messages go to (cleared at the end of each test).
    static std::vector<GWrapper*>& forwarded() {
        static std::vector<GWrapper*> wrappers;
        return wrappers;
    }

    SheetFixture& sheet() { return sheet_; }
    GGuardian& guardian() { return sheet_.guardian(); }

private:
    // The page hands its controls' messages (owner drawing included) to the wrapper of the
    // control, as the sheet's page does.
    static BOOL procedure(platform::HWND, UINT message, WORD wParam, LONG lParam) {
        if (message == platform::WM_INITDIALOG) {
            return TRUE16;
        }
        if (message == platform::WM_DRAWITEM || message == platform::WM_MEASUREITEM ||
            message == platform::WM_COMMAND) {
            for (GWrapper* wrapper : forwarded()) {
                if (wrapper->hasControlId(static_cast<std::int16_t>(wParam))) {
                    wrapper->onMessage(message, wParam, lParam);
                    return TRUE16;
                }
            }
        }
        return FALSE16;
    }
    void replace(MPersistent* attribute) {
        delete sheet_.settings().removeById(attribute->objectId());
        sheet_.settings().insert(attribute);
    }

    SheetFixture sheet_;
    HANDLE16 module_ = 0;
    platform::HWND page_ = 0;
};
