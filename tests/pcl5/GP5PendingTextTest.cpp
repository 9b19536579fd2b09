// The PCL 5e writer's text waiting to go out: it gathers bytes past earlier, longer runs, says
// when it passes the limit, and a flush writes exactly what waits, once.
#include "pcl5/GP5PendingText.h"

#include <gtest/gtest.h>

namespace {

std::string flushed(GP5PendingText& pending) {
    std::string out;
    pending.flush([&](const std::uint8_t* bytes, std::uint32_t count) {
        out.append(reinterpret_cast<const char*>(bytes), count);
    });
    return out;
}

TEST(GP5PendingTextTest, AFlushWritesWhatWaitsOnce) {
    GP5PendingText pending;
    pending.start();
    pending.append("\x1B&p1X", 5);
    pending.append("A", 1);
    EXPECT_EQ(flushed(pending), "\x1B&p1XA");
    EXPECT_EQ(flushed(pending), "");
    // A shorter run after a longer one leaves nothing of the first behind.
    pending.append("B", 1);
    EXPECT_EQ(flushed(pending), "B");
}

TEST(GP5PendingTextTest, ItIsOverTheLimitOnlyPastIt) {
    GP5PendingText pending;
    pending.start();
    const std::string bytes(GP5PendingText::kLimit, 'x');
    pending.append(bytes.data(), bytes.size());
    EXPECT_FALSE(pending.overLimit());
    pending.append("y", 1);
    EXPECT_TRUE(pending.overLimit());
    EXPECT_EQ(flushed(pending), bytes + "y");
    EXPECT_FALSE(pending.overLimit());
}

// A code is one byte, two when wide and above 255; a single code below 32 goes transparent.
TEST(GP5PendingTextTest, ACodeTakesTheBytesItsRunNeeds) {
    struct Case {
        std::uint16_t code;
        bool single;
        bool wide;
        std::string bytes;
    };
    const Case cases[] = {
        {'A', true, false, "A"},       {0x0D, true, false, std::string("\x1B&p1X\x0D", 6)},
        {0x0D, false, false, "\x0D"},  {0x8140, true, true, "\x81\x40"},
        {0x8140, true, false, "\x40"}, {0xE9, true, true, "\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GP5PendingText pending;
        pending.start();
        pending.appendCode(c.code, c.single, c.wide);
        EXPECT_EQ(flushed(pending), c.bytes);
    }
}

} // namespace
