// What the printer has of the PCL 5e writer's font selection: what a job end and a page start
// forget, and what deleting a soft font leaves.
#include "pcl5/GP5FontState.h"

#include <gtest/gtest.h>

namespace {

GP5FontState selected() {
    GP5FontState state;
    state.labelFontName = "SD1,629";
    state.labelFontId = 7;
    state.selectedFontId = 7;
    state.fontHeight = 12.0;
    state.fontSymbolSet = 629;
    state.labelDirection = 90.0;
    state.textPath = 1;
    state.italicSimulation = 1;
    state.boldSimulation = 1;
    return state;
}

TEST(GP5FontStateTest, AJobEndForgetsTheFontAndAPageStartTheSelectionToo) {
    GP5FontState state = selected();
    state.clear(false);
    EXPECT_EQ(state.labelFontName, "");
    EXPECT_EQ(state.labelFontId, 0u);
    EXPECT_EQ(state.fontHeight, 0.0);
    EXPECT_EQ(state.fontSymbolSet, 0u);
    EXPECT_EQ(state.labelDirection, 0.0);
    EXPECT_EQ(state.selectedFontId, 7);
    EXPECT_EQ(state.textPath, 1);
    EXPECT_EQ(state.boldSimulation, 1);

    state.clear(true);
    EXPECT_EQ(state.selectedFontId, -1);
    EXPECT_EQ(state.textPath, 0);
    EXPECT_EQ(state.italicSimulation, 0);
    EXPECT_EQ(state.boldSimulation, 0);
}

TEST(GP5FontStateTest, ADeletedSoftFontLeavesNoLabelFontOnlyWhenItWasTheLabelFont) {
    GP5FontState state = selected();
    state.forgetSoftFont(8);
    EXPECT_EQ(state.labelFontName, "SD1,629");
    EXPECT_EQ(state.selectedFontId, -1);

    state.forgetSoftFont(7);
    EXPECT_EQ(state.labelFontName, "No Font");
    EXPECT_EQ(state.labelFontId, 0u);
}

} // namespace
