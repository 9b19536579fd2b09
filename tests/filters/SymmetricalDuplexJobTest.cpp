// Two-sided jobs through the Windows print driver on a printer with a duplex unit: every duplex
// page leaves shrunk to equal margins and centred on the paper, and nothing of one job carries
// into the next.
#include "filters/GSymetricalDuplexFilter.h"

#include "command/GPageStart.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "pclxl/XLProtocol.h"
#include "tests/support/JobReader.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PageFitting.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RunnerSettings.h"
#include "tests/support/XLListing.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// At the chain's front: every page start's media becomes Letter with 100 dots left, top and
// bottom and 200 on the right.
class OffCentreMedia : public GPeripheral {
public:
    OffCentreMedia* newSpecies() const override { return new OffCentreMedia; }
    OffCentreMedia* copy() const override { return new OffCentreMedia(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        if (command->isA() == GPageStart::kClassId && command->state() != nullptr) {
            delete command->state()->removeById(kDefaultMediaId);
            command->state()->insert(newPaper("Letter", 1, {5100, 6600}, {100, 100}, {200, 100}));
        }
        return command;
    }
};

// The page origin and scale each page of the stream sets: its first SetPageOrigin and
// SetPageScale, empty without.
struct PageTransform {
    std::vector<double> origin;
    std::vector<double> scale;
    bool operator==(const PageTransform&) const = default;
};
void PrintTo(const PageTransform& transform, std::ostream* out) {
    *out << "origin" << ::testing::PrintToString(transform.origin) << " scale"
         << ::testing::PrintToString(transform.scale);
}
std::vector<PageTransform> pageTransforms(const std::string& job) {
    std::vector<PageTransform> transforms;
    for (const XLListedPage& page : xlListing(job)) {
        PageTransform transform;
        if (const auto origins = page.all(kXLOpSetPageOrigin); !origins.empty()) {
            transform.origin = *origins.front()->attribute(kXLAttrPageOrigin);
        }
        if (const auto scales = page.all(kXLOpSetPageScale); !scales.empty()) {
            transform.scale = *scales.front()->attribute(kXLAttrPageScale);
        }
        transforms.push_back(transform);
    }
    return transforms;
}

class SymmetricalDuplexJobTest : public PlatformTest {
protected:
    // The sample printer with its duplex unit (204 = 1); jobs ask for duplex (253 = 2) and
    // scaling (983 = 0).
    std::unique_ptr<JobRunner> makeRunner() {
        auto runner =
            std::make_unique<JobRunner>(home(), std::vector<GPeripheral*>{new OffCentreMedia});
        runnersettings::useDriverCore(*runner);
        MPersistent& printer = runnersettings::printerConfiguration(*runner);
        delete printer.removeById(kDuplexUnitId);
        printer.insert(new GValueAttribute(1, kDuplexUnitId));
        runnersettings::put(*runner, kJobOptionsId, {{kDuplexId, 2}, {kDuplexScalingId, 0}});
        return runner;
    }
};

// The driver's page transform puts the page at the imageable origin (100, 100). The filter's
// (102, 69) at 1 - 100 / 4800 applied after it gives (102 + 97, 69 + 97): borders of 199 and
// 201 dots left and right, 166 and 167 top and bottom.
const PageTransform kAtImageableOrigin{{100, 100}, {1, 1}};
const double kScale = 1.0f - 100.0f / 4800.0f;
const PageTransform kCentred{{199, 166}, {kScale, kScale}};

TEST_F(SymmetricalDuplexJobTest, EveryDuplexPageIsCentredAndTheNextJobStartsAfresh) {
    const auto runner = makeRunner();
    ASSERT_TRUE(runner->enabled);
    const JobRunner::Run duplex = runner->run(3);
    EXPECT_EQ(duplex.ended, 1);
    EXPECT_EQ(duplex.pages, (std::vector<int>{1, 2, 3})) << "the marker boxes are unchanged";
    EXPECT_EQ(pageTransforms(duplex.bytes),
              (std::vector<PageTransform>{kCentred, kCentred, kCentred}));
    expectWellFormedJob(duplex.bytes, "symmetrical-duplex.prn");

    // No 253 anywhere: simplex, and the first page is not taken for a back side.
    for (const std::int32_t composite : {kJobOptionsId, kDocumentSettingsId, kPageOptionsId}) {
        delete runner->driver->settingsComposite(composite)->removeById(kDuplexId);
    }
    const JobRunner::Run simplex = runner->run(2);
    EXPECT_EQ(simplex.pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(pageTransforms(simplex.bytes),
              (std::vector<PageTransform>{kAtImageableOrigin, kAtImageableOrigin}));

    // The job is simplex, its pages duplex: the first is a front side.
    runnersettings::put(*runner, kJobOptionsId, {{kDuplexId, 0}});
    runner->pageSettings = [](int) { return JobRunner::PageSettings{{}, {}, {{kDuplexId, 2}}}; };
    const JobRunner::Run pagesDuplex = runner->run(2);
    ASSERT_EQ(pageTransforms(pagesDuplex.bytes).size(), 2u);
    EXPECT_EQ(pageTransforms(pagesDuplex.bytes).front(), kCentred);
}

} // namespace
