// The font selection the PCL XL writer keeps of the printer: an update writes only what
// differs, a cleared state writes everything again, a removed font is no longer in force.
#include "pclxl/GXLFontState.h"
#include "pclxl/XLOperators.h"
#include "tests/language/RecordingStreamClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields not set here keep the defaults of the record. The tests rely on them: with only the angle
// changed, the expected shear is 0, 0 and the scale 1, 1.
GXLFontSelection arial() {
    GXLFontSelection record;
    record.name = "Arial";
    record.charSize = 50;
    record.symbolSet = 629;
    record.boldValue = 0.015f;
    return record;
}

// What one update of the state writes.
Bytes updateBytes(GXLFontState& state, const GXLFontSelection& record) {
    TestOutputStream stream;
    state.update(stream.context, record, 600);
    return stream.bytes();
}

// Builds expected bytes by running the operator writers on a stream of their own, so a test
// compares whole commands, their order included, without spelling out the encoding.
Bytes written(const std::function<void(OutputStreamContext*)>& write) {
    TestOutputStream stream;
    write(stream.context);
    return stream.bytes();
}

TEST(XLFontStateTest, ASecondIdenticalUpdateWritesNothing) {
    GXLFontState state;
    const Bytes first = updateBytes(state, arial());
    EXPECT_FALSE(first.empty());
    // The same state object has to take both updates, since what was sent is remembered there and
    // not in the stream; updateBytes opens a new stream each time.
    EXPECT_TRUE(updateBytes(state, arial()).empty());
    EXPECT_EQ(state.current().name, "Arial");
}

TEST(XLFontStateTest, OnlyTheChangedGroupGoesOut) {
    GXLFontState state;
    updateBytes(state, arial());
    GXLFontSelection turned = arial();
    turned.angle = 90;
    EXPECT_EQ(updateBytes(state, turned), written([](OutputStreamContext* c) {
                  xlSetCharShearR32(c, 0, 0);
                  xlSetCharScale(c, 1, 1);
                  xlSetCharAngleR32(c, 90);
              }))
        << "shear, scale and angle go together, the font stays";
}

TEST(XLFontStateTest, AClearedStateWritesEverythingAgain) {
    GXLFontState state;
    const Bytes first = updateBytes(state, arial());
    state.clear();
    // Equality with the first output shows that clear() drops every remembered group, not just the
    // font.
    EXPECT_EQ(updateBytes(state, arial()), first);
}

TEST(XLFontStateTest, ARemovedFontIsSelectedAgain) {
    GXLFontState state;
    updateBytes(state, arial());
    // Forgetting a name that is not in force must leave the selection alone; otherwise the next
    // update would send the font again for nothing.
    state.forgetFont("Other");
    EXPECT_EQ(state.current().name, "Arial");
    state.forgetFont("Arial");
    EXPECT_EQ(state.current().name, "No Font");
    const GXLFontSelection record = arial();
    // The font command stands alone here: forgetFont() drops the font but keeps the other groups
    // as already sent, unlike clear(). The name goes out as bytes with an explicit length.
    EXPECT_EQ(updateBytes(state, record), written([&](OutputStreamContext* c) {
                  xlSetFont(c, reinterpret_cast<const std::uint8_t*>(record.name.data()),
                            static_cast<std::uint32_t>(record.name.size()), record.charSize,
                            static_cast<std::uint16_t>(record.symbolSet));
              }));
}

} // namespace
