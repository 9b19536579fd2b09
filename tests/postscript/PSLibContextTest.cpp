/*
 * Checks how a writer context is created, reset and destroyed, both on the heap and in an object
 * the caller owns. The tests create a context, set or read its public fields directly, make the
 * lifecycle call under test and compare the fields with fixed start values or with what was set
 * before. A recording client stands at the output end, so a write that should be refused can also
 * be seen to deliver nothing.
 */
#include <gtest/gtest.h>

#include "postscript/PSLibContext.h"
#include "postscript/PSLibOutput.h"
#include "tests/support/RecordingPSLibClient.h"

TEST(PSLibContextTest, CreateSetsTheStartValuesAndABuffer) {
    RecordingPSLibClient client;
    PSLibContext* c = psLibCreate(nullptr, &client);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->client, &client);
    EXPECT_NE(c->buffer, nullptr);
    EXPECT_EQ(c->bufferSize, 8192u);
    EXPECT_EQ(c->bufferUsed, 0u);
    EXPECT_EQ(c->screenFrequency, 1060);
    EXPECT_EQ(c->screenAngle, 450);
    // The OR is zero only when each counter is zero, so one check covers all five.
    EXPECT_EQ(c->procSetsSent | c->procSetsOpen | c->openDepth | c->pageCount | c->hexColumn, 0u);
    EXPECT_FALSE(c->binaryMode || c->ascii85 || c->requestsPending || c->halftonePending);
    EXPECT_EQ(c->a85Count | c->a85Group, 0u);
    EXPECT_TRUE(c->title.empty());
    // The flag is 1 for the context psLibCreate allocated; the one on the stack further down is
    // destroyed with 0.
    psLibDestroy(c, 1);
}

TEST(PSLibContextTest, CreateOverAUsedContextStartsItAfresh) {
    RecordingPSLibClient client;
    PSLibContext c;
    // Creation accepts a null client, so the second call has to attach the client as well as wipe
    // the old state.
    psLibCreate(&c, nullptr);
    c.title = "old";
    c.setupString1Set = true;
    c.bufferUsed = 12;
    ASSERT_EQ(psLibCreate(&c, &client), &c);
    EXPECT_EQ(c.client, &client);
    EXPECT_TRUE(c.title.empty());
    EXPECT_FALSE(c.setupString1Set);
    EXPECT_EQ(c.bufferUsed, 0u);
}

TEST(PSLibContextTest, ResetClearsTheJobAndKeepsTheWriterOptions) {
    RecordingPSLibClient client;
    PSLibContext c;
    psLibCreate(&c, &client);
    // Remembered to prove that reset keeps the same buffer instead of allocating another.
    const std::uint8_t* buffer = c.buffer.get();
    c.bufferUsed = 40;
    c.procSetsSent = 3;
    c.procSetsOpen = 1;
    c.openDepth = 1;
    c.requestsPending = true;
    c.requests.resolutionSet = true;
    c.requests.resolutionX = 600;
    c.requests.pageSizeSet = true;
    c.requests.pageWidth = 595;
    c.requests.pageHeight = 842;
    c.requests.mediaTypeSet = true;
    c.requests.mediaType = "Plain";
    c.requests.duplexSet = true;
    c.requests.duplex = 2;
    c.tumbleInverted = c.level2TestPending = c.mirror = c.negative = true;
    c.binaryMode = c.ascii85 = c.halftonePending = c.pageSnippetsSet = c.cmykModel = true;
    c.halftoneValue = 7;
    c.orientation = 3;
    c.hexColumn = 20;
    c.a85Count = 2;
    c.a85Group = 0x4142;
    c.screenFrequency = 850;
    c.screenAngle = 150;
    c.title = "Report";
    // Kept:
    c.portraitPageSize = true;
    c.errorHandler = true;
    c.setupString1Set = true;
    c.setupString1 = "s1";
    c.setupString2Set = true;
    c.pageCount = 4;
    c.currentRop = 0xCC;

    psLibReset(&c);

    EXPECT_EQ(c.bufferUsed, 0u);
    EXPECT_EQ(c.procSetsSent | c.procSetsOpen | c.openDepth, 0u);
    // Reset withdraws the requests by clearing their flags; of the values set above, only the page
    // width and height go back to zero.
    EXPECT_FALSE(c.requestsPending || c.requests.resolutionSet || c.requests.pageSizeSet ||
                 c.requests.mediaTypeSet || c.requests.duplexSet);
    EXPECT_EQ(c.requests.pageWidth | c.requests.pageHeight, 0);
    EXPECT_FALSE(c.tumbleInverted || c.level2TestPending || c.mirror || c.negative);
    EXPECT_FALSE(c.binaryMode || c.ascii85 || c.halftonePending || c.pageSnippetsSet ||
                 c.cmykModel);
    EXPECT_EQ(c.halftoneValue | c.orientation | c.hexColumn | c.a85Count | c.a85Group, 0u);
    EXPECT_EQ(c.screenFrequency, 1060);
    EXPECT_EQ(c.screenAngle, 450);
    EXPECT_TRUE(c.title.empty());

    EXPECT_EQ(c.buffer.get(), buffer);
    EXPECT_EQ(c.client, &client);
    EXPECT_TRUE(c.portraitPageSize && c.errorHandler && c.setupString1Set && c.setupString2Set);
    EXPECT_EQ(c.setupString1, "s1");
    // These values outlive their cleared flags, so a request value counts only while its flag is
    // set.
    EXPECT_EQ(c.requests.resolutionX, 600);
    EXPECT_EQ(c.requests.mediaType, "Plain");
    EXPECT_EQ(c.requests.duplex, 2);
    EXPECT_EQ(c.pageCount, 4u);
    EXPECT_EQ(c.currentRop, 0xCC);
}

TEST(PSLibContextTest, ADestroyedContextRefusesWrites) {
    RecordingPSLibClient client;
    PSLibContext c;
    psLibCreate(&c, &client);
    c.title = "t";
    psLibDestroy(&c, 0);
    EXPECT_EQ(c.buffer, nullptr);
    EXPECT_TRUE(c.title.empty());
    const std::uint8_t byte = 'x';
    // A single byte is already refused, so the error does not wait for a buffer to fill.
    EXPECT_EQ(psLibWriteBytes(&c, &byte, 1), kPSLibNoClient);
    EXPECT_EQ(psLibWriteString(&c, "abc"), kPSLibNoClient);
    EXPECT_TRUE(client.bytes().empty());
    psLibDestroy(nullptr, 1); // nothing at all
}
