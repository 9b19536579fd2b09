// The copy page filter on whole jobs through the Windows print driver: uncollated copies made by
// holding each page and repeating it, the jobs it leaves to the printer, pages whose own copies
// differ, pages split over several members, the manual-duplex halves, and a full disk.
#include "filters/FiltersClasses.h"
#include "filters/GCopyPageFilter.h"
#include "filters/GManualDuplexFilter.h"

#include "command/CommandClasses.h"
#include "command/GCommandComposite.h"
#include "command/GPeripheralComposite.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GSelectionString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/SettingLookup.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/JobReader.h"
#include "tests/support/JobRunner.h"
#include "tests/support/ManualDuplexJob.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RunnerSettings.h"
#include "tests/support/StoredForms.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using manualduplex::passes;
using Pages = std::vector<int>;
using runnersettings::Values;

// Each page start and page end that passes, and the job's settings at the document start.
class CopiesRecorder : public GPeripheral {
public:
    CopiesRecorder* newSpecies() const override { return new CopiesRecorder; }
    CopiesRecorder* copy() const override { return new CopiesRecorder(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        const GState* set = command->state();
        if (command->isA() == GDocumentStart::kClassId) {
            copyCount = plainSettingValue(set, kCopyCountId).value_or(-1);
            ++documentStarts;
        } else if (command->isA() == GPageStart::kClassId) {
            pageCopies.push_back(plainSettingValue(set, kPageCopiesId).value_or(-1));
        }
        return GPeripheral::filterCommand(std::move(command));
    }
    std::int16_t copyCount = 0;
    int documentStarts = 0;
    std::vector<std::int16_t> pageCopies;
};

class CopyPageJobTest : public PlatformTest {
protected:
    void TearDown() override {
        kitClearWriteFaults();
        PlatformTest::TearDown();
    }
    // A runner with the filters in front of the sample chain (the sample's own copy page filter
    // taken out), the job's temperature choice and copy count, and the settings given.
    std::unique_ptr<JobRunner> makeRunner(std::vector<GPeripheral*> filters, std::int16_t choice,
                                          std::int16_t copies, Values job = {},
                                          Values installed = {}) {
        auto runner = std::make_unique<JobRunner>(home(), filters);
        auto* tree = dynamic_cast<GPeripheralComposite*>(runner->driver->deviceTree());
        for (std::uint16_t k = static_cast<std::uint16_t>(filters.size()); k < tree->entries();
             ++k) {
            if (tree->child(k)->isA() == GCopyPageFilter::kClassId) {
                delete tree->remove(tree->child(k));
                break;
            }
        }
        runnersettings::useDriverCore(*runner);
        set(*runner, kJobOptionsId, {{kMediaTypeId, choice}});
        set(*runner, kJobOptionsId, job);
        set(*runner, kDocumentSettingsId, {{kCopyCountId, copies}, {kPaperSourceId, 1}});
        set(*runner, kInstalledOptionsId, installed);
        return runner;
    }
    static void set(JobRunner& runner, std::int32_t composite, Values values) {
        runnersettings::put(runner, composite, values);
    }
};

Pages repeated(int pages, int copies) {
    Pages order;
    for (int k = 1; k <= pages; ++k) {
        order.insert(order.end(), static_cast<std::size_t>(copies), k);
    }
    return order;
}

TEST_F(CopyPageJobTest, EachPageIsRepeatedForItsCopies) {
    struct Case {
        int copies;
        int pages;
    };
    for (const Case& c : {Case{2, 1}, Case{2, 3}, Case{2, 5}, Case{4, 2}}) {
        SCOPED_TRACE(std::to_string(c.copies) + " copies of " + std::to_string(c.pages));
        auto* recorder = new CopiesRecorder;
        std::unique_ptr<JobRunner> runner =
            makeRunner({new GCopyPageFilter, recorder}, 3, static_cast<std::int16_t>(c.copies));
        const JobRunner::Run run = runner->run(c.pages);
        EXPECT_EQ(run.ended, 1);
        EXPECT_EQ(run.pages, repeated(c.pages, c.copies));
        EXPECT_EQ(run.bytes.find("QTY="), std::string::npos);
        EXPECT_EQ(recorder->copyCount, 1);
        EXPECT_EQ(recorder->pageCopies,
                  std::vector<std::int16_t>(static_cast<std::size_t>(c.pages * c.copies), 1));
        expectWellFormedJob(run.bytes, "copy-page.prn");
        EXPECT_TRUE(runner->temporaryFiles().empty());
    }
}

// The printer makes the copies, or the temperature text is not exactly "LOW", or a setting is
// missing: nothing is held and the job passes unchanged.
TEST_F(CopyPageJobTest, OtherJobsAreLeftToThePrinter) {
    struct Case {
        const char* what;
        std::int16_t choice;
        Values document;
        Values installed;
        bool qty;
    };
    const std::vector<Case> cases = {
        {"collated with the collation unit", 3, {{0x124, 1}}, {{0x136, 1}}, true},
        {"Low", 4, {}, {}, false},
        {"LOW with a blank", 5, {}, {}, false},
        {"no choice in the list", 9, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* recorder = new CopiesRecorder;
        std::unique_ptr<JobRunner> runner =
            makeRunner({new GCopyPageFilter, recorder}, c.choice, 2, {}, c.installed);
        set(*runner, kDocumentSettingsId, c.document);
        const JobRunner::Run run = runner->run(2);
        EXPECT_EQ(run.pages, (Pages{1, 2}));
        EXPECT_EQ(run.bytes.find("QTY=2") != std::string::npos, c.qty);
        EXPECT_EQ(recorder->copyCount, 2);
        EXPECT_EQ(runner->temporaryFiles().size(), 0u);
    }
    // Without 907, and without the configuration's list 906.
    auto* recorder = new CopiesRecorder;
    std::unique_ptr<JobRunner> runner = makeRunner({new GCopyPageFilter, recorder}, 3, 2);
    delete runner->driver->settingsComposite(kJobOptionsId)->removeById(kMediaTypeId);
    EXPECT_EQ(runner->run(2).pages, (Pages{1, 2}));
    manualduplex::removeEverywhere(runnersettings::printerConfiguration(*runner),
                                   kMediaTypeTextsId);
    set(*runner, kJobOptionsId, {{kMediaTypeId, 3}});
    EXPECT_EQ(runner->run(2).pages, (Pages{1, 2}));
}

// Page 2 asks for three copies of its own (257 on its page start and end).
TEST_F(CopyPageJobTest, APageWithCopiesOfItsOwnIsListedThatOften) {
    std::unique_ptr<JobRunner> runner = makeRunner({new GCopyPageFilter}, 3, 2);
    const JobRunner::Run run = runner->run(3, [&runner](int page) {
        set(*runner, kPageOptionsId,
            {{kPageCopiesId, static_cast<std::int16_t>(page == 2 ? 3 : 2)}});
    });
    EXPECT_EQ(run.pages, (Pages{1, 1, 2, 2, 2, 3, 3}));
}

// Pages that come whole from a holder in front, and a document without pages.
TEST_F(CopyPageJobTest, PagesThatComeInWholeAreRepeatedToo) {
    std::unique_ptr<JobRunner> runner =
        makeRunner({new HoldingTestFilter, new GCopyPageFilter}, 3, 2);
    EXPECT_EQ(runner->run(3).pages, repeated(3, 2));
    EXPECT_TRUE(runner->temporaryFiles().empty());
    auto* recorder = new CopiesRecorder;
    std::unique_ptr<JobRunner> empty = makeRunner({new GCopyPageFilter, recorder}, 3, 2);
    const JobRunner::Run none = empty->run(0);
    EXPECT_EQ(recorder->documentStarts, 1);
    EXPECT_TRUE(none.pages.empty());
}

// Together with the manual duplex filter (orders 2 / 0): each half's pages are repeated, and
// the second half is what came after the first.
TEST_F(CopyPageJobTest, TheManualDuplexHalvesAreCopiedInTurn) {
    for (const int n : {1, 4}) {
        SCOPED_TRACE(n);
        auto* recorder = new CopiesRecorder;
        std::unique_ptr<JobRunner> runner =
            makeRunner({new GManualDuplexFilter, new GCopyPageFilter, recorder}, 3, 2,
                       {{kDuplexId, 2}, {kManualDuplexEnabledId, 3}, {kBinId, 2}});
        // The sample chain's own manual duplex filter (the last one) goes; the test's stays.
        auto* tree = dynamic_cast<GPeripheralComposite*>(runner->driver->deviceTree());
        for (std::uint16_t k = tree->entries(); k-- > 1;) {
            if (tree->child(k)->isA() == GManualDuplexFilter::kClassId) {
                delete tree->remove(tree->child(k));
                break;
            }
        }
        manualduplex::configure(
            runnersettings::printerConfiguration(*runner),
            {{kDuplexUnitId, 0}, {kManualDuplexEnabledId, 3}, {kTrayKindId, 2}});
        const JobRunner::Run run = runner->run(n);
        EXPECT_EQ(run.ended, 1);
        if (n == 1) {
            EXPECT_EQ(run.pages, (Pages{1, 1}));
            EXPECT_EQ(recorder->documentStarts, 1);
        } else {
            EXPECT_EQ(passes(run.bytes).first, (Pages{2, 2, 4, 4}));
            EXPECT_EQ(passes(run.bytes).second, (Pages{1, 1, 3, 3}));
        }
        expectWellFormedJob(run.bytes, "copy-page-manual-duplex.prn");
        EXPECT_TRUE(runner->temporaryFiles().empty());
    }
}

// A page that joins the document after the manual-duplex first half, as a back cover does: it
// arrives with the document end, page 9 on the settings of the document.
class LatePage : public GPeripheral {
public:
    LatePage* newSpecies() const override { return new LatePage; }
    LatePage* copy() const override { return new LatePage(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        if (command->isA() != GDocumentEnd::kClassId) {
            return GPeripheral::filterCommand(std::move(command));
        }
        auto* pages = new GCommandComposite(0);
        auto* set = new GState(kPageSetId);
        set->insert(newLetterMedia());
        set->insert(new GValueAttribute(0, kOrientationId));
        set->insert(new GValueAttribute(1, kPaperSourceId));
        pages->insert(new GPageStart(set, 0));
        pages->insert(newPageMarker(9));
        pages->insert(new GPageEnd(new GState(kPageSetId), 0));
        pages->insert(command.get());
        return GCommandPtr(pages);
    }
};

// Fault: the second half taken from the middle of the list would lose a copy of page 1 when
// the halves differ; it is what came after the first half.
TEST_F(CopyPageJobTest, APageAfterTheFirstHalfLeavesWithTheSecond) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(imageClassRows());
    registry.addRows(commandClassRows());
    registry.addRows(mediaClassRows());
    KitClassRegistry::Scope scope(registry);
    FilterChain chain({new LatePage, new GManualDuplexFilter, new GCopyPageFilter});
    chain.usePageDirectory();
    GConfiguration& configuration = *chain.driver.printerConfiguration();
    manualduplex::configure(configuration,
                            {{kDuplexUnitId, 0}, {kManualDuplexEnabledId, 3}, {kTrayKindId, 2}});
    auto* texts = new MAssociationList(kMediaTypeTextsId);
    texts->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(3, 0), new GSelectionString("LOW", 3)));
    configuration.insert(texts);
    for (const auto& [id, v] : {std::pair<std::int32_t, std::int16_t>{kDuplexId, 2},
                                {kBinId, 2},
                                {kMediaTypeId, 3},
                                {kCopyCountId, 2},
                                {kCopiesId, 1}}) {
        chain.documentSet->insert(new GValueAttribute(v, id));
    }
    const std::string& bytes = chain.run(4, true);
    EXPECT_EQ(passes(bytes).first, (Pages{2, 2, 4, 4}));
    EXPECT_EQ(passes(bytes).second, (Pages{1, 1, 3, 3, 9, 9}));
    expectWellFormedJob(bytes, "copy-page-late.prn");
}

// The disk fills at each of the first writes of page 2's store.
TEST_F(CopyPageJobTest, AFullDiskWhileHoldingFailsTheJobCleanly) {
    for (std::size_t write = 1; write <= 4; ++write) {
        SCOPED_TRACE(write);
        std::unique_ptr<JobRunner> runner = makeRunner({new GCopyPageFilter}, 3, 2);
        const JobRunner::Run run = runner->run(3, [write](int page) {
            if (page == 2) {
                kitFailWritesFrom(KitFileKind::Record, write);
            }
        });
        kitClearWriteFaults();
        EXPECT_TRUE(run.ended < 0 || run.framed[1] < 0);
        EXPECT_TRUE(run.job.deleted) << "the spool job is aborted";
        EXPECT_FALSE(run.job.closed);
        EXPECT_TRUE(runner->temporaryFiles().empty());
    }
}

TEST_F(CopyPageJobTest, AListBeyondTheCompositeLimitFailsTheJobCleanly) {
    std::unique_ptr<JobRunner> runner = makeRunner({new GCopyPageFilter}, 3, 30000);
    const JobRunner::Run run = runner->run(1);
    EXPECT_TRUE(run.ended < 0 || run.framed[0] < 0);
    EXPECT_TRUE(run.job.deleted);
    EXPECT_TRUE(runner->temporaryFiles().empty());
}

TEST(CopyPageClasses, StoredFormIsThePeripheralPartAndVersionOne) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    registry.addRows(filtersClassRows());
    KitClassRegistry::Scope scope(registry);
    GCopyPageFilter filter("Copies", nullptr, nullptr, GCopyPageFilter::kClassId);
    for (const std::uint16_t kind : {1113, 760, 753, 751}) {
        EXPECT_TRUE(filter.isKindOf(kind)) << kind;
    }
    EXPECT_EQ(filter.documentCopies(), 1);
    const std::vector<std::uint8_t> bytes = storeOnFile(&filter);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->isA(), GCopyPageFilter::kClassId);
    EXPECT_TRUE(back->isEqualTo(filter));
    EXPECT_FALSE(filter.isEqualTo(
        GManualDuplexFilter("Copies", nullptr, nullptr, GCopyPageFilter::kClassId)));
}

} // namespace
