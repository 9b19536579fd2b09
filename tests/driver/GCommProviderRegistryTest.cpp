/*
 * Checks how communication providers are registered by name, how a request for a channel travels
 * through them, and how port names are sorted into kinds. The registry is one shared instance, so
 * tests that register providers use a fixture that takes the names out again. Recording providers
 * log the requests that reach them, which shows both the order of asking and who was skipped. A
 * request goes to providers whose kind mask fits, in order of registration, until one returns a
 * channel; the caller then owns that channel.
 */
#include "driver/GCommProviderRegistry.h"

#include "driver/GCommProvider.h"
#include "driver/GFileChannel.h"
#include "driver/GSpoolerProvider.h"
#include "driver/GStatusChannel.h"
#include "tests/support/MemoryPrintChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The least that can be created as a status channel; the tests only look at whether one was made.
struct NullStatusChannel : GStatusChannel {
    std::uint16_t updateConfiguration(GConfiguration&, std::int16_t) override { return 0; }
};

// A provider of a chosen mask that records what it is asked and makes a channel when told to.
class RecordingProvider : public GCommProvider {
public:
    explicit RecordingProvider(std::uint32_t mask, bool makes = true)
        : mask_(mask), makes_(makes) {}
    // Keeps the mask only: the new provider makes channels even if this one refuses, and its log
    // is empty. copy() takes over the refusal and the log as well.
    RecordingProvider* newSpecies() const override { return new RecordingProvider(mask_); }
    RecordingProvider* copy() const override { return new RecordingProvider(*this); }
    std::uint32_t kindMask() const override { return mask_; }
    GPrintChannel* createOutputChannel(GPrintDriver*, const std::string& name, std::uint32_t mask,
                                       const std::string& port) override {
        // Logged before the decision to make or refuse, so a refused request still leaves a trace,
        // such as "output A 0 P".
        asked.push_back("output " + name + " " + std::to_string(mask) + " " + port);
        return makes_ ? new MemoryPrintChannel(port) : nullptr;
    }
    GStatusChannel* createStatusChannel(GDriver*, const std::string& name, std::uint32_t mask,
                                        const std::string& argument) override {
        asked.push_back("status " + name + " " + std::to_string(mask) + " " + argument);
        return makes_ ? new NullStatusChannel : nullptr;
    }
    std::vector<std::string> asked;

private:
    std::uint32_t mask_;
    bool makes_;
};

class ProviderRegistry : public ::testing::Test {
protected:
    // The registry outlives the test, while the providers are locals of the test body and already
    // gone here, so names left behind would point to dead objects. The list covers the names of
    // all the fixture's tests, so most calls meet a name that is not registered, and their results
    // are ignored.
    void TearDown() override {
        for (const char* name : {"A", "B", "Both", "Basic Spooler"}) {
            registry.unregisterProvider(name);
        }
    }
    GCommProviderRegistry& registry = GCommProviderRegistry::instance();
};

TEST_F(ProviderRegistry, ANameIsRegisteredOnce) {
    RecordingProvider first(3);
    RecordingProvider second(3);
    EXPECT_EQ(registry.registerProvider(&first, "A"), 0);
    EXPECT_EQ(registry.registerProvider(&second, "A"), 1);
    EXPECT_EQ(registry.registerProvider(&second, "a"), 0) << "names compare case-sensitively";
    // The refused second registration must not have replaced the first provider.
    EXPECT_EQ(registry.findProvider("A"), &first);
    EXPECT_EQ(registry.unregisterProvider("A"), 0);
    EXPECT_EQ(registry.findProvider("A"), nullptr);
    // Has to be removed here, because TearDown does not know the lower-case name.
    EXPECT_EQ(registry.unregisterProvider("a"), 0);
}

// The low half of a mask stands for output and the high half for status. 0x10003 has bits in both,
// so this provider serves both kinds of channel, while 0x10000 serves status only.
TEST_F(ProviderRegistry, AMaskWithBothHalvesLandsInBothLists) {
    RecordingProvider both(0x10003);
    RecordingProvider status(0x10000);
    ASSERT_EQ(registry.registerProvider(&both, "Both"), 0);
    ASSERT_EQ(registry.registerProvider(&status, "B"), 0);
    std::unique_ptr<GPrintChannel> output(registry.createOutputChannel(nullptr, "LPT1:", 1));
    std::unique_ptr<GStatusChannel> channel(
        registry.createStatusChannel(nullptr, "LPT1:", 0x10000));
    EXPECT_NE(output, nullptr);
    EXPECT_NE(channel, nullptr);
    EXPECT_EQ(both.asked,
              (std::vector<std::string>{"output Both 1 LPT1:", "status Both 65536 LPT1:"}));
    EXPECT_TRUE(status.asked.empty()) << "the first channel made is answered";
    // Only the status side is counted here, giving "Both" and "B". With 3 only the output side
    // counts, giving 1. With 0x10001 both sides count, but "B" lacks bit 0, so the 2 is "Both"
    // counted once on each side.
    EXPECT_EQ(registry.countSupporting(0x10000), 2);
    EXPECT_EQ(registry.countSupporting(3), 1);
    EXPECT_EQ(registry.countSupporting(0x10001), 2)
        << "both lists, each provider with bit 0 and 16";
    EXPECT_EQ(registry.countSupporting(4), 0);
}

TEST_F(ProviderRegistry, ChannelsComeFromTheFirstProviderThatMakesOne) {
    RecordingProvider refuses(1, false);
    RecordingProvider makes(3);
    ASSERT_EQ(registry.registerProvider(&refuses, "A"), 0);
    ASSERT_EQ(registry.registerProvider(&makes, "B"), 0);
    std::unique_ptr<GPrintChannel> channel(registry.createOutputChannel(nullptr, "P", 2));
    EXPECT_NE(channel, nullptr);
    EXPECT_TRUE(refuses.asked.empty()) << "mask 2 is not in its kind mask";
    // The first provider now fits but returns null, so the request moves on to the second, whose
    // log grows to two entries.
    channel.reset(registry.createOutputChannel(nullptr, "P", 0));
    EXPECT_EQ(refuses.asked, (std::vector<std::string>{"output A 0 P"})) << "mask 0 matches all";
    EXPECT_EQ(makes.asked.size(), 2u);
    // Neither mask, 1 nor 3, has a bit in the status half, so there is nobody to ask.
    EXPECT_EQ(registry.createStatusChannel(nullptr, "P", 0x10000), nullptr);
}

TEST_F(ProviderRegistry, TheSpoolerProviderGivesAFileChannelWithoutDriver) {
    GSpoolerProvider spooler;
    ASSERT_EQ(registry.registerProvider(&spooler, "Basic Spooler"), 0);
    std::unique_ptr<GPrintChannel> channel(registry.createOutputChannel(nullptr, "C:\\OUT.PRN", 0));
    // The cast gives null both for a missing channel and for one of another type, and the
    // assertion stops the test before name() would be called on it.
    ASSERT_NE(dynamic_cast<GFileChannel*>(channel.get()), nullptr);
    EXPECT_EQ(channel->name(), "C:\\OUT.PRN");
    EXPECT_EQ(registry.countSupporting(0x10000), 0);
    EXPECT_EQ(registry.createStatusChannel(nullptr, "x", 0), nullptr);
}

// Works on the provider alone and leaves the shared registry untouched.
TEST(CommProvider, KindsAndStoredForm) {
    GSpoolerProvider spooler;
    EXPECT_EQ(spooler.kindMask(), 3u);
    EXPECT_TRUE(spooler.supportsKind(1));
    EXPECT_TRUE(spooler.supportsKind(3));
    EXPECT_FALSE(spooler.supportsKind(4));
    EXPECT_TRUE(spooler.isKindOf(953));
    EXPECT_TRUE(spooler.isKindOf(952));
    EXPECT_TRUE(spooler.isKindOf(751));
    EXPECT_FALSE(spooler.isKindOf(954));
    EXPECT_EQ(spooler.binaryStoreSize(), 16u) << "root part and the version";
}

// Two leading backslashes give 5. LPT or COM in either case, one digit and at most one colon give
// 3 or 4. FILE needs exactly its colon to give 1. The rest is 2, including near misses such as
// "LPT12", "LPT1::" and "FILE".
TEST(CommProvider, PortClassification) {
    const struct {
        const char* port;
        std::int16_t kind;
    } table[] = {
        {"\\\\server\\printer", 5},
        {"\\\\", 5},
        {"LPT1:", 3},
        {"lpt2", 3},
        {"LpT9", 3},
        {"LPT1", 3},
        {"LPTX:", 2},
        {"LPT12", 2},
        {"LPT1::", 2},
        {"COM3:", 4},
        {"com4", 4},
        {"COM10", 2},
        {"FILE:", 1},
        {"file:", 1},
        {"FILE:X", 2},
        {"FILE", 2},
        {"", 2},
        {"\\", 2},
        {"LPT", 2},
        {"C:\\OUT.PRN", 2},
    };
    for (const auto& row : table) {
        EXPECT_EQ(GCommProviderRegistry::classifyPort(row.port), row.kind) << row.port;
    }
    // Length must not matter: a string far longer than a real port name still falls through to 2.
    EXPECT_EQ(GCommProviderRegistry::classifyPort(std::string(100000, 'L')), 2);
}

} // namespace
