// The reverse order and face-up filters on whole jobs through the real printer: the order the
// pages print in, the blank pages of letterhead and duplex jobs with the settings they carry, the
// jobs they stand aside for, state that must not outlive its job, and the stored form.
#include "filters/GFaceUpFilter.h"
#include "filters/GReverseFilter.h"

#include "command/CommandClasses.h"
#include "filters/FiltersClasses.h"
#include "fonts/GJobFontStore.h"
#include "foundation/FoundationClasses.h"
#include "foundation/SettingLookup.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/JobReader.h"
#include "tests/support/PageSettingsProbes.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/StoredForms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Prints small jobs through a chain that contains a page-holding filter and compares the order of
// the page markers in the output, where 0 stands for a blank page. A test builds a FilterChain,
// calls settings to fill its document set and remember the chain, runs it, and then reads the
// markers and the files left behind. settings has to come before temporaryFiles, which asks the
// remembered chain. Tests that look at a blank's tray or media put a recorder behind the holder,
// where the inserted pages pass too.
class HolderJobTest : public PlatformTest {
protected:
    HolderJobTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(mediaClassRows());
    }
    void TearDown() override {
        // Faults are cleared here as well, so a test that stops early cannot leave writes failing
        // for the next one.
        kitClearWriteFaults();
        PlatformTest::TearDown();
    }

    // The chain's job settings: the values given, and the document media of that type. The
    // chain's page files go to the test's own directory.
    void settings(FilterChain& chain, std::initializer_list<std::pair<int, int>> values,
                  const std::string& mediaType = "") {
        chain.usePageDirectory();
        // The chain is a local of the test, so this pointer is good only while that chain lives.
        // The latest settings call decides which chain temporaryFiles looks at.
        chain_ = &chain;
        for (const auto& [id, value] : values) {
            // Removing the old value first leaves one entry for the id. Deleting a null result is
            // harmless if there was none.
            delete chain.documentSet->removeById(id);
            chain.documentSet->insert(new GValueAttribute(static_cast<std::int16_t>(value), id));
        }
        if (!mediaType.empty()) {
            // The result is used unchecked, so the chain's document set must already hold a
            // default media.
            findSettingAs<GMedia>(chain.documentSet, kDefaultMediaId)->setMediaType(mediaType);
        }
    }
    // Letterhead pages from tray 1, page by page as the test changes them.
    static std::vector<FilterChain::Page> letterheadPages(int count) {
        FilterChain::Page page;
        page.tray = 1;
        page.mediaType = "Letterhead";
        return std::vector<FilterChain::Page>(static_cast<std::size_t>(count), page);
    }
    // The files left once the job's font store let its files go, as the driver's job end does.
    std::vector<std::string> temporaryFiles() const { return chain_->pageFilesLeft(); }
    FilterChain* chain_ = nullptr;
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    // The job printed whole: the job reader's checks of the stream hold.
    static void expectWellFormed(const std::string& bytes) {
        expectWellFormedJob(bytes, "holder.prn");
    }
};

std::vector<int> upTo(int n) {
    std::vector<int> pages;
    for (int k = 1; k <= n; ++k) {
        pages.push_back(k);
    }
    return pages;
}

std::vector<int> reversed(int n) {
    // The named copy gives both reverse iterators the same vector: 3 becomes 1, 2, 3 and is
    // returned as 3, 2, 1.
    std::vector<int> pages = upTo(n);
    return {pages.rbegin(), pages.rend()};
}

TEST_F(HolderJobTest, ReverseFollowsThePageOrderAndTheDuplexInversion) {
    // Odd and even counts both matter, since a stray blank would show up as a 0 among the markers.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        FilterChain chain({new GReverseFilter});
        settings(chain, {{kOutputOrderId, 1}});
        const std::string& bytes = chain.run(n);
        EXPECT_EQ(pageMarkers(bytes), reversed(n));
        expectWellFormed(bytes);
        EXPECT_TRUE(temporaryFiles().empty());
    }
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> values;
        bool reverses;
    };
    // With the output order present and no manual duplex pass, the pages reverse when exactly one
    // of two things holds: the order is 1, or inversion and duplex are both on. Order 0 with
    // inverted duplex reverses, while order 1 with inverted duplex cancels out.
    const std::vector<Case> cases = {
        {"710 absent", {{kDuplexOrderInversionId, 1}, {kDuplexId, 1}}, false},
        {"front to back", {{kOutputOrderId, 0}}, false},
        {"inverted duplex, front to back",
         {{kOutputOrderId, 0}, {kDuplexOrderInversionId, 1}, {kDuplexId, 1}},
         true},
        {"inverted duplex, back to front",
         {{kOutputOrderId, 1}, {kDuplexOrderInversionId, 1}, {kDuplexId, 1}},
         false},
        {"inverted simplex, back to front",
         {{kOutputOrderId, 1}, {kDuplexOrderInversionId, 1}, {kDuplexId, 0}},
         true},
        {"inverted simplex, front to back",
         {{kOutputOrderId, 0}, {kDuplexOrderInversionId, 1}, {kDuplexId, 0}},
         false},
        {"taken by the manual duplex filter",
         {{kOutputOrderId, 1}, {kManualDuplexPassId, 1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterChain chain({new GReverseFilter});
        for (const auto& [id, value] : c.values) {
            // A call replaces only the ids it is given, so the values can go in one at a time and
            // the earlier ones stay.
            settings(chain, {{id, value}});
        }
        EXPECT_EQ(pageMarkers(chain.run(3)), c.reverses ? reversed(3) : upTo(3));
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

// Letterhead through the duplex unit: every page keeps its sheet side, and every blank (0)
// carries the first page's tray and media type.
TEST_F(HolderJobTest, ReverseLetterheadKeepsEachPageOnItsSide) {
    // The two page fields count from 1, and 0 means that no page is changed. In the order, 0 is a
    // blank.
    struct Case {
        const char* what;
        int pages;
        int otherTrayPage;
        int plainPage;
        std::vector<int> order;
    };
    // Read each order in pairs, one pair to a sheet. Five pages give 0 5, 4 3 and 2 1: page 5 has
    // no partner, so a blank goes first and keeps it on the same side as pages 3 and 1. With page
    // 3 from another tray, the pairs are 0 4, 0 3 and 2 1, because pages 3 and 4 no longer share a
    // sheet.
    const std::vector<Case> cases = {
        {"two pages", 2, 0, 0, {2, 1}},
        {"four pages", 4, 0, 0, {4, 3, 2, 1}},
        {"five pages", 5, 0, 0, {0, 5, 4, 3, 2, 1}},
        {"page 3 from another tray", 4, 3, 0, {0, 4, 0, 3, 2, 1}},
        {"page 2 on plain paper", 4, 0, 2, {0, 4, 3, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* recorder = new PageStartRecorder;
        // The recorder comes after the reverse filter, so it sees the page starts in printing
        // order with the blanks among them.
        FilterChain chain({new GReverseFilter, recorder}, true);
        settings(chain, {{kOutputOrderId, 1}, {kDuplexId, 2}}, "Letterhead");
        std::vector<FilterChain::Page> pages = letterheadPages(c.pages);
        if (c.otherTrayPage != 0) {
            pages[c.otherTrayPage - 1].tray = 2;
        }
        if (c.plainPage != 0) {
            pages[c.plainPage - 1].mediaType = "Plain";
        }
        const std::string& bytes = chain.run(pages);
        EXPECT_EQ(pageMarkers(bytes), c.order);
        expectWellFormed(bytes);
        // The loop below indexes the recorded starts by position in the expected order, so the
        // counts must agree first.
        ASSERT_EQ(recorder->seen.size(), c.order.size());
        for (std::size_t k = 0; k < c.order.size(); ++k) {
            if (c.order[k] == 0) {
                EXPECT_EQ(recorder->seen[k].tray, 1) << k;
                EXPECT_EQ(recorder->seen[k].mediaType, "Letterhead") << k;
            }
        }
    }
}

TEST_F(HolderJobTest, LetterheadModeNeedsTheDuplexUnitDuplexAndNoStraightPath) {
    struct Case {
        const char* what;
        bool unit;
        std::vector<std::pair<int, int>> values;
        std::string mediaType;
    };
    // Each case takes away one of the conditions for letterhead mode and leaves the others in
    // place.
    const std::vector<Case> plain = {
        {"no duplex unit", false, {{kDuplexId, 2}}, "Letterhead"},
        {"simplex", true, {{kDuplexId, 0}}, "Letterhead"},
        {"straight paper path", true, {{kDuplexId, 2}, {kStraightPaperPathId, 1}}, "Letterhead"},
        {"plain paper", true, {{kDuplexId, 2}}, "Plain"},
    };
    for (const Case& c : plain) {
        SCOPED_TRACE(c.what);
        FilterChain chain({new GReverseFilter}, c.unit);
        settings(chain, {{kOutputOrderId, 1}}, c.mediaType);
        for (const auto& [id, value] : c.values) {
            settings(chain, {{id, value}});
        }
        // Five pages is a telling count: in letterhead mode a blank would come out before page 5.
        EXPECT_EQ(pageMarkers(chain.run(letterheadPages(5))), reversed(5));
    }
}

// One filter object, a letterhead job and then a plain one: the second gets no blank.
TEST_F(HolderJobTest, ALetterheadJobLeavesNothingToTheNextJob) {
    FilterChain chain({new GReverseFilter}, true);
    auto& filter = static_cast<GReverseFilter&>(*chain.tree().child(0));
    settings(chain, {{kOutputOrderId, 1}, {kDuplexId, 2}}, "Letterhead");
    // Three pages need one blank, in the pairs 0 3 and 2 1, which shows that letterhead mode
    // really was on.
    EXPECT_EQ(pageMarkers(chain.run(letterheadPages(3))), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_TRUE(filter.letterheadMode());

    FilterChain next({new GReverseFilter}, true);
    // The filter that has just finished a letterhead job goes into a second chain, whose settings
    // ask for neither duplex nor letterhead.
    next.tree().replaceByClassId(GReverseFilter::kClassId, &filter);
    settings(next, {{kOutputOrderId, 1}});
    auto& reused = static_cast<GReverseFilter&>(*next.tree().child(0));
    reused.resetState();
    // Three pages again, so letterhead mode left over from the first job would show as a leading
    // 0.
    EXPECT_EQ(pageMarkers(next.run(3)), reversed(3));
    EXPECT_FALSE(reused.letterheadMode());
}

TEST_F(HolderJobTest, FaceUpReversesAndKeepsDuplexSheetsWhole) {
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        FilterChain chain({new GFaceUpFilter}, true);
        settings(chain, {{kFaceUpOutputId, 1}});
        EXPECT_EQ(pageMarkers(chain.run(n)), reversed(n));
    }
    // Entry n - 1 is the order for n pages. Sheets come out last first, but each keeps its front
    // before its back. Three pages give 3 0 and then 1 2, with the blank as the back of page 3.
    const std::vector<std::vector<int>> sheets = {
        {1, 0}, {1, 2}, {3, 0, 1, 2}, {3, 4, 1, 2}, {5, 0, 3, 4, 1, 2}};
    for (std::size_t n = 1; n <= sheets.size(); ++n) {
        SCOPED_TRACE(n);
        auto* recorder = new PageStartRecorder;
        FilterChain chain({new GFaceUpFilter, recorder}, true);
        settings(chain, {{kFaceUpOutputId, 1}, {kDuplexId, 2}});
        const std::string& bytes = chain.run(static_cast<int>(n));
        EXPECT_EQ(pageMarkers(bytes), sheets[n - 1]);
        expectWellFormed(bytes);
        for (std::size_t k = 0; k < sheets[n - 1].size(); ++k) {
            if (sheets[n - 1][k] == 0) {
                EXPECT_EQ(recorder->seen[k].tray, 1) << "the first page's settings";
            }
        }
        EXPECT_TRUE(temporaryFiles().empty());
    }
    // Without the duplex unit: plain reverse order.
    FilterChain noUnit({new GFaceUpFilter}, false);
    // Duplex is asked for here too, but without the unit no sheets are paired, so five pages get
    // no blank.
    settings(noUnit, {{kFaceUpOutputId, 1}, {kDuplexId, 2}});
    EXPECT_EQ(pageMarkers(noUnit.run(5)), reversed(5));
    EXPECT_TRUE(temporaryFiles().empty());
    // 1229 = 2, or a job the manual duplex filter takes: nothing held.
    for (const auto& values :
         {std::vector<std::pair<int, int>>{{kFaceUpOutputId, 2}},
          std::vector<std::pair<int, int>>{{kFaceUpOutputId, 1}, {kManualDuplexPassId, 1}}}) {
        FilterChain chain({new GFaceUpFilter});
        for (const auto& [id, value] : values) {
            settings(chain, {{id, value}});
        }
        EXPECT_EQ(pageMarkers(chain.run(3)), upTo(3));
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

// A duplex document and then a simplex one on the same filter; a first half is swallowed.
TEST_F(HolderJobTest, FaceUpDecidesSheetPairsForEachDocument) {
    FilterChain chain({new GFaceUpFilter}, true);
    auto& held = static_cast<GFaceUpFilter&>(*chain.tree().child(0));
    settings(chain, {{kFaceUpOutputId, 1}, {kDuplexId, 2}});
    // Pages 1 and 2 share a sheet and page 3 gets a blank back, so the last sheet prints as 3 0
    // ahead of 1 2.
    EXPECT_EQ(pageMarkers(chain.run(3)), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_TRUE(held.sheetPairs());

    FilterChain simplex({new GFaceUpFilter}, true);
    settings(simplex, {{kFaceUpOutputId, 1}});
    EXPECT_EQ(pageMarkers(simplex.run(3, true)), reversed(3))
        << "the first half does not release the pages";
}

// Pages that came in whole through the walk carry no first-page settings of the filter's own:
// the blank takes the first page's settings from its store, and the sheets stay whole.
TEST_F(HolderJobTest, BlanksForPagesThatCameInWholeTakeTheFirstPagesSettings) {
    // The holding filter stands in front, so the face-up filter receives pages that were already
    // held once. The recorder behind both sees what finally goes out.
    auto* recorder = new PageStartRecorder;
    FilterChain chain({new HoldingTestFilter, new GFaceUpFilter, recorder}, true);
    settings(chain, {{kFaceUpOutputId, 1}, {kDuplexId, 2}});
    const std::string& bytes = chain.run(3);
    EXPECT_EQ(pageMarkers(bytes), (std::vector<int>{3, 0, 1, 2}));
    expectWellFormed(bytes);
    ASSERT_EQ(recorder->seen.size(), 4u);
    // Position 1 is the blank behind page 3, and its tray has to come from page 1, which prints
    // only after it.
    EXPECT_EQ(recorder->seen[1].tray, 1) << "page 1's tray";
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(HolderJobTest, AFullDiskInPageTwoFailsTheJobCleanly) {
    for (const bool faceUp : {false, true}) {
        SCOPED_TRACE(faceUp);
        for (std::size_t write = 1; write <= 6; ++write) {
            SCOPED_TRACE(write);
            // The casts give both branches one type, since pointers to two different filter
            // classes have no common type of their own.
            GPeripheral* filter = faceUp ? static_cast<GPeripheral*>(new GFaceUpFilter)
                                         : static_cast<GPeripheral*>(new GReverseFilter);
            FilterChain chain({filter});
            settings(chain, {{faceUp ? kFaceUpOutputId : kOutputOrderId, 1}});
            // The fault is set while page 2 is being drawn, when page 1 is already held. The
            // marker is still returned, so the page has content to write.
            chain.extra = [write](int page) {
                if (page == 2) {
                    kitFailWritesFrom(KitFileKind::Record, write);
                }
                return std::vector<GCommand*>{newPageMarker(page)};
            };
            const std::string& bytes = chain.run(3);
            // Cleared before the checks, so that a fault which has not struck yet cannot reach the
            // next round.
            kitClearWriteFaults();
            EXPECT_TRUE(chain.aborted);
            EXPECT_EQ(chain.errorCode, 2);
            // Page 1 was stored before the fault, yet it must not print either: held pages go out
            // together or not at all.
            EXPECT_TRUE(pageMarkers(bytes).empty()) << "no page printed";
            EXPECT_TRUE(temporaryFiles().empty());
        }
    }
}

// A document start that a holder stands aside for, while a page of an unfinished document is
// held, takes the page's files with it.
TEST_F(HolderJobTest, StandingAsideMidDocumentLeavesNoFile) {
    for (const bool faceUp : {false, true}) {
        SCOPED_TRACE(faceUp);
        GPeripheral* filter = faceUp ? static_cast<GPeripheral*>(new GFaceUpFilter)
                                     : static_cast<GPeripheral*>(new GReverseFilter);
        // The pointer is kept because this test sends its commands straight to the filter instead
        // of running the chain.
        FilterChain chain({filter});
        settings(chain, {{faceUp ? kFaceUpOutputId : kOutputOrderId, 1}});
        const auto start = [&](GState* set) {
            filter->processCommand(
                GCommandPtr(new GDocumentStart("Job", "job", "", &chain.driver, set, 0)));
        };
        // The command gets a copy, so the chain's own document set stays separate from the one
        // handed over.
        start(static_cast<GState*>(chain.documentSet->deepCopy()));
        filter->processCommand(GCommandPtr(new GPageStart(new GState(kPageSetId), 0)));
        filter->processCommand(GCommandPtr(newPageMarker(1)));
        // The page has been started and drawn on but not ended, and its files must already exist,
        // or the empty check below would prove nothing.
        EXPECT_FALSE(temporaryFiles().empty());
        // An empty set carries neither the output order nor the face-up setting, so the filter has
        // no reason to hold this document.
        start(new GState(kDocumentSetId));
        EXPECT_TRUE(temporaryFiles().empty());
    }
}

TEST(HolderClasses, StoredFormIsThePeripheralPartAndVersionOne) {
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(commandClassRows());
    // This test does not use the fixture, so it adds the filters' rows itself, because the filters
    // are read back from their records below.
    registry.addRows(filtersClassRows());
    KitClassRegistry::Scope scope(registry);
    GReverseFilter reverse("Reverse", nullptr, nullptr, GReverseFilter::kClassId);
    GFaceUpFilter faceUp("Face-up", nullptr, nullptr, GFaceUpFilter::kClassId);
    for (GPeripheral* filter :
         {static_cast<GPeripheral*>(&reverse), static_cast<GPeripheral*>(&faceUp)}) {
        SCOPED_TRACE(filter->isA());
        EXPECT_TRUE(filter->isKindOf(760));
        EXPECT_TRUE(filter->isKindOf(753));
        EXPECT_TRUE(filter->isKindOf(751));
        const std::vector<std::uint8_t> bytes = storeOnFile(filter);
        ASSERT_GE(bytes.size(), 4u);
        // The version is the last thing written, as four bytes with the low byte first, so the
        // filter adds no state of its own after it.
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
                  (std::vector<std::uint8_t>{1, 0, 0, 0}));
        std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->isA(), filter->isA());
        EXPECT_TRUE(back->isEqualTo(*filter));
        // The copy belongs to the caller, and it must equal its source just as the restored object
        // does.
        std::unique_ptr<MPersistent> copied(filter->copy());
        EXPECT_TRUE(copied->isEqualTo(*filter));
    }
    // Equality has to tell the two classes apart, although both end their records with the same
    // four bytes.
    EXPECT_FALSE(reverse.isEqualTo(faceUp));
}

} // namespace
