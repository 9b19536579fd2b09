// The booklet filter on whole jobs through the real printer: the order of the pages on the
// sides for each binding edge and sheet order, the page files and their names, jobs that fail
// while pages are held, the cover sheet, the document start it changes, the page scale it
// answers and its stored form.
#include "filters/GBookletFilter.h"

#include "command/CommandClasses.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "filters/FiltersClasses.h"
#include "fonts/GJobFontStore.h"
#include "foundation/FoundationClasses.h"
#include "foundation/SettingLookup.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/FilterChain.h"
#include "tests/support/JobReader.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/StoredForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One side of a sheet: the page markers of its left and right half (0: blank).
using Side = std::vector<int>;

// The sides of a PCL XL job: each marker goes to the half its page origin names, the left half
// at (196, 579), the right at (3387, 579); a marker elsewhere makes the half -1.
std::vector<Side> sides(const std::string& job) {
    // One side is recorded for each listed page, blank ones included, so the result can be
    // compared whole and a missing or extra side shows up as a difference in length.
    std::vector<Side> found;
    for (const XLListedPage& page : xlListing(job)) {
        Side side{0, 0};
        // The origin holds from the operation that sets it to the next one on the same page. It
        // starts empty on each page, so a marker drawn before an origin is set matches neither
        // half and counts as misplaced.
        std::vector<double> origin;
        for (const XLOperation& operation : page.operations) {
            const auto* box = operation.attribute(kXLAttrBoundingBox);
            // An origin operation without its attribute is passed over and the former origin stays
            // in force.
            if (operation.code == kXLOpSetPageOrigin && operation.attribute(kXLAttrPageOrigin)) {
                origin = *operation.attribute(kXLAttrPageOrigin);
            } else if (operation.code == kXLOpRectanglePath && box != nullptr && (*box)[1] == 100 &&
                       (*box)[3] == 150 && (*box)[2] - (*box)[0] == 50) {
                const int half = origin == std::vector<double>{196, 579}    ? 0
                                 : origin == std::vector<double>{3387, 579} ? 1
                                                                            : -1;
                // The marker's number is read from its left edge: a box from 300 to 350 across and
                // 100 to 150 down is page 3. Other rectangles fail the size test above and are
                // ignored.
                const int marker = static_cast<int>((*box)[0]) / 100;
                if (half < 0) {
                    // Both halves are spoiled, not just one, because the half is unknown. A later
                    // marker in a proper place cannot repair this, since a half that is no longer
                    // 0 becomes -1 below.
                    side = {-1, -1};
                } else {
                    // A second marker on a half turns it to -1 even when it repeats the same
                    // number, so a page drawn twice, or two pages on top of each other, cannot
                    // pass as a correct side.
                    side[static_cast<std::size_t>(half)] =
                        side[static_cast<std::size_t>(half)] == 0 ? marker : -1;
                }
            }
        }
        found.push_back(side);
    }
    return found;
}

// Records what leaves the booklet: the classes of the commands in order, whether each document
// start still held the N-up group, the page-store members met and their store sets.
class LeavingRecorder : public GPeripheral {
public:
    // The texts are copied out of the command's state, so the tests can look at them after the job
    // has run and the command is gone.
    struct Store {
        std::string fontFile;
        std::string driverKey;
        std::uint16_t entries;
    };
    std::vector<std::uint16_t> classes;
    // One entry is added for each document start, so comparing with a single-element vector also
    // checks that exactly one start came through.
    std::vector<bool> startsWithNup;
    std::vector<Store> stores;
    std::vector<std::int16_t> documentDuplex;
    // The tray and media type of each page start.
    std::vector<std::pair<std::int16_t, std::string>> papers;

    LeavingRecorder* newSpecies() const override { return new LeavingRecorder; }
    LeavingRecorder* copy() const override { return new LeavingRecorder(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr processCommand(GCommandPtr command) override {
        // The store is examined here, on arrival and before the base class takes it over, because
        // its settings and entry count belong to the composite itself and not to the commands in
        // it.
        if (!command.isNull() && command->isA() == GCommandCompositeOnDisk::kClassId) {
            const GState* set = command->state();
            const std::string* font = settingText(set, kFontFileId);
            const std::string* key = settingText(set, kDriverKeyId);
            // A setting that is missing is recorded as an empty text, so it shows up in the
            // comparison instead of ending the test with a null pointer.
            stores.push_back(
                {font != nullptr ? *font : "", key != nullptr ? *key : "", command->entries()});
        }
        return GPeripheral::processCommand(std::move(command));
    }
    GCommandPtr filterCommand(GCommandPtr command) override {
        classes.push_back(command->isA());
        if (command->isA() == GDocumentStart::kClassId) {
            startsWithNup.push_back(findSetting(command->state(), kNUpId) != nullptr);
            // -1 stands for a document start without a duplex setting, which keeps it apart from a
            // duplex value of 0.
            documentDuplex.push_back(settingValue(command->state(), kDuplexId).value_or(-1));
        } else if (command->isA() == GPageStart::kClassId) {
            const auto* media = findSettingAs<GMedia>(command->state(), kDefaultMediaId);
            papers.emplace_back(settingValue(command->state(), kPaperSourceId).value_or(-1),
                                media != nullptr ? media->mediaType() : "");
        }
        return command;
    }
};

// Turns on the full disk for record files when the document end passes it.
class FullDiskAtDocumentEnd : public GPeripheral {
public:
    FullDiskAtDocumentEnd* newSpecies() const override { return new FullDiskAtDocumentEnd; }
    FullDiskAtDocumentEnd* copy() const override { return new FullDiskAtDocumentEnd(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        // The fault is set before the command is returned. With this filter in front of the
        // booklet, the page stores have been written normally by then, and the first write to fail
        // is one that the document end itself causes.
        if (command->isA() == GDocumentEnd::kClassId) {
            kitFailWritesFrom(KitFileKind::Record, 1);
        }
        return command;
    }
};

GBookletFilter* newBooklet() {
    return new GBookletFilter(GBookletFilter::kClassName, nullptr, nullptr,
                              GBookletFilter::kClassId);
}

class BookletTest : public PlatformTest {
protected:
    BookletTest() {
        // The scope over the registry already exists when this body runs, as members are
        // initialised first. The rows are added to the same registry object afterwards, and a test
        // can add more in the same way.
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(mediaClassRows());
    }
    void TearDown() override {
        // The write fault and the font-save fault are set through free and static functions, so
        // they outlive the fixture. Clearing them here covers tests that an ASSERT leaves early,
        // before their own reset.
        kitClearWriteFaults();
        GJobFontStore::failSave(0);
        PlatformTest::TearDown();
    }

    // A chain [booklet, recorder, printer] with its page files in the test's directory and
    // the booklet's settings.
    std::unique_ptr<FilterChain> chainWith(std::initializer_list<std::pair<int, int>> values,
                                           GPeripheral* before = nullptr) {
        // Each call overwrites the two pointers, so in a test that builds several chains they
        // refer to the newest one.
        booklet = newBooklet();
        recorder = new LeavingRecorder;
        using Filters = std::initializer_list<GPeripheral*>;
        // The recorder stands directly behind the booklet and so sees its output before the
        // printer does. A filter given as before sees the commands first and can change conditions
        // ahead of the booklet.
        auto chain = before != nullptr
                         ? std::make_unique<FilterChain>(Filters{before, booklet, recorder}, true)
                         : std::make_unique<FilterChain>(Filters{booklet, recorder}, true);
        pageDirectory = chain->usePageDirectory();
        chain->setJobValues(values);
        return chain;
    }

    // The job failed cleanly: status 2, nothing printed and no page file left.
    void expectCleanFailure(FilterChain& chain) {
        // Held pages make a failure easy to get half right, so four things are checked together:
        // the abort, its status, the absence of printed pages and the absence of files.
        EXPECT_TRUE(chain.aborted);
        EXPECT_EQ(chain.errorCode, 2);
        EXPECT_TRUE(xlListing(chain.channel.bytes).empty());
        EXPECT_TRUE(chain.pageFilesLeft().empty());
    }

    KitClassRegistry registry;
    // This must be declared after the registry it refers to: it is built after it and destroyed
    // before it.
    KitClassRegistry::Scope scope{registry};
    GBookletFilter* booklet = nullptr;
    LeavingRecorder* recorder = nullptr;
    fs::path pageDirectory;
};

TEST_F(BookletTest, PagesLieOnTheSidesInBookletOrder) {
    struct Case {
        int binding;
        int sheetOrder;
        int pages;
        std::vector<Side> sides;
    };
    // Pages are padded to a multiple of four. Five pages become eight, on the sides [8|1] [2|7]
    // [6|3] [4|5], and with 6 to 8 blank this gives {0,1} {2,0} {0,3} {4,5}. Binding 2 swaps the
    // halves of each side. Sheet order 1 sends the inner sheet first but keeps the order of the
    // two sides within a sheet, as the rows with seven pages show.
    const Case cases[] = {
        {1, 0, 1, {{0, 1}, {0, 0}}},
        {1, 0, 3, {{0, 1}, {2, 3}}},
        {1, 0, 5, {{0, 1}, {2, 0}, {0, 3}, {4, 5}}},
        {1, 0, 7, {{0, 1}, {2, 7}, {6, 3}, {4, 5}}},
        {2, 0, 3, {{1, 0}, {3, 2}}},
        {2, 0, 7, {{1, 0}, {7, 2}, {3, 6}, {5, 4}}},
        {1, 1, 7, {{6, 3}, {4, 5}, {0, 1}, {2, 7}}},
        {2, 1, 7, {{3, 6}, {5, 4}, {1, 0}, {7, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.binding << " " << c.sheetOrder << " " << c.pages);
        auto chain = chainWith({{kBookletId, c.binding}, {kBookletSheetOrderId, c.sheetOrder}});
        const std::string& bytes = chain->run(c.pages);
        ASSERT_FALSE(chain->aborted) << chain->errorCode;
        EXPECT_EQ(sides(bytes), c.sides);
        for (const XLListedPage& page : xlListing(bytes)) {
            // Two pages of the job share a side, so the first of them must not end it. Exactly one
            // end-page operation on each side shows that the pair was merged.
            EXPECT_EQ(std::count_if(page.operations.begin(), page.operations.end(),
                                    [](const XLOperation& o) { return o.code == kXLOpEndPage; }),
                      1);
        }
        EXPECT_EQ(pjlSetting(bytes, "DUPLEX"), "ON");
        EXPECT_EQ(pjlSetting(bytes, "BINDING"), "SHORTEDGE");
        // The booklet puts an N-up group into the document start, and it has to be used up before
        // the start leaves. Otherwise a later filter could place two pages on a side a second
        // time.
        EXPECT_EQ(recorder->startsWithNup, std::vector<bool>{false});
        // Two pages side by side turn the sheet: the inner filter makes the binding short-edge.
        EXPECT_EQ(recorder->documentDuplex, std::vector<std::int16_t>{1});
        expectWellFormedJob(bytes, "booklet.prn");
        EXPECT_TRUE(chain->pageFilesLeft().empty());
    }
}

TEST_F(BookletTest, TheBookletLeavesAtTheFirstHalfAndTheDocumentEndPasses) {
    auto chain = chainWith({{kBookletId, 1}});
    const std::string& bytes = chain->run(3, true);
    ASSERT_FALSE(chain->aborted) << chain->errorCode;
    EXPECT_EQ(sides(bytes), (std::vector<Side>{{0, 1}, {2, 3}}));
    const std::vector<std::uint16_t>& seen = recorder->classes;
    // This guard is needed because the range below steps back two elements from the end.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), GDocumentStart::kClassId);
    // The first-half command follows the booklet's pages and the document end comes straight after
    // it, so the booklet was sent before the first half and nothing was added at the end.
    EXPECT_EQ(
        std::vector<std::uint16_t>(seen.end() - 2, seen.end()),
        (std::vector<std::uint16_t>{GManualDuplexFirstHalf::kClassId, GDocumentEnd::kClassId}));
}

TEST_F(BookletTest, PageFilesAreNamedByTheContextNumberAndThePageCount) {
    auto chain = chainWith({{kBookletId, 1}});
    // The expected names are the key combined with the page number by exclusive or, in
    // hexadecimal: 0x5A3D with 1 gives 5a3c, with 2 gives 5a3f and with 3 gives 5a3e. The names
    // therefore do not rise with the page number.
    chain->driver.key = 0x5A3D;
    std::vector<std::vector<std::string>> filesAtPageEnd;
    // The callback looks at the directory once for each page and adds no commands of its own, so
    // it leaves the job unchanged.
    chain->extra = [&](int) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(pageDirectory)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        filesAtPageEnd.push_back(names);
        return std::vector<GCommand*>{};
    };
    chain->run(3);
    ASSERT_FALSE(chain->aborted) << chain->errorCode;
    // Page k's store is open while it is drawn; the fonts of the pages before are saved.
    EXPECT_EQ(filesAtPageEnd, (std::vector<std::vector<std::string>>{
                                  {"5a3c.pg"},
                                  {"5a3c.fnt", "5a3c.pg", "5a3f.pg"},
                                  {"5a3c.fnt", "5a3c.pg", "5a3e.pg", "5a3f.fnt", "5a3f.pg"}}));
    // This list is in the order of saving, pages 1, 2, 3, and is compared unsorted on purpose:
    // 5a3f comes before 5a3e.
    EXPECT_EQ(chain->driver.jobFontStore()->writtenFiles(),
              (std::vector<std::string>{"C:\\PAGES\\5a3c.fnt", "C:\\PAGES\\5a3f.fnt",
                                        "C:\\PAGES\\5a3e.fnt"}));
    ASSERT_EQ(recorder->stores.size(), 3u);
    std::vector<std::string> fontFiles;
    for (const LeavingRecorder::Store& store : recorder->stores) {
        EXPECT_EQ(store.driverKey, "5a3d");
        fontFiles.push_back(store.fontFile);
    }
    // The stores arrive in the order of the sides, not in the order of saving. Sorting keeps this
    // check to which font file each store names; the order of the sides is tested elsewhere.
    std::sort(fontFiles.begin(), fontFiles.end());
    EXPECT_EQ(fontFiles, (std::vector<std::string>{"C:\\PAGES\\5a3c.fnt", "C:\\PAGES\\5a3e.fnt",
                                                   "C:\\PAGES\\5a3f.fnt"}));
    // The output was released: no page file is left, and the fonts go with the job's store.
    for (const auto& entry : fs::directory_iterator(pageDirectory)) {
        EXPECT_NE(entry.path().extension(), ".pg") << entry.path();
    }
    EXPECT_TRUE(chain->pageFilesLeft().empty());
}

TEST_F(BookletTest, ATemporaryDirectoryThatIsAFileFailsTheFirstPage) {
    auto chain = chainWith({{kBookletId, 1}});
    // The directory has to go first, because a stream cannot create a file on a path that is a
    // directory. With a plain file there, no page file can be created below it.
    fs::remove_all(pageDirectory);
    std::ofstream(pageDirectory) << "x";
    chain->run(3);
    EXPECT_TRUE(chain->aborted);
    EXPECT_EQ(chain->errorCode, 2);
    // This is stricter than the check for printed pages used by the other failure tests: not a
    // single byte may reach the channel.
    EXPECT_TRUE(chain->channel.bytes.empty());
    EXPECT_FALSE(booklet->isActive());
}

TEST_F(BookletTest, AFullDiskInPageThreeFailsTheJobAndTheBookletStandsAside) {
    auto chain = chainWith({{kBookletId, 1}});
    chain->extra = [](int page) {
        if (page == 3) {
            // Pages 1 and 2 are held on disk by now, so the failure has files to clean up. The
            // marker returned below gives page 3 something more to store after the fault is set.
            kitFailWritesFrom(KitFileKind::Record, 1);
        }
        return std::vector<GCommand*>{newPageMarker(page)};
    };
    chain->run(4);
    kitClearWriteFaults();
    // A booklet that stayed active after the failure would go on holding the rest of the job, page
    // 4 included.
    EXPECT_FALSE(booklet->isActive());
    expectCleanFailure(*chain);
}

// With three pages the paper matching writes page 3 back; with one page only the imposition
// writes the page's store back, which must fail the document end all the same.
TEST_F(BookletTest, AFullDiskInTheDocumentEndSendsNothing) {
    for (const int pages : {1, 3}) {
        SCOPED_TRACE(pages);
        // The fault filter goes in front of the booklet, so the disk fills before the booklet
        // handles the document end and not while it is still storing pages.
        auto chain = chainWith({{kBookletId, 1}}, new FullDiskAtDocumentEnd);
        chain->run(FilterChain::pagesFrom(pages, 1, "Plain"));
        kitClearWriteFaults();
        expectCleanFailure(*chain);
    }
}

// Page 1's file is gone when the document end reads its paper back.
TEST_F(BookletTest, AHeldPageThatCannotBeReadBackFailsTheDocumentEnd) {
    auto chain = chainWith({{kBookletId, 1}});
    chain->extra = [this](int page) {
        if (page == 3) {
            // The driver's key is left alone here, so page 1's file is plainly 1.pg. It is removed
            // during page 3, after it was completely written, which leaves the loss to be noticed
            // when the page is read back.
            fs::remove(pageDirectory / "1.pg");
        }
        return std::vector<GCommand*>{};
    };
    chain->run(3);
    expectCleanFailure(*chain);
}

TEST_F(BookletTest, AFailingFontSaveFailsThePageEndAndTheAbortRemovesTheHeldPages) {
    auto chain = chainWith({{kBookletId, 1}});
    GJobFontStore::failSave(2);
    chain->run(3);
    // The fault is taken back before the checks, so it cannot affect anything they do. The
    // tear-down repeats this for a test that ends early.
    GJobFontStore::failSave(0);
    expectCleanFailure(*chain);
}

TEST_F(BookletTest, CoverPagesTakeTheCoverTrayAndMediaTypeAndThePageKeepsItsOwn) {
    auto chain = chainWith(
        {{kBookletId, 1}, {kDuplexId, 2}, {kFrontCoverOnId, 1}, {kFrontCoverSourceId, 5}});
    chain->setJobText(kFrontCoverMediaTypeId, "Cardstock");
    GConfiguration* printer = chain->driver.printerConfiguration();
    printer->insert(new GValueAttribute(1, kManualDuplexEnabledId));
    // removeById takes the attribute out of the configuration and hands it to the caller, who has
    // to delete it. Deleting a null pointer is harmless if the setting was not there.
    delete printer->removeById(kDuplexUnitId);
    printer->insert(new GValueAttribute(0, kDuplexUnitId));
    const std::string& bytes = chain->run(1);
    ASSERT_FALSE(chain->aborted) << chain->errorCode;
    // The cover is a sheet of its own in front: two blank sides, then the booklet as it would be
    // without a cover. Page 1 stays on the right half of its first side, so the cover does not
    // take part in the padding or the numbering.
    EXPECT_EQ(sides(bytes), (std::vector<Side>{{0, 0}, {0, 0}, {0, 1}, {0, 0}}));
    using Paper = std::pair<std::int16_t, std::string>;
    EXPECT_EQ(recorder->papers,
              (std::vector<Paper>{{5, "Cardstock"}, {5, "Cardstock"}, {1, "Plain"}, {1, "Plain"}}));
    const std::vector<PrintedPage> printed = printedPages(bytes);
    ASSERT_EQ(printed.size(), 4u);
    // The recorder saw the media types in the page starts. These checks follow them into the
    // printed job, where the change from cover to text paper has to arrive as well.
    EXPECT_EQ(printed[0].mediaType, "Cardstock");
    EXPECT_EQ(printed[1].mediaType, "Cardstock");
    EXPECT_EQ(printed[2].mediaType, "Plain");
    EXPECT_EQ(printed[3].mediaType, "Plain");
    expectWellFormedJob(bytes, "booklet-covers.prn");
}

// The outer sheet's four pages take the first page's tray; the second page's own tray goes to
// the next sheet's outer pair.
TEST_F(BookletTest, TheOuterSheetTakesItsFirstPagesTray) {
    auto chain = chainWith({{kBookletId, 1}});
    chain->run(5);
    ASSERT_FALSE(chain->aborted) << chain->errorCode;
    // Sides [8|1] [2|7] [6|3] [4|5]: a sheet side takes the tray of its first half's page.
    std::vector<std::int16_t> trays;
    for (const auto& [tray, type] : recorder->papers) {
        trays.push_back(tray);
    }
    // The values fit a job in which page k asks for tray k. Both sides of the outer sheet take
    // tray 1 from page 1, the side [6|3] takes tray 2 from page 2, and [4|5] keeps tray 4 from
    // page 4. Tray 3 does not appear.
    EXPECT_EQ(trays, (std::vector<std::int16_t>{1, 1, 2, 4}));
}

// Null commands carry state (a later filter's page transform) and are stored with the page.
TEST_F(BookletTest, NullCommandsAreHeldWithTheirPage) {
    auto chain = chainWith({{kBookletId, 1}});
    chain->extra = [](int page) {
        return page == 2 ? std::vector<GCommand*>{new GNullCommand(0)} : std::vector<GCommand*>{};
    };
    chain->run(2);
    // With two pages the sides are [4|1] and [2|3], so page 1's store leaves first and the index
    // of a store is its page number less one.
    ASSERT_EQ(recorder->stores.size(), 2u);
    // Page start, the store's null command, the marker, page end; page 2 one more.
    EXPECT_EQ(recorder->stores[0].entries + 1, recorder->stores[1].entries);
}

TEST_F(BookletTest, ACoverWithoutPagesSendsOnlyTheDocumentStartAndEnd) {
    auto chain = chainWith(
        {{kBookletId, 1}, {kDuplexId, 2}, {kFrontCoverOnId, 1}, {kFrontCoverSourceId, 5}});
    chain->setJobText(kFrontCoverMediaTypeId, "Cardstock");
    GConfiguration* printer = chain->driver.printerConfiguration();
    printer->insert(new GValueAttribute(1, kManualDuplexEnabledId));
    delete printer->removeById(kDuplexUnitId);
    printer->insert(new GValueAttribute(0, kDuplexUnitId));
    chain->run(0);
    ASSERT_FALSE(chain->aborted) << chain->errorCode;
    // The decision for a cover is made at the document start, before it is known whether pages
    // will come. With no pages, the cover must not be sent as a sheet of its own.
    EXPECT_TRUE(booklet->coverSheet());
    EXPECT_EQ(recorder->classes,
              (std::vector<std::uint16_t>{GDocumentStart::kClassId, GDocumentEnd::kClassId}));
}

// The filter alone, over the chain's driver and services.
class BookletUnitTest : public BookletTest {
protected:
    BookletUnitTest() : chain(std::initializer_list<GPeripheral*>{}) {}

    // The filter is called directly, so the command returned is what the next filter in a chain
    // would receive.
    GCommandPtr send(GCommand* command) { return filter.processCommand(GCommandPtr(command)); }
    // A document start on the settings (adopted) by the driver, after the reset the driver
    // gives its device tree at each job.
    GDocumentStart* startWith(GState* settings, GPrintDriver* driver) {
        filter.resetState();
        auto* start = new GDocumentStart("Job", "job", "", driver, settings, 0);
        // The pointer is kept in the fixture so that the start returned below stays valid after
        // this call, until the next startWith replaces it.
        held = GCommandPtr(start);
        filter.processCommand(held);
        return start;
    }
    GState* bookletSettings(std::int16_t booklet = 1) {
        auto* settings = new GState(kDocumentSetId);
        settings->insert(new GValueAttribute(booklet, kBookletId));
        settings->insert(newLetterMedia());
        settings->insert(new GValueAttribute(0, kOrientationId));
        return settings;
    }

    // The chain holds the driver that the document starts refer to. It is declared before the
    // filter and the held command, and so is destroyed after both.
    FilterChain chain;
    GBookletFilter filter{GBookletFilter::kClassName, nullptr, nullptr, GBookletFilter::kClassId};
    GCommandPtr held;
};

TEST_F(BookletUnitTest, TheDocumentStartSetsTwoUpDuplexAndTheTraits) {
    EXPECT_EQ(filter.pipelineTraits(), 0u);
    GDocumentStart* start = startWith(bookletSettings(), &chain.driver);
    EXPECT_TRUE(filter.isActive());
    EXPECT_EQ(filter.pipelineTraits(), 62u);
    // Both sets are checked because the filter changes the start that travels on and also keeps
    // its own settings for the rest of the job. The two must agree.
    for (const GState* set : {static_cast<const GState*>(start->state()), filter.settingsCopy()}) {
        const MPersistent* nup = findSetting(set, kNUpId);
        ASSERT_NE(nup, nullptr);
        EXPECT_EQ(settingValue(nup, kPagesPerSheetId), 2);
        EXPECT_EQ(settingValue(nup, kPageOrderId), 0);
        EXPECT_EQ(settingValue(nup, kDrawBordersId), 0);
        EXPECT_EQ(settingValue(set, kDuplexId), 2);
    }
}

// A negative value turns the booklet on without its traits; 0, a booklet value that is no value
// attribute, the PostScript application option or a start without a driver leave it off.
TEST_F(BookletUnitTest, TheBookletValueAndDriverDecideWhetherItIsOn) {
    // This case has to come first. Traits that were once set stay set through resetState, so after
    // a start with a positive value the check for 0 below would fail.
    startWith(bookletSettings(-1), &chain.driver);
    EXPECT_TRUE(filter.isActive());
    EXPECT_EQ(filter.pipelineTraits(), 0u);
    startWith(bookletSettings(0), &chain.driver);
    EXPECT_FALSE(filter.isActive());
    GState* text = bookletSettings();
    delete text->removeById(kBookletId);
    // The text reads like the number 1, which shows that the kind of attribute decides and not
    // what it says.
    text->insert(new GStringAttribute("1", kBookletId));
    startWith(text, &chain.driver);
    EXPECT_FALSE(filter.isActive());
    startWith(bookletSettings(), nullptr);
    EXPECT_FALSE(filter.isActive());
    chain.driver.postScriptOption = 1;
    startWith(bookletSettings(), &chain.driver);
    EXPECT_FALSE(filter.isActive());
    // Once on, nothing sets the traits back.
    EXPECT_EQ(filter.pipelineTraits(), 0u);
    chain.driver.postScriptOption = 0;
    // Two starts are needed here: the first sets the traits, and the second turns the booklet off
    // while they stay at 62.
    startWith(bookletSettings(2), &chain.driver);
    startWith(bookletSettings(0), &chain.driver);
    EXPECT_EQ(filter.pipelineTraits(), 62u);
}

// The booklet's sheet media (281) replaces the job's media, turned to the job's orientation,
// with the job's media type.
TEST_F(BookletUnitTest, TheSheetMediaTakesTheJobsOrientation) {
    struct Case {
        std::int16_t job;
        std::int16_t target;
        std::string name;
        GPoint paper;
        GPoint origin;
    };
    // In the first row the two orientations agree, and the media keeps its name and dimensions. In
    // the third the paper is turned from 7016 by 4960 to 4960 by 7016 and its origin from (110,
    // 100) to (100, 110). In the second the dimensions already fit, but the name is still dropped
    // because 0 and 180 differ.
    const Case cases[] = {
        {90, 90, "A4", {7016, 4960}, {110, 100}},
        {0, 180, "", {4960, 7016}, {100, 110}},
        {0, 90, "", {4960, 7016}, {100, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        GState* settings = bookletSettings();
        settings->insert(new GValueAttribute(c.job, kOrientationId));
        GPoint paper = c.target % 180 == 0 ? GPoint{4960, 7016} : GPoint{7016, 4960};
        GPoint origin = c.target % 180 == 0 ? GPoint{100, 110} : GPoint{110, 100};
        // The sum is an int, and narrowing it inside braces is not allowed without the cast. For
        // the upright paper it gives 4760 by 6796.
        const GPoint imageable{static_cast<std::int16_t>(paper.x - 200),
                               static_cast<std::int16_t>(paper.y - 220)};
        settings->insert(new GMedia("A4", paper, imageable, origin, c.target, 23, 600, 600,
                                    kBookletMediaId, 0, nullptr, "Bond"));
        GDocumentStart* start = startWith(settings, &chain.driver);
        const auto* media = findSettingAs<GMedia>(start->state(), kDefaultMediaId);
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->name(), c.name);
        EXPECT_EQ(media->paperSize(), c.paper);
        EXPECT_EQ(media->imageableOrigin(), c.origin);
        // The media keeps its own orientation value even when its paper was turned to suit the
        // job.
        EXPECT_EQ(media->orientation(), c.target);
        EXPECT_EQ(media->sizeId(), 23);
        // The sheet media was made with the type Bond, so Plain can only have come from the job's
        // media, while size 23 comes from the sheet media.
        EXPECT_EQ(media->mediaType(), "Plain");
    }
}

TEST_F(BookletUnitTest, ACoverSheetNeedsTheCoverSettingsAndAPrinterThatTakesIt) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int16_t>> job;
        std::vector<std::pair<std::int32_t, std::int16_t>> printer;
        std::vector<std::int16_t> sizes;
        std::string mediaType;
        bool cover;
    };
    // Each row changes a complete set of cover settings in one respect. A cover is sent when the
    // printer cannot duplex the job itself: it has no duplex unit, or its list of sizes lacks the
    // job's. Without a list nothing speaks against the size, so there is no cover. A straight
    // paper path asks for the cover even though size 1 is listed.
    const Case cases[] = {
        {"without a duplex unit", {}, {{kDuplexUnitId, 0}}, {}, "Plain", true},
        {"labels", {}, {{kDuplexUnitId, 0}}, {}, "Labels", false},
        {"simplex", {{kDuplexId, 0}}, {{kDuplexUnitId, 0}}, {}, "Plain", false},
        {"no manual duplex",
         {},
         {{kManualDuplexEnabledId, 0}, {kDuplexUnitId, 0}},
         {},
         "Plain",
         false},
        {"no cover tray", {{kFrontCoverSourceId, -1}}, {{kDuplexUnitId, 0}}, {}, "Plain", false},
        {"size not listed", {}, {}, {23}, "Plain", true},
        {"size listed", {}, {}, {23, 1}, "Plain", false},
        {"no size list", {}, {}, {}, "Plain", false},
        {"straight paper path", {{kStraightPaperPathId, 1}}, {}, {1}, "Plain", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GState* settings = bookletSettings();
        findSettingAs<GMedia>(settings, kDefaultMediaId)->setMediaType(c.mediaType);
        settings->insert(new GValueAttribute(2, kDuplexId));
        settings->insert(new GValueAttribute(1, kFrontCoverOnId));
        settings->insert(new GValueAttribute(5, kFrontCoverSourceId));
        settings->insert(new GStringAttribute("Cardstock", kFrontCoverMediaTypeId));
        for (const auto& [id, value] : c.job) {
            delete settings->removeById(id);
            // A negative value in the table means that the setting is left out altogether, which
            // is how the row without a cover tray is made.
            if (value >= 0) {
                settings->insert(new GValueAttribute(value, id));
            }
        }
        GConfiguration* printer = chain.driver.printerConfiguration();
        // The printer configuration belongs to the chain and lasts through the whole loop, so the
        // settings of the row before have to be cleared first.
        for (const std::int32_t id : {kManualDuplexEnabledId, kDuplexUnitId, kDuplexSizesId}) {
            delete printer->removeById(id);
        }
        printer->insert(new GValueAttribute(1, kManualDuplexEnabledId));
        for (const auto& [id, value] : c.printer) {
            delete printer->removeById(id);
            printer->insert(new GValueAttribute(value, id));
        }
        // An empty table entry inserts no list at all, which is a different case from a list that
        // lacks the size.
        if (!c.sizes.empty()) {
            auto* sizes = new GAttributeComposite(kDuplexSizesId);
            // A member that is no value attribute is passed over.
            sizes->insert(new GStringAttribute("1", 0));
            for (const std::int16_t size : c.sizes) {
                sizes->insert(new GValueAttribute(size, 0));
            }
            printer->insert(sizes);
        }
        startWith(settings, &chain.driver);
        EXPECT_EQ(filter.coverSheet(), c.cover);
    }
}

TEST_F(BookletUnitTest, PageScaleIsTheTwoUpScaleOncePerPage) {
    std::int16_t flag = 0;
    // Without a document start the booklet is off and answers 0, which is also its answer when it
    // has no further scale to give.
    EXPECT_EQ(filter.pageScale(nullptr, nullptr, 0, flag).horizontal, 0.0f);
    startWith(bookletSettings(), &chain.driver);
    GState page(kPageSetId);
    page.insert(newLetterMedia());
    page.insert(new GValueAttribute(0, kOrientationId));
    const GPageScale scale = filter.pageScale(nullptr, &page, 0, flag);
    EXPECT_FLOAT_EQ(scale.horizontal, 0.6198039f);
    EXPECT_FLOAT_EQ(scale.vertical, 0.6198039f);
    EXPECT_EQ(flag, 3);
    // The second call, on the same page set but with 1 as its third argument, gets 0, so the
    // two-up reduction is not applied to a page twice.
    const GPageScale again = filter.pageScale(nullptr, &page, 1, flag);
    EXPECT_EQ(again.horizontal, 0.0f);
    EXPECT_EQ(again.vertical, 0.0f);
}

// Drawings, pass-through data and null commands outside a page go no further.
TEST_F(BookletUnitTest, PageContentWithoutAPageIsSwallowed) {
    chain.usePageDirectory();
    startWith(bookletSettings(), &chain.driver);
    EXPECT_EQ(send(newPageMarker(1))->isA(), GNoCommand().isA());
    EXPECT_EQ(send(new GNullCommand(0))->isA(), GNoCommand().isA());
    send(new GPageStart(new GState(kPageSetId), 0));
    send(new GPageEnd(nullptr, 0));
    // The first-half command makes the booklet release the page it holds, and the output comes
    // back as one composite.
    const GCommandPtr output = send(new GManualDuplexFirstHalf(0));
    EXPECT_EQ(output->isA(), GCommandComposite::kClassId);
    // After the output no page is open, so content is dropped again, and the document end below
    // passes alone because nothing is left to send.
    EXPECT_EQ(send(newPageMarker(2))->isA(), GNoCommand().isA());
    EXPECT_EQ(send(new GDocumentEnd(0))->isA(), GDocumentEnd::kClassId);
}

// Whole pages that come in one composite are held as they are and counted: one page more than
// the last whole output, padded, fails.
TEST_F(BookletUnitTest, APageBeyondTheLastWholeOutputFailsAndDiscardsTheJob) {
    chain.usePageDirectory();
    startWith(bookletSettings(), &chain.driver);
    auto* pages = new GCommandComposite(0);
    // The loop makes 8124 pages, which is 4 times 2031 and needs no padding. One more would be
    // padded to 8128, beyond the limit of 8125, so the next page start is refused.
    for (int page = 0; page < GPageStoreFilter::kMaxPages - 1; ++page) {
        auto* whole = new GCommandComposite(0);
        whole->insert(new GPageStart(new GState(kPageSetId), 0));
        whole->insert(new GPageEnd(nullptr, 0));
        pages->insert(whole);
    }
    EXPECT_EQ(send(pages)->isA(), GNoCommand().isA());
    EXPECT_EQ(filter.pageCount(), 8124);
    const GCommandPtr refused = send(new GPageStart(new GState(kPageSetId), 0));
    // The class is asserted before the cast below, which would be undefined on a command of
    // another class.
    ASSERT_EQ(refused->isA(), GErrorCommand::kClassId);
    EXPECT_EQ(static_cast<const GErrorCommand&>(*refused).errorCode(), 2);
    EXPECT_FALSE(filter.isActive());
    EXPECT_TRUE(chain.pageFilesLeft().empty());
}

TEST_F(BookletUnitTest, StoredFormIsThePeripheralPartAndVersionOne) {
    // The rows of the filter classes are needed for restoring: the stored form names a class, and
    // the registry has to know how to make it.
    registry.addRows(filtersClassRows());
    EXPECT_TRUE(filter.isKindOf(1105));
    EXPECT_TRUE(filter.isKindOf(760));
    EXPECT_TRUE(filter.isKindOf(753));
    EXPECT_TRUE(filter.isKindOf(751));
    const std::vector<std::uint8_t> bytes = storeOnFile(&filter);
    ASSERT_GE(bytes.size(), 4u);
    // The version is the last thing stored, as four bytes with the lowest first.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->isA(), GBookletFilter::kClassId);
    EXPECT_TRUE(back->isEqualTo(filter));
    // A job in progress is not copied.
    startWith(bookletSettings(), &chain.driver);
    // The job is begun after the first comparison so that the original now has settings and
    // traits. The copy still compares equal, so equality does not look at the state of a job
    // either.
    std::unique_ptr<GBookletFilter> copied(filter.copy());
    EXPECT_TRUE(copied->isEqualTo(filter));
    EXPECT_EQ(copied->settingsCopy(), nullptr);
    EXPECT_EQ(copied->pipelineTraits(), 0u);
    GNupFilter other;
    EXPECT_FALSE(filter.isEqualTo(other));
}

} // namespace
