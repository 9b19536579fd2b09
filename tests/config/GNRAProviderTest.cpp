/*
 * Checks GNRAProvider in two halves: how it and its GPMLDescriptor lists are stored and restored,
 * and how it reaches the printer agent through window messages. The storage tests compare against
 * bytes written out by hand, so a change to the order or width of a field shows up as a mismatch.
 * The contact tests start and stop a simulated agent and read the window log and the agent's
 * record of requests. Contact details are not stored: a restored provider has no window or message
 * until it finds the agent.
 */
#include "config/GNRAProvider.h"

#include "config/ConfigClasses.h"
#include "config/GNRAChannel.h"
#include "config/GPMLDescriptor.h"
#include "driver/DriverClasses.h"
#include "driver/GCommProviderRegistry.h"
#include "foundation/FoundationClasses.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitStreamKind.h"
#include "platform/maker/AgentStandIn.h"
#include "platform/win16/PrinterData.h"
#include "platform/win16/Registry.h"
#include "platform/win16/WindowFunctions.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/StoredForms.h"
#include "tests/support/TestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Descriptor guts: root (version 1, object id 7, serial 9), version 1, name, value, text.
const std::string kDescriptorAB = "BC 03 | 01 00 00 00 07 00 00 00 09 00 00 00 | 01 00 00 00 |"
                                  "02 00 41 42 | 02 01 | 01 00 78";
// Counts and numbers are stored low byte first. The name is one letter, 43 for "C", the value FF
// FF is 65535, and the count 00 00 means an empty text.
const std::string kDescriptorC = "BC 03 | 01 00 00 00 08 00 00 00 09 00 00 00 | 01 00 00 00 |"
                                 "01 00 43 | FF FF | 00 00";
// A provider with object id 5: root, provider part, version 1, then the two lists.
const std::string kProviderHead = "88 88 00 00 | BD 03 | 01 00 00 00 05 00 00 00 09 00 00 00 |"
                                  "01 00 00 00 | 01 00 00 00 |";

// Registers the classes that a restore may meet, so that a class id in the bytes can be turned
// into an object. The registry is declared before the scope that refers to it, and is therefore
// destroyed after it.
class StoredProvider : public ::testing::Test {
protected:
    StoredProvider() {
        registry.addRows(foundationClassRows());
        registry.addRows(driverClassRows());
        registry.addRows(configClassRows());
    }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

// The cast is not checked, so the caller must know that entry i exists and is a descriptor.
const GPMLDescriptor& descriptor(const GCountedPtrVector& list, std::uint16_t i) {
    return *static_cast<const GPMLDescriptor*>(list.at(i));
}

TEST_F(StoredProvider, DescriptorStoredFormAndSize) {
    GPMLDescriptor d("AB", 0x0102, "x");
    d.setObjectId(7);
    d.setSerialNumber(9);
    const std::vector<std::uint8_t> expected = hexBytes("88 88 00 00 " + kDescriptorAB);
    EXPECT_EQ(storeOnFile(&d), expected);
    // Root 12, version 4, name 2 + 2, value 2 and text 1 + 2 make 25 bytes. The file has 31, since
    // the size leaves out the 4 bytes of magic and the 2 of class id.
    EXPECT_EQ(d.binaryStoreSize(), 12u + 4 + (2 + 2) + 2 + (1 + 2));
    EXPECT_EQ(d.binaryStoreSize(), expected.size() - 6) << "magic and class id";
    // 956 is 0x03BC, the BC 03 in front of each stored descriptor.
    EXPECT_TRUE(d.isKindOf(956));
    EXPECT_TRUE(d.isKindOf(751));
}

// Value and text play no part in equality or order, so descriptors that differ only there are
// equal. The object id does count for equality.
TEST_F(StoredProvider, DescriptorsCompareByNameOnly) {
    const GPMLDescriptor a("AB", 1, "one");
    const GPMLDescriptor sameName("AB", 2, "two");
    const GPMLDescriptor other("AC", 1, "one");
    EXPECT_TRUE(a.isEqual(&sameName));
    EXPECT_FALSE(a.isEqual(&other));
    EXPECT_TRUE(a < other);
    EXPECT_FALSE(other < a);
    GPMLDescriptor otherId("AB", 1, "one");
    otherId.setObjectId(3);
    EXPECT_FALSE(a.isEqual(&otherId)) << "the persistent part is compared";
}

TEST_F(StoredProvider, ProviderWithTwoDescriptorsRoundTripsOnEveryKind) {
    const std::vector<std::uint8_t> stored =
        hexBytes(kProviderHead + "02 00 " + kDescriptorAB + kDescriptorC + "| 00 00");
    // Starts as true so that the check below proves the restore itself cleared it.
    bool failed = true;
    std::unique_ptr<MPersistent> read = restoreAs(kBinaryFileKind, stored, &failed);
    ASSERT_FALSE(failed);
    auto* provider = dynamic_cast<GNRAProvider*>(read.get());
    ASSERT_NE(provider, nullptr);
    ASSERT_EQ(provider->firstDescriptors().entries(), 2);
    EXPECT_EQ(provider->secondDescriptors().entries(), 0);
    EXPECT_EQ(descriptor(provider->firstDescriptors(), 0).name(), "AB");
    EXPECT_EQ(descriptor(provider->firstDescriptors(), 0).value(), 0x0102);
    EXPECT_EQ(descriptor(provider->firstDescriptors(), 0).text(), "x");
    EXPECT_EQ(descriptor(provider->firstDescriptors(), 1).value(), 0xFFFF);
    // The stored form has no place for the window or the message number, so both begin at 0.
    EXPECT_EQ(provider->window(), 0);
    EXPECT_EQ(provider->message(), 0);

    EXPECT_EQ(storeOnFile(provider), stored);
    EXPECT_EQ(provider->binaryStoreSize(), stored.size() - 6);
    // The two stream kinds are checked by restoring and comparing objects, not bytes; the
    // written-out bytes above hold for the file kind only.
    for (short kind : {kKitPortableStream, kKitBinaryStream}) {
        std::unique_ptr<MPersistent> again =
            restoreAs(kind, storeOnStream(kind, provider), &failed);
        EXPECT_FALSE(failed) << kind;
        ASSERT_NE(again, nullptr) << kind;
        EXPECT_TRUE(provider->isEqual(again.get())) << kind;
    }

    // A list that differs in one name makes the providers differ.
    std::unique_ptr<MPersistent> renamed =
        restoreAs(kBinaryFileKind, hexBytes(kProviderHead + "02 00 " + kDescriptorAB +
                                            "BC 03 | 01 00 00 00 08 00 00 00 09 "
                                            "00 00 00 | 01 00 00 00 | 01 00 44 |"
                                            "FF FF | 00 00 | 00 00"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_FALSE(provider->isEqual(renamed.get()));
}

// With a version other than 1 the object is still returned with its base part, and its own fields
// keep their defaults. The bytes end right after the version, so reading any further would find
// nothing.
TEST_F(StoredProvider, OtherVersionsStopAfterTheBasePart) {
    bool failed = true;
    std::unique_ptr<MPersistent> d =
        restoreAs(kBinaryFileKind,
                  hexBytes("88 88 00 00 BC 03 01 00 00 00 07 00 00 00 09 00 00 00 "
                           "02 00 00 00"),
                  &failed);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectId(), 7);
    EXPECT_EQ(static_cast<GPMLDescriptor*>(d.get())->name(), "");

    // The first 01 00 00 00 after the root belongs to the provider part and is accepted. The 02 00
    // 00 00 after it is the class's own version.
    std::unique_ptr<MPersistent> p =
        restoreAs(kBinaryFileKind, hexBytes("88 88 00 00 BD 03 01 00 00 00 05 00 00 00 09 00 00 00 "
                                            "01 00 00 00 02 00 00 00"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->objectId(), 5);
    EXPECT_EQ(static_cast<GNRAProvider*>(p.get())->firstDescriptors().entries(), 0);
}

// Separates a member of the wrong class, which costs only that member, from damage that makes the
// whole restore fail and return null.
TEST_F(StoredProvider, BadListsFollowTheRestoreRules) {
    // A spooler provider in the first list is dropped; the descriptor after it is kept.
    const std::string spooler = "B9 03 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 |";
    bool failed = true;
    std::unique_ptr<MPersistent> read = restoreAs(
        kBinaryFileKind, hexBytes(kProviderHead + "02 00 " + spooler + kDescriptorAB + "| 00 00"),
        &failed);
    EXPECT_FALSE(failed);
    ASSERT_NE(read, nullptr);
    // Refers to the object that read owns, so it must not be used once read is assigned again
    // below.
    const auto& provider = static_cast<const GNRAProvider&>(*read);
    ASSERT_EQ(provider.firstDescriptors().entries(), 1);
    EXPECT_EQ(descriptor(provider.firstDescriptors(), 0).name(), "AB");

    // A later reference to the dropped member fails the restore.
    read = restoreAs(kBinaryFileKind,
                     hexBytes(kProviderHead + "01 00 " + spooler + "| 01 00 FF FF 02 00"), &failed);
    // In the second list FF FF stands where a class id would, and 02 00 picks the second object,
    // counting the provider as the first. That object was dropped, so there is nothing to refer
    // to.
    EXPECT_TRUE(failed);
    EXPECT_EQ(read, nullptr);

    // A counted text cut short.
    read = restoreAs(kBinaryFileKind,
                     hexBytes(kProviderHead + "01 00 BC 03 01 00 00 00 07 00 00 00 09 00 00 00 "
                                              "01 00 00 00 05 00 41 42"),
                     &failed);
    // The name's count says 5 letters, but only 41 42 follow. The failure inside one descriptor
    // gives up the provider as well.
    EXPECT_TRUE(failed);
    EXPECT_EQ(read, nullptr);
}

// Gives each test a provider that has not yet looked for the agent, with the agent reset on both
// sides as it is shared by the process.
class AgentContact : public PlatformTest {
protected:
    void SetUp() override {
        maker::resetAgent();
        PlatformTest::SetUp();
    }
    void TearDown() override {
        maker::resetAgent();
        PlatformTest::TearDown();
    }
    static const std::vector<std::string>& log() { return platform::windowLog(); }
    GNRAProvider provider;
};

TEST_F(AgentContact, SupportsTheStatusKindOnlyWhileTheAgentRuns) {
    EXPECT_EQ(provider.kindMask(), 0x10000u);
    EXPECT_FALSE(provider.supportsKind(3));
    EXPECT_TRUE(log().empty()) << "another kind is refused without looking";

    // The answer depends on the agent as well as on the kind: the matching kind triggers a window
    // lookup, and finding no window means no.
    EXPECT_FALSE(provider.supportsKind(0x10000));
    EXPECT_EQ(log(), std::vector<std::string>{"FindWindow qxnra"});
    EXPECT_FALSE(provider.isConnected());

    const std::uint16_t window = maker::startAgent();
    EXPECT_TRUE(provider.supportsKind(0x10000));
    EXPECT_EQ(provider.window(), window);
    // Registering the same text again gives the same message number, which lets the provider and
    // the agent agree on it. Windows hands out such numbers from 0xC000 upwards.
    EXPECT_EQ(provider.message(), platform::RegisterWindowMessage("qxnra_client_request"));
    EXPECT_GE(provider.message(), 0xC000);
}

// Counting and creating differ: an unreachable agent takes the provider out of the count, but a
// channel for it can still be made.
TEST_F(AgentContact, TheRegistryCountsTheProviderWhenTheAgentCanBeReached) {
    GCommProviderRegistry& registry = GCommProviderRegistry::instance();
    ASSERT_EQ(registry.registerProvider(&provider, "QXNRA 1.0 test"), 0);
    EXPECT_EQ(registry.countSupporting(0x10000), 0);
    TestDriver driver{"Laser"};
    std::unique_ptr<GStatusChannel> channel(
        registry.createStatusChannel(&driver, "LPT1:", 0x10000));
    auto* agentChannel = dynamic_cast<GNRAChannel*>(channel.get());
    ASSERT_NE(agentChannel, nullptr) << "a channel even without the agent";
    EXPECT_EQ(agentChannel->owner(), &provider);
    EXPECT_EQ(agentChannel->providerName(), "QXNRA 1.0 test");
    EXPECT_EQ(agentChannel->printerName(), "Laser");
    EXPECT_EQ(agentChannel->portName(), "LPT1:");
    maker::startAgent();
    EXPECT_EQ(registry.countSupporting(0x10000), 1);
    // Drops the window found by the count before, so that the last count rests on a new lookup.
    provider.disconnect();
    maker::stopAgent();
    EXPECT_EQ(registry.countSupporting(0x10000), 0);
    registry.unregisterProvider("QXNRA 1.0 test");
}

// Follows the two codes through the agent. Code 6 marks the printers whose QxrdbUpdateRequest is
// 1, and code 1 is granted only while a mark is waiting.
TEST_F(AgentContact, RequestsAreSentWithWordOneAndRefusalsReported) {
    EXPECT_FALSE(provider.sendRequest(6)) << "no agent";
    const std::uint16_t window = maker::startAgent();
    platform::installPrinter("Laser", "QX", "LPT1:");
    platform::installPrinter("Other", "QX", "LPT2:");
    const BYTE one[4] = {1, 0, 0, 0};
    ASSERT_EQ(
        platform::DrvSetPrinterData("Laser", "QxrdbUpdateRequest", platform::REG_DWORD, one, 4),
        0u);

    EXPECT_TRUE(provider.sendRequest(6));
    // "Other" is installed too but has no flag set, so only "Laser" is marked.
    EXPECT_EQ(maker::agent().marked, std::vector<std::string>{"Laser"});
    EXPECT_TRUE(provider.sendRequest(1));
    EXPECT_TRUE(provider.disconnect());
    EXPECT_FALSE(provider.isConnected());
    // The code 1 above used up the mark. The request still arrives, as the list below shows, so
    // sendRequest finds the agent again by itself after a disconnect.
    EXPECT_FALSE(provider.sendRequest(1)) << "an answer needs a mark before it";
    maker::agent().refusedCodes = {6};
    EXPECT_FALSE(provider.sendRequest(6));

    // Refused requests are recorded as well. The very first call is absent because no agent was
    // running to receive it.
    const std::vector<maker::AgentRequest> expected = {{1, 6}, {1, 1}, {1, 1}, {1, 6}};
    EXPECT_EQ(maker::agent().requests, expected);
    const std::string message = std::to_string(provider.message());
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log().back(), "SendMessage " + std::to_string(window) + " " + message + " 1 6");
}

} // namespace
