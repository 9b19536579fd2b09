// Manual-duplex jobs through the Windows print driver: ENDDOC sends the first half, the user is
// told to reload the paper once the first pass has left, and the second pass leaves at the
// document end; copies, a first half that never comes and a full disk.
#include "filters/GManualDuplexFilter.h"

#include "command/GPeripheralComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/JobReader.h"
#include "tests/support/JobRunner.h"
#include "tests/support/ManualDuplexJob.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RunnerSettings.h"
#include "win16/ManualDuplexSeam.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using manualduplex::passes;
using Pages = std::vector<int>;
using runnersettings::Values;

class ManualDuplexJobTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        resetManualDuplexInstructions();
    }
    void TearDown() override {
        kitClearWriteFaults();
        resetManualDuplexInstructions();
        PlatformTest::TearDown();
    }

    // A runner whose printer takes two-sided jobs by hand: configuration 204 = 0, 245 = 3,
    // 1010 = 1 and the values given, with the test paper path; the job 253 = 2 and 245 = 3 in
    // its settings, bin 2 (kind word 2), pages from tray 1.
    std::unique_ptr<JobRunner> makeRunner(Values configuration = {}, Values job = {}) {
        auto runner = std::make_unique<JobRunner>(home());
        runnersettings::useDriverCore(*runner);
        MPersistent& printer = runnersettings::printerConfiguration(*runner);
        manualduplex::configure(
            printer,
            {{kDuplexUnitId, 0}, {kManualDuplexEnabledId, 3}, {kManualDuplexPermissionId, 1}});
        for (const auto& [id, v] : configuration) {
            manualduplex::configure(printer, {{id, v}});
        }
        set(*runner, kJobOptionsId, {{kDuplexId, 2}, {kManualDuplexEnabledId, 3}, {kBinId, 2}});
        set(*runner, kJobOptionsId, job);
        set(*runner, kDocumentSettingsId, {{kPaperSourceId, 1}});
        return runner;
    }
    static void set(JobRunner& runner, std::int32_t composite, Values values) {
        runnersettings::put(runner, composite, values);
    }
    static bool hasLine(const std::string& bytes, const std::string& line) {
        return bytes.find(line) != std::string::npos;
    }
};

TEST_F(ManualDuplexJobTest, ThePassesLeaveInThePaperPathsOrder) {
    struct Case {
        Values configuration;
        int pages;
        Pages first;
        Pages second;
    };
    const std::vector<Case> cases = {
        {{{kTrayKindId, 2}}, 1, {1}, {}},
        {{{kTrayKindId, 2}}, 2, {2}, {1}},
        {{{kTrayKindId, 2}}, 3, {2, 0}, {1, 3}},
        {{{kTrayKindId, 2}}, 5, {2, 4, 0}, {1, 3, 5}},
        {{{kTrayKindId, 2}}, 7, {2, 4, 6, 0}, {1, 3, 5, 7}},
        {{}, 1, {1}, {}},
        {{}, 2, {2}, {1}},
        {{}, 3, {0, 2}, {1, 3}},
        {{}, 7, {0, 6, 4, 2}, {1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, tray kind " +
                     std::to_string(c.configuration.size() == 0 ? 1 : 2));
        resetManualDuplexInstructions();
        std::unique_ptr<JobRunner> runner = makeRunner(c.configuration);
        ASSERT_TRUE(runner->enabled);
        const JobRunner::Run run = runner->run(c.pages);
        EXPECT_EQ(run.ended, 1);
        EXPECT_TRUE(run.job.closed);
        const auto [first, second] = passes(run.bytes);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        // The user is told to turn the stack once the first pass has left, never for one page.
        EXPECT_EQ(manualDuplexInstructionsShown().size(), c.pages > 1 ? 1u : 0u);
        EXPECT_TRUE(hasLine(run.bytes, "MANUALDUPLEX=ON") == (c.pages > 1));
        expectWellFormedJob(run.bytes, "manual-duplex-job.prn");
        EXPECT_TRUE(runner->temporaryFiles().empty());
    }
    // Bin 1 (kind word 1) and tray kind 2: orders 2 / 1.
    std::unique_ptr<JobRunner> runner = makeRunner({{kTrayKindId, 2}}, {{kBinId, 1}});
    const JobRunner::Run run = runner->run(3);
    EXPECT_EQ(passes(run.bytes).first, (Pages{2, 0}));
    EXPECT_EQ(passes(run.bytes).second, (Pages{3, 1}));
}

// Collated copies with the collation unit: each half twice, and no QTY line. Uncollated: each
// half once, every page with its own two copies.
TEST_F(ManualDuplexJobTest, CopiesAreMadeByTheFilterOrByThePage) {
    std::unique_ptr<JobRunner> runner = makeRunner({{kTrayKindId, 2}});
    set(*runner, kDocumentSettingsId, {{kCopyCountId, 2}, {0x124, 1}});
    set(*runner, kInstalledOptionsId, {{0x136, 1}});
    const JobRunner::Run collated = runner->run(3);
    EXPECT_EQ(passes(collated.bytes).first, (Pages{2, 0, 2, 0}));
    EXPECT_EQ(passes(collated.bytes).second, (Pages{1, 3, 1, 3}));
    EXPECT_FALSE(hasLine(collated.bytes, "QTY="));
    expectWellFormedJob(collated.bytes, "manual-duplex-copies.prn");

    set(*runner, kDocumentSettingsId, {{0x124, 0}});
    const JobRunner::Run uncollated = runner->run(3);
    EXPECT_EQ(passes(uncollated.bytes).first, (Pages{2, 0}));
    EXPECT_EQ(passes(uncollated.bytes).second, (Pages{1, 3}));
    const std::vector<XLListedPage> pages = xlListing(uncollated.bytes);
    ASSERT_EQ(pages.size(), 4u);
    for (const XLListedPage& page : pages) {
        bool two = false;
        for (const XLOperation& operation : page.operations) {
            const std::vector<double>* copies = operation.attribute(kXLAttrPageCopies);
            two = two || (copies != nullptr && copies->size() == 1 && (*copies)[0] == 2);
        }
        EXPECT_TRUE(two);
    }
}

// The settings hold 245 = 0, the configuration 3: ENDDOC sends no first half, and both sides
// leave at the document end, each page once.
TEST_F(ManualDuplexJobTest, BothSidesLeaveWhenTheFirstHalfNeverComes) {
    std::unique_ptr<JobRunner> runner =
        makeRunner({{kTrayKindId, 2}}, {{kManualDuplexEnabledId, 0}});
    set(*runner, kInstalledOptionsId, {{kManualDuplexEnabledId, 0}});
    const JobRunner::Run run = runner->run(3);
    EXPECT_EQ(run.ended, 1);
    EXPECT_EQ(run.pages, (Pages{2, 0, 1, 3}));
    EXPECT_TRUE(manualDuplexInstructionsShown().empty());
    expectWellFormedJob(run.bytes, "manual-duplex-mismatch.prn");
    EXPECT_TRUE(runner->temporaryFiles().empty());
}

TEST_F(ManualDuplexJobTest, AFullDiskAtPageTwoFailsTheJobCleanly) {
    std::unique_ptr<JobRunner> runner = makeRunner();
    const JobRunner::Run run = runner->run(3, [](int page) {
        if (page == 2) {
            kitFailWritesFrom(KitFileKind::Record, 1);
        }
    });
    kitClearWriteFaults();
    EXPECT_LT(run.framed[1], 0);
    EXPECT_TRUE(run.job.deleted) << "the spool job is aborted";
    EXPECT_FALSE(run.job.closed);
    EXPECT_TRUE(manualDuplexInstructionsShown().empty());
    EXPECT_TRUE(runner->temporaryFiles().empty());
    const JobRunner::Run next = runner->run(2);
    EXPECT_EQ(next.ended, 1);
    EXPECT_EQ(passes(next.bytes).first, (Pages{2}));
}

} // namespace
