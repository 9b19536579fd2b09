// The page setup the PCL XL writer keeps of the printer: which duplex mode a page start sends
// and the side of the sheet its pages print on.
#include "pclxl/GXLPageSetup.h"

#include <gtest/gtest.h>

namespace {

// A document in the mode, at the side.
GXLPageSetup setupAt(std::int16_t duplex, int side) {
    // startDocument() comes first because it brings the side to 0, from which countSide() moves on
    // by one per call. Even sides are fronts and odd sides are backs, so side 3 is the back of the
    // second sheet.
    GXLPageSetup setup;
    setup.startDocument();
    setup.setDuplex(duplex);
    for (int i = 0; i < side; ++i) {
        setup.countSide();
    }
    return setup;
}

TEST(XLPageSetupTest, ADuplexModeGoesOutOnlyWhereItChangesTheModeInForce) {
    struct Case {
        const char* name;
        std::int16_t duplex;
        int side;
        std::optional<std::int16_t> requested;
        bool manualPass;
        std::optional<std::int16_t> sent;
        std::int16_t sideAfter;
    };
    // Where simplex (0) at side 1 gets a request for duplex 1, the mode is sent and the side
    // rounds up to 2, a new front. Going from duplex 2 to duplex 1 at side 1 is held back, as the
    // sheet is half printed, while going to simplex there is sent and leaves the side at 1.
    for (const Case& c : {
             Case{"the same mode", 1, 0, 1, false, std::nullopt, 0},
             Case{"no request", 1, 0, std::nullopt, false, std::nullopt, 0},
             Case{"to duplex on a front", 0, 0, 2, false, 2, 0},
             Case{"simplex starts a sheet", 0, 1, 1, false, 1, 2},
             Case{"to duplex on a back", 2, 1, 1, false, std::nullopt, 1},
             Case{"to simplex on a back", 1, 1, 0, false, 0, 1},
             Case{"a manual-duplex pass", 0, 0, 1, true, std::nullopt, 0},
         }) {
        GXLPageSetup setup = setupAt(c.duplex, c.side);
        EXPECT_EQ(setup.duplexChange(c.requested, c.manualPass), c.sent) << c.name;
        // When nothing is sent, the remembered mode must stay as it was, or later comparisons
        // would run against a mode the printer was not given.
        EXPECT_EQ(setup.duplex(), c.sent.value_or(c.duplex)) << c.name;
        EXPECT_EQ(setup.side(), c.sideAfter) << c.name;
    }
}

TEST(XLPageSetupTest, ADuplexPageEndingOnAFrontLeavesTheBackToTheNext) {
    GXLPageSetup duplex = setupAt(1, 2);
    // Side 2 is a front, so the first call moves to its back, 3; the second finds a back and
    // changes nothing.
    duplex.finishDuplexSide();
    EXPECT_EQ(duplex.side(), 3);
    duplex.finishDuplexSide();
    EXPECT_EQ(duplex.side(), 3) << "a back stays";
    GXLPageSetup simplex = setupAt(0, 2);
    simplex.finishDuplexSide();
    EXPECT_EQ(simplex.side(), 2);
}

TEST(XLPageSetupTest, ACopyTakesTheSheetButNotTheMedia) {
    GXLPageSetup other = setupAt(2, 3);
    other.setMediaSource(4);
    other.setMediaType("Plain");
    GXLPageSetup setup;
    setup.takeSheetFrom(other);
    EXPECT_EQ(setup.side(), 3);
    EXPECT_EQ(setup.duplex(), 2);
    EXPECT_EQ(setup.mediaSource(), 0);
    EXPECT_EQ(setup.mediaType(), "");
    // After a reset both values are -1, which keeps "not known" apart from 0, a real mode and a
    // real first side.
    setup.reset();
    EXPECT_EQ(setup.side(), -1);
    EXPECT_EQ(setup.duplex(), -1);
}

} // namespace
