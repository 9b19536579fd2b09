// The reverse order and face-up filters of the sample chain in whole jobs through the Windows
// print driver: the copies and collation the driver asks of the printer, the trays and media
// types of the pages and blanks, and the manual-duplex jobs they stand aside for.
#include "tests/support/JobReader.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class HolderJobsTest : public PlatformTest {
protected:
    JobRunner::Run print(JobRunner& runner, int pages) {
        JobRunner::Run run = runner.run(pages);
        EXPECT_EQ(run.ended, 1);
        EXPECT_TRUE(runner.temporaryFiles().empty());
        expectWellFormedJob(run.bytes, "holder-job.prn");
        return run;
    }
    static std::vector<int> copiesOf(const JobRunner::Run& run) {
        std::vector<int> copies;
        for (const PrintedPage& page : run.printed) {
            copies.push_back(page.copies);
        }
        return copies;
    }
};

// Three pages, two copies: the printer makes them (QTY=2, one of each page) only with its
// collation unit and collation asked for; otherwise every page says two copies.
TEST_F(HolderJobsTest, ReversedCopiesFollowTheCopyCollation) {
    struct Case {
        bool collate;
        bool unit;
        std::optional<std::string> quantity;
        int pageCopies;
    };
    for (const Case& c : {Case{true, true, "2", 1}, Case{true, false, std::nullopt, 2},
                          Case{false, false, std::nullopt, 2}}) {
        SCOPED_TRACE(testing::Message() << c.collate << c.unit);
        JobRunner runner(home());
        ASSERT_TRUE(runner.enabled);
        runner.set(kJobOptionsId, kOutputOrderId, 1);
        runner.copies(2, c.collate, c.unit);
        const JobRunner::Run run = print(runner, 3);
        EXPECT_EQ(run.pages, (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(pjlSetting(run.bytes, "QTY"), c.quantity);
        EXPECT_EQ(copiesOf(run), std::vector<int>(3, c.pageCopies));
    }
}

// Face-up duplex output on a printer with its duplex unit, collated copies made by the printer:
// whole sheets last first, the odd page's sheet padded with a blank.
TEST_F(HolderJobsTest, FaceUpDuplexCopiesKeepWholeSheets) {
    JobRunner runner(home());
    ASSERT_TRUE(runner.enabled);
    runner.set(kJobOptionsId, kFaceUpOutputId, 1);
    runner.set(kJobOptionsId, kDuplexId, 2);
    runner.configure(kDuplexUnitInstalledId, 1);
    runner.copies(2, true, true);
    const JobRunner::Run run = print(runner, 5);
    EXPECT_EQ(run.pages, (std::vector<int>{5, 0, 3, 4, 1, 2}));
    EXPECT_EQ(pjlSetting(run.bytes, "QTY"), "2");
    EXPECT_EQ(copiesOf(run), std::vector<int>(6, 1));
}

// The sample printer's trays 1 and 2 (ids 1 and 4).
constexpr std::int16_t kLetterheadTray = 1;
constexpr std::int16_t kOtherTray = 4;

// Letterhead through the duplex unit: a page from another tray, or on other paper, needs a
// blank before it; the blanks (0) come from the first page's tray on letterhead.
TEST_F(HolderJobsTest, LetterheadBlanksCarryTheFirstPagesTrayAndMediaType) {
    struct Case {
        int otherTrayPage;
        int plainPage;
        std::vector<int> printed;
    };
    for (const Case& c : {Case{3, -1, {0, 4, 0, 3, 2, 1}}, Case{-1, 2, {0, 4, 3, 2, 0, 1}}}) {
        SCOPED_TRACE(testing::Message() << c.otherTrayPage << c.plainPage);
        JobRunner runner(home());
        ASSERT_TRUE(runner.enabled);
        runner.set(kJobOptionsId, kOutputOrderId, 1);
        runner.set(kJobOptionsId, kDuplexId, 2);
        runner.configure(kDuplexUnitInstalledId, 1);
        runner.setText(kDocumentSettingsId, kMediaTypeNameId, "Letterhead");
        runner.pageSettings = [&c](int page) {
            JobRunner::PageSettings settings;
            settings.tray = page == c.otherTrayPage ? kOtherTray : kLetterheadTray;
            if (page == c.plainPage) {
                settings.mediaType = "Plain";
            }
            return settings;
        };
        const JobRunner::Run run = print(runner, 4);
        EXPECT_EQ(run.pages, c.printed);
        ASSERT_EQ(run.printed.size(), c.printed.size());
        const PrintedPage& first = run.printed.back();
        for (std::size_t k = 0; k < c.printed.size(); ++k) {
            const PrintedPage& page = run.printed[k];
            const bool other = page.marker == c.otherTrayPage;
            EXPECT_EQ(page.mediaSource == first.mediaSource, !other) << k;
            EXPECT_EQ(page.mediaType, page.marker == c.plainPage ? "Plain" : "Letterhead") << k;
        }
    }
}

// The reverse filter stands aside for a job printed front to back and drops an aborted job; the
// driver's reset before each job lets it take the next job that asks for it.
TEST_F(HolderJobsTest, AHolderThatStoodAsideOrWasAbortedTakesTheNextJob) {
    JobRunner runner(home());
    ASSERT_TRUE(runner.enabled);
    runner.set(kJobOptionsId, kOutputOrderId, 0);
    EXPECT_EQ(print(runner, 3).pages, (std::vector<int>{1, 2, 3}));
    runner.set(kJobOptionsId, kOutputOrderId, 1);
    EXPECT_EQ(print(runner, 3).pages, (std::vector<int>{3, 2, 1}));
    const JobRunner::Run aborted = runner.run(2, {}, {}, true);
    EXPECT_TRUE(aborted.pages.empty());
    EXPECT_TRUE(runner.temporaryFiles().empty());
    EXPECT_EQ(print(runner, 3).pages, (std::vector<int>{3, 2, 1}));
}

// A job the manual duplex filter takes (1123 = 1) passes both holders unchanged.
TEST_F(HolderJobsTest, ManualDuplexJobsPassBothHolders) {
    JobRunner runner(home());
    ASSERT_TRUE(runner.enabled);
    runner.set(kJobOptionsId, kOutputOrderId, 1);
    runner.set(kJobOptionsId, kFaceUpOutputId, 1);
    runner.set(kJobOptionsId, kManualDuplexPassId, 1);
    const JobRunner::Run run = print(runner, 3);
    EXPECT_EQ(run.pages, (std::vector<int>{1, 2, 3}));
}

} // namespace

namespace {

// Both covers and two collated copies made by the printer: QTY=2, and the job once in its
// order, the covers around it.
TEST_F(HolderJobsTest, CoversWithCollatedCopiesLeaveTheCopiesToThePrinter) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        JobRunner runner(home());
        ASSERT_TRUE(runner.enabled);
        runner.set(kJobOptionsId, kFrontCoverOnId, 1);
        runner.set(kJobOptionsId, kFrontCoverSourceId, 1);
        runner.setText(kJobOptionsId, kFrontCoverMediaTypeId, "Bond");
        runner.set(kJobOptionsId, kBackCoverChoiceId, 2);
        runner.set(kJobOptionsId, kBackCoverSourceId, 4);
        runner.setText(kJobOptionsId, kBackCoverMediaTypeId, "Preprinted");
        if (reversed) {
            runner.set(kJobOptionsId, kOutputOrderId, 1);
        }
        runner.copies(2, true, true);
        const JobRunner::Run run = print(runner, 3);
        EXPECT_EQ(run.pages,
                  reversed ? (std::vector<int>{0, 3, 2, 1, 0}) : (std::vector<int>{0, 1, 2, 3, 0}));
        EXPECT_EQ(pjlSetting(run.bytes, "QTY"), std::optional<std::string>("2"));
        EXPECT_EQ(copiesOf(run), std::vector<int>(5, 1));
    }
}

} // namespace
