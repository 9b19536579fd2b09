// The store-and-forward base through the test holder: file names, the files' life, the
// output composite, failures while pages are held and the page-finding walk.
#include "filters/GPageStoreFilter.h"

#include "command/CommandClasses.h"
#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GErrorCommand.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPassThroughCommand.h"
#include "fonts/GJobFontStore.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GStringAttribute.h"
#include "platform/kit/KitWriteFault.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class KeyedDriver : public StandInPrintDriver {
public:
    // With the default of 0 the page files are named by the counter alone, so most tests here
    // expect 1, 2 and so on.
    std::uint32_t key = 0;
    std::uint32_t driverKey() const override { return key; }
};

// The marker of page k: a rectangle at 100k with no set, which reads back without the
// paint classes.
GCommand* marker(int k) {
    const auto left = static_cast<std::int16_t>(100 * k);
    return new GRectangleGraphic({left, 100, static_cast<std::int16_t>(left + 50), 150}, nullptr,
                                 0);
}

// Page files go to the test's own directory.
class DirectoryServices : public TestServicesFactory {
public:
    std::string directory;
    std::string tempDirectory(GDriver&) override { return directory; }
};

class PageStoreTest : public PlatformTest {
protected:
    PageStoreTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
    }
    void SetUp() override {
        PlatformTest::SetUp();
        directory = home() / "c" / "TEMP";
        fs::create_directories(directory);
        // This is the same directory as the one above, seen from the other side: the kit maps
        // drive C to the folder c under the test's home. The filter gets the drive path, while the
        // tests list and change files through the host path.
        services.directory = "C:\\TEMP";
    }
    void TearDown() override {
        // Write faults and the font save failure are global switches. They are cleared here
        // because a failed assertion leaves a test before its own clearing, and the next test
        // would then inherit the fault.
        kitClearWriteFaults();
        GJobFontStore::failSave(0);
        servicesFactoryHolderDestroy();
        PlatformTest::TearDown();
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    GCommandPtr send(GPeripheral& filter, GCommand* command) {
        return filter.processCommand(GCommandPtr(command));
    }
    GCommandPtr start(GPeripheral& filter, KeyedDriver& driver) {
        return send(filter,
                    new GDocumentStart("Job", "job", "", &driver, new GState(kDocumentSetId), 0));
    }
    // A page: start, marker, end; the answers of the three.
    std::vector<GCommandPtr> page(GPeripheral& filter, int k) {
        // Elements of a braced list are evaluated from left to right, so the filter surely sees
        // start, marker and end in that order. Ordinary function arguments would not promise this.
        return {send(filter, new GPageStart(new GState(kPageSetId), 0)), send(filter, marker(k)),
                send(filter, new GPageEnd(new GState(kPageSetId), 0))};
    }

    // The output composite of a holder that took pages 1 and 2.
    GCommandPtr twoPagesHeld(GPeripheral& source, KeyedDriver& driver) {
        // The returned composite is what keeps the page stores alive: their files stay on disk
        // until it is released, and the font files until the driver's font store is cleared.
        start(source, driver);
        page(source, 1);
        page(source, 2);
        return send(source, new GDocumentEnd(0));
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    fs::path directory;
    DirectoryServices& services = *new DirectoryServices;
};

// The markers' left edges of the pages of an output composite, in order; -1 for a member that
// is no page.
std::vector<int> markers(const GCommand& output) {
    std::vector<int> found;
    auto members = output.createIterator();
    while (members->advance()) {
        const MPersistent* member = members->current();
        if (!member->isComposite()) {
            found.push_back(-static_cast<int>(member->isA()));
            continue;
        }
        auto records = member->createIterator();
        int left = 0;
        while (records->advance()) {
            if (const auto* box = dynamic_cast<const GRectangleGraphic*>(records->current())) {
                left = box->boundingBox().left;
            }
        }
        found.push_back(left);
    }
    return found;
}

// The class ids of a page's records.
std::vector<std::uint16_t> classes(const MPersistent& page) {
    std::vector<std::uint16_t> found;
    auto records = page.createIterator();
    while (records->advance()) {
        found.push_back(records->current()->isA());
    }
    return found;
}

TEST_F(PageStoreTest, ADocumentEndInsideAPageEndsThePageFirst) {
    KeyedDriver driver;
    HoldingTestFilter filter;
    start(filter, driver);
    send(filter, new GPageStart(new GState(kPageSetId), 0));
    send(filter, marker(1));
    GCommandPtr output = send(filter, new GDocumentEnd(0));
    EXPECT_EQ(markers(*output), (std::vector<int>{-705, 100, -706}));
    auto members = output->createIterator();
    members->advance();
    members->advance();
    // The job sent no page end, so the last record of the page must be one that the filter added
    // itself before closing the store.
    EXPECT_EQ(classes(*members->current()).back(), GPageEnd().isA());
}

TEST_F(PageStoreTest, NamesAreTheKeyXorTheCounterAndTheStoreNamesTheDriverKey) {
    KeyedDriver driver;
    driver.key = 0x5A3D;
    HoldingTestFilter filter;
    start(filter, driver);
    // The counter starts at 1, and 0x5a3d XOR 1, 2 and 3 gives 5a3c, 5a3f and 5a3e. The names
    // therefore do not sort in page order, as the file list below shows.
    const std::vector<std::string> stems = {"5a3c", "5a3f", "5a3e"};
    for (int k = 1; k <= 3; ++k) {
        send(filter, new GPageStart(new GState(kPageSetId), 0));
        EXPECT_EQ(filter.pageKeyText(), stems[k - 1]);
        EXPECT_EQ(filter.pageFilePath(), "C:\\TEMP\\" + stems[k - 1] + ".tpg");
        send(filter, marker(k));
        send(filter, new GPageEnd(new GState(kPageSetId), 0));
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"5a3c.tft", "5a3c.tpg", "5a3e.tft", "5a3e.tpg",
                                                 "5a3f.tft", "5a3f.tpg"}));
    GCommandPtr output = send(filter, new GDocumentEnd(0));
    ASSERT_EQ(output->isA(), GCommandComposite::kClassId);
    EXPECT_EQ(markers(*output), (std::vector<int>{-705, 100, 200, 300, -706}));
    auto members = output->createIterator();
    members->advance();
    members->advance();
    // The second member is page 1. Its set carries the driver's plain key, not the XORed page key,
    // and the path of the font file saved with that page.
    const GState* set = static_cast<const GCommand*>(members->current())->state();
    ASSERT_NE(set, nullptr);
    const auto* key = dynamic_cast<const GStringAttribute*>(set->findById(408));
    const auto* font = dynamic_cast<const GStringAttribute*>(set->findById(407));
    ASSERT_NE(key, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(key->value(), "5a3d");
    EXPECT_EQ(font->value(), "C:\\TEMP\\5a3c.tft");
    // The order matters: the iterator goes before the output it walks, releasing the output
    // deletes the page files, and only then does clearing the font store remove the font files.
    // The attributes looked up above are not to be used after this.
    members.reset();
    output.reset();
    driver.jobFontStore()->clear();
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(GPageStoreFilter::keyText(0), "0");
    // The text is lower-case hex without leading zeros: 0x12ab XOR 3 is 0x12a8.
    EXPECT_EQ(GPageStoreFilter::keyText(0x12AB ^ 3), "12a8");
}

TEST_F(PageStoreTest, HoldingSwallowsCommandsAndADocumentWithoutPagesIsStartAndEnd) {
    KeyedDriver driver;
    HoldingTestFilter filter;
    EXPECT_EQ(filter.pipelineTraits(), 0u);
    EXPECT_EQ(start(filter, driver)->isA(), GNoCommand().isA());
    // The traits differ from 0 just between document start and document end, so they have to be
    // asked for anew as the job moves on.
    EXPECT_EQ(filter.pipelineTraits(), GPageStoreFilter::kHoldingTraits);
    // A drawing between pages is dropped while holding, never stored in a missing page.
    EXPECT_EQ(send(filter, marker(1))->isA(), GNoCommand().isA());
    GCommandPtr output = send(filter, new GDocumentEnd(0));
    EXPECT_EQ(markers(*output), (std::vector<int>{-705, -706}));
    EXPECT_EQ(filter.pipelineTraits(), 0u);
}

TEST_F(PageStoreTest, AnAbortInPageThreeLeavesNoFile) {
    KeyedDriver driver;
    HoldingTestFilter filter;
    start(filter, driver);
    page(filter, 1);
    page(filter, 2);
    send(filter, new GPageStart(new GState(kPageSetId), 0));
    send(filter, marker(3));
    EXPECT_FALSE(files().empty());
    // The abort has to drop the two finished pages as well as the store of page 3, which is still
    // open. The font files belong to the driver and need the separate clear.
    send(filter, new GJobAbort(0));
    driver.jobFontStore()->clear();
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(filter.isActive());
}

// The write fault at each step of a held page, and a failing font save: status 2 on the
// command that met it, the stores and their files gone.
TEST_F(PageStoreTest, AFailingStoreWhileHoldingAnswersTwoAndLeavesNoFile) {
    int failures = 0;
    for (std::size_t write = 1; write <= 12; ++write) {
        SCOPED_TRACE(write);
        KeyedDriver driver;
        HoldingTestFilter filter;
        start(filter, driver);
        page(filter, 1);
        // The fault is set after page 1 is complete, so it strikes while one good page is already
        // held. A high count may lie beyond the writes of page 2; then nothing fails and the code
        // stays 0, which is why 0 is also accepted.
        kitFailWritesFrom(KitFileKind::Record, write);
        std::int16_t code = 0;
        for (const GCommandPtr& answer : page(filter, 2)) {
            if (const auto* error = dynamic_cast<const GErrorCommand*>(answer.get())) {
                code = error->errorCode();
            }
        }
        // Cleared before the abort, so that the clean-up and the next job run without faults.
        kitClearWriteFaults();
        send(filter, new GJobAbort(0));
        driver.jobFontStore()->clear();
        EXPECT_TRUE(code == 0 || code == 2) << code;
        failures += code == 2 ? 1 : 0;
        EXPECT_TRUE(files().empty());
        // The next job prints.
        filter.resetState();
        start(filter, driver);
        page(filter, 3);
        EXPECT_EQ(markers(*send(filter, new GDocumentEnd(0))), (std::vector<int>{-705, 300, -706}));
    }
    // The first writes of the page's store are its creation, page start and null command.
    EXPECT_GE(failures, 3);
    KeyedDriver driver;
    HoldingTestFilter filter;
    start(filter, driver);
    GJobFontStore::failSave(1);
    const std::vector<GCommandPtr> answers = page(filter, 1);
    // Fonts are saved when the page ends, so the third answer carries the error, not the first.
    const auto* error = dynamic_cast<const GErrorCommand*>(answers[2].get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->errorCode(), 2);
    // The page store was written but its font file never came to be. The page file stays until the
    // abort releases the store.
    EXPECT_EQ(files(), (std::vector<std::string>{"1.tpg"}));
    send(filter, new GJobAbort(0));
    EXPECT_TRUE(files().empty());
}

TEST_F(PageStoreTest, APageStoreThatCannotBeCreatedAnswersTwo) {
    KeyedDriver driver;
    HoldingTestFilter filter;
    start(filter, driver);
    page(filter, 1);
    kitFailNextCreate(KitFileKind::Record);
    const std::vector<GCommandPtr> answers = page(filter, 2);
    // The store is created at the page start, so the first answer already carries the error. The
    // filter drops page 1 and becomes inactive on its own, without an abort.
    const auto* error = dynamic_cast<const GErrorCommand*>(answers[0].get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->errorCode(), 2);
    EXPECT_FALSE(filter.isActive());
    driver.jobFontStore()->clear();
    EXPECT_TRUE(files().empty());
}

// Held pages re-read by a later holder: a page file cut short meanwhile fails the walk.
TEST_F(PageStoreTest, AStoreCutShortBeforeItIsReadBackAnswersTwo) {
    KeyedDriver driver;
    HoldingTestFilter source;
    GCommandPtr held = twoPagesHeld(source, driver);
    // With key 0 the second page is in 2.tpg. The held output still refers to that store, so the
    // damage only shows when the second holder walks its records.
    fs::resize_file(directory / "2.tpg", 40);
    HoldingTestFilter holder;
    GCommandPtr answer = holder.processCommand(held);
    const auto* error = dynamic_cast<const GErrorCommand*>(answer.get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->errorCode(), 2);
    EXPECT_FALSE(holder.isActive());
    // Both references go before the files are checked, because the held output keeps the page
    // files alive even after the walk has failed.
    answer.reset();
    held.reset();
    driver.jobFontStore()->clear();
    EXPECT_TRUE(files().empty());
}

TEST_F(PageStoreTest, TwoHoldersWithCollidingKeysKeepTheirOwnPages) {
    KeyedDriver one;
    one.key = 1;
    KeyedDriver two;
    two.key = 2;
    HoldingTestFilter first;
    HoldingTestFilter second;
    start(first, one);
    start(second, two);
    // The holders take turns, so the list alternates between them. The first holder's second page
    // wants 3, which the second holder already uses, and becomes 3-1; the second holder's second
    // page likewise becomes 0-1.
    std::vector<std::string> stems;
    for (int k = 1; k <= 3; ++k) {
        page(first, k);
        stems.push_back(first.pageKeyText());
        page(second, 10 + k);
        stems.push_back(second.pageKeyText());
    }
    // 1^1 and 2^2 are both 0, 2^1 and 1^2 both 3: the later holder takes the next stem.
    EXPECT_EQ(stems, (std::vector<std::string>{"0", "3", "3-1", "0-1", "2", "1"}));
    EXPECT_EQ(markers(*send(first, new GDocumentEnd(0))),
              (std::vector<int>{-705, 100, 200, 300, -706}));
    EXPECT_EQ(markers(*send(second, new GDocumentEnd(0))),
              (std::vector<int>{-705, 1100, 1200, 1300, -706}));
}

TEST_F(PageStoreTest, PagesInsideCompositesAreFoundAtAnyDepthEachOnce) {
    KeyedDriver driver;
    HoldingTestFilter source;
    GCommandPtr held = twoPagesHeld(source, driver);
    // [document start, store 1, store 2, composite(page start, marker 3, page end, document end)]
    auto* tail = new GCommandComposite(0);
    tail->insert(new GPageStart(new GState(kPageSetId), 0));
    tail->insert(marker(3));
    tail->insert(new GPassThroughCommand());
    tail->insert(new GPageEnd(new GState(kPageSetId), 0));
    tail->insert(new GDocumentEnd(0));
    auto* job = new GCommandComposite(0);
    auto members = held->createIterator();
    members->advance();
    // The members are counted and now shared by both composites. The document end of the held
    // output is left out, because the one in the tail has to end the job after page 3.
    job->insert(members->current());
    members->advance();
    job->insert(members->current());
    members->advance();
    job->insert(members->current());
    job->insert(tail);
    members.reset();
    HoldingTestFilter holder;
    // Indices into the pages in the order they were found: 2 is marker 3, followed by markers 1
    // and 2, giving 300, 100, 200.
    holder.order = {2, 0, 1};
    GCommandPtr output = send(holder, job);
    ASSERT_EQ(output->isA(), GCommandComposite::kClassId);
    EXPECT_EQ(markers(*output), (std::vector<int>{-705, 300, 100, 200, -706}));
    // The pass-through of the third page stays in its place.
    members = output->createIterator();
    members->advance();
    members->advance();
    // The null command after the page start was not in the tail; the holder writes it into each
    // store it creates. 659 is the marker's rectangle.
    EXPECT_EQ(classes(*members->current()),
              (std::vector<std::uint16_t>{GPageStart().isA(), GNullCommand().isA(), 659,
                                          GPassThroughCommand::kClassId, GPageEnd().isA()}));
    members.reset();

    // Without a document end the pages stay held and come with the next one.
    HoldingTestFilter waiting;
    start(waiting, driver);
    auto* bare = new GCommandComposite(0);
    bare->insert(new GPageStart(new GState(kPageSetId), 0));
    bare->insert(marker(4));
    bare->insert(new GPageEnd(new GState(kPageSetId), 0));
    // The page end is there but no document end, so nothing may leave yet and the answer is the
    // empty command.
    EXPECT_EQ(send(waiting, bare)->isA(), GNoCommand().isA());
    EXPECT_EQ(markers(*send(waiting, new GDocumentEnd(0))), (std::vector<int>{-705, 400, -706}));
}

// A store that holds a cover glued to page 1 is two pages, each taken once.
TEST_F(PageStoreTest, AStoreWithACoverGluedToItsPageGivesBothPages) {
    KeyedDriver driver;
    HoldingTestFilter source;
    start(source, driver);
    page(source, 2);
    GCommandPtr held = send(source, new GDocumentEnd(0));
    auto members = held->createIterator();
    members->advance();
    // Counted pointers keep these two members beyond the iterator, so that the glued store can be
    // placed between them in the new job.
    GCommandPtr documentStart(static_cast<GCommand*>(members->current()));
    members->advance();
    GCommandPtr second(static_cast<GCommand*>(members->current()));
    members.reset();
    auto* glued = new GCommandCompositeOnDisk((directory / "glued.rec").string(), 1, 0);
    // The casts give the list one element type; pointers to different command classes would not be
    // accepted together in this loop.
    for (GCommand* command : {static_cast<GCommand*>(new GPageStart(new GState(kPageSetId), 0)),
                              marker(9), static_cast<GCommand*>(new GPageEnd(0)),
                              static_cast<GCommand*>(new GPageStart(new GState(kPageSetId), 0)),
                              marker(1), static_cast<GCommand*>(new GPageEnd(0))}) {
        glued->insertShared(GCountedSmrtPtr<MPersistent>(command));
    }
    glued->close();
    auto* tail = new GCommandComposite(0);
    tail->insert(new GPageStart(new GState(kPageSetId), 0));
    tail->insert(new GPageEnd(0));
    tail->insert(new GDocumentEnd(0));
    auto* job = new GCommandComposite(0);
    job->insert(documentStart.get());
    job->insert(glued);
    job->insert(second.get());
    job->insert(tail);
    HoldingTestFilter holder;
    // The glued store gives 900 and 100 at its own place, ahead of the page that followed it. The
    // tail's page has no marker and therefore shows as 0.
    EXPECT_EQ(markers(*send(holder, job)), (std::vector<int>{-705, 900, 100, 200, 0, -706}));
}

// A composite that ends one document and begins the next: the first document's store still
// lives in the output the walk answers, so the second's first page takes the next free name
// and does not overwrite it.
TEST_F(PageStoreTest, ADocumentBegunWhileTheLastOutputLivesTakesOtherNames) {
    KeyedDriver driver;
    HoldingTestFilter holder;
    auto* job = new GCommandComposite(0);
    for (GCommand* command :
         {static_cast<GCommand*>(
              new GDocumentStart("Job", "job", "", &driver, new GState(kDocumentSetId), 0)),
          static_cast<GCommand*>(new GPageStart(new GState(kPageSetId), 0)), marker(1),
          static_cast<GCommand*>(new GDocumentEnd(0)),
          static_cast<GCommand*>(
              new GDocumentStart("Job", "job", "", &driver, new GState(kDocumentSetId), 0)),
          static_cast<GCommand*>(new GPageStart(new GState(kPageSetId), 0)), marker(2)}) {
        job->insert(command);
    }
    GCommandPtr first = send(holder, job);
    // The counter starts again with each document, so the second document's first page also wants
    // the name 1. It is taken as long as the first output lives, hence the suffix.
    EXPECT_EQ(holder.pageKeyText(), "1-1");
    GCommandPtr second = send(holder, new GDocumentEnd(0));
    EXPECT_EQ(markers(*first), (std::vector<int>{-705, 100, -706}));
    EXPECT_EQ(markers(*second), (std::vector<int>{-705, 200, -706}));
    // A hyphen sorts before a full stop, so the names with a suffix come first.
    EXPECT_EQ(files(), (std::vector<std::string>{"1-1.tft", "1-1.tpg", "1.tft", "1.tpg"}));
    first.reset();
    second.reset();
    // Releasing the outputs removes the page files only; the font files wait for the driver's font
    // store to be cleared.
    EXPECT_EQ(files(), (std::vector<std::string>{"1-1.tft", "1.tft"}));
}

// Two whole documents in one composite: both outputs leave, the first one first.
TEST_F(PageStoreTest, ACompositeOfTwoDocumentsLetsBothLeave) {
    KeyedDriver driver;
    HoldingTestFilter holder;
    auto* job = new GCommandComposite(0);
    for (int k : {1, 2}) {
        job->insert(new GDocumentStart("Job", "job", "", &driver, new GState(kDocumentSetId), 0));
        job->insert(new GPageStart(new GState(kPageSetId), 0));
        job->insert(marker(k));
        job->insert(new GPageEnd(new GState(kPageSetId), 0));
        job->insert(new GDocumentEnd(0));
    }
    GCommandPtr both = send(holder, job);
    ASSERT_EQ(both->isA(), GCommandComposite::kClassId);
    std::vector<std::vector<int>> outputs;
    auto members = both->createIterator();
    while (members->advance()) {
        // Each member of the answer is a whole output with its own document start and end, so the
        // two jobs are not merged into one list of pages.
        outputs.push_back(markers(*static_cast<GCommand*>(members->current())));
    }
    EXPECT_EQ(outputs, (std::vector<std::vector<int>>{{-705, 100, -706}, {-705, 200, -706}}));
}

TEST_F(PageStoreTest, APageBeyondTheLimitAnswersTwo) {
    KeyedDriver driver;
    HoldingTestFilter filter;
    start(filter, driver);
    auto* job = new GCommandComposite(0);
    auto* whole = new GCommandComposite(0);
    whole->insert(new GPageStart(new GState(kPageSetId), 0));
    whole->insert(new GPageEnd(new GState(kPageSetId), 0));
    for (int k = 0; k < GPageStoreFilter::kMaxPages; ++k) {
        // One composite is inserted again and again, and each occurrence counts as a page of its
        // own. This reaches the limit without writing a file for every page.
        job->insert(whole);
    }
    EXPECT_EQ(send(filter, job)->isA(), GNoCommand().isA());
    EXPECT_EQ(filter.storedPageCount(), GPageStoreFilter::kMaxPages);
    // The limit is met at the page start, so the first answer is the error. The number 8126 only
    // feeds the marker's position, which is not read here.
    const std::vector<GCommandPtr> answers = page(filter, 8126);
    const auto* error = dynamic_cast<const GErrorCommand*>(answers[0].get());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->errorCode(), 2);
}

} // namespace
