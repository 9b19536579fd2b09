// What the printer has of the PCL 5e writer's GL/2 and paint state: an update sends only what
// differs, a page start makes the page's part go out again, a new job forgets the rest too.
#include "pcl5/GP5PaintState.h"

#include <gtest/gtest.h>

namespace {

// Each of the named updates: a first value goes out, the same value again does not, another
// does, and after a page start the same value goes out again.
TEST(GP5PaintStateTest, AnUpdateSendsOnlyADifferenceUntilThePageStarts) {
    using Update = bool (*)(GP5PaintState&, std::int16_t, int&);
    const Update updates[] = {
        [](GP5PaintState& s, std::int16_t v, int& n) { return s.updatePenWidth(v, [&] { ++n; }); },
        [](GP5PaintState& s, std::int16_t v, int& n) {
            return s.updateLabelRotation(v, [&] { ++n; });
        },
        [](GP5PaintState& s, std::int16_t v, int& n) {
            return s.updateSelectedPen(v, [&] { ++n; });
        },
        [](GP5PaintState& s, std::int16_t v, int& n) { return s.updateFillType(v, [&] { ++n; }); },
    };
    for (std::size_t i = 0; i < std::size(updates); ++i) {
        SCOPED_TRACE(i);
        GP5PaintState state;
        int sent = 0;
        EXPECT_TRUE(updates[i](state, 3, sent));
        EXPECT_FALSE(updates[i](state, 3, sent));
        EXPECT_EQ(sent, 1);
        EXPECT_TRUE(updates[i](state, 4, sent));
        EXPECT_EQ(sent, 2);
        state.resetForPage();
        EXPECT_TRUE(updates[i](state, 4, sent));
        EXPECT_EQ(sent, 3);
    }
}

// The value counts as sent only once the command has gone: an update inside the sending sees
// the value the printer had before.
TEST(GP5PaintStateTest, TheValueIsTakenAfterTheCommandWent) {
    GP5PaintState state;
    std::int16_t seen = 0;
    state.updatePenWidth(5, [&] { seen = state.penWidth; });
    EXPECT_EQ(seen, -1);
    EXPECT_EQ(state.penWidth, 5);
}

TEST(GP5PaintStateTest, APageStartKeepsTheJobPartAndANewJobForgetsIt) {
    GP5PaintState state;
    state.inGL2 = 1;
    state.gl2SetUp = 1;
    state.logicalOperation = 136;
    state.penColorCache.take(GRGBColor(1, 2, 3, 0), 2);
    state.cachedPolygon.emplace();
    state.polygonFlags = 3;

    state.resetForPage();
    EXPECT_EQ(state.inGL2, 1);
    EXPECT_EQ(state.logicalOperation, 136);
    EXPECT_FALSE(state.penColorCache.matches(GRGBColor(1, 2, 3, 0)));
    EXPECT_FALSE(state.cachedPolygon.has_value());
    EXPECT_EQ(state.polygonFlags, 0);

    state.resetForJob();
    EXPECT_EQ(state.inGL2, 0);
    EXPECT_EQ(state.gl2SetUp, 0);
    EXPECT_EQ(state.logicalOperation, GP5PaintState::kPrinterLogicalOperation);
    EXPECT_EQ(state.paintMode, 10);
}

} // namespace
