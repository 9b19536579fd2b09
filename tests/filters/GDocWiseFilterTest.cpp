// The job-hook filter: the calls into the job-hook module through a job, the begin and
// end-page blocks, the fixed place of the module, its failures and its stored form.
#include "filters/GDocWiseFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/Modules.h"
#include "platform/win16/ToolHelp.h"
#include "tests/support/HexBytes.h"
#include "tests/support/JobHookModuleStandIn.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestPeripheral.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Variant = JobHookModuleStandIn::Variant;

// Copies a fixed block into a vector, so that it can be compared with what hexBytes gives.
template <class Block> std::vector<std::uint8_t> bytes(const Block& block) {
    return {block.begin(), block.end()};
}
// Bytes 8 to 11 of a begin block: the copies and the device setting.
template <class Block> std::vector<std::uint8_t> words(const Block& block) {
    // The range is half open: it takes bytes 8, 9, 10 and 11. Each value has its low byte first,
    // so 02 00 07 00 reads as 2 copies and device setting 7.
    return {block.begin() + 8, block.begin() + 12};
}

// What ksEndPage must be handed for each page: 14 bytes, the first holding 14 and the rest zero.
const std::vector<std::uint8_t> kEndPageBlock = {14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

class DocWiseFilterTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        factory_ = std::make_unique<TestServicesFactory>();
        registerStartupClasses(registry);
    }
    void TearDown() override {
        // The filter goes first: destroying it inside an open job still ends that job and unloads
        // the module, which has to happen while the factory and the platform are up.
        filter.reset();
        factory_.reset();
        PlatformTest::TearDown();
    }

    // A document start with the job settings (291 = copies when given) over the driver.
    GCommandPtr documentStart(std::optional<std::int16_t> copies = std::nullopt,
                              GPrintDriver* through = nullptr) {
        auto* set = new GState(kDocumentSetId);
        if (copies) {
            // Without copies the set stays empty, and the begin block then falls back to 1 copy.
            set->insert(new GValueAttribute(*copies, kCopyCountId));
        }
        return GCommandPtr(
            new GDocumentStart("Report.doc", "", "FILE:", through ? through : &driver, set, 0));
    }
    // Passes the command; it must come back unchanged.
    void pass(GCommandPtr command) {
        // The address is noted before the move empties the pointer. It is only compared, which
        // proves that the same object came back and not an equal one.
        const GCommand* sent = command.get();
        const GCommandPtr back = filter->filterCommand(std::move(command));
        EXPECT_EQ(back.get(), sent);
    }
    // A document of the pages, ended or aborted.
    void runJob(int pages, bool aborted = false) {
        // Brings back a filter that an earlier job left inactive, so that several jobs can run on
        // one filter.
        filter->resetState();
        pass(documentStart());
        for (int page = 0; page < pages; ++page) {
            pass(GCommandPtr(new GPageStart(new GState(kPageSetId), 0)));
            pass(GCommandPtr(new GPageEnd()));
        }
        // A job gets one closing command: the abort stands in place of the document end and does
        // not precede it.
        pass(aborted ? GCommandPtr(new GJobAbort()) : GCommandPtr(new GDocumentEnd()));
    }

    // The registry is declared before its scope, so the scope is destroyed first and never
    // outlives what it refers to.
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    std::unique_ptr<TestServicesFactory> factory_;
    StandInPrintDriver driver;
    std::unique_ptr<GDocWiseFilter> filter = std::make_unique<GDocWiseFilter>();
};

TEST_F(DocWiseFilterTest, AThreePageJobBeginsEndsEachPageAndEndsTheJob) {
    JobHookModuleStandIn::placeModuleFile();
    JobHookModuleStandIn module;
    runJob(3);
    EXPECT_EQ(module.entries(), (std::vector<std::string>{"ksBeginJobEx", "ksEndPage", "ksEndPage",
                                                          "ksEndPage", "ksEndJob"}));
    EXPECT_EQ(module.calls[0].texts,
              (std::vector<std::string>{"Application", "Report.doc", "Office", "FILE:", "FILE:"}));
    // Call 0 is the begin entry, so page n is found at call n.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(module.calls[page].values, (std::vector<std::uint16_t>{7}));
        EXPECT_EQ(module.calls[page].block, kEndPageBlock);
    }
    // The 7 leads the values of each call after the begin. The second value of ksEndJob tells how
    // the job closed: 0 for a document end, 1 for an abort.
    EXPECT_EQ(module.calls[4].values, (std::vector<std::uint16_t>{7, 0}));
    // One load and one free for three pages: the module is held for the whole document and
    // released at its end.
    EXPECT_EQ(platform::moduleCounters().loads, 1);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
    EXPECT_EQ(filter->jobHook(), nullptr);
    EXPECT_TRUE(filter->isActive());

    // The same filter takes a second job. The counters run on from the first, hence 2 frees.
    runJob(1, true);
    EXPECT_EQ(module.calls.back().entry, "ksEndJob");
    EXPECT_EQ(module.calls.back().values, (std::vector<std::uint16_t>{7, 1})) << "aborted";
    EXPECT_EQ(platform::moduleCounters().frees, 2);
}

TEST_F(DocWiseFilterTest, TheBeginBlockCarriesVersionCopiesAndTheDeviceSetting) {
    // With neither settings nor driver the defaults show: 1 copy and device setting 2.
    EXPECT_EQ(
        bytes(GDocWiseFilter::beginBlock(nullptr, nullptr)),
        hexBytes("00 00 04 00 00 00 04 00 01 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    driver.setDeviceTree(deviceTreeWithSetting(new GValueAttribute(7, 434)));
    GState settings(kDocumentSetId);
    settings.insert(new GValueAttribute(2, kCopyCountId));
    EXPECT_EQ(words(GDocWiseFilter::beginBlock(&settings, &driver)), hexBytes("02 00 07 00"));
    // Settings of another class count as absent.
    driver.setDeviceTree(deviceTreeWithSetting(new GStringAttribute("7", 434)));
    GState textCopies(kDocumentSetId);
    textCopies.insert(new GStringAttribute("2", kCopyCountId));
    // Both values are strings here, so the 2 copies and the setting 7 are passed over and the
    // defaults 1 and 2 return.
    EXPECT_EQ(words(GDocWiseFilter::beginBlock(&textCopies, &driver)), hexBytes("01 00 02 00"));

    // The block reaches the module as the document start fills it.
    JobHookModuleStandIn::placeModuleFile();
    JobHookModuleStandIn module;
    driver.setDeviceTree(deviceTreeWithSetting(new GValueAttribute(7, 434)));
    pass(documentStart(2));
    // The job is left open, so the begin call is the only one.
    ASSERT_EQ(module.calls.size(), 1u);
    EXPECT_EQ(words(module.calls[0].block), hexBytes("02 00 07 00"));
}

TEST_F(DocWiseFilterTest, TheApplicationNameIsTheTasksModuleNameCutTo8) {
    EXPECT_EQ(GDocWiseFilter::applicationName(), "Application");
    platform::setCurrentApplication("NOTEPAD", "C:\\WINDOWS\\NOTEPAD.EXE");
    EXPECT_EQ(GDocWiseFilter::applicationName(), "NOTEPAD");
    platform::setCurrentApplication("SPREADSHEET1", "C:\\APPS\\SPREADSHEET1.EXE");
    // The twelve letters of SPREADSHEET1 are cut to the first eight, while NOTEPAD with seven
    // stays whole. The name Application above, given before the test sets a task, is not cut.
    EXPECT_EQ(GDocWiseFilter::applicationName(), "SPREADSH");
}

TEST_F(DocWiseFilterTest, AModuleThatCannotServeLeavesTheFilterInactive) {
    // The entries are the calls expected in the whole job. The loads serve for the frees too,
    // since a module that was loaded and then turned down must be released again.
    struct Case {
        const char* what;
        bool filePresent;
        Variant variant;
        std::vector<std::string> entries;
        int loads;
    };
    const Case cases[] = {
        {"module file absent", false, Variant::AllEntries, {}, 0},
        {"no ksEndPage", true, Variant::NoEndPage, {}, 1},
        {"begin refused", true, Variant::RefusesJob, {"ksBeginJobEx"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the counters afresh, so that each case is checked against its own loads and not a
        // running sum.
        platform::resetModules();
        JobHookModuleStandIn::placeModuleFile(c.filePresent);
        JobHookModuleStandIn module(c.variant);
        // The pages and the document end still follow the failed start, and runJob checks that the
        // inactive filter hands them on unchanged.
        runJob(2);
        EXPECT_EQ(module.entries(), c.entries) << "no end entry after a failed start";
        EXPECT_EQ(platform::moduleCounters().loads, c.loads);
        EXPECT_EQ(platform::moduleCounters().frees, c.loads);
        EXPECT_FALSE(filter->isActive());
        EXPECT_EQ(filter->jobHook(), nullptr);
    }
}

TEST_F(DocWiseFilterTest, WithoutTheExtendedEntryTheOlderBeginEntryIsCalled) {
    JobHookModuleStandIn::placeModuleFile();
    JobHookModuleStandIn module(Variant::NoBeginJobEx);
    runJob(1);
    EXPECT_EQ(module.entries(), (std::vector<std::string>{"ksBeginJob", "ksEndPage", "ksEndJob"}));
    // The older entry takes three texts, without the application name, but a begin block of the
    // same size.
    EXPECT_EQ(module.calls[0].texts, (std::vector<std::string>{"Report.doc", "FILE:", "FILE:"}));
    EXPECT_EQ(module.calls[0].block.size(), jobhook::kBeginBlockSize);
}

TEST_F(DocWiseFilterTest, TheModuleIsTakenFromTheModuleDirectoryOnly) {
    // Beside the application or the document, in the Windows directory, or under the bare
    // name: never loaded.
    platform::setCurrentApplication("WRITER", "C:\\APPS\\WRITER.EXE");
    for (const std::string place :
         {"C:\\APPS\\qxkeystn.dll", "C:\\DOCS\\qxkeystn.dll", "C:\\WINDOWS\\qxkeystn.dll"}) {
        JobHookModuleStandIn::placeFile(place);
        JobHookModuleStandIn elsewhere(Variant::AllEntries, place);
    }
    // Registered under the name without a path, so a load by bare name would show in its calls.
    JobHookModuleStandIn bare(Variant::AllEntries, jobhook::kModuleName);
    runJob(1);
    EXPECT_TRUE(bare.calls.empty());
    EXPECT_EQ(platform::moduleCounters().loads, 0);
    EXPECT_FALSE(filter->isActive());
}

TEST_F(DocWiseFilterTest, AJobLeftOpenIsEndedAbortedBeforeTheNextBegins) {
    JobHookModuleStandIn::placeModuleFile();
    JobHookModuleStandIn module;
    filter->resetState();
    pass(documentStart());
    pass(documentStart()); // no document end between
    // The end of the first job must come before the second begin.
    EXPECT_EQ(module.entries(),
              (std::vector<std::string>{"ksBeginJobEx", "ksEndJob", "ksBeginJobEx"}));
    EXPECT_EQ(module.calls[1].values, (std::vector<std::uint16_t>{7, 1}));
    EXPECT_EQ(platform::moduleCounters().loads, 2);
    // The second job is still open and holds its module, so only the first load has been freed.
    EXPECT_EQ(platform::moduleCounters().frees, 1);

    // Destroyed in the job: the job is ended (aborted) and the module unloaded.
    filter.reset();
    EXPECT_EQ(module.entries().back(), "ksEndJob");
    EXPECT_EQ(module.calls.back().values, (std::vector<std::uint16_t>{7, 1}));
    EXPECT_EQ(platform::moduleCounters().frees, 2);
}

TEST_F(DocWiseFilterTest, StoredFormCopyAndEquality) {
    // Saved before any job has run, so without a job hook. The same bytes are read back later over
    // a filter in the middle of a job.
    const auto guts = saveGutsOnFile(*filter);
    // Keeps the step back of four bytes below inside the vector.
    ASSERT_GE(guts.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(guts.end() - 4, guts.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(filter->binaryStoreSize(), ownPartInStore(*filter).size());
    EXPECT_TRUE(filter->isKindOf(1106) && filter->isKindOf(760) && filter->isKindOf(753) &&
                filter->isKindOf(751));
    EXPECT_EQ(filter->objectId(), 0);

    JobHookModuleStandIn::placeModuleFile();
    JobHookModuleStandIn module;
    filter->resetState();
    pass(documentStart());
    ASSERT_NE(filter->jobHook(), nullptr);
    const std::unique_ptr<GDocWiseFilter> copy(filter->copy());
    ASSERT_NE(copy->jobHook(), nullptr);
    EXPECT_EQ(copy->jobHook()->moduleName(), "qxkeystn.dll");
    // The copy knows the module's name but holds neither its handle nor the job's, so the open job
    // remains with the original filter.
    EXPECT_EQ(copy->jobHook()->moduleHandle(), 0);
    EXPECT_EQ(copy->jobHook()->jobHandle(), 0);
    // Equality disregards the handles: the copy's are zero while the original is in a job. Having
    // a hook or not does count.
    EXPECT_TRUE(copy->isEqualTo(*filter));
    EXPECT_FALSE(GDocWiseFilter().isEqualTo(*filter)) << "one has a job hook";

    // Reading version 1 over a filter in a job ends the job and drops the hook.
    KitBinaryFile file(guts);
    ASSERT_TRUE(filter->restoreGuts(file));
    EXPECT_EQ(filter->jobHook(), nullptr);
    // No document end was seen, so the job closes with 1, as an abort does.
    EXPECT_EQ(module.entries().back(), "ksEndJob");
    EXPECT_EQ(module.calls.back().values, (std::vector<std::uint16_t>{7, 1}));

    // Stored after the hook was dropped, so the round trip compares two filters without one.
    const auto stored = storeOnFile(filter.get());
    const auto back = restoreFromFile(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqualTo(*filter));
}

} // namespace
