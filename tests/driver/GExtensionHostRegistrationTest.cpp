/*
 * Tests registering and unregistering extensions by file name and what this leaves in the document
 * settings. Registering checks the file name, loads the module, reads its information, stores an
 * entry with its optional data and then tells the module that it is complete. The tests compare
 * the stored entries as "index:name" strings, where "100:" is the placeholder of an empty list.
 * Refused calls are checked by their status and by the entries that remain, and the module
 * counters show whether anything was loaded.
 */
#include "foundation/SettingIds.h"
#include "tests/driver/ExtensionHostFixture.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

class ExtensionRegistration : public ExtensionHostTest {};

TEST_F(ExtensionRegistration, RegistrationsStoreEveryTextInOrderAndCountFromThePlaceholder) {
    ExtensionModuleStandIn module("first.dll", "First", "firstjob.dll");
    module.info.flags |= 0x10000; // only the low 16 bits are stored
    EXPECT_EQ(host().registerExtension("first.dll"), 0);
    // The first registration takes the place of the placeholder and gets index 0, not 101.
    EXPECT_EQ(registrations(), Strings{"0:First"});
    const auto* entry = dynamic_cast<const GAttributeComposite*>(
        findSetting(findSetting(settings(), kExtensionRegistrationsId), 0));
    ASSERT_NE(entry, nullptr);
    Strings members;
    for (std::uint16_t i = 0; i < entry->entries(); ++i) {
        members.push_back(std::to_string(entry->members().at(i)->objectId()));
    }
    // The order of the members is checked too: 996 stands between 990 and 991 and not at the end.
    EXPECT_EQ(members, (Strings{"988", "989", "990", "996", "991", "992", "993", "994", "995"}));
    // The bit 0x10000 set above is cut off, which leaves 8.
    EXPECT_EQ(settingValue(entry, kExtensionFlagsId), 8);
    EXPECT_EQ(settingTextOr(entry, kExtensionJobModuleId), "firstjob.dll");
    EXPECT_EQ(ExtensionModuleStandIn::log(), (Strings{"first.dll:query 0", "first.dll:completed"}));
    // Registering keeps no module loaded; a job loads its modules again.
    EXPECT_EQ(platform::moduleCounters().loads, platform::moduleCounters().frees);
}

TEST_F(ExtensionRegistration, AFifthRegistrationAndAnEqualNameAreRefused) {
    std::vector<std::unique_ptr<ExtensionModuleStandIn>> modules;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        modules.push_back(
            std::make_unique<ExtensionModuleStandIn>(std::string(name) + ".dll", name));
    }
    // Module E differs from A in its owner, so the refusal below can only come from the equal
    // name.
    ExtensionModuleStandIn::setText(modules[4]->info.owner, "Someone else");
    EXPECT_EQ(host().registerExtension("A.dll"), 0);
    EXPECT_EQ(host().registerExtension("A.dll"), extension::kNameTaken);
    ExtensionModuleStandIn::setText(modules[4]->info.name, "A");
    EXPECT_EQ(host().registerExtension("E.dll"), extension::kNameTaken)
        << "also with another owner";
    // Together with A these fill all four slots.
    for (const char* file : {"B.dll", "C.dll", "D.dll"}) {
        EXPECT_EQ(host().registerExtension(file), 0);
    }
    // With a name of its own again, E is refused for want of a slot and not for its name.
    ExtensionModuleStandIn::setText(modules[4]->info.name, "E");
    EXPECT_EQ(host().registerExtension("E.dll"), extension::kRegistrationsFull);
    EXPECT_EQ(registrations(), (Strings{"0:A", "1:B", "2:C", "3:D"}));
}

TEST_F(ExtensionRegistration, EveryRequiredTextMustBeGiven) {
    using Info = extension::ExtensionInfo;
    // Each function spoils one thing in otherwise complete information. The last one blanks no
    // text but asks to take part in jobs without naming a job module, which makes that name a
    // required text.
    const std::vector<std::function<void(Info&)>> blanks = {
        [](Info& i) { i.owner[0] = 0; },
        [](Info& i) { i.name[0] = 0; },
        [](Info& i) { i.subtitle[0] = 0; },
        [](Info& i) { i.detail[0] = 0; },
        [](Info& i) { i.support[0] = 0; },
        [](Info& i) { i.note[0] = 0; },
        [](Info& i) { i.flags = extension::kTakesPartInJobs; }};
    for (std::size_t i = 0; i < blanks.size(); ++i) {
        // A new module in each round makes sure that just one text is missing at a time.
        ExtensionModuleStandIn module("ext.dll");
        blanks[i](module.info);
        EXPECT_EQ(host().registerExtension("ext.dll"), extension::kTextMissing) << i;
    }
    EXPECT_EQ(registrations(), Strings{"100:"}) << "the placeholder stays";
}

TEST_F(ExtensionRegistration, TextsThatFillTheirFieldsAreReadWithinThem) {
    ExtensionModuleStandIn module("full.dll");
    const std::string name(40, 'N');
    // Filling the whole structure leaves no terminating zero in any text, so a reader that looks
    // for one would run on into the next field.
    std::memset(&module.info, 'x', sizeof module.info);
    // The fill has set the flags as well; zero keeps the extension from asking for jobs or
    // devices.
    module.info.flags = 0;
    ExtensionModuleStandIn::setText(module.info.name, name);
    EXPECT_EQ(host().registerExtension("full.dll"), 0);
    EXPECT_EQ(registrations(), Strings{"0:" + name});
    const MPersistent* entry = findSetting(findSetting(settings(), kExtensionRegistrationsId), 0);
    // The note is exactly its 60 bytes long, so reading stopped at the end of the field.
    EXPECT_EQ(settingTextOr(entry, kExtensionNoteId), std::string(60, 'x'));
}

TEST_F(ExtensionRegistration, DataOfUpToFiftyBytesIsStoredAndMoreIsRefusedKeepingTheEntry) {
    ExtensionModuleStandIn fifty("fifty.dll", "Fifty");
    std::vector<std::uint8_t> bytes(50, 'a');
    // A zero byte inside the data shows that its length is counted and not taken from a
    // terminator.
    bytes[3] = 0;
    fifty.data = bytes;
    ExtensionModuleStandIn longer("longer.dll", "Longer");
    // One byte more than the limit of 50.
    longer.data = std::vector<std::uint8_t>(51, 'b');
    EXPECT_EQ(host().registerExtension("fifty.dll"), 0);
    EXPECT_EQ(host().registerExtension("longer.dll"), extension::kDataTooLong);
    // The entry is stored before the data is checked, so "Longer" stays registered although the
    // call fails and its data is missing below.
    EXPECT_EQ(registrations(), (Strings{"0:Fifty", "1:Longer"}));
    EXPECT_EQ(dataEntries(), Strings{"0:" + std::string(bytes.begin(), bytes.end())});
    EXPECT_EQ(ExtensionModuleStandIn::log(),
              (Strings{"fifty.dll:query 0", "fifty.dll:completed", "longer.dll:query 0"}))
        << "no completion after a failure";
}

TEST_F(ExtensionRegistration, UnregisteringRenumbersTheEntriesAndTheirData) {
    std::vector<std::unique_ptr<ExtensionModuleStandIn>> modules;
    for (const char* name : {"A", "B", "C"}) {
        modules.push_back(
            std::make_unique<ExtensionModuleStandIn>(std::string(name) + ".dll", name));
        // The data of each extension is the letter of its name, which shows whether the two lists
        // still match after renumbering.
        modules.back()->data = std::vector<std::uint8_t>{std::uint8_t(name[0])};
        ASSERT_EQ(host().registerExtension(std::string(name) + ".dll"), 0);
    }
    EXPECT_EQ(host().unregisterExtension("B.dll"), 0);
    // C moves from index 2 to 1 in both lists; if the data kept its old index, it would no longer
    // belong to C.
    EXPECT_EQ(registrations(), (Strings{"0:A", "1:C"}));
    EXPECT_EQ(dataEntries(), (Strings{"0:A", "1:C"}));
    EXPECT_EQ(host().unregisterExtension("B.dll"), extension::kNotRegistered);

    // The name is still registered, but under the former owner, so no entry matches.
    ExtensionModuleStandIn::setText(modules[2]->info.owner, "Someone else");
    EXPECT_EQ(host().unregisterExtension("C.dll"), extension::kNotRegistered)
        << "owner and name identify the registration";
}

TEST_F(ExtensionRegistration, FileNamesThatAreNotPlainAreRefusedWithoutLoading) {
    ExtensionModuleStandIn module("x.dll");
    // Covers parent folders, a drive, both kinds of separator, an empty name and a colon after the
    // file name.
    for (const char* name :
         {"..\\x", "C:\\x.dll", "sub\\x.dll", "sub/x.dll", "..", "", "x.dll:s"}) {
        EXPECT_EQ(host().registerExtension(name), extension::kMissing) << name;
        EXPECT_EQ(host().unregisterExtension(name), extension::kMissing) << name;
    }
    // The module "x.dll" could be loaded, so a count of zero shows that the name is checked first.
    EXPECT_EQ(platform::moduleCounters().loads, 0);
    EXPECT_EQ(registrations(), Strings{"100:"});
}

TEST_F(ExtensionRegistration, AJobModuleNameThatIsNotPlainIsRefused) {
    // The file itself has a plain name. The job module's name is checked when registering,
    // although that module is loaded only for a job.
    ExtensionModuleStandIn module("ext.dll", "Ext", "..\\evil.dll");
    EXPECT_EQ(host().registerExtension("ext.dll"), extension::kMissing);
    EXPECT_EQ(registrations(), Strings{"100:"});
}

TEST_F(ExtensionRegistration, MissingModulesRefusedInterfacesAndMissingListsChangeNothing) {
    EXPECT_EQ(host().registerExtension("absent.dll"), extension::kMissing);
    ExtensionModuleStandIn refusing("refusing.dll");
    // The module's own status is handed on unchanged by both calls.
    refusing.interfaceAnswer = 6;
    EXPECT_EQ(host().registerExtension("refusing.dll"), 6);
    EXPECT_EQ(host().unregisterExtension("refusing.dll"), 6);
    EXPECT_EQ(registrations(), Strings{"100:"});

    // These settings have no list of registrations, so even a module that can be loaded finds no
    // place for its entry.
    driver->setDocumentSettings(node(0));
    ExtensionModuleStandIn module("ext.dll");
    EXPECT_EQ(host().registerExtension("ext.dll"), extension::kMissing);
    EXPECT_EQ(host().unregisterExtension("ext.dll"), extension::kMissing);
}

TEST_F(ExtensionRegistration, StoredEntriesWithIndexesOutsideTheSlotsAreSkipped) {
    // Both entries have the same owner and name, so only the index decides which of them is
    // removed.
    driver->makeSettings = [] {
        using namespace extension;
        return node(
            0,
            {node(kFurtherSettingsId,
                  {node(kExtensionRegistrationsId,
                        {node(0, {text(kExtensionOwnerId, "Owner"), text(kExtensionNameId, "Ext"),
                                  value(kExtensionIndexId, -1)}),
                         node(0, {text(kExtensionOwnerId, "Owner"), text(kExtensionNameId, "Ext"),
                                  value(kExtensionIndexId, 0)})})}),
             node(kExtensionDataId, {placeholderList(kExtensionDataListId)})});
    };
    ExtensionModuleStandIn module("ext.dll");
    EXPECT_EQ(host().unregisterExtension("ext.dll"), 0);
    EXPECT_EQ(registrations(), Strings{"-1:Ext"}) << "the entry of slot 0 goes";
}

} // namespace
