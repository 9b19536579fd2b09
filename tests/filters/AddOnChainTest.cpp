// Whole jobs through a writer that takes an add-on module: the writer's configuration lists
// "addon.dll" under its add-on setting; its proxy stands in the writer for the job.
#include "filters/GPeripheralProxy.h"
#include "filters/ProxyAddOnHook.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "tests/support/FilterChain.h"
#include "tests/support/JobReader.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RecordingAddOnModule.h"
#include "tests/support/RenderedPages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Installs a ProxyAddOnHook around each test and builds chains whose writer is configured for an
// add-on. The installed hook is global state, so TearDown puts the former one back before the
// platform is torn down; otherwise the global pointer would outlast hook_, which dies with the
// fixture.
class AddOnChainTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        previous_ = GAddOnHook::installed();
        GAddOnHook::install(&hook_);
    }
    void TearDown() override {
        GAddOnHook::install(previous_);
        PlatformTest::TearDown();
    }

    // A chain whose writer takes add-ons of kind 1 in mode 1 from "addon.dll".
    static std::unique_ptr<FilterChain> addOnChain() {
        auto chain = std::make_unique<FilterChain>(std::initializer_list<GPeripheral*>{}, false,
                                                   GPeripheralProxy::kCreateAtConstruction, 1);
        auto* list = new GAttributeComposite(kAddOnSettingId);
        list->insert(new GStringAttribute("addon.dll", 0));
        // The list has to be in the configuration before run is called, since the job is what
        // brings the add-on in.
        writer(*chain).configuration()->insert(list);
        return chain;
    }
    // The tree must hold a GPeripheralComposite under kLanguageWriterId, because the result of the
    // cast is dereferenced directly.
    static GPeripheralComposite& writer(FilterChain& chain) {
        return *dynamic_cast<GPeripheralComposite*>(chain.tree().findById(kLanguageWriterId));
    }
    // Counts direct children of the writer by class id. Zero after a job means that the proxy has
    // been taken out again.
    static int proxies(FilterChain& chain) {
        int count = 0;
        for (std::uint16_t i = 0; i < writer(chain).entries(); ++i) {
            count += writer(chain).child(i)->isA() == GPeripheralProxy::kClassId ? 1 : 0;
        }
        return count;
    }

    // The add-on's marker (1000, 1000)-(1120, 1120) as the last rectangle before each EndPage.
    static std::vector<bool> markedPages(const std::string& job) {
        std::vector<bool> marked;
        for (const XLListedPage& page : xlListing(job)) {
            // Overwritten by each rectangle, so the last one on the page decides. A page without
            // rectangles leaves it null and counts as unmarked.
            const std::vector<double>* last = nullptr;
            for (const XLOperation& operation : page.operations) {
                if (operation.code == kXLOpRectanglePath) {
                    last = operation.attribute(kXLAttrBoundingBox);
                }
            }
            marked.push_back(last != nullptr &&
                             *last == std::vector<double>{1000, 1000, 1120, 1120});
        }
        return marked;
    }

private:
    ProxyAddOnHook hook_;
    GAddOnHook* previous_ = nullptr;
};

TEST_F(AddOnChainTest, TheAddOnMarksEveryPageAndLeavesWithTheDocument) {
    // Stands in for addon.dll and is declared ahead of the chain, so it is destroyed after it.
    RecordingAddOnModule module;
    std::unique_ptr<FilterChain> chain = addOnChain();
    const std::string job = chain->run(3);
    ASSERT_FALSE(chain->aborted);
    EXPECT_EQ(markedPages(job), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(pageMarkers(job), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(proxies(*chain), 0);
    // One pair of entries for three pages: the add-on is set up and taken down once per document,
    // not per page, which the single load and free confirm.
    EXPECT_EQ(module.entries(), (std::vector<std::string>{"_C_PCLXL_ADDON", "_D_PCLXL_ADDON"}));
    EXPECT_EQ(platform::moduleCounters().loads, 1);
    EXPECT_EQ(platform::moduleCounters().frees, 1);
    expectInterpreterAccepts(job, "addon.prn", 3);

    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-addon.prn";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // renderJob opens it. Binary mode keeps the job's bytes unchanged.
    std::ofstream(file, std::ios::binary) << job;
    const auto pages = renderJob(file, 100);
    // Removed before the result is examined, so that a skipped test leaves no file behind either.
    std::remove(file.c_str());
    if (!pages) {
        GTEST_SKIP() << "the independent interpreter is not there to render the job";
    }
    ASSERT_EQ(pages->size(), 3u);
    for (std::size_t p = 0; p < pages->size(); ++p) {
        SCOPED_TRACE(p);
        // At 100 dpi the add-on's marker is 20 pixels wide at (167, 167), the page's 8 or 9.
        const std::vector<PixelBox> squares = (*pages)[p].filledSquares(6, 24);
        bool addOn = false;
        bool own = false;
        for (const PixelBox& box : squares) {
            addOn = addOn || (box.width() >= 18 && std::abs(box.left - 167) <= 2 &&
                              std::abs(box.top - 167) <= 2);
            // Six job units make one pixel, so the page's own marker starts at 16, 33 and 50 on
            // pages 1 to 3. The cast to int keeps the difference signed; with size_t a box
            // slightly to the left would wrap to a huge value. The width limit keeps the 20 pixel
            // add-on marker from counting here.
            own = own || (box.width() <= 10 && std::abs(box.left - int(100 * (p + 1) / 6)) <= 2);
        }
        EXPECT_TRUE(addOn);
        EXPECT_TRUE(own);
    }
}

// No RecordingAddOnModule exists here, so addon.dll cannot be loaded. The job must still finish,
// with its own page markers and as many pages as a chain that has no add-on configured.
TEST_F(AddOnChainTest, WithoutTheModuleTheProxyIsDiscardedAndTheJobPrintsAsWithout) {
    std::unique_ptr<FilterChain> plain =
        std::make_unique<FilterChain>(std::initializer_list<GPeripheral*>{});
    const std::string expected = plain->run(3);
    // Ends the first chain before the second is built, so the two never exist side by side.
    plain.reset();
    std::unique_ptr<FilterChain> chain = addOnChain();
    const std::string job = chain->run(3);
    ASSERT_FALSE(chain->aborted);
    EXPECT_EQ(markedPages(job), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(pageMarkers(job), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(xlListing(job).size(), xlListing(expected).size());
    EXPECT_EQ(proxies(*chain), 0);
    EXPECT_EQ(platform::moduleCounters().loads, 0);
}

} // namespace
