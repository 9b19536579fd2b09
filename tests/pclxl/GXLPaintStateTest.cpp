// The paint the PCL XL writer keeps of the printer: when a transparent mode would let the
// background through, for an area and for a path, and the stream's defaults after a reset.
#include "pclxl/GXLPaintState.h"

#include <gtest/gtest.h>

namespace {

using S = GXLPaintState;

TEST(XLPaintStateTest, OpaquePaintUnderATransparentModeAsksForOpaque) {
    struct Case {
        bool transparent;
        std::int16_t pen;
        std::int16_t brush;
        bool area;
        bool path;
    };
    for (const Case& c : {
             Case{false, S::kSolid, S::kSolid, false, false},
             Case{true, S::kSolid, S::kSolid, true, true},
             Case{true, S::kSolid, S::kPattern, true, true},
             Case{true, S::kSolid, S::kDriverPattern, false, false},
             Case{true, S::kSolid, S::kNone, false, true}, // the path goes by its pen
             Case{true, S::kDriverPattern, S::kNone, false, false},
             Case{true, S::kNone, S::kNone, false, false},
         }) {
        GXLPaintState state;
        state.setTransparent(c.transparent);
        state.setKind(true, c.pen);
        state.setKind(false, c.brush);
        EXPECT_EQ(state.brushNeedsOpaque(), c.area) << c.transparent << c.pen << c.brush;
        EXPECT_EQ(state.pathNeedsOpaque(), c.path) << c.transparent << c.pen << c.brush;
    }
}

TEST(XLPaintStateTest, AResetGivesTheStreamsDefaults) {
    GXLPaintState state;
    state.setTransparent(true);
    state.setKind(true, S::kNone);
    state.setKind(false, S::kPattern);
    state.reset();
    EXPECT_EQ(state.transparentMode(), 0);
    EXPECT_EQ(state.penKind(), S::kSolid);
    EXPECT_EQ(state.brushKind(), S::kSolid);
}

} // namespace
