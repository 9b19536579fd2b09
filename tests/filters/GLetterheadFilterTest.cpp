// The letterhead filter: when it is in force, and the pages it turns.
#include "filters/GLetterheadFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestPeripheral.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The document settings of a duplex job on letterhead, changed by the case.
struct Job {
    // The defaults describe a job for which the filter comes into force, given a driver whose
    // printer setting is 1. A case changes one field to show that the field matters.
    std::string mediaType = "Letterhead";
    std::optional<std::int16_t> duplex = 1;
    // Empty means that the setting is absent from the document, as opposed to present with the
    // value 0.
    std::optional<std::int16_t> straightPath;
    std::optional<std::int16_t> pageOrder = 0;
};

GState* documentSet(const Job& job) {
    auto* set = new GState(kDocumentSetId);
    GMedia* media = newLetterMedia();
    media->setMediaType(job.mediaType);
    set->insert(media);
    for (const auto& [id, value] :
         {std::pair{kDuplexId, job.duplex}, std::pair{kStraightPaperPathId, job.straightPath},
          std::pair{kOutputOrderId, job.pageOrder}}) {
        // Presence decides, not the value: a duplex or page order of 0 still goes into the set,
        // and an empty optional leaves its id out.
        if (value) {
            set->insert(new GValueAttribute(*value, id));
        }
    }
    return set;
}

GCommandPtr pageStart(std::int16_t orientation) {
    auto* set = new GState(kPageSetId);
    set->insert(new GValueAttribute(orientation, kOrientationId));
    return GCommandPtr(new GPageStart(set, 0));
}

class LetterheadFilterTest : public ::testing::Test {
protected:
    // The printer configuration's 308, none when absent.
    void usePrinterSetting(std::optional<std::int16_t> value) {
        // For an absent setting the tree is given a string attribute with another id, so a lookup
        // of kDuplexUnitInstalledId finds nothing. The cast gives both branches of the conditional
        // one common pointer type.
        driver.setDeviceTree(deviceTreeWithSetting(
            value ? static_cast<MPersistent*>(new GValueAttribute(*value, kDuplexUnitInstalledId))
                  : new GStringAttribute("", 1)));
    }
    // The driver travels inside the document start, and through it the filter reaches the
    // printer's settings. A null driver is a valid input here and keeps the filter out of force.
    GCommandPtr documentStart(const Job& job, GPrintDriver* by) {
        return GCommandPtr(new GDocumentStart("Job", "", "", by, documentSet(job), 0));
    }

    StandInPrintDriver driver;
};

TEST_F(LetterheadFilterTest, InForceItSetsBackToFrontAndTurnsEveryPage) {
    // The printer setting has to be in place before the document start, since the filter decides
    // at that command.
    usePrinterSetting(1);
    GLetterheadFilter filter("Letterhead", nullptr, nullptr, GLetterheadFilter::kClassId);
    const GCommandPtr start = filter.processCommand(documentStart(Job{}, &driver));
    EXPECT_TRUE(filter.inForce());
    EXPECT_TRUE(filter.isActive());
    // The job came in with page order 0, so the 1 was written by the filter.
    EXPECT_EQ(settingValue(start->state(), kOutputOrderId), 1);
    // Half a turn is added and wrapped at 360, so 270 becomes 450 - 360 = 90. An angle that is not
    // a quarter turn, such as 45, passes unchanged.
    for (const auto& [in, out] : {std::pair<std::int16_t, std::int16_t>{0, 180},
                                  {90, 270},
                                  {180, 0},
                                  {270, 90},
                                  {45, 45}}) {
        const GCommandPtr page = filter.processCommand(pageStart(in));
        EXPECT_EQ(settingValue(page->state(), kOrientationId), out) << in;
    }
    // The document end takes the filter out of force, so that nothing carries over into the next
    // job on the same object.
    filter.processCommand(GCommandPtr(new GDocumentEnd(0)));
    EXPECT_FALSE(filter.inForce());
    // The next document decides again.
    Job plain;
    // Only the media type differs from the first job; duplex, page order and printer setting would
    // still qualify.
    plain.mediaType = "Plain";
    filter.processCommand(documentStart(plain, &driver));
    EXPECT_FALSE(filter.isActive());
    EXPECT_EQ(filter.pipelineTraits(), 0u);
}

TEST_F(LetterheadFilterTest, NotInForce) {
    // Each row breaks a single condition of the qualifying job. The last two members have
    // defaults, so a row names them only when the printer or the driver is what it changes.
    struct Case {
        const char* name;
        Job job;
        std::optional<std::int16_t> printerSetting = 1;
        bool withDriver = true;
    };
    Job lowerCase;
    // The media type is compared with its case, so this spelling does not count as letterhead.
    lowerCase.mediaType = "letterhead";
    Job straight;
    straight.straightPath = 1;
    Job backToFront;
    backToFront.pageOrder = 1;
    Job noOrder;
    noOrder.pageOrder.reset();
    Job simplex;
    simplex.duplex = 0;
    for (const Case& c :
         {Case{"media type in lower case", lowerCase}, Case{"straight paper path", straight},
          Case{"already back to front", backToFront}, Case{"no page order", noOrder},
          Case{"simplex", simplex}, Case{"printer setting 0", Job{}, 0},
          Case{"printer setting absent", Job{}, std::nullopt},
          Case{"no driver", Job{}, 1, false}}) {
        SCOPED_TRACE(c.name);
        usePrinterSetting(c.printerSetting);
        GLetterheadFilter filter("Letterhead", nullptr, nullptr, GLetterheadFilter::kClassId);
        const GCommandPtr start =
            filter.processCommand(documentStart(c.job, c.withDriver ? &driver : nullptr));
        EXPECT_FALSE(filter.isActive());
        EXPECT_FALSE(filter.inForce());
        // The order must be exactly what the job had. For the job without one both sides are
        // empty, which shows that the filter did not add the setting.
        EXPECT_EQ(settingValue(start->state(), kOutputOrderId), c.job.pageOrder);
        EXPECT_EQ(settingValue(filter.processCommand(pageStart(0))->state(), kOrientationId), 0);
    }
}

TEST(LetterheadRecordTest, VersionOnly) {
    GLetterheadFilter filter;
    KitBinaryFile whole;
    filter.saveGuts(whole);
    EXPECT_EQ(filter.binaryStoreSize(), ownPartInStore(filter).size());
    const std::vector<std::uint8_t> bytes = whole.contents();
    // The filter's own part closes the record. Its last four bytes are the number 1, lowest byte
    // first.
    EXPECT_EQ(hexString({bytes.end() - 4, bytes.end()}), "01 00 00 00");
    EXPECT_TRUE(filter.isKindOf(1114) && filter.isKindOf(760) && filter.isKindOf(751));
}

// Through the real printer: the portrait page's BeginPage is turned (Orientation 2).
TEST(LetterheadChainTest, APortraitPageLeavesTurned) {
    FilterChain chain(
        {new GLetterheadFilter("Letterhead", nullptr, nullptr, GLetterheadFilter::kClassId)});
    // The settings are completed on the chain's driver and document set before run, because the
    // document start that run sends is where the filter reads them.
    chain.driver.printerConfiguration()->insert(new GValueAttribute(1, kDuplexUnitInstalledId));
    findSettingAs<GMedia>(chain.documentSet, kDefaultMediaId)->setMediaType("Letterhead");
    chain.documentSet->insert(new GValueAttribute(1, kDuplexId));
    chain.documentSet->insert(new GValueAttribute(0, kOutputOrderId));
    const std::string job = chain.run(1);
    ASSERT_FALSE(chain.aborted);
    const std::vector<XLListedPage> pages = xlListing(job);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<const XLOperation*> begin = pages[0].all(kXLOpBeginPage);
    ASSERT_EQ(begin.size(), 1u);
    ASSERT_NE(begin[0]->attribute(kXLAttrOrientation), nullptr);
    // Orientation 0 turned by 180 reaches the page as 2, the value for reverse portrait in PCL XL.
    EXPECT_EQ(*begin[0]->attribute(kXLAttrOrientation), std::vector<double>{2});
    // Turning must neither drop the page nor send it twice.
    EXPECT_EQ(pageMarkers(job), std::vector<int>{1});
}

} // namespace
