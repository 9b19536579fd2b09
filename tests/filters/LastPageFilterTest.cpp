// The last page filter on whole jobs through the real printer: which pages take the last-page
// tray and media type, the jobs it stays out of, the separate-sheet rule with its blank back and
// its dropped blank, a document that arrives whole, a full disk while pages are held, and the
// classes of the last page and cover filters.
#include "filters/CoverSheets.h"
#include "filters/FiltersClasses.h"
#include "filters/GBackCoverFilter.h"
#include "filters/GFrontCoverFilter.h"
#include "filters/GLastPageFilter.h"

#include "command/CommandClasses.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/JobReader.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PageSettingsProbes.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/StoredForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The two tray numbers differ, so the tray recorded at a page start tells which paper the page
// took.
constexpr std::int16_t kOtherTray = 1;
constexpr std::int16_t kLastTray = 2;

// Fixture for whole jobs: job() sets up a chain and remembers it, pages() makes its input, and
// temporaryFiles() asks the remembered chain which page files are left.
class LastPageTest : public PlatformTest {
protected:
    LastPageTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(mediaClassRows());
    }
    // Faults are cleared here as well as in the test, so a test that stops early cannot leave the
    // next one with failing writes.
    void TearDown() override {
        kitClearWriteFaults();
        PlatformTest::TearDown();
    }

    // The chain's job settings: the other pages from tray 1 on "Plain", the last page from tray
    // 2 on the media type given, and the values given.
    void job(FilterChain& chain, const std::string& lastType,
             std::initializer_list<std::pair<int, int>> values = {}) {
        chain.usePageDirectory();
        // The chain is a local of the test, so temporaryFiles() may be called only after job() and
        // while that chain lives. In a loop over cases each call points it at the new chain.
        chain_ = &chain;
        chain.setJobValues({{kOtherSourceId, kOtherTray}, {kLastPageSourceId, kLastTray}});
        // These come after the defaults so that a caller can give one of the same ids again, as
        // the stay-out cases do with kLastPageSourceId.
        chain.setJobValues(values);
        chain.setJobText(kOtherMediaTypeId, "Plain");
        chain.setJobText(kLastPageMediaTypeId, lastType);
    }
    // Pages from tray 1 on "Plain", with that duplex value.
    static std::vector<FilterChain::Page> pages(int count, std::int16_t duplex = 0) {
        return FilterChain::pagesFrom(count, kOtherTray, "Plain", duplex);
    }
    std::vector<std::string> temporaryFiles() const { return chain_->pageFilesLeft(); }
    // Each page seen on the last-page paper exactly when its number is listed.
    static void expectLastPaperOn(const PageStartRecorder& recorder, const std::vector<int>& last,
                                  const std::string& lastType = "Bond") {
        // Page numbers start at 1, so index 2 is page 3: with last = {3} it must show tray 2 and
        // the last type, and indexes 0 and 1 tray 1 and "Plain". An empty list asks that no page
        // changed paper. A recorder that saw nothing passes, so callers that need the count check
        // it first.
        for (std::size_t k = 0; k < recorder.seen.size(); ++k) {
            const bool onLast = std::find(last.begin(), last.end(), int(k + 1)) != last.end();
            EXPECT_EQ(recorder.seen[k].tray, onLast ? kLastTray : kOtherTray) << "page " << k + 1;
            EXPECT_EQ(recorder.seen[k].mediaType, onLast ? lastType : "Plain") << "page " << k + 1;
        }
    }

    // Null until job() is called.
    FilterChain* chain_ = nullptr;
    KitClassRegistry registry;
    // Declared after the registry it refers to, so it is built second and destroyed first.
    // Swapping the two members would leave the scope with a registry that does not exist yet.
    KitClassRegistry::Scope scope{registry};
};

// The expected markers of a job that keeps its pages in order, such as {1, 2, 3} for 3 and nothing
// for 0. Comparing whole lists catches a lost, doubled or misplaced page.
std::vector<int> upTo(int n) {
    std::vector<int> numbers;
    for (int k = 1; k <= n; ++k) {
        numbers.push_back(k);
    }
    return numbers;
}

// One-sided jobs change the last page, duplex jobs the last sheet: 5 pages end with page 5 alone
// on its sheet, 6 pages with 5 and 6 together. A job that fits on one sheet has no other pages to
// differ from and keeps its paper.
TEST_F(LastPageTest, TheLastPageOrSheetTakesTheLastPagePaper) {
    struct Case {
        std::int16_t duplex;
        int pages;
        // Numbers of the pages expected on the last-page paper, counted from 1.
        std::vector<int> last;
    };
    const std::vector<Case> cases = {
        {0, 1, {}}, {0, 2, {2}}, {0, 3, {3}}, {0, 5, {5}},    {0, 7, {7}},    {2, 1, {}},
        {2, 2, {}}, {2, 3, {3}}, {2, 5, {5}}, {2, 6, {5, 6}}, {2, 4, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duplex " << c.duplex << ", " << c.pages << " pages");
        // The recorder stands behind the filter, so it sees the page starts as the filter lets
        // them go.
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GLastPageFilter, recorder}, true);
        // The duplex value goes into the job settings here and onto each page through pages(), so
        // that both agree.
        job(chain, "Bond", {{kDuplexId, c.duplex}});
        const std::string& bytes = chain.run(pages(c.pages, c.duplex));
        EXPECT_FALSE(chain.aborted);
        EXPECT_EQ(pageMarkers(bytes), upTo(c.pages));
        // A fatal check, because expectLastPaperOn() looks only at the pages that were recorded.
        ASSERT_EQ(recorder->seen.size(), static_cast<std::size_t>(c.pages));
        expectLastPaperOn(*recorder, c.last);
        expectWellFormedJob(bytes, "last-page.prn");
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

TEST_F(LastPageTest, StaysOutOfJobsItHasNothingToDoFor) {
    struct Case {
        const char* what;
        std::int16_t lastTray;
        std::string lastType;
        std::int16_t duplex;
        std::int16_t manualDuplex;
        // A null pointer leaves the list of excluded types out of the configuration altogether.
        const char* excludedType;
        // Takes setting 262 away again after job() has put it in.
        bool otherTypeAbsent;
        // Whether the filter is expected to take the pages in, not which paper they get.
        bool holds;
    };
    // Most stay-out cases stand beside a near twin that holds. Trays 1 and 1 with equal types
    // leave nothing to change, but a different type alone is enough. Permission for duplex by hand
    // counts only when the job is duplex, and a refused type only when it is the last page's own
    // type.
    const std::vector<Case> cases = {
        {"same tray and type", kOtherTray, "Plain", 0, 0, nullptr, false, false},
        {"same tray, another type", kOtherTray, "Bond", 0, 0, nullptr, false, true},
        {"any tray, no type", GLastPageFilter::kAnyTray, "", 0, 0, nullptr, false, false},
        {"any tray, another type", GLastPageFilter::kAnyTray, "Bond", 0, 0, nullptr, false, true},
        {"duplex by hand allowed", kLastTray, "Bond", 2, 1, nullptr, false, false},
        {"simplex, duplex by hand allowed", kLastTray, "Bond", 0, 1, nullptr, false, true},
        {"duplex, last-page type refused", kLastTray, "Bond", 2, 0, "Bond", false, false},
        {"duplex, another type refused", kLastTray, "Bond", 2, 0, "Film", false, true},
        {"262 absent", kLastTray, "Bond", 0, 0, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* filter = new GLastPageFilter;
        auto* recorder = new PageStartRecorder;
        FilterChain chain({filter, recorder}, true);
        job(chain, c.lastType, {{kDuplexId, c.duplex}, {kLastPageSourceId, c.lastTray}});
        if (c.otherTypeAbsent) {
            // The document set hands the removed attribute back, and the test deletes it.
            delete chain.documentSet->removeById(kOtherMediaTypeId);
        }
        // Duplex by hand and the excluded types are put in the printer's configuration, not in the
        // job, and must be there before the run.
        GConfiguration* configuration = chain.driver.printerConfiguration();
        configuration->insert(new GValueAttribute(c.manualDuplex, kManualDuplexEnabledId));
        if (c.excludedType != nullptr) {
            // The excluded types form a composite of strings, so even a single name needs the
            // composite around it.
            auto* excluded = new GAttributeComposite(kExcludedMediaTypesId);
            excluded->insert(new GStringAttribute(c.excludedType, 0));
            configuration->insert(excluded);
        }
        const std::string& bytes = chain.run(pages(3, c.duplex));
        EXPECT_EQ(pageMarkers(bytes), upTo(3));
        // The filter has a page key text only once it has held pages, so the text still tells
        // after the job what the filter did.
        EXPECT_EQ(!filter->pageKeyText().empty(), c.holds) << "pages held";
        // The held cases are left out because the helper expects tray 2 on a listed page, which
        // does not fit the cases with the same tray or with any tray.
        if (!c.holds) {
            expectLastPaperOn(*recorder, {});
        }
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

// The flag is 1 only with rule 1, one page per sheet, and duplex and face-up output each absent or
// 0. A single departure from that gives 0.
TEST(SeparateSheetRule, OnlyOnePageSimplexSheetsWithoutFaceUpOutputTakeSheetsOfTheirOwn) {
    struct Case {
        // An empty optional means the setting is not inserted, which is not the same as 0: without
        // a duplex value the flag can still be 1, but without a pages-per-sheet value it is 0.
        std::optional<std::int16_t> rule, perSheet, duplex, faceUp;
        std::int16_t flag;
    };
    const std::vector<Case> cases = {
        {1, 1, 0, std::nullopt, 1},
        {1, 1, std::nullopt, std::nullopt, 1},
        {1, 1, 0, 0, 1},
        {std::nullopt, 1, 0, std::nullopt, 0},
        {2, 1, 0, std::nullopt, 0},
        {1, 2, 0, std::nullopt, 0},
        {1, std::nullopt, 0, std::nullopt, 0},
        {1, 1, 2, std::nullopt, 0},
        {1, 1, 0, 1, 0},
        {1, 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        GState job(kDocumentSetId);
        const auto add = [&job](std::optional<std::int16_t> value, std::int32_t id) {
            if (value) {
                job.insert(new GValueAttribute(*value, id));
            }
        };
        add(c.rule, kSeparateSheetRuleId);
        add(c.duplex, kDuplexId);
        add(c.faceUp, kFaceUpOutputId);
        // The composite is inserted in every case, and is empty when the case gives no pages per
        // sheet.
        auto* nup = new GAttributeComposite(kNUpId);
        if (c.perSheet) {
            nup->insert(new GValueAttribute(*c.perSheet, kPagesPerSheetId));
        }
        job.insert(nup);
        // In the failure text -1 stands for a setting that was absent.
        EXPECT_EQ(separateSheetFlag(&job), c.flag)
            << c.rule.value_or(-1) << " " << c.perSheet.value_or(-1) << " " << c.duplex.value_or(-1)
            << " " << c.faceUp.value_or(-1);
    }
    // 266 outside a composite 329 does not count.
    GState flat(kDocumentSetId);
    // The same three values as a case that gives 1, with duplex and face-up output absent, but
    // kNUpId is a plain value here and the pages per sheet lie beside it instead of inside it.
    flat.insert(new GValueAttribute(1, kSeparateSheetRuleId));
    flat.insert(new GValueAttribute(1, kNUpId));
    flat.insert(new GValueAttribute(1, kPagesPerSheetId));
    EXPECT_EQ(separateSheetFlag(&flat), 0);
}

TEST_F(LastPageTest, SeparateSheetRuleGivesPreprintedLastPagesABlankBackAndDropsAddedBlanks) {
    // Letterhead: page 3 prints duplex with a blank back, both on the last-page paper.
    {
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GLastPageFilter, recorder}, true);
        // The rule needs one page per sheet stated in the N-up composite, so each block sets it.
        chain.setNup(1);
        job(chain, "Letterhead", {{kSeparateSheetRuleId, 1}});
        const std::string& bytes = chain.run(pages(3));
        // Marker 0 is the blank sheet side, which carries no page number.
        EXPECT_EQ(pageMarkers(bytes), (std::vector<int>{1, 2, 3, 0}));
        ASSERT_EQ(recorder->seen.size(), 4u);
        // The blank is the fourth page start, so 3 and 4 are the two sides of one last-page sheet.
        expectLastPaperOn(*recorder, {3, 4}, "Letterhead");
        // The pages arrive with duplex 0, so this value comes from the filter.
        EXPECT_EQ(recorder->seen[2].duplex, kBothSides);
        EXPECT_EQ(recorder->seen[3].duplex, kBothSides);
        EXPECT_EQ(recorder->seen[3].sizeId, recorder->seen[2].sizeId) << "the page's own settings";
        expectWellFormedJob(bytes, "last-page-letterhead.prn");
        EXPECT_TRUE(temporaryFiles().empty());
    }
    // A blank the print driver added as page 4 is dropped; page 3 goes simplex.
    {
        auto* setter = new PageSettingsSetter;
        // The setter stands in front of the filter, so page 4 already carries the added-blank mark
        // when the filter receives it.
        setter->changes[4].values = {{kAddedBlankPageId, 1}};
        auto* recorder = new PageStartRecorder;
        FilterChain chain({setter, new GLastPageFilter, recorder}, true);
        chain.setNup(1);
        job(chain, "Bond", {{kSeparateSheetRuleId, 1}});
        // The pages are duplex while the job settings hold no duplex value, which the rule
        // accepts. Pages 3 and 4 would share a sheet, and with 4 gone page 3 has no back to print.
        const std::string& bytes = chain.run(pages(4, kBothSides));
        EXPECT_EQ(pageMarkers(bytes), upTo(3));
        ASSERT_EQ(recorder->seen.size(), 3u);
        expectLastPaperOn(*recorder, {3});
        EXPECT_EQ(recorder->seen[2].duplex, 0);
        // Page 2 keeps both sides, so only the last page's duplex value changes.
        EXPECT_EQ(recorder->seen[1].duplex, kBothSides);
        expectWellFormedJob(bytes, "last-page-blank.prn");
        EXPECT_TRUE(temporaryFiles().empty());
    }
    // Face-up output cancels the rule: page 3 alone takes the last-page paper.
    {
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GLastPageFilter, recorder}, true);
        chain.setNup(1);
        // The Letterhead job of the first block with face-up output added: no blank follows page
        // 3.
        job(chain, "Letterhead", {{kSeparateSheetRuleId, 1}, {kFaceUpOutputId, 1}});
        EXPECT_EQ(pageMarkers(chain.run(pages(3))), upTo(3));
        expectLastPaperOn(*recorder, {3}, "Letterhead");
    }
}

// A holder before it passes the document start, three page stores and the document end in one
// composite.
TEST_F(LastPageTest, ADocumentArrivingWholeLeavesWithItsLastPageChanged) {
    auto* filter = new GLastPageFilter;
    auto* recorder = new PageStartRecorder;
    FilterChain chain({new HoldingTestFilter, filter, recorder}, true);
    job(chain, "Bond");
    const std::string& bytes = chain.run(pages(3));
    EXPECT_EQ(pageMarkers(bytes), upTo(3));
    ASSERT_EQ(recorder->seen.size(), 3u);
    expectLastPaperOn(*recorder, {3});
    // After the document end the filter must be idle again, with the traits of 0 that a newly made
    // one has.
    EXPECT_FALSE(filter->isHolding());
    EXPECT_EQ(filter->pipelineTraits(), 0u);
    EXPECT_TRUE(temporaryFiles().empty());
}

// The sample printer's chain through the Windows print driver: the page end of page 2 meets a
// full disk. Only a filter that holds the pages writes page files.
TEST_F(LastPageTest, AFullDiskAtAPageEndFailsTheJobCleanly) {
    JobRunner runner(home());
    ASSERT_TRUE(runner.enabled);
    auto* options =
        findSettingAs<GAttributeComposite>(runner.driver->settingsRoot(), kJobOptionsId);
    ASSERT_NE(options, nullptr);
    // Trays and types both differ between the last page and the others, so the filter has a reason
    // to hold the pages.
    options->insert(new GValueAttribute(15, kOtherSourceId));
    options->insert(new GValueAttribute(1, kLastPageSourceId));
    options->insert(new GStringAttribute("Plain", kOtherMediaTypeId));
    options->insert(new GStringAttribute("Bond", kLastPageMediaTypeId));
    // A run without a fault comes first. It shows that these settings print, so the failure below
    // can be put down to the disk.
    const JobRunner::Run whole = runner.run(2);
    ASSERT_EQ(whole.ended, 1);
    ASSERT_EQ(whole.pages, upTo(2));
    const JobRunner::Run run = runner.run(3, [](int page) {
        if (page == 2) {
            // Page start, null command and marker go in; the page end does not.
            kitFailWritesFrom(KitFileKind::Record, 4);
        }
    });
    // Cleared before the checks, so that nothing after the job meets the fault.
    kitClearWriteFaults();
    // Index 1 is page 2, the page whose end could not be written.
    EXPECT_LT(run.framed[1], 0) << "the escape fails";
    EXPECT_TRUE(run.job.deleted) << "the spool job is aborted";
    EXPECT_FALSE(run.job.closed);
    // Page 1 was stored without trouble, but it was still held, so it must not reach the output
    // either.
    EXPECT_TRUE(run.pages.empty());
    EXPECT_TRUE(runner.temporaryFiles().empty());
}

// Each class by its id: kinds, the stored form (the peripheral part, then version 1), and a
// new or copied filter that starts idle.
TEST(LastPageAndCoverClasses, StoredFormIsThePeripheralPartAndVersionOne) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    registry.addRows(filtersClassRows());
    KitClassRegistry::Scope scope(registry);
    const std::pair<std::uint16_t, const char*> classes[] = {
        {GLastPageFilter::kClassId, "GLastPageFilter"},
        {GFrontCoverFilter::kClassId, "GFrontCoverFilter"},
        {GBackCoverFilter::kClassId, "GBackCoverFilter"},
    };
    for (const auto& [classId, name] : classes) {
        SCOPED_TRACE(name);
        std::unique_ptr<KitCollectable> made(registry.create(classId));
        auto* filter = dynamic_cast<GPeripheral*>(made.get());
        ASSERT_NE(filter, nullptr);
        // Creation by name must lead to the same class as creation by id.
        std::unique_ptr<KitCollectable> named(registry.create(name));
        ASSERT_NE(dynamic_cast<GPeripheral*>(named.get()), nullptr);
        EXPECT_EQ(dynamic_cast<GPeripheral*>(named.get())->isA(), classId);
        for (const std::uint16_t kind :
             {classId, std::uint16_t{760}, std::uint16_t{753}, std::uint16_t{751}}) {
            EXPECT_TRUE(filter->isKindOf(kind)) << kind;
        }
        EXPECT_FALSE(filter->isKindOf(1109));
        EXPECT_EQ(filter->pipelineTraits(), 0u);
        const std::vector<std::uint8_t> bytes = storeOnFile(filter);
        // A fatal check, since end() - 4 below would point before the start of a shorter form.
        ASSERT_GE(bytes.size(), 4u);
        // Version 1 as four bytes, lowest first, at the very end of the stored form.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
                  (std::vector<std::uint8_t>{1, 0, 0, 0}));
        // The restore is told only the file kind and the bytes, so the class that comes back is
        // found from the stored form.
        std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->isA(), classId);
        EXPECT_TRUE(back->isEqualTo(*filter));
        std::unique_ptr<MPersistent> copied(filter->copy());
        EXPECT_TRUE(copied->isEqualTo(*filter));
    }
}

} // namespace
