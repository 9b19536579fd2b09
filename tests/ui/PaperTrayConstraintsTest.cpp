// The paper-size and tray rules: an unprintable paper falls back, trays 1 and 3 refuse some
// sizes and media after a box the user can cancel, and a page part sharing a tray with another
// takes its media type.
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/ui/ConflictBoxSheet.h"
#include "ui/ConstraintRules.h"
#include "ui/GMPTrayConstraint.h"
#include "ui/GPaperSizeConstraint.h"
#include "ui/GPaperTrayFeature.h"
#include "ui/GTrayXORTypeConstraint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::addMessageBoxAnswer;
using platform::IDCANCEL;
using platform::IDOK;
using platform::MB_OK;
using platform::MB_OKCANCEL;
using platform::messageBoxes;

namespace {

// Checks which tray, paper size and media type remain after the constraint rules have run. A test
// puts starting values into the sheet, adds one rule and lets propagate run it; propagate(1)
// settles a starting state, and later changes are made in a batch or with write and propagate(0).
// Which setting changed decides the outcome: a refused new paper or media type moves the tray
// unless the user cancels, while a refused new tray is undone. Answers to message boxes are queued
// beforehand, because the boxes appear while the rules run. The tables behind the rules are tested
// without a sheet.
class PaperTrayConstraintsTest : public ConflictBoxSheet {
protected:
    // Every page part's tray and media type.
    void trays(std::int16_t first, std::int16_t other, std::int16_t back, std::int16_t front,
               std::int16_t last) {
        put(kPaperSourceId, first);
        put(kOtherSourceId, other);
        put(kBackCoverSourceId, back);
        put(kFrontCoverSourceId, front);
        put(kLastPageSourceId, last);
    }
    // Only the first page and the other pages vary; the covers and the last page start as Plain.
    void media(const char* first, const char* other) {
        putText(kMediaTypeNameId, first);
        putText(kOtherMediaTypeId, other);
        for (const std::int32_t key :
             {kBackCoverMediaTypeId, kFrontCoverMediaTypeId, kLastPageMediaTypeId}) {
            putText(key, "Plain");
        }
    }
    // The installed trays of the sample.
    std::vector<std::int16_t> installed() {
        std::vector<std::int16_t> ids;
        GPaperTrayFeature(guardian()).trayList(ids, nullptr);
        return ids;
    }
};

// The resource module's texts (code page 1250).
constexpr const char* kMediaFallbackText =
    "Nie mo\xBFna stosowa\xE6 wybranego rodzaju papieru w aktualnym podajniku. Ustawienie "
    "\x9Fr\xF3"
    "d\xB3"
    "a papieru zostanie zmienione na podajnik 1.";
// The literal is cut after \xF3 and \xB3 because the letters that follow, d and a, are hexadecimal
// digits and would be read as part of the escape. The text above is cut for the same reason.
constexpr const char* kSizeFallbackText =
    "Nie mo\xBFna stosowa\xE6 wybranego rozmiaru papieru w aktualnym podajniku. Ustawienie "
    "\x9Fr\xF3"
    "d\xB3"
    "a papieru zostanie zmienione na podajnik 1.";
constexpr const char* kMediaRefusedText =
    "Nie mo\xBFna stosowa\xE6 aktualnego typu papieru w wybranym podajniku.";
constexpr const char* kSizeRefusedText =
    "Nie mo\xBFna stosowa\xE6 aktualnego formatu papieru w wybranym podajniku.";

// The trays fall into three groups: 6, 18 and 19 take each size and medium tried, 1 and 3 take
// only listed sizes and refuse five media names, and the others take no size, though they refuse
// no medium. This is why tray 6 can serve as the fallback in the tests below.
TEST(ConstraintRulesTest, TraysTakeTheirSizesAndMedia) {
    for (const std::int16_t tray : {6, 18, 19}) {
        EXPECT_TRUE(trayTakesSize(tray, 5));
        EXPECT_TRUE(trayTakesSize(tray, 0x4000));
        EXPECT_TRUE(trayTakesMedia(tray, "Labels"));
    }
    for (const std::int16_t tray : {1, 3}) {
        for (const std::int16_t size : {1, 6, 17, 23, 27, 40, 56, 58}) {
            EXPECT_TRUE(trayTakesSize(tray, size)) << tray << " " << size;
        }
        // 24 and 57 lie next to accepted sizes, which shows that the sizes are a list and not
        // ranges.
        for (const std::int16_t size : {0, 2, 5, 24, 57, 0x4000, -1}) {
            EXPECT_FALSE(trayTakesSize(tray, size)) << tray << " " << size;
        }
        for (const char* refused : {"Transparency", "Labels", "Heavy", "Card Stock", "Envelope"}) {
            EXPECT_FALSE(trayTakesMedia(tray, refused)) << refused;
        }
        // Whole names, letter case counting.
        for (const char* taken : {"labels", "Labels ", "Card", "", "Plain"}) {
            EXPECT_TRUE(trayTakesMedia(tray, taken)) << taken;
        }
    }
    for (const std::int16_t tray : {0, 2, 7, -6, 32767}) {
        EXPECT_FALSE(trayTakesSize(tray, 1)) << tray;
        EXPECT_TRUE(trayTakesMedia(tray, "Labels")) << tray;
    }
}

TEST_F(PaperTrayConstraintsTest, AnUnacceptedPaperFallsBack) {
    struct Case {
        std::int16_t fit;
        std::int16_t large;
        std::int16_t paper;
        std::int16_t fittedTo;
        std::int32_t paperAfter;
        std::int32_t fitAfter;
        std::int32_t state;
        std::int32_t message;
    };
    // The host accepts 1, 6 and 23; its default paper is 6.
    for (const Case& c : {Case{0, 0, 5, 23, 23, 0, 0, 0},
                          // Any fit other than 1 counts as off.
                          Case{2, 0, 5, 1, 1, 2, 0, 0}, Case{0, 0, 23, 1, 23, 0, 0, 0},
                          Case{1, 0, 5, 23, 6, 0, 0, 0},
                          // With the large-paper option the paper stays: the hint shows.
                          Case{1, 1, 5, 23, 5, 1, 1, 5301}, Case{1, 0, 23, 1, 23, 1, 1, 5301},
                          Case{1, 0, 23, 23, 23, 1, 0, 0}}) {
        sheet().driver().paperNames = {{1, "Letter"}, {6, "Legal"}, {23, "A4"}};
        sheet().driver().defaultPaper = 6;
        put(kFitToSizeId, c.fit);
        put(kScaleFromLargePaperId, c.large);
        put(kPaperSizeId, c.paper);
        put(kSecondPaperSizeId, c.fittedTo);
        add<GPaperSizeConstraint>();
        guardian().propagate(1);
        const std::string label = std::to_string(c.fit) + "/" + std::to_string(c.large) + "/" +
                                  std::to_string(c.paper) + "/" + std::to_string(c.fittedTo);
        EXPECT_EQ(value(kPaperSizeId), c.paperAfter) << label;
        EXPECT_EQ(value(kFitToSizeId), c.fitAfter) << label;
        EXPECT_EQ(state(kPaperSizeStateId), c.state) << label;
        EXPECT_EQ(state(kPaperSizeMessageId), c.message) << label;
        EXPECT_TRUE(messageBoxes().empty()) << label;
        // Every walk asks for the accepted sizes with flag 1.
        for (const RecordingHostDriver::Walk& walk : sheet().driver().walks) {
            EXPECT_EQ(walk.flag, 1);
        }
        // Gives the next case a new start, which is why the driver's answers, the settings and the
        // rule are set up inside the loop.
        resetSheet();
    }
}

// Paper 23 fitted to 1 raises the hint. When the second size becomes 23 as well, propagate(0) is
// enough to bring state and message back to 0.
TEST_F(PaperTrayConstraintsTest, TheSizeHintStaysUntilTheNextReset) {
    sheet().driver().paperNames = {{1, "Letter"}, {23, "A4"}};
    put(kFitToSizeId, 1);
    put(kPaperSizeId, 23);
    put(kSecondPaperSizeId, 1);
    add<GPaperSizeConstraint>();
    guardian().propagate(1);
    ASSERT_EQ(state(kPaperSizeMessageId), 5301);
    write(kSecondPaperSizeId, 23);
    guardian().propagate(0);
    EXPECT_EQ(state(kPaperSizeStateId), 0);
    EXPECT_EQ(state(kPaperSizeMessageId), 0);
}

// Without paper-handling devices the installed-source step changes nothing, so that trays 1, 3
// and 6 can be chosen freely.
class TrayRuleTest : public PaperTrayConstraintsTest {
protected:
    void SetUp() override {
        PaperTrayConstraintsTest::SetUp();
        delete sheet().deviceData().removeById(kPaperHandlingDevicesId);
        // Trays 1 and 3 take size 1, so a test that starts on them sees no box until it changes
        // something itself.
        put(kPaperSizeId, 1);
        put(kFitToSizeId, 0);
        put(kDifferentFirstPageId, 1);
    }
};

// The other pages draw from tray 1, which refuses Transparency. OK keeps the new medium and moves
// the tray to 6; Cancel keeps tray 1 and puts Plain back. The text speaks of podajnik 1, while the
// stored value is 6.
TEST_F(TrayRuleTest, AMediaTypeTheTrayRefusesMovesTheTrayUnlessCancelled) {
    for (const INT16 answer : {IDOK, IDCANCEL}) {
        trays(6, 1, 6, 6, 6);
        media("Plain", "Plain");
        add<GMPTrayConstraint>();
        guardian().propagate(1);
        ASSERT_TRUE(messageBoxes().empty());
        addMessageBoxAnswer(answer);
        batch([&] { writeText(kOtherMediaTypeId, "Transparency"); });
        ASSERT_EQ(messageBoxes().size(), 1U) << answer;
        expectBox(0, kMediaFallbackText, MB_OKCANCEL);
        if (answer == IDOK) {
            EXPECT_EQ(value(kOtherSourceId), 6);
            EXPECT_EQ(text(kOtherMediaTypeId), "Transparency");
        } else {
            EXPECT_EQ(value(kOtherSourceId), 1);
            EXPECT_EQ(text(kOtherMediaTypeId), "Plain");
        }
        resetSheet();
        platform::resetMessageBoxes();
    }
}

// Here the tray is the change, so the box offers only OK and no answer is queued: tray 3 refuses
// Card Stock, the tray returns to 6 and the medium is untouched.
TEST_F(TrayRuleTest, ATrayThatRefusesTheMediaTypeIsUndone) {
    trays(6, 6, 6, 6, 6);
    media("Card Stock", "Plain");
    add<GMPTrayConstraint>();
    guardian().propagate(1);
    batch([&] { write(kPaperSourceId, 3); });
    ASSERT_EQ(messageBoxes().size(), 1U);
    expectBox(0, kMediaRefusedText, MB_OK);
    EXPECT_EQ(value(kPaperSourceId), 6);
    EXPECT_EQ(text(kMediaTypeNameId), "Card Stock");
}

TEST_F(TrayRuleTest, APaperATrayCannotTakeMovesEveryFailingTray) {
    // Tray 2 takes no size at all.
    trays(3, 2, 6, 6, 6);
    put(kDifferentFirstPageId, 1);
    media("Plain", "Plain");
    // There is no propagate(1) after this: tray 2 would fail with size 1 already and bring up a
    // box before the change. Size 27 is on the list of tray 3, so only the other pages move to 6.
    add<GMPTrayConstraint>();
    addMessageBoxAnswer(IDOK);
    batch([&] { write(kPaperSizeId, 27); });
    ASSERT_EQ(messageBoxes().size(), 1U);
    expectBox(0, kSizeFallbackText, MB_OKCANCEL);
    EXPECT_EQ(value(kOtherSourceId), 6);
    EXPECT_EQ(value(kPaperSourceId), 3);
    EXPECT_EQ(value(kPaperSizeId), 27);
}

// Trays 1 and 3 both refuse size 5, yet one box covers them. Cancel undoes the paper and leaves
// both trays as they were.
TEST_F(TrayRuleTest, CancellingThePaperBoxPutsThePaperBack) {
    trays(1, 3, 6, 6, 6);
    put(kDifferentFirstPageId, 0);
    media("Plain", "Plain");
    add<GMPTrayConstraint>();
    guardian().propagate(1);
    addMessageBoxAnswer(IDCANCEL);
    batch([&] { write(kPaperSizeId, 5); });
    ASSERT_EQ(messageBoxes().size(), 1U);
    expectBox(0, kSizeFallbackText, MB_OKCANCEL);
    EXPECT_EQ(value(kPaperSizeId), 1);
    EXPECT_EQ(value(kPaperSourceId), 1);
    EXPECT_EQ(value(kOtherSourceId), 3);
}

// Tray 6 takes size 5, so the starting state brings up no box; tray 1 does not take it, so the new
// tray is put back to 6 after a box with only OK.
TEST_F(TrayRuleTest, ATrayThatRefusesThePaperIsUndone) {
    trays(6, 6, 6, 6, 6);
    media("Plain", "Plain");
    put(kPaperSizeId, 5);
    add<GMPTrayConstraint>();
    guardian().propagate(1);
    batch([&] { write(kPaperSourceId, 1); });
    ASSERT_EQ(messageBoxes().size(), 1U);
    expectBox(0, kSizeRefusedText, MB_OK);
    EXPECT_EQ(value(kPaperSourceId), 6);
}

TEST_F(PaperTrayConstraintsTest, AFirstSourceNotInstalledBecomesAutomatic) {
    // The sample's installed trays are 7, 15, 1 and 4.
    for (const std::int16_t first : {1, 4, 7, 15}) {
        ASSERT_NE(std::find(installed().begin(), installed().end(), first), installed().end());
    }
    put(kPaperSizeId, 1);
    put(kDifferentFirstPageId, 0);
    trays(1, 6, 6, 6, 6);
    media("Plain", "Plain");
    add<GMPTrayConstraint>();
    guardian().propagate(1);
    EXPECT_EQ(value(kPaperSourceId), 1);
    // Tray 3 would take size 1 and Plain, so the change to 19 comes from the installed list alone.
    // This fixture keeps the paper-handling devices, unlike TrayRuleTest, and the step asks the
    // user nothing.
    write(kPaperSourceId, 3);
    guardian().propagate(0);
    EXPECT_EQ(value(kPaperSourceId), 19);
    // Only the first page's source is looked at; an unknown tray takes no size, whatever the
    // different-first-page choice, without a box.
    write(kOtherSourceId, 77);
    guardian().propagate(0);
    EXPECT_EQ(value(kOtherSourceId), 6);
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(TrayRuleTest, TheResetClearsTheSourceStates) {
    trays(6, 6, 6, 6, 6);
    add<GMPTrayConstraint>();
    for (const std::int32_t key :
         {kFirstPageSourceStateId, kOtherPagesSourceStateId, kBackCoverSourceStateId,
          kLastPageSourceStateId, kFrontCoverSourceStateId}) {
        setState(key, 2);
    }
    guardian().propagate(1);
    for (const std::int32_t key :
         {kFirstPageSourceStateId, kOtherPagesSourceStateId, kBackCoverSourceStateId,
          kLastPageSourceStateId, kFrontCoverSourceStateId}) {
        EXPECT_EQ(state(key), 0) << key;
    }
}

TEST_F(TrayRuleTest, AnAbsentTrayIsNotLookedAt) {
    // The sample's settings hold no first-page source: a tray that is not there cannot be
    // moved, and a box about it would come back at every pass.
    removeAll(kPaperSourceId);
    put(kOtherSourceId, 7);
    add<GMPTrayConstraint>();
    guardian().propagate(1);
    // The one box is about the other pages, whose tray 7 takes no size. Their tray moves to 6
    // although no answer was queued, and no first-page source is created.
    EXPECT_EQ(messageBoxes().size(), 1U);
    EXPECT_EQ(value(kOtherSourceId), 6);
    EXPECT_EQ(value(kPaperSourceId), kAbsent);
}

// Part 4 is the last page. On tray 6 it meets the other pages and takes their Heavy, with state 1
// and message 5165. With the media type on the lock list it keeps Plain; on tray 19 it shares with
// no other part.
TEST_F(PaperTrayConstraintsTest, APartSharingATrayTakesItsMediaType) {
    struct Case {
        std::int16_t lastTray;
        bool locked;
        const char* lastMedia;
        std::int32_t state;
        std::int32_t message;
    };
    for (const Case& c : {Case{6, false, "Heavy", 1, 5165}, Case{6, true, "Plain", 0, 0},
                          Case{19, false, "Plain", 0, 0}}) {
        trays(1, 6, 6, 7, c.lastTray);
        media("Labels", "Heavy");
        putText(kLastPageMediaTypeId, "Plain");
        if (c.locked) {
            putComposite(kLockListId, {new GValueAttribute(kMediaTypeNameId, 0)});
        }
        setState(kPagePartChoiceId, 4);
        add<GTrayXORTypeConstraint>();
        guardian().propagate(1);
        EXPECT_EQ(text(kLastPageMediaTypeId), c.lastMedia) << c.lastTray << c.locked;
        EXPECT_EQ(state(kMediaTypeListStateId), c.state) << c.lastTray << c.locked;
        EXPECT_EQ(state(kMediaTypeListMessageId), c.message) << c.lastTray << c.locked;
        resetSheet();
    }
}

TEST_F(PaperTrayConstraintsTest, TheSharedTrayIsLookedForInTheTablesOrder) {
    struct Case {
        std::int16_t part;
        std::int32_t message;
    };
    // Every tray equal: the first compared part gives the code.
    trays(6, 6, 6, 6, 6);
    put(kBackCoverChoiceId, 2);
    put(kFrontCoverOnId, 2);
    add<GTrayXORTypeConstraint>();
    for (const Case& c : {Case{1, 5164}, Case{2, 5164}, Case{3, 5164}, Case{4, 5164}}) {
        EXPECT_NE(GTrayXORTypeConstraint(guardian()).sharedTrayCode(c.part), 0);
    }
    // Only the front cover shares the other pages' tray; the back cover only the last page's.
    trays(1, 3, 5, 3, 5);
    // The code is the partner's part number plus one, and 0 means none. Part 1 on tray 3 finds the
    // front cover, part 3, and gives 4; part 2 on tray 5 finds the last page, part 4, and gives 5.
    EXPECT_EQ(GTrayXORTypeConstraint(guardian()).sharedTrayCode(1), 4);
    EXPECT_EQ(GTrayXORTypeConstraint(guardian()).sharedTrayCode(2), 5);
    EXPECT_EQ(GTrayXORTypeConstraint(guardian()).sharedTrayCode(3), 2);
    EXPECT_EQ(GTrayXORTypeConstraint(guardian()).sharedTrayCode(4), 3);
    EXPECT_EQ(GTrayXORTypeConstraint(guardian()).sharedTrayCode(0), 0);
    EXPECT_EQ(GTrayXORTypeConstraint(guardian()).sharedTrayCode(5), 0);
}

TEST_F(PaperTrayConstraintsTest, TheFirstPageOrAnUnchosenCoverWritesNothing) {
    trays(1, 1, 1, 1, 1);
    media("Labels", "Plain");
    // A choice of 1 does not make the back cover count for this rule; only the change to 2 further
    // down lets part 2 take a media type.
    put(kBackCoverChoiceId, 1);
    add<GTrayXORTypeConstraint>();
    for (const std::int16_t part : {0, 2, 5, -1}) {
        setState(kPagePartChoiceId, part);
        // The 77 shows that the rule leaves the message as it was instead of clearing it, while
        // the state reads 0.
        setState(kMediaTypeListMessageId, 77);
        guardian().propagate(1);
        EXPECT_EQ(state(kMediaTypeListStateId), 0) << part;
        EXPECT_EQ(state(kMediaTypeListMessageId), 77) << part;
        EXPECT_EQ(text(kBackCoverMediaTypeId), "Plain") << part;
    }
    // The back cover from its own tray: it takes the first page's media type.
    put(kBackCoverChoiceId, 2);
    setState(kPagePartChoiceId, 2);
    guardian().propagate(1);
    EXPECT_EQ(text(kBackCoverMediaTypeId), "Labels");
    EXPECT_EQ(state(kMediaTypeListMessageId), 5164);
    EXPECT_EQ(state(kBackCoverSourceStateId), 0);
    EXPECT_EQ(state(kFrontCoverSourceStateId), 0);
}

} // namespace
