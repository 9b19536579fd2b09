// The two-sided printing and page-layout rules: what two-sided printing needs, what booklet
// printing excludes, and how pages per sheet, scaling and fitting exclude each other.
#include "foundation/GCapabilities.h"
#include "foundation/SettingIds.h"
#include "tests/ui/ConflictBoxSheet.h"
#include "ui/ConstraintRules.h"
#include "ui/GBiDiConstraint.h"
#include "ui/GBookletConstraint.h"
#include "ui/GBundleConstraint.h"
#include "ui/GCoversConstraint.h"
#include "ui/GDiskConstraint.h"
#include "ui/GDuplexConstraint.h"
#include "ui/GFitToLetterConstraint.h"
#include "ui/GMPTrayConstraint.h"
#include "ui/GNUpConstraint.h"
#include "ui/GPaperSizeConstraint.h"
#include "ui/GREtConstraint.h"
#include "ui/GRasterConstraint.h"
#include "ui/GScaleConstraint.h"
#include "ui/GTTConstraint.h"
#include "ui/GTrayXORTypeConstraint.h"
#include "ui/GWatermarkFontConstraint.h"
#include "ui/GWriteAccessConstraint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::addMessageBoxAnswer;
using platform::IDCANCEL;
using platform::IDOK;
using platform::MB_OKCANCEL;
using platform::messageBoxes;

namespace {

// Checks the rules that keep two-sided printing, booklets, pages per sheet, scaling and fitting
// from contradicting each other. A test lays down a plain job, changes the few settings it is
// about, registers the rules and runs propagate. It then reads the outcome from the settings and
// from UI entries, which come in pairs of a state and the id of the message explaining it.
// Settings go in before the rules are added, because building a rule can already change a setting.
// Where a rule asks the user, the answer is queued before the change that brings up the box.
constexpr const char* kMediaBoxText =
    "W przypadku wybranego typu papieru funkcja Druk dwustronny nie jest dost\xEApna.";
// Differs from the text above in naming the paper format instead of the paper type. This box
// belongs to message 5111, the other one to 5112.
constexpr const char* kPaperBoxText =
    "W przypadku wybranego formatu papieru funkcja Druk dwustronny nie jest dost\xEApna.";

// Tests that run several cases call resetSheet after each and then lay down the job and add the
// rules again, so no case sees the rules or entries of the one before.
class TwoSidedLayoutConstraintsTest : public ConflictBoxSheet {
protected:
    // A plain job on Letter from tray 6, one page per sheet at normal size, nothing else on.
    void plainJob(std::int16_t unit, std::int16_t manual, std::int16_t duplex) {
        sheet().driver().paperNames = {{1, "Letter"}, {23, "A4"}};
        put(kDuplexUnitInstalledId, unit);
        put(kManualDuplexEnabledId, manual);
        put(kDuplexId, duplex);
        put(kStraightPaperPathId, 0);
        put(kPaperSizeId, 1);
        put(kSecondPaperSizeId, 1);
        // From here on the values are ones the layout rules accept, so a case that changes a
        // single key gets that key's message alone. Scale 100 gives no message, for example, while
        // 90 gives 5108.
        put(kFitToSizeId, 0);
        put(kPagesPerSheetId, 1);
        put(kScaleId, 100);
        put(kBookletId, 0);
        put(kStaplingId, 0);
        put(kTrueTypeAsBitmapId, 0);
        put(kBackCoverChoiceId, 0);
        put(kBinId, 1);
        put(kBookletSheetOrderId, 0);
        // Every page part gets the same tray, and below the same media type, because the two-sided
        // rule also looks beyond the main pages: "Heavy" on the other pages or "Labels" on the
        // front cover alone is enough for a conflict.
        for (const std::int32_t tray : {kPaperSourceId, kOtherSourceId, kBackCoverSourceId,
                                        kFrontCoverSourceId, kLastPageSourceId}) {
            put(tray, 6);
        }
        for (const std::int32_t media : {kMediaTypeNameId, kOtherMediaTypeId, kLastPageMediaTypeId,
                                         kBackCoverMediaTypeId, kFrontCoverMediaTypeId}) {
            putText(media, "Plain");
        }
    }
    // The printer's paper-change capability set: none, or one with bit 0.
    void bitmapCapability(bool present) {
        MPersistent* composite = sheet().driver().capabilityComposite();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(composite, nullptr);
        // The old entry is taken out first, so repeated calls never leave two capability sets
        // behind.
        delete composite->removeById(kPaperChangeCapabilitiesId);
        if (present) {
            composite->insert(new GCapabilities(kPaperChangeCapabilitiesId, 16, {0}));
        }
    }
    // The sheet's rules in the order the sheet registers them.
    void registerAll() {
        // Pages per sheet stands before the booklet rule, and the outcome depends on it: it still
        // sees the booklet switched on and reports it, before the booklet rule switches it off.
        add<GNUpConstraint>();
        add<GPaperSizeConstraint>();
        add<GMPTrayConstraint>();
        add<GDuplexConstraint>();
        add<GBookletConstraint>();
        add<GREtConstraint>();
        add<GWriteAccessConstraint>();
        add<GDiskConstraint>();
        add<GScaleConstraint>();
        add<GFitToLetterConstraint>();
        add<GBiDiConstraint>();
        add<GTTConstraint>();
        add<GCoversConstraint>();
        add<GTrayXORTypeConstraint>();
        add<GWatermarkFontConstraint>();
        add<GBundleConstraint>();
        add<GRasterConstraint>();
    }
    // Fixes the order used by the expected lists: state of the two-sided setting, state of its
    // boxes, their message, then state and message of the straight paper path. {1, 1, 5111, 0, 0}
    // thus reads as two-sided printing disabled because of the paper, with the straight path free.
    std::vector<std::int32_t> duplexEntries() {
        return {state(kDuplexStateId), state(kTwoSidedBoxesStateId), state(kDuplexMessageId),
                state(kStraightPathStateId), state(kStraightPathMessageId)};
    }
};

// The second argument is true for printing by the unit and false for printing by hand. The unit
// takes only a fixed list, whereas printing by hand takes whatever is not expressly refused, even
// 0, -1 and 0x4000.
TEST(DuplexRulesTest, PapersAndMediaThatTwoSidedPrintingTakes) {
    for (const std::int16_t never : {8, 12, 16, 50, 52, 59, 60, 73}) {
        EXPECT_FALSE(paperCanBeDuplexed(never, false)) << never;
        EXPECT_FALSE(paperCanBeDuplexed(never, true)) << never;
    }
    for (const std::int16_t automatic : {1, 6, 58, 23}) {
        EXPECT_TRUE(paperCanBeDuplexed(automatic, true)) << automatic;
    }
    for (const std::int16_t byHand : {5, 7, 17, 51, 61, 0, -1, 0x4000}) {
        EXPECT_TRUE(paperCanBeDuplexed(byHand, false)) << byHand;
        EXPECT_FALSE(paperCanBeDuplexed(byHand, true)) << byHand;
    }
}

// By hand, "Heavy" and "Card Stock" are taken but "Labels" and "Envelope" are not; the unit alone
// refuses the heavier kinds too. With neither available nothing is refused. Names are compared
// with their case, so "heavy" passes where "Heavy" does not, and an empty name passes as well.
TEST_F(TwoSidedLayoutConstraintsTest, MediaByHandByTheUnitAndWithNeither) {
    struct Case {
        std::int16_t unit;
        std::int16_t manual;
        const char* media;
        bool taken;
    };
    for (const Case& c :
         {Case{0, 1, "Heavy", true}, Case{0, 1, "Card Stock", true}, Case{1, 1, "Labels", false},
          Case{0, 1, "Envelope", false}, Case{1, 0, "Heavy", false},
          Case{1, 0, "Card Stock", false}, Case{1, 0, "Transparency", false},
          Case{1, 0, "heavy", true}, Case{0, 0, "Labels", true}, Case{1, 0, "", true}}) {
        put(kDuplexUnitInstalledId, c.unit);
        put(kManualDuplexEnabledId, c.manual);
        EXPECT_EQ(mediaCanBeDuplexed(guardian().settingsAccessor(), c.media), c.taken)
            << c.unit << c.manual << c.media;
    }
}

TEST_F(TwoSidedLayoutConstraintsTest, WithoutUnitOrManualTheControlsAreDisabledAndBookletHidden) {
    plainJob(0, 0, 0);
    put(kBookletId, 1);
    // With a unit present, bin 4 sets the sheet-order flag to 1. Choosing it here makes the 0
    // expected at the end meaningful: the booklet rule hides the booklet and leaves the flag
    // alone.
    put(kBinId, 4);
    add<GDuplexConstraint>();
    add<GBookletConstraint>();
    guardian().propagate(1);
    // The reset's 0 on the message: the check posts nothing.
    EXPECT_EQ(duplexEntries(), (std::vector<std::int32_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(state(kBookletStateId), 2);
    EXPECT_EQ(value(kBookletId), 0);
    // The output bin's flag is not written.
    EXPECT_EQ(value(kBookletSheetOrderId), 0);
}

TEST_F(TwoSidedLayoutConstraintsTest, TheUnitAloneAndTheStraightPaperPath) {
    struct Case {
        std::int16_t duplex;
        std::int16_t straight;
        std::vector<std::int32_t> entries;
        std::int32_t order;
    };
    // With two-sided printing off, a chosen straight path disables the two-sided controls with
    // 5171. With it on, the straight path is the one disabled, with 5170, whether or not it was
    // chosen. The output order becomes 1 only in the first case.
    for (const Case& c : {Case{0, 1, {1, 1, 5171, 0, 0}, 1}, Case{1, 1, {0, 0, 0, 1, 5170}, 0},
                          Case{0, 0, {0, 0, 0, 0, 0}, 0}, Case{1, 0, {0, 0, 0, 1, 5170}, 0}}) {
        plainJob(1, 0, c.duplex);
        put(kStraightPaperPathId, c.straight);
        // The 7 is neither of the expected results, so a rule that failed to write the output
        // order would be noticed in every case.
        put(kOutputOrderId, 7);
        add<GDuplexConstraint>();
        guardian().propagate(1);
        EXPECT_EQ(duplexEntries(), c.entries) << c.duplex << c.straight;
        EXPECT_EQ(value(kOutputOrderId), c.order) << c.duplex << c.straight;
        resetSheet();
    }
}

// With both ways available the two settings no longer exclude each other outright: the straight
// path is marked only while it is not chosen, since the unit then does the printing.
TEST_F(TwoSidedLayoutConstraintsTest, UnitAndManualMarkTheStraightPathOnlyWhenTheUnitPrints) {
    plainJob(1, 1, 1);
    add<GDuplexConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(duplexEntries(), (std::vector<std::int32_t>{0, 0, 0, 1, 5170}));
    resetSheet();
    // On the straight path both sides are printed by hand.
    plainJob(1, 1, 1);
    put(kStraightPaperPathId, 1);
    add<GDuplexConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(duplexEntries(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
}

TEST_F(TwoSidedLayoutConstraintsTest, APaperOutsideTheAutomaticListDisablesTwoSidedPrinting) {
    // Tray 6 takes paper 27; the unit only the automatic list.
    plainJob(1, 0, 0);
    put(kPaperSizeId, 27);
    add<GDuplexConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(duplexEntries(), (std::vector<std::int32_t>{1, 1, 5111, 0, 0}));
    // Two-sided printing is still off at this point, so the unsuitable paper only disables the
    // controls and nobody has to be asked.
    EXPECT_TRUE(messageBoxes().empty());
    // Switched on: the box first; OK switches it off again, Cancel puts it back.
    for (const INT16 answer : {IDOK, IDCANCEL}) {
        platform::resetMessageBoxes();
        addMessageBoxAnswer(answer);
        batch([&] { write(kDuplexId, 1); });
        expectBox(0, kPaperBoxText, MB_OKCANCEL);
        EXPECT_EQ(value(kDuplexId), 0) << answer;
        EXPECT_EQ(state(kDuplexMessageId), 5111) << answer;
    }
    // By hand the paper takes two-sided printing.
    resetSheet();
    plainJob(0, 1, 0);
    put(kPaperSizeId, 27);
    add<GDuplexConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(duplexEntries(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
}

TEST_F(TwoSidedLayoutConstraintsTest, AMediaTypeTheUnitRefuses) {
    // By hand Heavy is taken.
    plainJob(0, 1, 1);
    putText(kMediaTypeNameId, "Heavy");
    add<GDuplexConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(state(kDuplexMessageId), 0);
    EXPECT_EQ(value(kDuplexId), 1);
    EXPECT_TRUE(messageBoxes().empty());
    resetSheet();
    // The unit alone: two-sided printing switched on over Heavy gives the box, and the message.
    plainJob(1, 0, 0);
    putText(kOtherMediaTypeId, "Heavy");
    add<GDuplexConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(state(kDuplexMessageId), 5112);
    addMessageBoxAnswer(IDOK);
    batch([&] { write(kDuplexId, 1); });
    ASSERT_EQ(messageBoxes().size(), 1U);
    expectBox(0, kMediaBoxText, MB_OKCANCEL);
    EXPECT_EQ(value(kDuplexId), 0);
    EXPECT_EQ(state(kDuplexMessageId), 5112);
    // Cancel reverts the batch that caused it, the media change with it.
    platform::resetMessageBoxes();
    // Sets up an accepted state first, with plain paper and two-sided printing on, and settles it
    // with propagate. Only then can the Cancel below show that it takes back the media change and
    // not the two-sided setting.
    putText(kOtherMediaTypeId, "Plain");
    write(kDuplexId, 1);
    guardian().propagate(0);
    ASSERT_EQ(value(kDuplexId), 1);
    addMessageBoxAnswer(IDCANCEL);
    batch([&] { writeText(kFrontCoverMediaTypeId, "Labels"); });
    ASSERT_EQ(messageBoxes().size(), 1U);
    EXPECT_EQ(text(kFrontCoverMediaTypeId), "Plain");
    EXPECT_EQ(value(kDuplexId), 1);
}

TEST_F(TwoSidedLayoutConstraintsTest, ConstructionSwitchesTwoSidedPrintingOffForWhatCannotTakeIt) {
    struct Case {
        std::int16_t unit;
        std::int16_t manual;
        std::int16_t paper;
        const char* media;
        std::int32_t duplex;
    };
    // Paper 5 and "Heavy" are refused by the unit but paper 5 passes by hand, while "Labels" is
    // refused even by hand. Paper 23 is on the unit's list, so the setting stays 1.
    for (const Case& c :
         {Case{1, 0, 5, "Plain", 0}, Case{1, 0, 1, "Heavy", 0}, Case{0, 1, 5, "Plain", 1},
          Case{0, 1, 1, "Labels", 0}, Case{1, 0, 23, "Plain", 1}}) {
        plainJob(c.unit, c.manual, 1);
        put(kPaperSizeId, c.paper);
        putText(kMediaTypeNameId, c.media);
        // No propagate follows: the constructor alone has to correct the setting.
        GDuplexConstraint constraint(guardian());
        EXPECT_EQ(value(kDuplexId), c.duplex) << c.paper << c.media;
        // Recorded like any change.
        EXPECT_EQ(guardian().settingsAccessor().wasSelected(kDuplexId), c.duplex == 0);
        resetSheet();
    }
}

TEST_F(TwoSidedLayoutConstraintsTest, BookletMessagesInTheirOrder) {
    struct Case {
        std::int32_t key;
        std::int16_t value;
        std::int16_t message;
    };
    // Neighbouring values show where each conflict ends: paper 5 is refused and 6 accepted, back
    // cover 2 refused and 3 accepted, stapling 1 refused and 2 accepted.
    for (const Case& c :
         {Case{kDuplexId, 0, 11902}, Case{kScaleId, 90, 5108}, Case{kStaplingId, 1, 5117},
          Case{kPagesPerSheetId, 2, 5109}, Case{kTrueTypeAsBitmapId, 1, 5110},
          Case{kFitToSizeId, 1, 5135}, Case{kPaperSizeId, 5, 5116}, Case{kPaperSizeId, 6, 0},
          Case{kBackCoverChoiceId, 2, 5168}, Case{kBackCoverChoiceId, 3, 0},
          Case{kStaplingId, 2, 0}}) {
        plainJob(0, 1, 1);
        bitmapCapability(false);
        put(c.key, c.value);
        EXPECT_EQ(GBookletConstraint(guardian()).conflictMessage(), c.message)
            << c.key << "=" << c.value;
        resetSheet();
    }
    // The first in the order wins.
    plainJob(0, 1, 0);
    put(kScaleId, 90);
    EXPECT_EQ(GBookletConstraint(guardian()).conflictMessage(), 11902);
}

TEST_F(TwoSidedLayoutConstraintsTest, ABookletConflictSwitchesBookletOffAndBindsTheLongEdge) {
    plainJob(1, 0, 1);
    put(kBookletId, 1);
    put(kBinId, 4);
    add<GBookletConstraint>();
    // The conflict comes after the rule is registered. At scale 90 the booklet is switched off and
    // two-sided printing moves from 1 to 2, the long edge, while bin 4 sets the sheet-order flag.
    write(kScaleId, 90);
    guardian().propagate(1);
    EXPECT_EQ(value(kBookletId), 0);
    EXPECT_EQ(value(kDuplexId), 2);
    EXPECT_EQ(state(kBookletStateId), 1);
    EXPECT_EQ(state(kBookletMessageId), 5108);
    EXPECT_EQ(value(kBookletSheetOrderId), 1);
    // Without a conflict the state is cleared and the flag follows the bin.
    write(kScaleId, 100);
    write(kBinId, 2);
    guardian().propagate(0);
    EXPECT_EQ(state(kBookletStateId), 0);
    EXPECT_EQ(state(kBookletMessageId), 0);
    EXPECT_EQ(value(kBookletSheetOrderId), 0);
    // Removing the conflict clears the state and the message but does not undo the binding edge,
    // which remains at 2.
    EXPECT_EQ(value(kDuplexId), 2);
}

TEST_F(TwoSidedLayoutConstraintsTest, TheSheetsRulesTogether) {
    // A unit, two-sided on, booklet on and four pages per sheet: pages per sheet (checked
    // first) posts the booklet's message; the booklet is then switched off, and the message
    // stays until the next reset.
    plainJob(1, 0, 1);
    put(kBookletId, 1);
    put(kPagesPerSheetId, 4);
    registerAll();
    guardian().propagate(1);
    EXPECT_EQ(value(kBookletId), 0);
    EXPECT_EQ(value(kDuplexId), 2);
    EXPECT_EQ(state(kBookletStateId), 1);
    // 5109 is the message for pages per sheet as the cause, and scaling and fitting get it too.
    // Pages per sheet itself carries 5115, the message for the booklet, because the booklet was
    // still on when that rule looked.
    EXPECT_EQ(state(kBookletMessageId), 5109);
    EXPECT_EQ(state(kPagesPerSheetStateId), 1);
    EXPECT_EQ(state(kPagesPerSheetMessageId), 5115);
    EXPECT_EQ(state(kScaleMessageId), 5109);
    EXPECT_EQ(state(kFitToLetterMessageId), 5109);
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(TwoSidedLayoutConstraintsTest, PagesPerSheetScaleAndFitExcludeEachOther) {
    struct Case {
        std::int32_t key;
        std::int16_t value;
        bool capability;
        std::int32_t pagesPerSheet;
        std::int32_t scale;
        std::int32_t fit;
    };
    // Each message names the cause, not the control that shows it: 5109 pages per sheet, 5108
    // scale, 5110 TrueType as bitmaps, 5115 booklet, 5135 fitting. A setting never blocks itself,
    // so scale 90 gives 5108, 0, 5108. TrueType as bitmaps conflicts only without the capability,
    // and fitting only at 1, not at 2.
    for (const Case& c :
         {Case{kPagesPerSheetId, 2, true, 0, 5109, 5109}, Case{kScaleId, 90, true, 5108, 0, 5108},
          Case{kTrueTypeAsBitmapId, 1, false, 5110, 5110, 5110},
          Case{kTrueTypeAsBitmapId, 1, true, 0, 0, 0}, Case{kBookletId, 1, true, 5115, 5115, 5115},
          Case{kFitToSizeId, 1, true, 5135, 5135, 0}, Case{kFitToSizeId, 2, true, 0, 0, 0}}) {
        plainJob(1, 0, 0);
        bitmapCapability(c.capability);
        put(c.key, c.value);
        add<GNUpConstraint>();
        add<GScaleConstraint>();
        add<GFitToLetterConstraint>();
        guardian().propagate(1);
        const std::string label = std::to_string(c.key) + "=" + std::to_string(c.value);
        EXPECT_EQ(state(kPagesPerSheetMessageId), c.pagesPerSheet) << label;
        // State and message must go together: a control is disabled exactly when there is a
        // message to explain it.
        EXPECT_EQ(state(kPagesPerSheetStateId), c.pagesPerSheet != 0 ? 1 : 0) << label;
        EXPECT_EQ(state(kScaleMessageId), c.scale) << label;
        EXPECT_EQ(state(kScaleStateId), c.scale != 0 ? 1 : 0) << label;
        EXPECT_EQ(state(kFitToLetterMessageId), c.fit) << label;
        EXPECT_EQ(state(kFitToLetterStateId), c.fit != 0 ? 1 : 0) << label;
        resetSheet();
    }
}

TEST_F(TwoSidedLayoutConstraintsTest, TheBackCoverIsRefusedWhileBookletPrintingIsOn) {
    plainJob(1, 0, 1);
    put(kBookletId, 1);
    add<GCoversConstraint>();
    // Page part 2 is the back cover, which the booklet excludes. Moving the choice to part 1 while
    // the booklet stays on clears both entries, so the refusal depends on the part chosen and not
    // on the booklet alone.
    setState(kPagePartChoiceId, 2);
    guardian().propagate(1);
    EXPECT_EQ(state(kCoversStateId), 1);
    EXPECT_EQ(state(kCoversMessageId), 5169);
    setState(kPagePartChoiceId, 1);
    guardian().propagate(0);
    EXPECT_EQ(state(kCoversStateId), 0);
    EXPECT_EQ(state(kCoversMessageId), 0);
}

} // namespace
