// The job-hook filter at the end of the sample chain in whole jobs through the Windows print
// driver: it reports the pages that go to the printer, blanks included, once a holding filter
// lets the document go.
#include "tests/support/JobHookModuleStandIn.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class DocWiseJobTest : public PlatformTest {};

// A reversed duplex letterhead job of 3 pages, the last page's sheet padded with a blank.
TEST_F(DocWiseJobTest, AHeldJobIsReportedAsThePrinterGetsIt) {
    JobRunner runner(home());
    ASSERT_TRUE(runner.enabled);
    runner.set(kJobOptionsId, kOutputOrderId, 1);
    runner.set(kJobOptionsId, kDuplexId, 2);
    runner.configure(kDuplexUnitInstalledId, 1);
    runner.setText(kDocumentSettingsId, kMediaTypeNameId, "Letterhead");
    JobHookModuleStandIn::placeModuleFile();
    JobHookModuleStandIn module;
    std::vector<std::size_t> callsAfterPage;
    const JobRunner::Run run =
        runner.run(3, {}, [&](int) { callsAfterPage.push_back(module.calls.size()); });
    EXPECT_EQ(run.ended, 1);
    EXPECT_EQ(run.pages.size(), 4u);
    EXPECT_EQ(std::count(run.pages.begin(), run.pages.end(), 0), 1) << "one blank";
    EXPECT_EQ(callsAfterPage, (std::vector<std::size_t>{0, 0, 0})) << "held until the end";
    EXPECT_EQ(module.entries(), (std::vector<std::string>{"ksBeginJobEx", "ksEndPage", "ksEndPage",
                                                          "ksEndPage", "ksEndPage", "ksEndJob"}));
    ASSERT_FALSE(module.calls.empty());
    EXPECT_EQ(module.calls[0].texts[1], "Job");
    EXPECT_EQ(module.calls.back().values, (std::vector<std::uint16_t>{7, 0}));
}

} // namespace
