/*
 * Runs GNRAChannel updates against a simulated printer agent and checks what reaches the
 * configuration tree, the printer data and the agent's request log. A test builds settings under
 * root, starts the agent, fills its table with the objects it is to report, and calls
 * updateConfiguration. The channel puts filler values under the object names, sends the agent code
 * 6 and then code 1, and reads the same names back from printer data. A name that still holds its
 * filler counts as not reported. Printer data outlives an update, so the tests with several
 * updates also depend on old answers being blanked.
 */
#include "config/GNRAChannel.h"

#include "config/GNRAProvider.h"
#include "driver/GCommProviderRegistry.h"
#include "foundation/GConfiguration.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GBin.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "platform/maker/AgentStandIn.h"
#include "platform/win16/PrinterData.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/TestDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using maker::agentBinary;
using maker::agentNumber;
using maker::agentText;

// Both ends belong to the range: with 1 and 2 the channel asks for hrDiskStorageMedia1 and
// hrDiskStorageMedia2 but not for 3. The minimum is passed twice, as the first and as the fourth
// argument.
GRangeAttribute* range(std::int32_t id, std::int16_t minimum, std::int16_t maximum) {
    return new GRangeAttribute(minimum, maximum, 1, minimum, id);
}

// Holds what lasts through a whole test: the driver, the provider and the settings tree. Channels
// are made per update, so anything carried from one update to the next sits in these members, in
// the printer data or in the agent.
class AgentChannel : public PlatformTest {
protected:
    void SetUp() override {
        // The agent is shared by all tests in the process. Resetting it before and after each test
        // keeps a table, a refused code or a logged request from reaching the next one.
        maker::resetAgent();
        PlatformTest::SetUp();
        // Comes after the base set-up, and the name has to match the driver's "Laser", because
        // stored() reads the data of that same printer.
        platform::installPrinter("Laser", "QX", "LPT1:");
    }
    void TearDown() override {
        maker::resetAgent();
        PlatformTest::TearDown();
    }

    // The printer's value as its type and bytes; type 0 when missing.
    maker::AgentValue stored(const char* name) {
        // Any result but 0 gives the empty value, so a value that cannot be read into the 64 bytes
        // looks just like a missing one. Check only short values through this helper.
        DWORD type = 0;
        DWORD needed = 0;
        std::vector<std::uint8_t> bytes(64);
        if (platform::DrvGetPrinterData("Laser", name, &type, bytes.data(), 64, &needed) != 0) {
            return {};
        }
        // Cuts the buffer to the bytes really stored. Without it a one-byte " " would come back as
        // 64 bytes and equal no expected value.
        bytes.resize(needed);
        return {type, bytes};
    }
    // -99 is a value no test expects, so a setting that is absent fails the check instead of
    // passing as 0.
    std::int16_t valueOf(std::int32_t id) { return settingValue(&root, id).value_or(-99); }
    std::string textOf(std::int32_t id) {
        const std::string* t = settingText(&root, id);
        return t != nullptr ? *t : "<none>";
    }
    std::uint16_t update() {
        // A new channel for each call means that nothing cached in a channel can help the next
        // update; it must work from the printer data and the tree.
        GNRAChannel channel(&provider, "QXNRA 1.0", &driver, "LPT1:");
        return channel.updateConfiguration(root, 1);
    }
    // The printer objects of the sample: the model list, the status and the members given.
    void configure(std::initializer_list<MPersistent*> members) {
        GAttributeComposite* objects = node(kFeederConfigurationId, members);
        objects->insert(text(kReportedModelId, ""));
        // The only accepted model. Tests report it in other letter case too, so a table needs this
        // name in some spelling for the update to go past the model check.
        objects->insert(node(kAcceptedModelsId, {text(0, "QX Lumotype K4410")}));
        // Starts at 0, a value that neither outcome writes: a refused or unread model leaves 1 and
        // a completed update leaves 2.
        objects->insert(value(kAgentUpdateStatusId, 0));
        root.insert(objects);
    }

    TestDriver driver{"Laser"};
    GNRAProvider provider;
    GConfiguration root;
};

// Looks at the ask alone. Code 6 is accepted and code 1 refused, so the agent never fills anything
// in and the filler values stay readable in the printer data afterwards.
TEST_F(AgentChannel, AnnouncesItselfAndAsksForEachObject) {
    configure({value(kDuplexUnitId, 0), value(kCollateAvailableId, 0), value(kHardDiskCountId, 0)});
    root.insert(range(kDiskIndexRangeId, 1, 2));
    maker::agent().refusedCodes = {1}; // stop after the request phase
    maker::startAgent();
    // The DWORD 1, low byte first. Storing it before the channel exists shows that the constructor
    // itself puts the flag back to 0.
    const BYTE one[4] = {1, 0, 0, 0};
    platform::DrvSetPrinterData("Laser", "QxrdbUpdateRequest", platform::REG_DWORD, one, 4);
    {
        GNRAChannel channel(&provider, "QXNRA 1.0", &driver, "LPT1:");
        // The agent name is the provider name up to the space: "QXNRA 1.0" gives "QXNRA".
        EXPECT_EQ(stored("RegistryAgentName"), agentText("QXNRA"));
        EXPECT_EQ(stored("QxrdbUpdateRequest"), agentNumber(0));
        EXPECT_FALSE(channel.hasPrinterModel());
        EXPECT_EQ(channel.updateConfiguration(root, 1), GNRAChannel::kAgentUnreachable);
    }
    EXPECT_EQ(stored("MODEL_NAME"), agentText(" "));
    // The filler for text is one blank with no terminating zero, so its length is 1.
    EXPECT_EQ(stored("MODEL_NAME").bytes, std::vector<std::uint8_t>{0x20});
    for (const char* name :
         {"prtMediaPathType2", "QRIX_MODE", "hrDiskStorageMedia1", "hrDiskStorageMedia2"}) {
        // The filler for numbers is a DWORD with the bytes 00 19 00 00, low byte first, which is
        // 0x1900 or 6400.
        EXPECT_EQ(stored(name).bytes, (std::vector<std::uint8_t>{0x00, 0x19, 0x00, 0x00})) << name;
        EXPECT_EQ(stored(name).type, platform::REG_DWORD) << name;
    }
    // Type 0 means nothing was stored: the disk range ends at 2, so index 3 is not asked for.
    EXPECT_EQ(stored("hrDiskStorageMedia3").type, 0u);
    // Each pair is the fixed word 1 and then the request code. Code 6 goes first, because it makes
    // the agent note the flagged printers that code 1 then answers for.
    EXPECT_EQ(maker::agent().requests, (std::vector<maker::AgentRequest>{{1, 6}, {1, 1}}));
    EXPECT_EQ(maker::agent().marked, std::vector<std::string>{"Laser"})
        << "the flag was raised before the ask";
    EXPECT_EQ(stored("QxrdbUpdateRequest"), agentNumber(0)) << "back to 0 after a refusal";
    EXPECT_FALSE(provider.isConnected());
}

TEST_F(AgentChannel, ReportedObjectsUpdateTheConfiguration) {
    configure({value(kDuplexUnitId, 0), value(kCollateAvailableId, 0), value(kHardDiskCountId, 0)});
    root.insert(range(kDiskIndexRangeId, 1, 2));
    maker::startAgent();
    // The reported model is in capitals while the accepted one is not, so this update also needs a
    // comparison that ignores letter case. The reported spelling is what gets stored.
    maker::agent().table = {{"MODEL_NAME", agentText("QX LUMOTYPE K4410")},
                            {"prtMediaPathType2", agentNumber(1)},
                            {"QRIX_MODE", agentNumber(4)},
                            {"hrDiskStorageMedia1", agentNumber(3)}};
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(textOf(kReportedModelId), "QX LUMOTYPE K4410");
    EXPECT_EQ(valueOf(kDuplexUnitId), 1);
    EXPECT_EQ(valueOf(kCollateAvailableId), 1);
    // Only the first of the two disks is reported. hrDiskStorageMedia2 keeps its filler and is not
    // counted, which gives 1 and not 2.
    EXPECT_EQ(valueOf(kHardDiskCountId), 1);
    EXPECT_EQ(valueOf(kAgentUpdateStatusId), 2);
    EXPECT_EQ(stored("QxrdbUpdateRequest"), agentNumber(0)) << "the agent cleared it";

    // The model the agent wrote stays in the printer data, so a channel made later knows it
    // without another update.
    GNRAChannel again(&provider, "QXNRA 1.0", &driver, "LPT1:");
    EXPECT_TRUE(again.hasPrinterModel());
    EXPECT_EQ(again.modelName(), "QX LUMOTYPE K4410");
}

// Takes one tree through the failures in turn: a model outside the accepted list, no model at all,
// no agent, and finally a tree without the printer objects.
TEST_F(AgentChannel, ModelsThatAreNotAcceptedOrNotReported) {
    configure({value(kDuplexUnitId, 0)});
    maker::startAgent();
    maker::agent().table = {{"MODEL_NAME", agentText("Other")},
                            {"prtMediaPathType2", agentNumber(1)}};
    EXPECT_EQ(update(), GNRAChannel::kModelNotAccepted);
    EXPECT_EQ(valueOf(kAgentUpdateStatusId), 1);
    EXPECT_EQ(valueOf(kDuplexUnitId), 0) << "nothing below the objects changes";
    EXPECT_EQ(textOf(kReportedModelId), "");

    // "Other" from the update before is still in the printer data. The ask has to overwrite it
    // with the filler, or this update would read it again and answer kModelNotAccepted.
    maker::agent().table = {};
    EXPECT_EQ(update(), GNRAChannel::kNotRead) << "the model is left unfilled";
    EXPECT_EQ(valueOf(kAgentUpdateStatusId), 1);

    maker::stopAgent();
    EXPECT_EQ(update(), GNRAChannel::kAgentUnreachable);
    EXPECT_EQ(stored("QxrdbUpdateRequest"), agentNumber(0));

    GConfiguration empty;
    GNRAChannel channel(&provider, "QXNRA 1.0", &driver, "LPT1:");
    // The agent is stopped at this point, yet the answer is kNotRead and not kAgentUnreachable:
    // the missing objects are noticed before the agent matters.
    EXPECT_EQ(channel.updateConfiguration(empty, 1), GNRAChannel::kNotRead) << "no objects";
}

// Reports one object per case and compares the setting before and after. Cases where both are the
// same nonzero number, such as 5 and 5, show that a value with an unknown meaning or the wrong
// type leaves the setting alone.
TEST_F(AgentChannel, ValueHandlers) {
    struct Case {
        std::int32_t id;
        // True builds a range of 0 to 1000 for the setting, and then the before member is not
        // used.
        bool range;
        const char* object;
        maker::AgentValue reported;
        std::int16_t before;
        std::int16_t after;
    };
    // Worked numbers: 5242500 / 10485 = 500, in steps of about a hundredth of 1048576 bytes, while
    // 20971520 would come to about 2000 and stops at the range's 1000. hrMemorySize is divided by
    // 1024, so 65536 becomes 64, and 0xFFFFFFFF would be 4194303 but is held at 32767, the largest
    // 16-bit setting value.
    const Case cases[] = {
        {kWorkSpaceId, true, "HOST-APPLICATION-AVAILABLE-MEMORY", agentNumber(20971520), 0, 1000},
        {kWorkSpaceId, true, "HOST-APPLICATION-AVAILABLE-MEMORY", agentNumber(5242500), 0, 500},
        {kMemorySizeId, false, "hrMemorySize", agentNumber(65536), 0, 64},
        {kMemorySizeId, false, "hrMemorySize", agentNumber(0xFFFFFFFF), 0, 32767},
        {kPageFrameMemoryId, false, "PAGE-FRAME-MEMORY-AVAILABLE", agentNumber(0x7FFFFC00), 0,
         32767},
        {kJobStorageAvailableId, false, "HELD-JOB-ENABLE", agentNumber(2), 0, 1},
        {kJobStorageAvailableId, false, "HELD-JOB-ENABLE", agentNumber(1), 1, 0},
        {kJobStorageAvailableId, false, "HELD-JOB-ENABLE", agentNumber(7), 5, 5},
        {kScannerAttachedId, false, "NOT-READY-SOURCE-SCANNER", agentText("x"), 0, 1},
        {kScannerAttachedId, false, "NOT-READY-SOURCE-SCANNER", agentNumber(1), 5, 5},
        {kFirstTrayPresentId, false, "prtInputMaxCapacity1", agentNumber(250), 0, 1},
        {kFirstTrayPresentId, false, "prtInputMaxCapacity1", agentText("250"), 0, 0},
        {kCollateAvailableId, false, "QRIX_MODE", agentNumber(6), 1, 0},
        {kCollateAvailableId, false, "QRIX_MODE", agentBinary({4, 0, 0, 0}), 1, 1},
    };
    for (const Case& c : cases) {
        root.clear();
        // The cast gives both arms of the conditional the same pointer type.
        MPersistent* setting =
            c.range ? static_cast<MPersistent*>(range(c.id, 0, 1000)) : value(c.id, c.before);
        configure({setting});
        maker::startAgent();
        // The accepted model has to be in every table, because the handlers for the other objects
        // have no effect when the model check fails.
        maker::agent().table = {{"MODEL_NAME", agentText("QX Lumotype K4410")},
                                {c.object, c.reported}};
        update();
        EXPECT_EQ(valueOf(c.id), c.after) << c.object << " " << c.reported.bytes.size();
    }
}

// Reads printer data directly, without an agent or an update. The same bytes can be a number, bits
// or text, and the stored type decides which read accepts them.
TEST_F(AgentChannel, ReadsCheckTypesAndLengths) {
    GNRAChannel channel(&provider, "QXNRA 1.0", &driver, "LPT1:");
    const auto put = [](const char* name, const maker::AgentValue& v) {
        platform::DrvSetPrinterData("Laser", name, v.type, v.bytes.data(),
                                    static_cast<DWORD>(v.bytes.size()));
    };
    put("n", agentNumber(7));
    // Binary values are read with the first byte as the highest, the reverse of a DWORD, and the
    // final zero byte adds nothing: 12 34 56 00 gives 0x123456.
    put("short", agentBinary({0x12, 0x34, 0x56, 0x00}));
    put("one", agentBinary({0x80}));
    put("long", agentBinary({1, 2, 3, 4, 5}));
    put("empty", agentBinary({}));
    put("text", agentText("abcd"));
    put("zero", agentBinary({'a', 'b', 0, 'c'}));
    put("big", agentText(std::string(5000, 'x')));
    put("at-limit", agentText(std::string(4096, 'y')));
    EXPECT_EQ(channel.readNumber("n"), 7u);
    EXPECT_EQ(channel.readNumber("text"), std::nullopt) << "4 bytes of text are no number";
    EXPECT_EQ(channel.readNumber("short"), std::nullopt);
    EXPECT_EQ(channel.readNumberOrBits("n"), 7u);
    EXPECT_EQ(channel.readNumberOrBits("short"), 0x123456u);
    EXPECT_EQ(channel.readNumberOrBits("one"), 0x80u);
    // Five bytes do not fit a 32-bit result, and zero bytes hold no number. Both give no value
    // rather than a cut one or 0.
    EXPECT_EQ(channel.readNumberOrBits("long"), std::nullopt);
    EXPECT_EQ(channel.readNumberOrBits("empty"), std::nullopt);
    EXPECT_EQ(channel.readNumberOrBits("text"), std::nullopt);
    EXPECT_EQ(channel.readText("text"), "abcd") << "no terminator";
    EXPECT_EQ(channel.readText("n"), std::nullopt);
    EXPECT_EQ(channel.readText("zero"), std::nullopt) << "a binary is no text";
    // The same four bytes, now typed as text: reading stops at the embedded zero and leaves "ab".
    put("zero", {platform::REG_SZ, {'a', 'b', 0, 'c'}});
    EXPECT_EQ(channel.readText("zero"), "ab");
    // The longest text accepted is 4096 bytes. A longer one is refused whole, not shortened.
    EXPECT_EQ(channel.readText("big"), std::nullopt);
    EXPECT_EQ(channel.readText("at-limit")->size(), 4096u);
    EXPECT_EQ(channel.readText("missing"), std::nullopt);
}

// Each run rebuilds the tree with one old form name and returns the names found after the update.
// The list is replaced, not extended, so "old" appears in no result.
TEST_F(AgentChannel, MediaNamesFollowTheCountAndTheMask) {
    const auto run = [&](std::map<std::string, maker::AgentValue> reported) {
        root.clear();
        configure({node(kUserFormsId, {text(0, "old")})});
        root.insert(range(kMediaIndexRangeId, 1, 8));
        reported["MODEL_NAME"] = agentText("QX Lumotype K4410");
        maker::agent().table = std::move(reported);
        EXPECT_EQ(update(), 0);
        std::vector<std::string> names;
        const auto* list = findSettingAs<GAttributeComposite>(&root, kUserFormsId);
        for (std::uint16_t i = 0; i < list->members().entries(); ++i) {
            names.push_back(static_cast<GStringAttribute*>(list->members().at(i))->value());
        }
        return names;
    };
    maker::startAgent();
    // Bit 0 of the mask is index 1, so 0x80 has only bit 7 set and stands for index 8. MEDIA7-NAME
    // is reported but not marked, and is left out.
    EXPECT_EQ(run({{"Media-Names-Available", agentBinary({0x80})},
                   {"MEDIA7-NAME", agentText("Plain")},
                   {"MEDIA8-NAME", agentText("Bond")}}),
              std::vector<std::string>{"Bond"});
    // Each ask is a code 6 and a code 1, so two asks make 4. The count holds only after the first
    // run, since the log goes on growing.
    EXPECT_EQ(maker::agent().requests.size(), 4u) << "a second ask for the names";
    // The run before left its mask 0x80 in the printer data. Unless the ask blanks it, "Plain" at
    // index 1 would be left out here.
    EXPECT_EQ(run({{"MEDIA1-NAME", agentText("Plain")}, {"MEDIA8-NAME", agentText("Bond")}}),
              (std::vector<std::string>{"Plain", "Bond"}))
        << "an unfilled mask takes every index";
    // The reported count of 100 sets the indexes, not the range of 1 to 8. The mask is a single
    // byte and reaches only index 8, so the name at 100 is not taken.
    EXPECT_EQ(run({{"MEDIA-NUMBER-OF-TYPE-SUPPORTED", agentNumber(100)},
                   {"Media-Names-Available", agentBinary({0x80})},
                   {"MEDIA100-NAME", agentText("Far")}}),
              std::vector<std::string>{})
        << "indexes 96 to 100 lie beyond the mask";
    EXPECT_EQ(run({{"MEDIA-NUMBER-OF-TYPE-SUPPORTED", agentNumber(2)},
                   {"MEDIA1-NAME", agentText("Plain")}}),
              std::vector<std::string>{"Plain"})
        << "indexes below 1 are skipped";
    // Such a count is dropped and the range of 1 to 8 applies again, which is how index 1 is
    // found.
    EXPECT_EQ(run({{"MEDIA-NUMBER-OF-TYPE-SUPPORTED", agentNumber(0x80000000)},
                   {"MEDIA1-NAME", agentText("Plain")}}),
              std::vector<std::string>{"Plain"})
        << "a count out of bounds counts as not reported";
}

// Builds one variant of an input device: a composite with a single tray. The tray id matches the
// number in prtInputMaxCapacity, and the capacity is what tells the variants apart.
GAttributeComposite* trays(std::int16_t id, std::int32_t capacity) {
    auto* tray = new GTray("Tray", id, 0);
    tray->setCapacity(capacity);
    return node(0, {tray});
}

GPaperHandlingDevice*
device(const char* name, std::int16_t id, std::int16_t rule, std::int16_t detect,
       std::initializer_list<std::pair<std::uint16_t, MPersistent*>> variants) {
    auto* d = new GPaperHandlingDevice(name, id, 1, 0, rule, detect, 0);
    // The key given with each variant is the number that defaultMember() answers with, and keys
    // may have gaps, as in 1, 3, 4.
    for (const auto& [key, variant] : variants) {
        d->insertMember(key, GCountedSmrtPtr<MPersistent>(variant));
    }
    return d;
}

// Covers three ways of recognising a device. The input device goes by tray capacity, the stacker
// by its exact name apart from letter case, and the finisher by its name occurring anywhere in the
// reported model.
TEST_F(AgentChannel, PaperHandlingDevicesAreRecognised) {
    GPaperHandlingDevice* input =
        device("Input", 0, 3, 0, {{1, trays(2, 250)}, {2, trays(2, 500)}});
    GPaperHandlingDevice* stacker =
        device("Stacker", 2, 2, 1, {{1, node(0)}, {3, node(0)}, {4, node(0)}});
    GPaperHandlingDevice* finisher = device("Finisher", 3, 1, 0, {{1, node(0)}, {2, node(0)}});
    configure({node(kPaperHandlingDevicesId, {input, stacker, finisher})});
    root.insert(range(kInputIndexRangeId, 2, 2));
    root.insert(range(kDeviceIndexRangeId, 1, 2));
    maker::startAgent();
    maker::agent().table = {{"MODEL_NAME", agentText("QX Lumotype K4410")},
                            {"prtInputMaxCapacity2", agentNumber(500)},
                            {"PHD1-MODEL", agentText("stacker")},
                            {"PHD1-DEVICE-MEMORY", agentBinary({1, 2, 0})},
                            {"PHD2-MODEL", agentText("QX big finisher unit")}};
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(input->isInstalled(), 1);
    // The reported 500 equals the tray capacity of variant 2; variant 1 has 250.
    EXPECT_EQ(input->defaultMember(), 2);
    EXPECT_EQ(stacker->isInstalled(), 1);
    EXPECT_EQ(stacker->defaultMember(), 3) << "device byte 2 stands for variant 3";
    EXPECT_EQ(finisher->isInstalled(), 1) << "rule 1: the model contains the name";
    // Not reported, so it still holds the empty binary that the ask stored as its filler.
    EXPECT_EQ(stored("PHD2-DEVICE-MEMORY"), agentBinary({}));

    maker::agent().table = {{"MODEL_NAME", agentText("QX Lumotype K4410")},
                            {"prtInputMaxCapacity2", agentNumber(300)},
                            {"PHD1-MODEL", agentText("stackers")}};
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(input->isInstalled(), 0);
    EXPECT_EQ(input->defaultMember(), 2) << "the remembered default comes back";
    EXPECT_EQ(stacker->isInstalled(), 0) << "rule 2 wants the name itself";
}

// Renames the bins of the installed output variant and refills the list of reported names, first
// from index 1 and then from a shifted start.
TEST_F(AgentChannel, OutputBinsTakeTheReportedNames) {
    const auto run = [&](bool renamingRanges) {
        root.clear();
        auto* bins = node(0, {new GBin("Bin 4", 4, 0), new GBin("Bin 5", 5, 0)});
        GPaperHandlingDevice* output = device("Output", 1, 0, 0, {{1, node(0)}, {2, bins}});
        output->setOptional(0); // installed
        // Chooses variant 2, the one with the bins; variant 1 is an empty composite with nothing
        // to rename.
        output->setDefaultMember(2);
        configure({node(kPaperHandlingDevicesId, {output})});
        root.insert(range(kOutputIndexRangeId, 1, 2));
        root.insert(node(kReportedBinNamesId, {text(0, "stale")}));
        if (renamingRanges) {
            // Bins 4 to 5 are to be renamed, starting with reported name 2. Bin 4 gets "Right",
            // and bin 5 would need name 3, which the output range of 1 to 2 does not have.
            root.insert(range(kRenamedBinRangeId, 4, 5));
            root.insert(range(kFirstBinNameRangeId, 2, 2));
        }
        maker::agent().table = {{"MODEL_NAME", agentText("QX Lumotype K4410")},
                                {"prtOutputName1", agentText("Left")},
                                {"prtOutputName2", agentText("Right")}};
        EXPECT_EQ(update(), 0);
        std::vector<std::string> names;
        for (std::uint16_t i = 0; i < bins->members().entries(); ++i) {
            names.push_back(static_cast<GBin*>(bins->members().at(i))->name());
        }
        const auto* reported = findSettingAs<GAttributeComposite>(&root, kReportedBinNamesId);
        for (std::uint16_t i = 0; i < reported->members().entries(); ++i) {
            // The prefix keeps the names from the reported list apart from the bin names, as both
            // go into one vector.
            names.push_back("314 " +
                            static_cast<GStringAttribute*>(reported->members().at(i))->value());
        }
        return names;
    };
    maker::startAgent();
    EXPECT_EQ(run(false), (std::vector<std::string>{"Left", "Right", "314 Left", "314 Right"}));
    EXPECT_EQ(run(true), (std::vector<std::string>{"Right", "Bin 5", "314 Right"}))
        << "from the second name on; the bin after it keeps its name";
}

TEST_F(AgentChannel, OptionEntriesTakeTheReportedModels) {
    // Builds new entries on each call because root.clear() drops the earlier ones. Each entry
    // names an option model and, through kOptionFlagMemberId, the id of the member that shows
    // whether it is there.
    const auto entries = [] {
        return node(kOptionEntriesId,
                    {node(0, {text(kOptionModelNameId, "qxpunch"), value(kOptionFlagMemberId, 2000),
                              value(2000, 0)}),
                     node(0, {text(kOptionModelNameId, "QXSTACK"), value(kOptionFlagMemberId, 2001),
                              text(2001, "was")})});
    };
    configure({entries()});
    root.insert(range(kDeviceIndexRangeId, 1, 1));
    maker::startAgent();
    maker::agent().table = {{"MODEL_NAME", agentText("QX Lumotype K4410")},
                            {"PHD1-NUMBER-OF-OPTIONS", agentNumber(2)},
                            {"PHD1-OPTION1-OPTION_MODEL", agentText("QXPUNCH")}};
    EXPECT_EQ(update(), 0);
    // "qxpunch" matches the reported "QXPUNCH" without regard to case, so its number becomes 1.
    // QXSTACK is not reported, and its text member is emptied.
    EXPECT_EQ(valueOf(2000), 1);
    EXPECT_EQ(textOf(2001), "");
    EXPECT_EQ(stored("PHD1-OPTION2-DESCRIPTION"), agentText(" "));

    root.clear();
    configure({entries()});
    root.insert(range(kDeviceIndexRangeId, 1, 1));
    maker::agent().table = {{"MODEL_NAME", agentText("QX Lumotype K4410")},
                            {"PHD1-NUMBER-OF-OPTIONS", agentNumber(5000)}};
    // Plants a number where an ask would store the text " ". If it is still there after the
    // update, no option names were written for the count of 5000.
    platform::DrvSetPrinterData("Laser", "PHD1-OPTION3-DESCRIPTION", platform::REG_DWORD,
                                agentNumber(1).bytes.data(), 4);
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(stored("PHD1-OPTION3-DESCRIPTION"), agentNumber(1)) << "no writes for 5000";
    EXPECT_EQ(valueOf(2000), 0);
}

// Goes through the driver and the registry instead of calling a channel directly, and expects the
// same answers. The objects hold no kReportedModelId here, and the update still succeeds.
TEST_F(AgentChannel, TheDriverRefreshAnswersWhatTheChannelAnswers) {
    auto* own = new GConfiguration(kConfigurationId);
    own->insert(
        node(kFeederConfigurationId, {node(kAcceptedModelsId, {text(0, "QX Lumotype K4410")}),
                                      value(kAgentUpdateStatusId, 0)}));
    RecordingDeviceTree<RecordingWriter> printer(new RecordingWriter(767), own);
    driver.setDeviceTree(printer.tree);
    GCommProviderRegistry& registry = GCommProviderRegistry::instance();
    ASSERT_EQ(registry.registerProvider(&provider, "QXNRA 1.0"), 0);
    EXPECT_EQ(driver.updateConfigurationFromPrinter(0), GNRAChannel::kAgentUnreachable);
    maker::startAgent();
    maker::agent().table = {{"MODEL_NAME", agentText("QX Lumotype K4410")}};
    EXPECT_EQ(driver.updateConfigurationFromPrinter(0), 0);
    EXPECT_EQ(settingValue(driver.printerConfiguration(), kAgentUpdateStatusId), 2);
    // The registry is a single shared instance and outlives the fixture, so the provider must be
    // taken out before it is destroyed.
    registry.unregisterProvider("QXNRA 1.0");
}

} // namespace
