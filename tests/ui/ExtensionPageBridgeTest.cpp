#include "ui/ExtensionPageBridge.h"

#include "driver/ExtensionStoredLists.h"
#include "driver/GExtensionHost.h"
#include "driver/SheetRequest.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/Modules.h"
#include "platform/win16/PropertySheet.h"
#include "tests/support/TestDriver.h"
#include "tests/ui/ExtensionUIFixture.h"
#include "ui/UiPageRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using namespace extension;

namespace {

// Adds the page array to the block of the base fixture. A test calls initialize before and after
// addPageArray to go through both passes.
class ExtensionPageBridgeTest : public ExtensionUITest {
protected:
    // Gives the block a page array of `count` entries, as the building pass finds it.
    void addPageArray(std::uint16_t count) {
        block().setField16(uihost::kPageCountOffset, count);
        block().setField32(uihost::kPageArrayOffset, uipage::newPageArray(count, host));
    }
    // The array is reached through the block, so it has to be freed before the base class takes
    // the block down.
    void TearDown() override {
        uipage::deletePageArray(block().pageArray());
        ExtensionUITest::TearDown();
    }
    // The entries lie one after another as raw bytes of a fixed size, so entry 2 starts at twice
    // that size. The index must be below the count given to addPageArray.
    platform::PropertySheetPage entry(std::size_t index) {
        std::size_t count = 0;
        const std::uint8_t* entries = uipage::pageEntries(block().pageArray(), count);
        return uipage::pageEntry(entries + index * platform::kPropertySheetPageSize);
    }
};

// On a sheet with the configuration flag the answer is 0 although the extension offers two pages,
// and the empty log shows that it was not even queried.
TEST_F(ExtensionPageBridgeTest, OnlyTheMainPagesAskTheExtensions) {
    PageExtensionStandIn pages("PAGES.DLL");
    pages.pageCount = 2;
    makeBlock(extensionSettings({extensionRecord(0, "Ext", "PAGES.DLL", 4)}, {}),
              uihost::kConfigurationPageFlag);
    ExtensionPageBridge bridge;
    EXPECT_EQ(bridge.initialize(host, 0), 0);
    EXPECT_TRUE(PageExtensionStandIn::log().empty());
}

// Follows one extension through its whole life: counted, filled into the array, released and
// unloaded.
TEST_F(ExtensionPageBridgeTest, KeepsTheLastPagesThatFitAndReleasesOnce) {
    PageExtensionStandIn pages("PAGES.DLL");
    pages.pageCount = 2;
    pages.releaseAnswer = 7;
    makeBlock(extensionSettings({extensionRecord(0, "Ext", "PAGES.DLL", 4)}, {}));
    ExtensionPageBridge bridge;

    EXPECT_EQ(bridge.initialize(host, 0), 2);
    EXPECT_THAT(PageExtensionStandIn::log(), ElementsAre("PAGES.DLL:query 1", "PAGES.DLL:count"));
    // The extension gets the bridge's own address as its context and passes it back with each
    // question to the host.
    EXPECT_EQ(pages.context, &bridge);
    ASSERT_NE(bridge.moduleHandle(0), 0);

    // One entry left from index 2: the first descriptor is dropped.
    addPageArray(3);
    EXPECT_EQ(bridge.initialize(host, 2), 2);
    EXPECT_EQ(entry(1).flags, 0u);
    const platform::PropertySheetPage copied = entry(2);
    EXPECT_EQ(copied.flags, 2u);
    EXPECT_EQ(copied.instance, bridge.moduleHandle(0));
    EXPECT_EQ(copied.templateName, 101u);
    EXPECT_EQ(platform::dialogProcedureOf(copied.procedure), &PageExtensionStandIn::procedure);
    // The entry's lParam has to lead back to a page record, through which the page is recognised
    // later.
    EXPECT_NE(uipage::pageRecord(static_cast<FARREF>(copied.lParam)), nullptr);
    EXPECT_EQ(pages.host, &ExtensionPageBridge::hostQueryInterface);

    // The handle is saved because the bridge forgets it on destroy. Looking up a function with it
    // afterwards shows that the module is really gone.
    const HANDLE16 module = bridge.moduleHandle(0);
    // The first answer, 7, is the extension's own from its release function. The second call finds
    // nothing left and answers 1, and the extension is not released twice.
    EXPECT_EQ(bridge.destroy(host), 7);
    EXPECT_EQ(bridge.destroy(host), 1);
    EXPECT_EQ(pages.released, 1);
    EXPECT_EQ(bridge.context().count, 0);
    EXPECT_EQ(platform::GetProcAddress(module, kQueryInterfaceName), nullptr);
}

// Calling initialize again starts over instead of adding to the old state. Two loads against one
// free leave exactly one module loaded, and the count stays at 1.
TEST_F(ExtensionPageBridgeTest, ASecondCountReleasesWhatTheFirstLoaded) {
    PageExtensionStandIn pages("PAGES.DLL");
    pages.pageCount = 1;
    makeBlock(extensionSettings({extensionRecord(0, "Ext", "PAGES.DLL", 4)}, {}));
    ExtensionPageBridge bridge;
    EXPECT_EQ(bridge.initialize(host, 0), 1);
    EXPECT_EQ(bridge.initialize(host, 0), 1);
    EXPECT_EQ(pages.released, 1);
    EXPECT_EQ(bridge.context().count, 1);
    EXPECT_EQ(platform::moduleCounters().loads, 2);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

// One bad extension must not cost the others their pages. The first refuses the interface, the
// second fails while counting and its three pages are ignored, and the third adds its single page.
TEST_F(ExtensionPageBridgeTest, ExtensionsThatRefuseOrFailAddNoPages) {
    PageExtensionStandIn refusing("REFUSE.DLL");
    refusing.pageCount = 2;
    refusing.interfaceAnswer = 3;
    PageExtensionStandIn failing("FAIL.DLL");
    failing.pageCount = 3;
    failing.countAnswer = 1;
    failing.hasRelease = false;
    PageExtensionStandIn plain("PLAIN.DLL");
    plain.pageCount = 1;
    plain.hasRelease = false;
    makeBlock(extensionSettings(
        {extensionRecord(0, "A", "REFUSE.DLL", 4), extensionRecord(1, "B", "FAIL.DLL", 4),
         extensionRecord(2, "C", "PLAIN.DLL", 4), extensionRecord(3, "D", "PLAIN.DLL", 0)},
        {}));
    ExtensionPageBridge bridge;
    EXPECT_EQ(bridge.initialize(host, 0), 1);
    // The count covers the records taken from the settings, not the pages, so the refusing and
    // failing extensions are in it.
    EXPECT_EQ(bridge.context().count, 4);
    // An extension without pages is not loaded.
    EXPECT_EQ(bridge.moduleHandle(3), 0);
    addPageArray(1);
    EXPECT_EQ(bridge.initialize(host, 0), 1);
    // The only free entry holds the third extension's first template, so the two before it used up
    // no place.
    EXPECT_EQ(entry(0).templateName, 100u);
    // Without release functions the destroy answers 1.
    EXPECT_EQ(bridge.destroy(host), 1);
}

TEST_F(ExtensionPageBridgeTest, RepeatedSlotsAndBadRecordsAreSkipped) {
    PageExtensionStandIn pages("PAGES.DLL");
    pages.pageCount = 1;
    // removeById returns the removed setting to the caller, so it is deleted here. The next record
    // gets its index back as text instead of a number.
    auto* missingNote = extensionRecord(2, "NoNote", "PAGES.DLL", 4);
    delete missingNote->removeById(kExtensionNoteId);
    auto* textSlot = extensionRecord(3, "TextSlot", "PAGES.DLL", 4);
    delete textSlot->removeById(kExtensionIndexId);
    textSlot->insert(text(kExtensionIndexId, "3"));
    const std::string longName(45, 'n');
    const std::string longModule = std::string(28, 'm') + ".dll";
    makeBlock(extensionSettings(
        {extensionRecord(0, "Ext", "PAGES.DLL", 4), extensionRecord(0, "Dup", "PAGES.DLL", 4),
         extensionRecord(1, "Bad", "..\\x.dll", 4), extensionRecord(4, "Out", "PAGES.DLL", 4),
         extensionRecord(-1, "Neg", "PAGES.DLL", 4), missingNote, textSlot,
         extensionRecord(3, longName.c_str(), longModule.c_str(), 4)},
        {}));
    ExtensionPageBridge bridge;

    EXPECT_EQ(bridge.initialize(host, 0), 1);
    const ExtensionPageBridge::Context& context = bridge.context();
    // Slots 0, 1 and 3 are filled. The repeated 0 loses to the first one, 4 and -1 lie outside the
    // slots, the record without a note leaves slot 2 empty, and the index given as text is
    // skipped, which leaves slot 3 to the last record.
    EXPECT_EQ(context.count, 3);
    ASSERT_NE(context.records[0], nullptr);
    EXPECT_EQ(fieldText(context.records[0]->texts.name), "Ext");
    EXPECT_EQ(fieldText(context.records[1]->texts.detail), "..\\x.dll");
    EXPECT_EQ(context.records[2], nullptr);
    // Texts are cut to their fields; a module name that does not fit is never loaded cut.
    EXPECT_EQ(fieldText(context.records[3]->texts.name), longName.substr(0, 40));
    EXPECT_EQ(fieldText(context.records[3]->texts.detail), longModule.substr(0, 30));
    // Slot 1 keeps its text, but a module name with a path in it is not loaded.
    EXPECT_EQ(bridge.moduleHandle(1), 0);
    EXPECT_EQ(bridge.moduleHandle(3), 0);
    // Only the first record's module is loaded.
    EXPECT_EQ(platform::moduleCounters().loads, 1);
    EXPECT_EQ(bridge.destroy(host), 0);
    EXPECT_EQ(pages.released, 1);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

// Slot 0 has two stored private values and slot 1 none. Both extensions offer no pages, so the
// missing NONE.DLL is never needed.
class PrivateValueTest : public ExtensionPageBridgeTest {
protected:
    void SetUp() override {
        ExtensionPageBridgeTest::SetUp();
        makeBlock(extensionSettings(
            {extensionRecord(0, "Ext", "NONE.DLL", 0), extensionRecord(1, "Other", "NONE.DLL", 0)},
            {privateValue(0, "Nowy"), privateValue(0, "Nowy")}));
        bridge.initialize(host, 0);
    }
    ExtensionPageBridge bridge;
};

// The size is the caller's buffer in bytes, and the status tells how the value of 4 bytes compares
// with it. The remaining x's show that no terminator and no padding is written.
TEST_F(PrivateValueTest, ReadsAreCutAndUnterminated) {
    struct Case {
        WORD size;
        WORD status;
        const char* buffer;
    };
    const Case cases[] = {
        {6, kDataShorter, "Nowyxx"}, {4, kOk, "Nowyxx"}, {2, kDataLonger, "Noxxxx"}};
    for (const Case& c : cases) {
        // Seven bytes, the last one zero, so the string comparison ends even though the read adds
        // no terminator.
        char buffer[7] = "xxxxxx";
        EXPECT_EQ(ExtensionPageBridge::getPrivateValue(buffer, c.size, "Ext", &bridge), c.status);
        EXPECT_STREQ(buffer, c.buffer);
    }
    char buffer[7] = "xxxxxx";
    EXPECT_EQ(ExtensionPageBridge::getPrivateValue(buffer, 6, "Other", &bridge), kNoData);
    // Extension names are matched with regard to case.
    EXPECT_EQ(ExtensionPageBridge::getPrivateValue(buffer, 6, "ext", &bridge), kNoData);
    EXPECT_EQ(ExtensionPageBridge::getPrivateValue(buffer, 6, "Ext", nullptr), kMissing);
    // Null and a pointer to something else get the same answer, so the callback has to recognise
    // its own bridge before using it. The buffer stays as it was after all four refusals.
    int notABridge = 0;
    EXPECT_EQ(ExtensionPageBridge::getPrivateValue(buffer, 6, "Ext", &notABridge), kMissing);
    EXPECT_STREQ(buffer, "xxxxxx");
}

// The limit is 50 bytes: 51 are refused and 50 stored. A refused write leaves the request pending,
// so only a write that succeeds marks the sheet as changed.
TEST_F(PrivateValueTest, WritesGoToEveryValueOfTheSlotAndMarkTheRequest) {
    TestDriver driver;
    SheetRequest request(driver, OSVersion{}, nullptr, 0, 0);
    // The request is found through the block, so its reference has to be there before the first
    // write.
    block().setField32(uihost::kRequestOffset, request.reference());
    const std::string fifty(50, 'v');

    EXPECT_EQ(ExtensionPageBridge::setPrivateValue(fifty.data(), 51, "Ext", &bridge), kDataTooLong);
    EXPECT_EQ(request.result(), SheetRequest::kPending);
    // A known extension without a stored value is answered like an unknown name: a write replaces
    // values and never adds one.
    EXPECT_EQ(ExtensionPageBridge::setPrivateValue(fifty.data(), 50, "Other", &bridge), kMissing);
    EXPECT_EQ(ExtensionPageBridge::setPrivateValue(fifty.data(), 50, "None", &bridge), kMissing);
    EXPECT_EQ(request.result(), SheetRequest::kPending);

    EXPECT_EQ(ExtensionPageBridge::setPrivateValue(fifty.data(), 50, "Ext", &bridge), kOk);
    EXPECT_EQ(request.result(), 1);
    // The bridge's own copy changes along with the settings, so a later read returns the new text.
    EXPECT_EQ(bridge.context().privateValues[0], fifty);
    const auto* list = storedList(settings.get(), kExtensionDataId, kExtensionDataListId);
    ASSERT_NE(list, nullptr);
    for (std::uint16_t i = 0; i < list->entries(); ++i) {
        EXPECT_EQ(settingTextOr(list->members().at(i), kExtensionDataEntryId), fifty);
    }
}

// An interface number of 51 is turned down and leaves the table empty, while 50 fills in the three
// callbacks.
TEST_F(PrivateValueTest, HostInterfaceAndValueQuestions) {
    PageHostTable table{};
    EXPECT_EQ(ExtensionPageBridge::hostQueryInterface(51, &table), kSwitchedOff);
    EXPECT_EQ(table.queryValue, nullptr);
    EXPECT_EQ(ExtensionPageBridge::hostQueryInterface(50, &table), kOk);
    EXPECT_EQ(table.queryValue, &ExtensionPageBridge::queryValue);
    EXPECT_EQ(table.getPrivateValue, &ExtensionPageBridge::getPrivateValue);
    EXPECT_EQ(table.setPrivateValue, &ExtensionPageBridge::setPrivateValue);

    WORD answer = 0;
    EXPECT_EQ(ExtensionPageBridge::queryValue(1, &answer, nullptr), kMissing);
    // Without a driver in the block there is no one to ask.
    EXPECT_EQ(ExtensionPageBridge::queryValue(1, &answer, &bridge), kMissing);
    TestDriver driver;
    setDriver(driver);
    // The driver is in place by now, so the null answer pointer is the only reason left for the
    // refusal.
    EXPECT_EQ(ExtensionPageBridge::queryValue(1, nullptr, &bridge), kMissing);
    WORD expected = 0;
    // The expected answer is taken from the driver directly, so the test checks that the bridge
    // passes the question and the settings on, whatever the value is.
    const WORD status = driver.extensionHost()->answerForSettings(1, &expected, settings.get());
    EXPECT_EQ(ExtensionPageBridge::queryValue(1, &answer, &bridge), status);
    EXPECT_EQ(answer, expected);
}

} // namespace
