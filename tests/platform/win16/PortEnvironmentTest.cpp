/*
 * Checks the environment blocks kept for each printer port and the broadcasts that announce a
 * changed device mode. A block is stored under its port's name, asked for its size with a null
 * buffer, and read up to the size of the buffer. The broadcasts carry a device name as a far
 * reference, and the window log shows the text it led to when the message was sent.
 */
#include "platform/win16/PortEnvironment.h"

#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/WindowFunctions.h"

#include "tests/support/PlatformTest.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

using PortEnvironmentTest = PlatformTest;

TEST_F(PortEnvironmentTest, BlocksArePerPortAndReadUpToTheBuffer) {
    const BYTE block[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(GetEnvironment("LPT1:", nullptr, 0), 0) << "none yet";
    ASSERT_EQ(SetEnvironment("LPT1:", block, 5), 5);
    EXPECT_EQ(GetEnvironment("lpt1:", nullptr, 0), 5) << "port names ignore case";
    EXPECT_EQ(GetEnvironment("LPT2:", nullptr, 0), 0);
    // The fourth byte is a guard: a read of 3 must leave its 0xEE alone.
    std::vector<BYTE> read(4, 0xEE);
    EXPECT_EQ(GetEnvironment("LPT1:", read.data(), 3), 3);
    EXPECT_EQ(read, (std::vector<BYTE>{1, 2, 3, 0xEE}));
    EXPECT_EQ(SetEnvironment(nullptr, block, 5), 0);
    EXPECT_EQ(SetEnvironment("LPT1:", nullptr, 5), 0);
}

TEST_F(PortEnvironmentTest, DeviceModeChangeRecordsTheNameItsReferenceNames) {
    char name[8] = "Office";
    FarReferenceTable& table = FarReferenceTable::global();
    const FARREF reference = table.add(name, kMessageTextKind, sizeof name);
    SendMessage(HWND_BROADCAST, WM_DEVMODECHANGE, 0, static_cast<LONG>(reference));
    EXPECT_EQ(PostMessage(HWND_BROADCAST, WM_DEVMODECHANGE, 0, static_cast<LONG>(reference)), 1);
    table.remove(reference);
    // The name still exists but its reference is gone, so the log shows a question mark.
    SendMessage(HWND_BROADCAST, WM_DEVMODECHANGE, 0, static_cast<LONG>(reference));
    EXPECT_EQ(windowLog(), (std::vector<std::string>{"SendMessage 65535 27 0 Office",
                                                     "PostMessage 65535 27 0 Office",
                                                     "SendMessage 65535 27 0 ?"}));
}

} // namespace
