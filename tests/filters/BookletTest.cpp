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
#include "job/media/MediaClasses.h"
#include "platform/kit/KitWriteFault.h"
#include "raster/image/ImageClasses.h"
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
    std::vector<Side> found;
    for (const XLListedPage& page : xlListing(job)) {
        Side side{0, 0};
        std::vector<double> origin;
        for (const XLOperation& operation : page.operations) {
            const auto* box = operation.attribute(kXLAttrBoundingBox);
            if (operation.code == kXLOpSetPageOrigin && operation.attribute(kXLAttrPageOrigin)) {
                origin = *operation.attribute(kXLAttrPageOrigin);
            } else if (operation.code == kXLOpRectanglePath && box != nullptr &&
                       (*box)[1] == 100 && (*box)[3] == 150 && (*box)[2] - (*box)[0] == 50) {
                const int half = origin == std::vector<double>{196, 579}    ? 0
                                 : origin == std::vector<double>{3387, 579} ? 1
                                                                            : -1;
                const int marker = static_cast<int>((*box)[0]) / 100;
                if (half < 0) {
                    side = {-1, -1};
                } else {
                    side[static_cast<std::size_t>(half)] = side[static_cast<std::size_t>(half)] == 0
                                                               ? marker
                                                               : -1;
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
    struct Store {
        std::string fontFile;
        std::string driverKey;
    };
    std::vector<std::uint16_t> classes;
    std::vector<bool> startsWithNup;
    std::vector<Store> stores;
    std::vector<std::int16_t> documentDuplex;
    // The tray and media type of each page start.
    std::vector<std::pair<std::int16_t, std::string>> papers;

    LeavingRecorder* newSpecies() const override { return new LeavingRecorder; }
    LeavingRecorder* copy() const override { return new LeavingRecorder(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr processCommand(GCommandPtr command) override {
        if (!command.isNull() && command->isA() == GCommandCompositeOnDisk::kClassId) {
            const GState* set = command->state();
            const std::string* font = settingText(set, kFontFileId);
            const std::string* key = settingText(set, kDriverKeyId);
            stores.push_back({font != nullptr ? *font : "", key != nullptr ? *key : ""});
        }
        return GPeripheral::processCommand(std::move(command));
    }
    GCommandPtr filterCommand(GCommandPtr command) override {
        classes.push_back(command->isA());
        if (command->isA() == GDocumentStart::kClassId) {
            startsWithNup.push_back(findSetting(command->state(), kNUpId) != nullptr);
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
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(mediaClassRows());
    }
    void TearDown() override {
        kitClearWriteFaults();
        GJobFontStore::failSave(0);
        PlatformTest::TearDown();
    }

    // A chain [booklet, recorder, printer] with its page files in the test's directory and
    // the booklet's settings.
    std::unique_ptr<FilterChain> chainWith(std::initializer_list<std::pair<int, int>> values,
                                           GPeripheral* before = nullptr) {
        booklet = newBooklet();
        recorder = new LeavingRecorder;
        using Filters = std::initializer_list<GPeripheral*>;
        auto chain = before != nullptr
                         ? std::make_unique<FilterChain>(Filters{before, booklet, recorder}, true)
                         : std::make_unique<FilterChain>(Filters{booklet, recorder}, true);
        pageDirectory = chain->usePageDirectory();
        chain->setJobValues(values);
        return chain;
    }

    // The job failed cleanly: status 2, nothing printed and no page file left.
    void expectCleanFailure(FilterChain& chain) {
        EXPECT_TRUE(chain.aborted);
        EXPECT_EQ(chain.errorCode, 2);
        EXPECT_TRUE(xlListing(chain.channel.bytes).empty());
        EXPECT_TRUE(chain.pageFilesLeft().empty());
    }

    KitClassRegistry registry;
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
            EXPECT_EQ(std::count_if(page.operations.begin(), page.operations.end(),
                                    [](const XLOperation& o) { return o.code == kXLOpEndPage; }),
                      1);
        }
        EXPECT_EQ(pjlSetting(bytes, "DUPLEX"), "ON");
        EXPECT_EQ(pjlSetting(bytes, "BINDING"), "SHORTEDGE");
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
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), GDocumentStart::kClassId);
    EXPECT_EQ(std::vector<std::uint16_t>(seen.end() - 2, seen.end()),
              (std::vector<std::uint16_t>{GManualDuplexFirstHalf::kClassId,
                                          GDocumentEnd::kClassId}));
}

TEST_F(BookletTest, PageFilesAreNamedByTheContextNumberAndThePageCount) {
    auto chain = chainWith({{kBookletId, 1}});
    chain->driver.key = 0x5A3D;
    std::vector<std::vector<std::string>> filesAtPageEnd;
    chain->extra = [&](int) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(pageDirectory)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        filesAtPageEnd.push_back(names);
        return std::vector<GCommand*>{};
    };
    chain->run(3);
    ASSERT_FALSE(chain->aborted) << chain->errorCode;
    // Page k's store is open while it is drawn; the fonts of the pages before are saved.
    EXPECT_EQ(filesAtPageEnd,
              (std::vector<std::vector<std::string>>{{"5a3c.pg"},
                                                     {"5a3c.fnt", "5a3c.pg", "5a3f.pg"},
                                                     {"5a3c.fnt", "5a3c.pg", "5a3e.pg",
                                                      "5a3f.fnt", "5a3f.pg"}}));
    EXPECT_EQ(chain->driver.jobFontStore()->writtenFiles(),
              (std::vector<std::string>{"C:\\PAGES\\5a3c.fnt", "C:\\PAGES\\5a3f.fnt",
                                        "C:\\PAGES\\5a3e.fnt"}));
    ASSERT_EQ(recorder->stores.size(), 3u);
    std::vector<std::string> fontFiles;
    for (const LeavingRecorder::Store& store : recorder->stores) {
        EXPECT_EQ(store.driverKey, "5a3d");
        fontFiles.push_back(store.fontFile);
    }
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
    fs::remove_all(pageDirectory);
    std::ofstream(pageDirectory) << "x";
    chain->run(3);
    EXPECT_TRUE(chain->aborted);
    EXPECT_EQ(chain->errorCode, 2);
    EXPECT_TRUE(chain->channel.bytes.empty());
    EXPECT_FALSE(booklet->isActive());
}

TEST_F(BookletTest, AFullDiskInPageThreeFailsTheJobAndTheBookletStandsAside) {
    auto chain = chainWith({{kBookletId, 1}});
    chain->extra = [](int page) {
        if (page == 3) {
            kitFailWritesFrom(KitFileKind::Record, 1);
        }
        return std::vector<GCommand*>{newPageMarker(page)};
    };
    chain->run(4);
    kitClearWriteFaults();
    EXPECT_FALSE(booklet->isActive());
    expectCleanFailure(*chain);
}

TEST_F(BookletTest, AFullDiskInTheDocumentEndSendsNothing) {
    auto chain = chainWith({{kBookletId, 1}}, new FullDiskAtDocumentEnd);
    chain->run(3);
    kitClearWriteFaults();
    expectCleanFailure(*chain);
}

TEST_F(BookletTest, AFailingFontSaveFailsThePageEndAndTheAbortRemovesTheHeldPages) {
    auto chain = chainWith({{kBookletId, 1}});
    GJobFontStore::failSave(2);
    chain->run(3);
    GJobFontStore::failSave(0);
    expectCleanFailure(*chain);
}

TEST_F(BookletTest, CoverPagesTakeTheCoverTrayAndMediaTypeAndThePageKeepsItsOwn) {
    auto chain = chainWith({{kBookletId, 1},
                            {kDuplexId, 2},
                            {kFrontCoverOnId, 1},
                            {kFrontCoverSourceId, 5}});
    chain->setJobText(kFrontCoverMediaTypeId, "Cardstock");
    GConfiguration* printer = chain->driver.printerConfiguration();
    printer->insert(new GValueAttribute(1, kManualDuplexEnabledId));
    delete printer->removeById(kDuplexUnitId);
    printer->insert(new GValueAttribute(0, kDuplexUnitId));
    const std::string& bytes = chain->run(1);
    ASSERT_FALSE(chain->aborted) << chain->errorCode;
    EXPECT_EQ(sides(bytes), (std::vector<Side>{{0, 0}, {0, 0}, {0, 1}, {0, 0}}));
    using Paper = std::pair<std::int16_t, std::string>;
    EXPECT_EQ(recorder->papers, (std::vector<Paper>{{5, "Cardstock"},
                                                    {5, "Cardstock"},
                                                    {1, "Plain"},
                                                    {1, "Plain"}}));
    const std::vector<PrintedPage> printed = printedPages(bytes);
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0].mediaType, "Cardstock");
    EXPECT_EQ(printed[1].mediaType, "Cardstock");
    EXPECT_EQ(printed[2].mediaType, "Plain");
    EXPECT_EQ(printed[3].mediaType, "Plain");
    expectWellFormedJob(bytes, "booklet-covers.prn");
}

} // namespace
