// The printer memory and the driver work space of "Więcej opcji konfiguracji" and the Quorix
// box of "Konfiguruj" over the sample sheet: sizes typed and stepped in list and range mode,
// the work space the memory implies, shown with the user's decimal separator, and the box that
// too little memory disables.
#include "foundation/SettingIds.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Profile.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GDWSFeature.h"
#include "ui/GDWSWrapper.h"
#include "ui/GQuorixFeature.h"
#include "ui/GQuorixWrapper.h"
#include "ui/GTervikTotalMemoryFeature.h"
#include "ui/GTervikTotalMemoryWrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

// Checks the installed memory, the driver work space derived from it, and the box that needs
// enough memory. MemoryDialogTest binds two wrappers to page 7500: text typed into a field is read
// on the focus-loss notice, brought to a permitted size, stored in the settings and shown again.
// Memory is stored in whole units and work space in hundredths, so 600 is shown as 6.00. The work
// space reacts to a memory change when it is refreshed, which refreshAfter does in the same batch.
// QuorixTest does the same kind of check for one box on page 7000.
constexpr INT16 kMemoryEdit = 7067;
constexpr INT16 kMemoryUpDown = 7418;
constexpr INT16 kWorkSpaceEdit = 7041;
constexpr INT16 kWorkSpaceUpDown = 7042;
constexpr INT16 kQuorixBox = 7024;

class MemoryDialogTest : public OptionPageTest {
protected:
    // The printer's own copies and job keeping, which the print path reads in the printer's
    // configuration, in the settings of this sheet.
    void SetUp() override {
        OptionPageTest::SetUp();
        setSetting(kCollationInstalledId, 0);
        // The work space field is formatted with this separator, so it is fixed before the first
        // refresh; a test that changes it puts the point back.
        WriteProfileString("intl", "sDecimal", ".");
        openPage(7500);
        memory = std::make_unique<GTervikTotalMemoryWrapper>(
            new GTervikTotalMemoryFeature(sheet.guardian()), GTervikTotalMemoryWrapper::kControls,
            GTervikTotalMemoryWrapper::kPageRecord);
        workSpace = std::make_unique<GDWSWrapper>(new GDWSFeature(sheet.guardian()),
                                                  GDWSWrapper::kControls, GDWSWrapper::kPageRecord);
        // setDialog has to come before refresh, because the refresh fills the controls of the
        // bound page. Both fields show the sample's values once SetUp ends.
        for (GWrapper* wrapper : std::vector<GWrapper*>{memory.get(), workSpace.get()}) {
            wrapper->setDialog(page_);
            wrapper->refresh(1);
        }
    }
    // The wrapper reads the field when it loses focus, so setting the text alone stores nothing.
    // Returns the wrapper's answer, 1 when it handled the notice.
    std::int16_t typeInto(GWrapper& wrapper, INT16 edit, const char* text) {
        SetDlgItemText(page_, edit, text);
        return notifyCommand(wrapper, edit, EN_KILLFOCUS);
    }
    std::string shown(INT16 id) { return windowText(GetDlgItem(page_, id)); }
    // A change of the memory in its own batch, then the work space's refresh.
    void refreshAfter(const std::function<void()>& change) {
        sheet.guardian().beginChanges(1);
        change();
        workSpace->refresh(0);
        sheet.guardian().endChanges();
    }

    // As members of the derived fixture, the wrappers are destroyed before the base's sheet, whose
    // guardian their features were given.
    std::unique_ptr<GTervikTotalMemoryWrapper> memory;
    std::unique_ptr<GDWSWrapper> workSpace;
};

TEST_F(MemoryDialogTest, TypedSizesTakeTheLargestListedSizeNotAboveThem) {
    EXPECT_EQ(shown(kMemoryEdit), "32") << "the sample's memory";
    // UDM_GETRANGE returns the upper limit in the low word and the lower limit in the high word.
    const LONG range = SendMessage(GetDlgItem(page_, kMemoryUpDown), UDM_GETRANGE, 0, 0);
    EXPECT_EQ(range & 0xFFFF, 288);
    EXPECT_EQ((range >> 16) & 0xFFFF, 32);
    // 100 goes down to 96, while sizes below the smallest entry and text that is no number give
    // 32. 99999999 must end at 288: cut to 16 bits it would turn into -7937 and give 32 instead.
    for (const auto& [typed, stored] : {std::pair{"100", 96},
                                        {"20", 32},
                                        {"300", 288},
                                        {"-5", 32},
                                        {"160", 160},
                                        {"abc", 32},
                                        {"99999999", 288}}) {
        EXPECT_EQ(typeInto(*memory, kMemoryEdit, typed), 1) << typed;
        EXPECT_EQ(setting(kInstalledMemoryId), stored) << typed;
        EXPECT_EQ(shown(kMemoryEdit), std::to_string(stored)) << typed;
    }
    // The last row above left 288 stored, so that is the value an empty field has to leave alone.
    SetDlgItemText(page_, kMemoryEdit, "");
    memory->readControls();
    EXPECT_EQ(setting(kInstalledMemoryId), 288) << "an empty field stores nothing";
    EXPECT_EQ(setting(kCollationInstalledId), 0) << "typing leaves the units";
}

TEST_F(MemoryDialogTest, SteppingMovesAlongTheListAndSetsTheUnits) {
    struct Case {
        std::int16_t from;
        INT16 delta;
        std::int32_t to;
    };
    // A step moves to the neighbouring list entry, not by a fixed amount, and stops at both ends.
    // A size outside the list is first placed on it: 100 counts as 96 and steps up to 160, and 20
    // counts as 32 and steps up to 64.
    for (const Case& c : {Case{96, 1, 160}, Case{32, -1, 32}, Case{288, 1, 288}, Case{96, -1, 64},
                          Case{100, 1, 160}, Case{20, 1, 64}}) {
        setSetting(kInstalledMemoryId, c.from);
        EXPECT_EQ(notifyUpDown(*memory, kMemoryUpDown, c.delta), 1);
        EXPECT_EQ(setting(kInstalledMemoryId), c.to) << c.from << " " << c.delta;
    }
    setSetting(kInstalledMemoryId, 32);
    notifyUpDown(*memory, kMemoryUpDown, 1);
    for (const std::int32_t key :
         {kCollationInstalledId, kUnitCollatesId, kJobRetentionInstalledId}) {
        EXPECT_EQ(setting(key), 1) << key;
    }
    EXPECT_EQ(notifyHeader(*memory, kMemoryUpDown, PSN_KILLACTIVE), 1) << "any up-down notice";
    // Selects one character so that the reset can be seen. EM_GETSEL packs start and end into one
    // number, and 0 means nothing is selected and the caret is at the start. The wrapper resets
    // the selection but still answers 0.
    SendMessage(GetDlgItem(page_, kMemoryEdit), EM_SETSEL, 1, 2);
    EXPECT_EQ(memory->onMessage(WM_VSCROLL, 0, 0), 0);
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kMemoryEdit), EM_GETSEL, 0, 0), 0);
}

TEST_F(OptionPageTest, TheMemoryRecordsRangeAndFallbackModes) {
    openPage(7500);
    struct Case {
        std::vector<std::int16_t> record;
        bool list;
        std::int16_t minimum, maximum, step;
    };
    // A leading 0 chooses range mode, where the two limits may come in either order (64, 16 gives
    // 16 to 64), a negative limit is raised to 0 and a step of 0 becomes 1. A leading 1 chooses
    // list mode. A list without sizes, another mode number and an empty record all fall back to 16
    // to 384 in steps of 1.
    for (const Case& c :
         {Case{{0, 64, 16, 16}, false, 16, 64, 16}, Case{{0, -8, 100, 0}, false, 0, 100, 1},
          Case{{1, 25, 8, 16}, true, 8, 16, 1}, Case{{1, 0}, false, 16, 384, 1},
          Case{{7}, false, 16, 384, 1}, Case{{}, false, 16, 384, 1}}) {
        GTervikTotalMemoryWrapper wrapper(new GTervikTotalMemoryFeature(sheet.guardian()),
                                          GTervikTotalMemoryWrapper::kControls, c.record);
        EXPECT_EQ(wrapper.listMode(), c.list);
        EXPECT_EQ(wrapper.minimum(), c.minimum);
        EXPECT_EQ(wrapper.maximum(), c.maximum);
        EXPECT_EQ(wrapper.stepSize(), c.step);
    }
    // Range mode: typed sizes go down to a multiple of the step, arrows step within it.
    const std::vector<std::int16_t> range = {0, 16, 64, 16};
    GTervikTotalMemoryWrapper wrapper(new GTervikTotalMemoryFeature(sheet.guardian()),
                                      GTervikTotalMemoryWrapper::kControls, range);
    wrapper.setDialog(page_);
    SetDlgItemText(page_, kMemoryEdit, "50");
    wrapper.readControls();
    EXPECT_EQ(setting(kInstalledMemoryId), 48);
    // The first step takes 48 to 64; the second would reach 80 and is held at the maximum.
    wrapper.step(16);
    wrapper.step(16);
    EXPECT_EQ(setting(kInstalledMemoryId), 64);
    // A minimum that is no multiple of the step stays the smallest size.
    const std::vector<std::int16_t> odd = {0, 10, 64, 16};
    GTervikTotalMemoryWrapper oddWrapper(new GTervikTotalMemoryFeature(sheet.guardian()),
                                         GTervikTotalMemoryWrapper::kControls, odd);
    oddWrapper.setDialog(page_);
    // 12 rounds down to 0 as a multiple of 16, which lies below the minimum, so 10 is stored.
    SetDlgItemText(page_, kMemoryEdit, "12");
    oddWrapper.readControls();
    EXPECT_EQ(setting(kInstalledMemoryId), 10);
}

TEST_F(MemoryDialogTest, TheWorkSpaceFollowsTheMemory) {
    // From 32 to 288 the expected values equal half the memory less 10 MB, in hundredths: 160
    // gives 80 - 10 = 70.00, stored as 7000. Below and above that span they stay at 600 and 13400,
    // for zero and negative memory too.
    for (const auto& [memorySize, implied] : {std::pair{16, 600},
                                              {32, 600},
                                              {64, 2200},
                                              {160, 7000},
                                              {288, 13400},
                                              {1000, 13400},
                                              {0, 600},
                                              {-5, 600}}) {
        setSetting(kInstalledMemoryId, static_cast<std::int16_t>(memorySize));
        EXPECT_EQ(workSpace->defaultWorkSpace(), implied) << memorySize;
    }
    // Writing the setting directly does not touch the controls, so the field still shows the value
    // from SetUp.
    setSetting(kInstalledMemoryId, 32);
    EXPECT_EQ(shown(kWorkSpaceEdit), "6.00");
    refreshAfter([&] { typeInto(*memory, kMemoryEdit, "160"); });
    EXPECT_EQ(shown(kWorkSpaceEdit), "70.00");
    EXPECT_EQ(setting(kWorkSpaceInstalledId), 7000);
    // A memory change not yet shown: the field's read takes the implied work space as it is.
    sheet.guardian().beginChanges(1);
    typeInto(*memory, kMemoryEdit, "64");
    workSpace->updateControls(1);
    // 99 lies within the limits and would be stored as 9900 if the typed text counted. The 2200
    // expected below is what 64 implies.
    SetDlgItemText(page_, kWorkSpaceEdit, "99");
    workSpace->readControls();
    sheet.guardian().endChanges();
    EXPECT_EQ(setting(kWorkSpaceInstalledId), 2200);
}

TEST_F(MemoryDialogTest, TypedWorkSpacesAreReadWithADecimalPoint) {
    struct Case {
        const char* typed;
        std::int32_t stored;
        const char* shown;
    };
    // A value outside 1.00 to 134.00 is not moved to the nearest limit but replaced by the work
    // space the memory implies, 600 for the sample's 32. That covers 200, 0.5, an overflowing
    // exponent and text that is no number. Further decimals are cut when storing (12.345 gives
    // 1234), and the field shows whole megabytes, so 250 appears as 2.00.
    for (const Case& c :
         {Case{"2.5", 250, "2.00"}, Case{"200", 600, "6.00"}, Case{"134", 13400, "134.00"},
          Case{"0.5", 600, "6.00"}, Case{"1e400", 600, "6.00"}, Case{"nan", 600, "6.00"},
          Case{"abc", 600, "6.00"}, Case{" 12.345", 1234, "12.00"}}) {
        EXPECT_EQ(typeInto(*workSpace, kWorkSpaceEdit, c.typed), 1) << c.typed;
        EXPECT_EQ(setting(kWorkSpaceInstalledId), c.stored) << c.typed;
        EXPECT_EQ(shown(kWorkSpaceEdit), c.shown) << c.typed;
    }
    WriteProfileString("intl", "sDecimal", ",");
    setSetting(kWorkSpaceInstalledId, 600);
    workSpace->refresh(1);
    EXPECT_EQ(shown(kWorkSpaceEdit), "6,00");
    // The separator affects the display alone. Reading stops at the comma, leaving 6, which is
    // still 600; typed decimals after a comma would be lost.
    typeInto(*workSpace, kWorkSpaceEdit, "6,00");
    EXPECT_EQ(setting(kWorkSpaceInstalledId), 600) << "the comma ends the number";
    WriteProfileString("intl", "sDecimal", ".");
}

TEST_F(MemoryDialogTest, TheWorkSpaceArrowsStayWithinTheLimits) {
    // One arrow step is 100, a whole megabyte, and a step past 100 or 13400 leaves the value where
    // it is.
    for (const auto& [from, delta, to] :
         {std::tuple{13400, 1, 13400}, {100, -1, 100}, {600, 1, 700}, {600, -1, 500}}) {
        setSetting(kWorkSpaceInstalledId, static_cast<std::int16_t>(from));
        EXPECT_EQ(notifyUpDown(*workSpace, kWorkSpaceUpDown, static_cast<INT16>(delta)), 1);
        EXPECT_EQ(setting(kWorkSpaceInstalledId), to) << from << " " << delta;
    }
    // The scroll message resets the selection only when it names the edit.
    SendMessage(GetDlgItem(page_, kWorkSpaceEdit), EM_SETSEL, 1, 2);
    workSpace->onMessage(WM_VSCROLL, 0, 0);
    EXPECT_NE(SendMessage(GetDlgItem(page_, kWorkSpaceEdit), EM_GETSEL, 0, 0), 0);
    workSpace->onMessage(WM_VSCROLL, WORD(kWorkSpaceEdit), 0);
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kWorkSpaceEdit), EM_GETSEL, 0, 0), 0);
}

TEST_F(MemoryDialogTest, TheDialogAfterTheMemoryWasSetTo160) {
    refreshAfter([&] { typeInto(*memory, kMemoryEdit, "160"); });
    EXPECT_EQ(shown(kMemoryEdit), "160");
    EXPECT_EQ(shown(kWorkSpaceEdit), "70.00");
    EXPECT_EQ(shown(7043), "MB");
    EXPECT_EQ(shown(7040), "Pami\xEA\xE6 drukarki");
    // The literal is split before "ci" because the c would otherwise be read as another digit of
    // the \xEA escape.
    EXPECT_EQ(shown(7086), "Ca\xB3kowita ilo&\x9C\xE6 pami\xEA"
                           "ci");
    EXPECT_TRUE(renderWindowToPng(page_, (uiPictureFolder() / "more-options-memory.png").string()));
}

class QuorixTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        setSetting(kCollationInstalledId, 1);
        setSetting(kCollateId, 1);
        // No refresh happens here: each test sets the memory first, since that decides the state
        // of the box.
        openPage(7000);
        wrapper = std::make_unique<GQuorixWrapper>(new GQuorixFeature(sheet.guardian()),
                                                   GQuorixWrapper::kControls);
        wrapper->setDialog(page_);
    }

    std::unique_ptr<GQuorixWrapper> wrapper;
};

TEST_F(QuorixTest, TooLittleMemoryDisablesAndClearsTheOption) {
    setSetting(kInstalledMemoryId, 64);
    // The option is set again in each pass because the refresh clears it. Clearing must happen
    // with and without the force flag. 64 is too little here and 96 is enough.
    for (const std::int16_t force : {1, 0}) {
        setSetting(kCollationInstalledId, 1);
        wrapper->refresh(force);
        EXPECT_FALSE(isEnabled(kQuorixBox));
        EXPECT_FALSE(isChecked(kQuorixBox));
        EXPECT_EQ(setting(kCollationInstalledId), 0);
        EXPECT_EQ(setting(kCollateId), 1) << "collate keeps its value";
    }
    EXPECT_TRUE(renderWindowToPng(page_, (uiPictureFolder() / "configure-quorix.png").string()));
    setSetting(kInstalledMemoryId, 96);
    wrapper->refresh(1);
    EXPECT_TRUE(isEnabled(kQuorixBox));
}

TEST_F(QuorixTest, TickingWritesTheOptionAndCollate) {
    setSetting(kInstalledMemoryId, 96);
    wrapper->refresh(1);
    EXPECT_TRUE(isChecked(kQuorixBox));
    // A click writes both settings together, unlike the refresh for too little memory, which
    // leaves collate alone.
    CheckDlgButton(page_, kQuorixBox, 0);
    notifyCommand(*wrapper, kQuorixBox, BN_CLICKED);
    EXPECT_EQ(setting(kCollationInstalledId), 0);
    EXPECT_EQ(setting(kCollateId), 0);
    CheckDlgButton(page_, kQuorixBox, 1);
    notifyCommand(*wrapper, kQuorixBox, BN_CLICKED);
    EXPECT_EQ(setting(kCollationInstalledId), 1);
    EXPECT_EQ(setting(kCollateId), 1);
}

} // namespace
