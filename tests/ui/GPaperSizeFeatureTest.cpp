// The paper size feature: the rules of a paper change (printing scaled onto another paper for
// papers beyond the printer's limits, and what the user is asked first), the limits, the unit
// switch, the size text, and the papers the installed trays accept.
#include "ui/GPaperSizeFeature.h"

#include "foundation/SettingIds.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Profile.h"
#include "platform/win16/WindowValues.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/PaperSizeSheet.h"
#include "tests/support/PlatformTest.h"
#include "ui/GGuardian.h"
#include "ui/UIHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace papersheet;
using namespace platform;

namespace {

// Stands for the window that opens a batch of changes. The cancel test expects to find it again as
// the owner of the message box.
constexpr std::uint16_t kBatchWindow = 77;

// Each test starts from paper 1 with A4 as the second paper, on a sheet of its own, so no test
// depends on what another one wrote.
class PaperSizeFeature : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        registerDriverResourceModule();
        // A failed assertion here skips the test body, but TearDown still runs and frees the
        // module.
        ASSERT_EQ(loadResourceModule(sample::kConfigurationString), 1);
        // The starting values are put straight into the settings tree before a test opens a batch,
        // so cancelling a batch goes back to them and not further.
        setValue(sheet.settings(), kPaperSizeId, 1);
        setValue(sheet.settings(), kSecondPaperSizeId, kA4);
    }
    void TearDown() override {
        freeResourceModule();
        PlatformTest::TearDown();
    }
    // An absent key reads as 0 and not as the -1 set here, because getInt resets its output even
    // when it fails.
    std::int32_t setting(std::int32_t key) {
        std::int32_t value = -1;
        sheet.guardian().settingsAccessor().getInt(key, value);
        return value;
    }
    // Writes through the accessor, so the guardian learns of the change. That is what lets an open
    // batch take the value back later.
    void set(std::int32_t key, std::int32_t value) {
        sheet.guardian().settingsAccessor().setInt(key, value);
    }

    PaperSheet sheet;
};

// A round trip through two saved values: the poster moves the target from A4 to A3 and the fit
// switch from 0 to 1, and paper 1 brings back A4 and 0. Both calls go to the same feature object.
TEST_F(PaperSizeFeature, APaperBeyondTheLimitsIsPrintedScaledAndAPrintablePaperPutsTheOldBack) {
    GPaperSizeFeature paper(sheet.guardian());
    sheet.guardian().beginChanges(kBatchWindow);
    set(kBookletId, 0);
    EXPECT_TRUE(paper.setValue(kPoster));
    EXPECT_TRUE(messageBoxes().empty()) << "nothing to give up: no question";
    EXPECT_EQ(setting(kPaperSizeId), kPoster);
    EXPECT_EQ(setting(kFitToSizeId), 1);
    EXPECT_EQ(setting(kSecondPaperSizeId), kA3);
    EXPECT_EQ(setting(kBookletId), 0);

    EXPECT_TRUE(paper.setValue(1));
    EXPECT_EQ(setting(kPaperSizeId), 1);
    EXPECT_EQ(setting(kFitToSizeId), 0) << "the fit switch saved before";
    EXPECT_EQ(setting(kSecondPaperSizeId), kA4) << "the target saved before";
}

// No batch is open here, so the rule that clears the booklet switch has to work outside one as
// well.
TEST_F(PaperSizeFeature, EveryPaperChangeEndsBookletPrinting) {
    GPaperSizeFeature paper(sheet.guardian());
    set(kBookletId, 1);
    EXPECT_TRUE(paper.setValue(kLegal));
    EXPECT_EQ(setting(kPaperSizeId), kLegal);
    EXPECT_EQ(setting(kBookletId), 0);
    EXPECT_EQ(setting(kFitToSizeId), 0) << "Legal is printable";
}

// The batch is opened before pages per sheet goes from 1 to 2, so the 2 belongs to it. Cancelling
// takes back that earlier change too, besides refusing the paper.
TEST_F(PaperSizeFeature, CancellingTheQuestionRevertsTheBatchAndKeepsThePaper) {
    GPaperSizeFeature paper(sheet.guardian());
    sheet.guardian().beginChanges(kBatchWindow);
    set(kPagesPerSheetId, 2);
    // The answer is queued first because setValue asks the question and returns its result in a
    // single call.
    addMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(paper.setValue(kPoster));
    ASSERT_EQ(messageBoxes().size(), 1u);
    const MessageBoxRecord& box = messageBoxes()[0];
    EXPECT_EQ(box.owner, kBatchWindow);
    EXPECT_EQ(box.style, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.caption, "Dla informacji");
    // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
    // the message may vary.
    EXPECT_EQ(box.text.rfind("Wybrany rozmiar papieru wymaga", 0), 0u) << box.text;
    EXPECT_EQ(setting(kPaperSizeId), 1);
    EXPECT_EQ(setting(kPagesPerSheetId), 1) << "the batch's change is reverted";
    EXPECT_EQ(setting(kFitToSizeId), 0);
    EXPECT_EQ(setting(kSecondPaperSizeId), kA4);
}

// Unlike in the cancel test, the 2 is written before the batch begins. The 1 found afterwards is
// therefore written by the agreement and is no revert.
TEST_F(PaperSizeFeature, AgreeingWritesOnlyTheOffendingSettings) {
    GPaperSizeFeature paper(sheet.guardian());
    set(kPagesPerSheetId, 2);
    sheet.guardian().beginChanges(kBatchWindow);
    addMessageBoxAnswer(IDOK);
    EXPECT_TRUE(paper.setValue(kPoster));
    EXPECT_EQ(setting(kPagesPerSheetId), 1);
    EXPECT_EQ(setting(kPaperSizeId), kPoster);
    EXPECT_EQ(setting(kFitToSizeId), 1);
    // This asks for a recorded change, and setInt records none when the value is equal.
    EXPECT_FALSE(sheet.guardian().settingsAccessor().wasSelected(kScaleId))
        << "the scale was 100 already";
}

// Three rounds with the same option: no capability data, the capability on, and the capability
// off. Each round builds its feature object after the capability is in place, so it does not
// matter whether it is read on construction or on use.
TEST_F(PaperSizeFeature, TheTrueTypeOptionCountsUnlessThePrinterKeepsIt) {
    set(kTrueTypeAsBitmapId, 1);
    {
        GPaperSizeFeature paper(sheet.guardian());
        addMessageBoxAnswer(IDOK);
        EXPECT_TRUE(paper.setValue(kPoster)) << "no capability set: the user is asked";
        EXPECT_EQ(messageBoxes().size(), 1u);
        EXPECT_EQ(setting(kTrueTypeAsBitmapId), 0);
    }
    set(kPaperSizeId, 1);
    set(kTrueTypeAsBitmapId, 1);
    setPaperChangeCapability(sheet.driver(), true);
    GPaperSizeFeature paper(sheet.guardian());
    // No answer is queued for this call. The box count stays at 1 from the first round and the
    // option keeps its 1, so the capability removes the reason to ask.
    EXPECT_TRUE(paper.setValue(kPoster));
    EXPECT_EQ(messageBoxes().size(), 1u) << "no second question";
    EXPECT_EQ(setting(kTrueTypeAsBitmapId), 1);
    setPaperChangeCapability(sheet.driver(), false);
    set(kPaperSizeId, 1);
    // The option is still 1 from the round before, so clearing the capability alone is enough to
    // bring the question back.
    addMessageBoxAnswer(IDCANCEL);
    EXPECT_FALSE(GPaperSizeFeature(sheet.guardian()).setValue(kPoster)) << "bit 0 clear";
}

// The second argument is the fallback. Paper 5 has no target of its own and gets the 99 passed in,
// a number that no other row yields.
TEST_F(PaperSizeFeature, TheTargetPaperTable) {
    const std::pair<std::int16_t, std::int16_t> table[] = {{21, 1},  {22, 23}, {31, 21}, {39, 23},
                                                           {44, 43}, {62, 1},  {64, 22}, {65, 23},
                                                           {66, 23}, {5, 99}};
    for (const auto& [paper, target] : table) {
        EXPECT_EQ(GPaperSizeFeature::targetPaperFor(paper, 99), target) << paper;
    }
}

// One object answers all the calls, and its answer for Ledger changes with the orientation, so the
// orientation is read per call and not kept from construction.
TEST_F(PaperSizeFeature, TheLimitsAreTheLargestAndSmallestCustomSizes) {
    GPaperSizeFeature paper(sheet.guardian());
    EXPECT_TRUE(paper.isOutsideLimits(kA3)) << "9921 dots high, the largest 9000";
    EXPECT_TRUE(paper.isOutsideLimits(kLedger));
    EXPECT_FALSE(paper.isOutsideLimits(kLegal));
    EXPECT_FALSE(paper.isOutsideLimits(kEnvelope));
    // Paper 0 means the paper in the settings, which SetUp made 1.
    EXPECT_FALSE(paper.isOutsideLimits(0)) << "the current paper, 1";
    EXPECT_FALSE(paper.isOutsideLimits(99)) << "a paper without media counts as inside";
    set(kOrientationId, 180);
    EXPECT_TRUE(paper.isOutsideLimits(kA3));
    EXPECT_FALSE(paper.isOutsideLimits(kLedger)) << "no media at 180 degrees";
}

// Unit 0 means unset. With iMeasure 1 the system counts in inches (unit 1), so the first switch
// gives 2; with iMeasure 0 it starts from millimetres and gives 1. Once the setting is 1 or 2, the
// switch goes by the setting.
TEST_F(PaperSizeFeature, ToggleUnitsStartsFromTheSystemsUnit) {
    GPaperSizeFeature paper(sheet.guardian());
    set(kSizeUnitId, 0);
    WriteProfileString("intl", "iMeasure", "1");
    paper.toggleUnits();
    EXPECT_EQ(setting(kSizeUnitId), 2);
    paper.toggleUnits();
    EXPECT_EQ(setting(kSizeUnitId), 1);
    set(kSizeUnitId, 0);
    WriteProfileString("intl", "iMeasure", "0");
    paper.toggleUnits();
    EXPECT_EQ(setting(kSizeUnitId), 1);
}

TEST_F(PaperSizeFeature, TheSizeText) {
    struct Case {
        std::int16_t paper;
        std::int16_t unit;
        const char* decimal;
        std::int16_t pages;
        std::int16_t orientation;
        std::int16_t fit;
        std::int16_t booklet;
        // With false the text gives the paper as it is: Legal with 2 pages per sheet stays 8.5 x
        // 14, while true turns it to 14 x 8.5.
        bool effective;
        const char* text;
    };
    // Legal in millimetres shows the rounding: 8.5 inches are 215.9 and become 216, 14 inches are
    // 355.6 and become 356. The decimal sign matters only for inches, as millimetres are whole
    // numbers.
    const Case cases[] = {
        {kLegal, 1, ".", 1, 0, 0, 0, true, "8.5 x 14 cali"},
        {kLegal, 1, ",", 1, 0, 0, 0, true, "8,5 x 14 cali"},
        {kA3, 2, ".", 1, 0, 0, 0, true, "297 x 420 mm"},
        {kLegal, 2, ",", 1, 0, 0, 0, true, "216 x 356 mm"},
        {kLegal, 1, ".", 2, 0, 0, 0, true, "14 x 8.5 cali"},
        {kLegal, 1, ".", 6, 0, 0, 0, true, "14 x 8.5 cali"},
        {kLegal, 1, ".", 2, 0, 0, 0, false, "8.5 x 14 cali"},
        {kLegal, 1, ".", 1, 90, 0, 0, true, "14 x 8.5 cali"},
        {kLegal, 1, ".", 1, 180, 0, 0, true, "8.5 x 14 cali"},
        {kLegal, 2, ".", 1, 0, 1, 0, true, "297 x 420 mm"},      // the target, A3
        {kLegal, 1, ".", 1, 0, 0, 1, true, "11.69 x 8.27 cali"}, // the booklet's A4, turned
        {99, 1, ".", 1, 0, 0, 0, true, ""},
    };
    // Every row writes all the settings it depends on, so the rows can be reordered or extended
    // freely.
    for (const Case& c : cases) {
        set(kPaperSizeId, c.paper);
        set(kSizeUnitId, c.unit);
        set(kPagesPerSheetId, c.pages);
        set(kOrientationId, c.orientation);
        set(kFitToSizeId, c.fit);
        set(kBookletId, c.booklet);
        set(kSecondPaperSizeId, kA3);
        WriteProfileString("intl", "sDecimal", c.decimal);
        EXPECT_EQ(GPaperSizeFeature(sheet.guardian()).sizeText(c.effective), c.text)
            << c.paper << " unit " << c.unit << " pages " << c.pages << " at " << c.orientation;
    }
}

TEST_F(PaperSizeFeature, MillimetresRoundHalfUpOnTheFirstDecimal) {
    // 210 mm is 4960.6 dots at 600 dpi: 4960 dots are 209.97 mm, 7016 dots 297.01 mm.
    set(kPaperSizeId, kA4);
    set(kSizeUnitId, 2);
    // Cutting off the decimals would turn 209.97 into 209, so the width proves the rounding;
    // 297.01 stays 297.
    EXPECT_EQ(GPaperSizeFeature(sheet.guardian()).sizeText(true), "210 x 297 mm");
}

// The profile is read again for each text, so a change of the system's unit shows at once while
// the setting is 0.
TEST_F(PaperSizeFeature, AnUnsetUnitIsTheSystems) {
    set(kPaperSizeId, kLegal);
    set(kSizeUnitId, 0);
    WriteProfileString("intl", "iMeasure", "1");
    EXPECT_EQ(GPaperSizeFeature(sheet.guardian()).sizeText(true), "8.5 x 14 cali");
    WriteProfileString("intl", "iMeasure", "0");
    EXPECT_EQ(GPaperSizeFeature(sheet.guardian()).sizeText(true), "216 x 356 mm");
    EXPECT_EQ(setting(kSizeUnitId), 0) << "the text does not choose the unit";
}

TEST_F(PaperSizeFeature, TheStateAndWhatCountsAsAChange) {
    GPaperSizeFeature paper(sheet.guardian());
    EXPECT_EQ(paper.uiState(), 0);
    // This UI-state value alone moves the state from 0 to 1. It is written before the batch opens,
    // so it has no part in the wasChanged checks.
    sheet.guardian().uiStateAccessor().setInt(kPagePartChoiceId, 1);
    EXPECT_EQ(paper.uiState(), 1);
    sheet.guardian().beginChanges(kBatchWindow);
    // Checked straight after the batch opens to have a starting point; the size unit alone then
    // counts as a change, without a new paper.
    EXPECT_FALSE(paper.wasChanged());
    set(kSizeUnitId, 2);
    EXPECT_TRUE(paper.wasChanged());
}

// Missing data is treated in two ways: without tray lists every paper is accepted, but without the
// device list even Legal is refused.
TEST_F(PaperSizeFeature, TheTraysDecideWhichPapersAreListed) {
    GGuardian& guardian = sheet.guardian();
    EXPECT_TRUE(paperAcceptedByOptionalTrays(guardian, kEnvelope)) << "no tray lists: every paper";
    addTrayPapers(sheet.deviceData());
    EXPECT_TRUE(paperAcceptedByOptionalTrays(guardian, kLegal));
    EXPECT_FALSE(paperAcceptedByOptionalTrays(guardian, kEnvelope))
        << "only the optional unit's tray, not installed, takes it";
    EXPECT_FALSE(paperAcceptedByOptionalTrays(guardian, kLedger));
    EXPECT_TRUE(paperAcceptedByOptionalTrays(guardian, 0x4000)) << "a custom size";
    // Members of other classes are passed over.
    findSetting(&sheet.deviceData(), kTrayPaperListsId)->insert(new GValueAttribute(1, 0));
    EXPECT_TRUE(paperAcceptedByOptionalTrays(guardian, kA3));
    // removeById hands the member over to the caller, so the test deletes it.
    delete sheet.deviceData().removeById(kPaperHandlingDevicesId);
    EXPECT_FALSE(paperAcceptedByOptionalTrays(guardian, kLegal)) << "no device list";
}

} // namespace
