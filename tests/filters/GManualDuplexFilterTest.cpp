// The manual duplex filter on whole jobs through the real printer: which jobs it takes, the
// order and settings of the pages in each pass, copies, one-page jobs, a document end without a
// first half, pages that arrive whole, a failing store, and the stored form.
#include "filters/GManualDuplexFilter.h"

#include "command/CommandClasses.h"
#include "filters/FiltersClasses.h"
#include "fonts/GJobFontStore.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingLookup.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/JobReader.h"
#include "tests/support/ManualDuplexJob.h"
#include "tests/support/PageSettingsProbes.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/StoredForms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using manualduplex::passes;
using Pages = std::vector<int>;

// Common ground for the jobs below. A case builds its chain, calls prepare or prepareTaken, runs
// the job and then reads the bytes, the recorder or the directory. Preparing comes before the run
// because the filter reads the configuration at the document start, and before temporaryFiles
// because that relies on the chain and directory stored there.
class ManualDuplexTest : public PlatformTest {
protected:
    ManualDuplexTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(mediaClassRows());
    }
    void TearDown() override {
        // Write faults outlive the chain that ran into them. Clearing them here keeps a case that
        // stopped early from breaking the ones after it.
        kitClearWriteFaults();
        PlatformTest::TearDown();
    }

    // The chain's printer configuration (paper path and values) and job settings; the page files
    // go to the test's own directory.
    void prepare(FilterChain& chain,
                 std::initializer_list<std::pair<std::int32_t, std::int16_t>> configuration,
                 std::initializer_list<std::pair<int, int>> job, const std::string& mediaType = "",
                 bool tray6 = true) {
        // Directory and chain are kept for temporaryFiles, which looks into the one and reaches
        // the font store through the other.
        pages_ = chain.usePageDirectory();
        chain_ = &chain;
        manualduplex::configure(*chain.driver.printerConfiguration(), configuration, tray6);
        for (const auto& [id, value] : job) {
            // The old value is removed first, so that the set holds a single value for the id and
            // a lookup cannot find the chain's default instead.
            delete chain.documentSet->removeById(id);
            chain.documentSet->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
        }
        if (!mediaType.empty()) {
            findSettingAs<GMedia>(chain.documentSet, kDefaultMediaId)->setMediaType(mediaType);
        }
    }
    // A manual-duplex job: configuration 204 = 0, 245 = 3 and 1010 = 1, the job 253 = 2 and the
    // bin given.
    void prepareTaken(FilterChain& chain, std::int16_t bin = 2,
                      std::initializer_list<std::pair<std::int32_t, std::int16_t>> more = {}) {
        prepare(chain,
                {{kDuplexUnitId, 0}, {kManualDuplexEnabledId, 3}, {kManualDuplexPermissionId, 1}},
                {{kDuplexId, 2}, {kBinId, bin}});
        // These values come after the three basic ones; most callers use them to add a tray kind,
        // which changes the order of the first pass.
        for (const auto& [id, v] : more) {
            manualduplex::configure(*chain.driver.printerConfiguration(), {{id, v}});
        }
    }
    std::optional<std::int16_t> job(FilterChain& chain, std::int32_t id) const {
        return plainSettingValue(chain.documentSet, id);
    }
    std::vector<std::string> temporaryFiles() const {
        // The font store is emptied before the listing, so that what is counted is what the held
        // pages left behind and not fonts that the driver still keeps.
        if (GJobFontStore* fonts = chain_->driver.jobFontStore()) {
            fonts->clear();
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(pages_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    static bool hasLine(const std::string& bytes, const std::string& line) {
        return bytes.find(line) != std::string::npos;
    }

    fs::path pages_;
    FilterChain* chain_ = nullptr;
    // The registry is declared before the scope that refers to it. Members are destroyed in
    // reverse order, so the scope ends while the registry still exists.
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

// Runs jobs of different lengths for each pair of orders. Tray kind 2 gives order 2 for the first
// pass and no tray kind gives order 3; bin 2 gives order 0 for the second pass and bin 1 gives
// order 1.
TEST_F(ManualDuplexTest, EachHalfLeavesInTheOrderOfTheTrayAndBin) {
    struct Case {
        const char* what;
        std::optional<std::int16_t> trayKind;
        std::int16_t bin;
        int pages;
        Pages first;
        Pages second;
    };
    // Orders 0 and 1 are the odd pages rising and falling, orders 2 and 3 the even pages rising
    // and falling. The marker 0 is the blank that makes an odd count even, and it sorts as the
    // page after the last. Seven pages with orders 3 / 0 are padded to eight: the first pass falls
    // 8, 6, 4, 2 and shows as {0, 6, 4, 2}, then the second rises 1, 3, 5, 7. A single page is
    // neither padded nor split.
    const std::vector<Case> cases = {
        {"orders 2 / 0", 2, 2, 1, {1}, {}},
        {"orders 2 / 0", 2, 2, 2, {2}, {1}},
        {"orders 2 / 0", 2, 2, 3, {2, 0}, {1, 3}},
        {"orders 2 / 0", 2, 2, 5, {2, 4, 0}, {1, 3, 5}},
        {"orders 2 / 0", 2, 2, 7, {2, 4, 6, 0}, {1, 3, 5, 7}},
        {"orders 3 / 0", std::nullopt, 2, 1, {1}, {}},
        {"orders 3 / 0", std::nullopt, 2, 2, {2}, {1}},
        {"orders 3 / 0", std::nullopt, 2, 3, {0, 2}, {1, 3}},
        {"orders 3 / 0", std::nullopt, 2, 7, {0, 6, 4, 2}, {1, 3, 5, 7}},
        {"orders 2 / 1", 2, 1, 3, {2, 0}, {3, 1}},
        {"orders 2 / 1", 2, 1, 4, {2, 4}, {3, 1}},
        // Order 1 after a one-page first half leaves nothing: page 1 prints once.
        {"orders 2 / 1", 2, 1, 1, {1}, {}},
        {"orders 3 / 1", std::nullopt, 1, 1, {1}, {}},
        {"orders 3 / 1", std::nullopt, 1, 5, {0, 4, 2}, {5, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", pages " + std::to_string(c.pages));
        auto* filter = new GManualDuplexFilter;
        FilterChain chain({filter});
        prepareTaken(chain, c.bin);
        // An empty tray kind leaves the setting out of the configuration, which is what leads to
        // order 3.
        if (c.trayKind) {
            manualduplex::configure(*chain.driver.printerConfiguration(),
                                    {{kTrayKindId, *c.trayKind}});
        }
        const std::string& bytes = chain.run(c.pages, true);
        EXPECT_FALSE(chain.aborted);
        const auto [first, second] = passes(bytes);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        expectWellFormedJob(bytes, "manual-duplex.prn");
        // The pages are held in files until their pass leaves; once the job has ended none of them
        // may remain.
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

// Pass-1 pages are turned by half a turn unless the job is bound on the short edge; a page
// from tray 18 goes to 6 where installed, else to 19; pass-2 pages take the reload tray, or the
// first page's tray with none.
TEST_F(ManualDuplexTest, PagesTakeTheirTurnAndTrayForTheirPass) {
    struct Case {
        const char* what;
        std::int16_t duplex;
        std::int16_t reloadTray;
        bool tray6;
        std::vector<std::int16_t> orientations;
        std::vector<std::int16_t> trays;
    };
    // Four pages of orientations 0, 90, 180, 270 from trays 1, 18, 2, 18; orders 2 / 0: pass 1
    // holds pages 2 and 4, pass 2 pages 1 and 3.
    const std::vector<Case> cases = {
        {"long edge", 2, 0, true, {270, 90, 0, 180}, {6, 6, 1, 1}},
        {"short edge", 1, 0, true, {90, 270, 0, 180}, {6, 6, 1, 1}},
        {"no tray 6", 2, 0, false, {270, 90, 0, 180}, {19, 19, 1, 1}},
        {"reload tray 2", 2, 2, true, {270, 90, 0, 180}, {6, 6, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder stands behind the filter, so it sees the page starts as the filter lets
        // them go, in printing order and with the changed settings.
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GManualDuplexFilter(c.reloadTray), recorder});
        prepare(chain, {{kDuplexUnitId, 0}, {kManualDuplexEnabledId, 3}, {kTrayKindId, 2}},
                {{kDuplexId, c.duplex}, {kBinId, 2}}, "", c.tray6);
        std::vector<FilterChain::Page> pages;
        const std::int16_t trays[] = {1, 18, 2, 18};
        // The expected lists follow the printing order 2, 4, 1, 3. On the long edge page 2 turns
        // from 90 to 270 and page 4 from 270 to 90, while pages 1 and 3 keep 0 and 180. Page 3
        // asks for tray 2 but gets tray 1, the tray of page 1, unless a reload tray is set.
        for (int k = 0; k < 4; ++k) {
            FilterChain::Page page(static_cast<std::int16_t>(90 * k), 2);
            page.tray = trays[k];
            pages.push_back(page);
        }
        const std::string& bytes = chain.run(pages, true);
        EXPECT_EQ(passes(bytes).first, (Pages{2, 4}));
        ASSERT_EQ(recorder->seen.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(recorder->seen[k].orientation, c.orientations[k]) << k;
            EXPECT_EQ(recorder->seen[k].tray, c.trays[k]) << k;
        }
        expectWellFormedJob(bytes, "manual-duplex.prn");
    }
}

// The printer is told that duplex is off although the job asked for it, because the filter makes
// the two sides itself. A duplex mode on a page would contradict that, so the operations of all
// listed pages are searched for one.
TEST_F(ManualDuplexTest, TheHeaderAsksForManualDuplexAndNoPageForDuplex) {
    FilterChain chain({new GManualDuplexFilter});
    prepareTaken(chain);
    const std::string& bytes = chain.run(3, true);
    EXPECT_TRUE(hasLine(bytes, "MANUALDUPLEX=ON"));
    EXPECT_TRUE(hasLine(bytes, "DUPLEX=OFF"));
    // The filter leaves its mark in the document settings, and the case below uses this value to
    // tell whether a job was taken.
    EXPECT_EQ(job(chain, kManualDuplexPassId), 1);
    for (const XLListedPage& page : xlListing(bytes)) {
        for (const XLOperation& operation : page.operations) {
            EXPECT_EQ(operation.attribute(kXLAttrDuplexPageMode), nullptr);
        }
    }
    // One page: no manual-duplex line, and the configuration's 1010 is 1 again afterwards.
    FilterChain one({new GManualDuplexFilter});
    prepareTaken(one);
    const std::string& single = one.run(1, true);
    // A single page needs no second pass, so the user must not be asked to put paper back.
    EXPECT_FALSE(hasLine(single, "MANUALDUPLEX"));
    EXPECT_EQ(plainSettingValue(one.driver.printerConfiguration(), kManualDuplexPermissionId), 1);
    EXPECT_EQ(pageMarkers(single), (Pages{1}));
}

// Tells three outcomes apart by two results: the filter takes the job, the printer's unit duplexes
// it, or it goes simplex. The pass setting and the page order show whether the filter took it, and
// the duplex setting left in the document shows what the printer is asked for.
TEST_F(ManualDuplexTest, TheDocumentStartDecidesWhoDuplexes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int16_t>> configuration;
        std::vector<std::pair<int, int>> job;
        std::string mediaType;
        bool taken;
        std::int16_t duplexAfter;
    };
    // The starting point for the rows in which manual and automatic duplex are both available, so
    // that the paper decides between them.
    const std::pair<std::int32_t, std::int16_t> both[] = {{kManualDuplexEnabledId, 1},
                                                          {kDuplexUnitId, 1}};
    // Puts the common pair first, so that values given by a row are configured after it and come
    // on top.
    const auto with = [&](std::vector<std::pair<std::int32_t, std::int16_t>> more) {
        more.insert(more.begin(), std::begin(both), std::end(both));
        return more;
    };
    // With both ways open, the filter takes the job only when the unit cannot do it: a size or
    // media type it refuses, or the straight paper path. Duplex is then set to 0 to keep the unit
    // out. Without a unit a taken job keeps its 2. Transparencies are taken by neither way and go
    // simplex, and labels are not taken either. If manual duplex is disabled, a job that the unit
    // refuses goes simplex too.
    const std::vector<Case> cases = {
        {"duplex off", with({}), {{kDuplexId, 0}}, "", false, 0},
        {"size the unit takes", with({}), {{kDuplexId, 2}}, "", false, 2},
        {"size the unit refuses", with({}), {{kDuplexId, 2}}, "", true, 0},
        {"transparency", with({}), {{kDuplexId, 2}}, "Transparency", false, 0},
        {"refused media type", with({}), {{kDuplexId, 2}}, "Film", true, 0},
        {"straight paper path", with({}), {{kDuplexId, 2}, {kStraightPaperPathId, 1}}, "", true, 0},
        {"no automatic duplex",
         {{kManualDuplexEnabledId, 1}, {kDuplexUnitId, 0}},
         {{kDuplexId, 2}},
         "",
         true,
         2},
        {"no automatic duplex, labels",
         {{kManualDuplexEnabledId, 1}, {kDuplexUnitId, 0}},
         {{kDuplexId, 2}},
         "Labels",
         false,
         2},
        {"automatic only, refused media type",
         {{kManualDuplexEnabledId, 0}},
         {{kDuplexId, 2}},
         "Film",
         false,
         0},
        {"automatic only", {{kManualDuplexEnabledId, 0}}, {{kDuplexId, 2}}, "", false, 2},
        {"neither",
         {{kManualDuplexEnabledId, 0}, {kDuplexUnitId, 0}},
         {{kDuplexId, 2}},
         "",
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* filter = new GManualDuplexFilter;
        FilterChain chain({filter});
        // Called with empty lists for the paper path and the page directory alone. The rows keep
        // their values in vectors, which cannot be passed as initializer lists, so the loops here
        // apply them one by one.
        prepare(chain, {}, {});
        for (const auto& [id, v] : c.configuration) {
            manualduplex::configure(*chain.driver.printerConfiguration(), {{id, v}});
        }
        GConfiguration& configuration = *chain.driver.printerConfiguration();
        // The unit takes Letter (1) in the list 188 unless the case says otherwise; "Film" is a
        // type it refuses.
        auto* sizes = new GAttributeComposite(kDuplexSizesId);
        sizes->insert(new GValueAttribute(23, 0));
        // The row is picked by its text, so renaming that row without changing this line would
        // turn it into a size that the unit takes.
        if (std::string(c.what) != "size the unit refuses") {
            sizes->insert(new GValueAttribute(1, 0));
            // A member of another kind inside the list of sizes: the lookup has to pass over it
            // and still find Letter.
            sizes->insert(new GStringAttribute("not a size", 0));
        }
        configuration.insert(sizes);
        auto* refused = new GAttributeComposite(kExcludedMediaTypesId);
        refused->insert(new GStringAttribute("Film", 0));
        configuration.insert(refused);
        for (const auto& [id, value] : c.job) {
            delete chain.documentSet->removeById(id);
            chain.documentSet->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
        }
        if (!c.mediaType.empty()) {
            findSettingAs<GMedia>(chain.documentSet, kDefaultMediaId)->setMediaType(c.mediaType);
        }
        const std::string& bytes = chain.run(3, true);
        EXPECT_EQ(job(chain, kDuplexId), c.duplexAfter);
        // 1123 only for the jobs the filter takes.
        EXPECT_EQ(job(chain, kManualDuplexPassId),
                  c.taken ? std::optional<std::int16_t>(1) : std::nullopt);
        // Taken without a bin or tray kind: orders 0 / 3.
        EXPECT_EQ(pageMarkers(bytes), c.taken ? Pages({1, 3, 0, 2}) : Pages({1, 2, 3}));
    }
}

// Fault 2: a job that goes simplex without being taken keeps the printer's copies.
TEST_F(ManualDuplexTest, AJobLeftToThePrinterKeepsItsCopies) {
    // A transparency with both ways of duplexing available is refused by both, so this job runs
    // through the filter without being held.
    FilterChain chain({new GManualDuplexFilter});
    prepare(chain, {{kManualDuplexEnabledId, 1}, {kDuplexUnitId, 1}},
            {{kDuplexId, 2}, {kCopiesId, 3}}, "Transparency");
    const std::string& bytes = chain.run(2, true);
    // The filter may take over the copies only if it repeats the halves itself. Here it does not,
    // so the count must still reach the printer.
    EXPECT_TRUE(hasLine(bytes, "QTY=3"));
    EXPECT_FALSE(hasLine(bytes, "MANUALDUPLEX"));
    EXPECT_EQ(pageMarkers(bytes), (Pages{1, 2}));
}

// Each half leaves once per copy, the same stores again; the printer makes no copies of its own.
// A later job on the same filter prints one copy.
TEST_F(ManualDuplexTest, CopiesRepeatEachHalfForThatJobOnly) {
    // The pointer is kept because the same filter goes into a second chain further down, to show
    // that the copies of the first job do not stay with it.
    auto* filter = new GManualDuplexFilter;
    FilterChain chain({filter});
    prepareTaken(chain, 2, {{kTrayKindId, 2}});
    delete chain.documentSet->removeById(kCopiesId);
    chain.documentSet->insert(new GValueAttribute(2, kCopiesId));
    const std::string& bytes = chain.run(3, true);
    // A half is repeated as a whole, 2, 0, 2, 0, and not page by page as 2, 2, 0, 0, so that each
    // copy is a complete set.
    EXPECT_EQ(passes(bytes).first, (Pages{2, 0, 2, 0}));
    EXPECT_EQ(passes(bytes).second, (Pages{1, 3, 1, 3}));
    // A quantity in the header would multiply the copies that the filter already sends.
    EXPECT_FALSE(hasLine(bytes, "QTY"));
    EXPECT_EQ(filter->copies(), 2);

    FilterChain next({new GManualDuplexFilter});
    next.tree().replaceByClassId(GManualDuplexFilter::kClassId, filter);
    prepareTaken(next, 2, {{kTrayKindId, 2}});
    // Read back from the tree instead of using the old pointer, so that the reset and the check
    // below act on the filter that this chain really runs.
    auto& reused = static_cast<GManualDuplexFilter&>(*next.tree().child(0));
    // Clears what the first job left behind; without it the copies and held pages of that job
    // could show in this one.
    reused.resetState();
    const std::string& again = next.run(3, true);
    EXPECT_EQ(passes(again).first, (Pages{2, 0}));
    EXPECT_EQ(passes(again).second, (Pages{1, 3}));
    EXPECT_EQ(reused.copies(), 1);
}

// Fault 4: the first half never came; both sides leave at the document end, each page once.
TEST_F(ManualDuplexTest, ADocumentEndWithoutFirstHalfSendsBothSides) {
    for (const int n : {1, 3, 4}) {
        SCOPED_TRACE(n);
        FilterChain chain({new GManualDuplexFilter});
        prepareTaken(chain, 2, {{kTrayKindId, 2}});
        // The false leaves out the end of the first half, which the other cases ask for with true.
        // The filter then learns only from the document end that no more pages will come.
        const std::string& bytes = chain.run(n, false);
        // The same orders 2 / 0 as in a normal job: three pages give {2, 0} and {1, 3}, four give
        // {2, 4} and {1, 3}, and one page leaves alone.
        const Pages expected = n == 1 ? Pages{1} : n == 3 ? Pages{2, 0, 1, 3} : Pages{2, 4, 1, 3};
        EXPECT_EQ(pageMarkers(bytes), expected);
        // Padding makes the number of sides even, so the second pass holds exactly half of them. A
        // one-page job has no second pass to look at.
        if (n > 1) {
            EXPECT_EQ(passes(bytes).second.size(), expected.size() / 2);
        }
        expectWellFormedJob(bytes, "manual-duplex.prn");
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

// Pages that come in whole from a holder before it: each one's page start is prepared in its
// store (pass-1 pages turned), and the order is the filter's.
TEST_F(ManualDuplexTest, PagesThatComeInWholeArePreparedInTheirStores) {
    auto* recorder = new PageStartRecorder;
    // The holder in front collects pages and passes them on whole, so the filter does not see
    // their commands one at a time. The recorder behind it shows that the page starts inside were
    // still changed.
    FilterChain chain({new HoldingTestFilter, new GManualDuplexFilter, recorder});
    prepareTaken(chain, 2, {{kTrayKindId, 2}});
    const std::string& bytes = chain.run(4, true);
    EXPECT_EQ(passes(bytes).first, (Pages{2, 4}));
    EXPECT_EQ(passes(bytes).second, (Pages{1, 3}));
    ASSERT_EQ(recorder->seen.size(), 4u);
    // Pages 2 and 4 leave first and are turned from 0 to 180; pages 1 and 3 follow in the second
    // pass and stay at 0.
    EXPECT_EQ(recorder->seen[0].orientation, 180);
    EXPECT_EQ(recorder->seen[1].orientation, 180);
    EXPECT_EQ(recorder->seen[2].orientation, 0);
    EXPECT_EQ(recorder->seen[2].tray, 1) << "the first page's tray";
    expectWellFormedJob(bytes, "manual-duplex.prn");
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(ManualDuplexTest, AFullDiskWhileHoldingFailsTheJobCleanly) {
    // Each turn moves the first failing write one further, so the fault strikes at different
    // points while pages are being held.
    for (std::size_t write = 1; write <= 6; ++write) {
        SCOPED_TRACE(write);
        FilterChain chain({new GManualDuplexFilter});
        prepareTaken(chain);
        chain.extra = [write](int page) {
            // The fault is set when page 2 comes, so page 1 has already been held without trouble
            // and the filter has something to clean up.
            if (page == 2) {
                kitFailWritesFrom(KitFileKind::Record, write);
            }
            return std::vector<GCommand*>{newPageMarker(page)};
        };
        const std::string& bytes = chain.run(3, true);
        // Cleared before the next turn builds its chain, whose first page must be held without a
        // fault.
        kitClearWriteFaults();
        EXPECT_TRUE(chain.aborted);
        EXPECT_EQ(chain.errorCode, 2);
        // Pages are printed only after they have been held. A job that fails while holding must
        // therefore leave no page at all rather than part of a pass, and no file either.
        EXPECT_TRUE(pageMarkers(bytes).empty()) << "no page printed";
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

TEST_F(ManualDuplexTest, TheLastPageTakesItsOwnMediaAndTray) {
    // Records what the filter sends on, which is where the last page's own settings have to show.
    auto* recorder = new PageStartRecorder;
    FilterChain chain({new GManualDuplexFilter, recorder});
    prepareTaken(chain, 2, {{kTrayKindId, 2}});
    chain.documentSet->insert(new GValueAttribute(2, kLastPageSourceId));
    chain.documentSet->insert(new GStringAttribute("Bond", kLastPageMediaTypeId));
    std::vector<FilterChain::Page> pages(4);
    for (FilterChain::Page& page : pages) {
        // All pages start with the same tray, so a different one in the record can only come from
        // the setting for the last page.
        page.tray = 19;
    }
    // Tray 19 is not in the paper path (tray kind 0): orders 3 / 0, and the last stored page
    // leaves first.
    EXPECT_EQ(passes(chain.run(pages, true)).first, (Pages{4, 2}));
    ASSERT_EQ(recorder->seen.size(), 4u);
    // The first page recorded is page 4: it is the last of the document but leaves first in the
    // falling order. The setting follows the page's place in the document, not its place in the
    // output.
    EXPECT_EQ(recorder->seen[0].tray, 2);
    EXPECT_EQ(recorder->seen[0].mediaType, "Bond");
    for (std::size_t k = 1; k < 4; ++k) {
        // The other three keep tray 19. For pages 1 and 3 that is also the tray of the first page,
        // which the second pass uses without a reload tray.
        EXPECT_EQ(recorder->seen[k].tray, 19) << k;
        EXPECT_EQ(recorder->seen[k].mediaType, "Plain") << k;
    }
}

// Five pages, page 5 on A4 "Bond" from tray 2, the others on Letter "Plain" from tray 1: the blank
// that pads the count is the back of page 5's sheet and takes its paper, whichever pass it
// leaves with; in the second pass it is fed from the first page's tray like the pages there.
TEST_F(ManualDuplexTest, ThePadIsOnTheLastPagesPaper) {
    // The two rows differ in the manual mode, which decides the side that goes first. Mode 3 sends
    // the even side with the blank in the first pass; mode 1 sends the odd side falling, 5, 3, 1,
    // and the blank leads the second pass.
    struct Case {
        const char* what;
        std::int16_t manualMode;
        Pages first;
        Pages second;
        std::int16_t padTray;
    };
    const std::vector<Case> cases = {
        {"pad in the first pass", 3, {2, 4, 0}, {1, 3, 5}, 2},
        {"pad in the second pass", 1, {5, 3, 1}, {0, 4, 2}, 1},
    };
    constexpr std::int16_t kA4 = 23;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setter stands before the filter and gives page 5 its paper, so the filter takes it
        // for the page's own. The recorder stands behind and shows what the filter made of it.
        auto* setter = new PageSettingsSetter;
        setter->changes[5] = {2, "Bond", kA4, {}};
        auto* recorder = new PageStartRecorder;
        FilterChain chain({setter, new GManualDuplexFilter, recorder});
        prepare(chain,
                {{kDuplexUnitId, 0},
                 {kManualDuplexEnabledId, c.manualMode},
                 {kManualDuplexPermissionId, 1},
                 {kTrayKindId, 2}},
                {{kDuplexId, 2}, {kBinId, 2}});
        const std::string& bytes = chain.run(FilterChain::pagesFrom(5, 1, "Plain"), true);
        const auto [first, second] = passes(bytes);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        // Joins the passes into one list in printing order, so that entry k here, in the recorder
        // and in the printed pages is the same side. The size checks guard the indexing below.
        Pages order = first;
        order.insert(order.end(), second.begin(), second.end());
        ASSERT_EQ(recorder->seen.size(), order.size());
        const std::vector<PrintedPage> printed = printedPages(bytes);
        ASSERT_EQ(printed.size(), order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            const PageStartRecorder::Seen& page = recorder->seen[k];
            // Page 5 and the blank are front and back of one sheet, so size and media type must
            // agree for both. Otherwise the sheet would be asked for on two papers.
            const bool lastSheet = order[k] == 5 || order[k] == 0;
            SCOPED_TRACE(order[k]);
            EXPECT_EQ(page.sizeId, lastSheet ? kA4 : 1);
            EXPECT_EQ(page.mediaType, lastSheet ? "Bond" : "Plain");
            // The first comparison covers the command that leaves the filter, this one what the
            // writer made of it in the printed bytes.
            EXPECT_EQ(printed[k].mediaType, page.mediaType);
            if (order[k] == 0) {
                // In the first pass the blank comes from page 5's tray 2. In the second it lies on
                // a sheet that has been put back, so it is fed from tray 1 like the rest of that
                // pass.
                EXPECT_EQ(page.tray, c.padTray);
            }
        }
        expectWellFormedJob(bytes, "manual-duplex-pad.prn");
    }
}

// Checks the state of a new filter, its record and its copies. This case needs the filter classes
// in its registry, because restoring builds the object from the class found in the bytes.
TEST(ManualDuplexClasses, StoredFormEndsInVersionOneAndTheReloadTray) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    registry.addRows(filtersClassRows());
    KitClassRegistry::Scope scope(registry);
    GManualDuplexFilter filter("Manual duplex", nullptr, nullptr, GManualDuplexFilter::kClassId, 2);
    EXPECT_TRUE(filter.isKindOf(GManualDuplexFilter::kKindId));
    EXPECT_TRUE(filter.isKindOf(760));
    EXPECT_TRUE(filter.isKindOf(753));
    EXPECT_TRUE(filter.isKindOf(751));
    // Not settings but state for a job: a filter that has seen no document has no capacity yet,
    // shown as -1, and makes one copy.
    EXPECT_EQ(filter.trayCapacity(), -1);
    EXPECT_EQ(filter.copies(), 1);
    std::vector<std::uint8_t> bytes = storeOnFile(&filter);
    // The six bytes below are counted back from the end, which would run before the start of a
    // shorter record.
    ASSERT_GE(bytes.size(), 6u);
    // Four bytes for version 1 and two for the reload tray 2, both lowest byte first. Capacity and
    // copies do not follow them.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 6, bytes.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0}));
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<GManualDuplexFilter&>(*back).reloadTray(), 2);
    EXPECT_TRUE(back->isEqualTo(filter));
    std::unique_ptr<GManualDuplexFilter> copied(filter.copy());
    EXPECT_EQ(copied->reloadTray(), 2);
    // Without an argument the reload tray is 0, the value for which the second pass falls back to
    // the first page's tray.
    EXPECT_EQ(GManualDuplexFilter().reloadTray(), 0);
}

} // namespace
