#include "driver/GPrintDriver.h"

#include "command/GCap.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GDocumentStart.h"
#include "command/GGraphicBundle.h"
#include "command/GJoint.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GPeripheralComposite.h"
#include "command/GPrinter.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/RecordingPeripheral.h"
#include "tests/support/StandInPrintDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The id comes first here, but second in the constructor. The new object is meant to be inserted
// into a composite, which gives it back through removeById when a test replaces it.
GValueAttribute* value(std::int32_t id, int v) {
    return new GValueAttribute(static_cast<std::int16_t>(v), id);
}

// A print driver whose device tree ends in a recording writer, with empty settings composites.
struct PrintSetup : DocumentSettings {
    StandInPrintDriver driver;
    // This and the two pointers below are for looking into the device; the objects belong to the
    // device tree and its configuration.
    RecordingWriter* writer = nullptr;
    GConfiguration* configuration = nullptr;
    MPersistentComposite* capabilities = nullptr;

    // The class id chooses the kind of writer, which several driver decisions depend on; the
    // default 767 is the PCL XL writer.
    explicit PrintSetup(std::uint16_t writerClass = 767) {
        auto* own = new GConfiguration(kConfigurationId);
        auto* pool = new GMediaPool(189);
        // The single pool entry is A4 with size id 9. Its margins are 100 on every side: 4960 less
        // 4760 is 200, split between left and right. It has no media type of its own.
        pool->insert(new GMedia("A4", {4960, 7016}, {4760, 6816}, {100, 100}, 0, 9, 600, 600, 190,
                                0, nullptr, nullptr));
        own->insert(pool);
        own->insert(new GRangeAttribute(1, 99, 1, 1, 0xC7));
        const RecordingDeviceTree device(new RecordingWriter(writerClass), own);
        writer = device.writer;
        configuration = device.configuration;
        driver.setDeviceTree(device.tree);
        driver.setSettings(root);
    }
    // Made on first use, so a test that does not ask for it runs on a device without a capability
    // composite, which is a case of its own.
    MPersistentComposite* capabilityComposite() {
        if (capabilities == nullptr) {
            capabilities = new MPersistentComposite(0x70);
            configuration->insert(capabilities);
        }
        return capabilities;
    }
    // A job on A4 (size 9) at 600 dpi whose first media type is letterhead.
    void letterheadA4Job() {
        // Resolution, orientation and size go into the job options, while the media type is a
        // document setting. The driver has to bring them together to find and label a media.
        auto* resolution = new GAttributeComposite(kResolutionId);
        resolution->insert(value(kXResolutionId, 600));
        resolution->insert(value(kYResolutionId, 600));
        jobOptions->insert(resolution);
        jobOptions->insert(value(kOrientationId, 0));
        jobOptions->insert(value(kPaperSizeId, 9));
        document->insert(new GStringAttribute("Letterhead", 0x105));
    }
    // The document must be pending before output begins; without that step beginOutput answers 403
    // and the job is in its error state.
    void startDocument() {
        driver.startJob();
        driver.setDocumentPending();
        EXPECT_EQ(driver.beginOutput(), 0);
    }
};

struct PrintDriverFixture : ::testing::Test, PrintSetup {};

// Starting a job both decides on pass-through and writes the language class back to the
// configuration. Refusal leaves class 2.1, and permission leaves 3.0 with the technology text PCL
// XL.
TEST_F(PrintDriverFixture, PclXlPassThroughFollowsTheSettingAndPrinterValue) {
    driver.startJob();
    EXPECT_FALSE(driver.passThroughAllowed()); // no member 0x45B
    configuration->insert(value(0x45B, 0));
    configuration->insert(value(kClassMajorId, 1));
    configuration->insert(value(kClassMinorId, 5));
    configuration->insert(new GStringAttribute("PCL 6", kTechnologyTextId));
    driver.startJob();
    EXPECT_FALSE(driver.passThroughAllowed()); // v = 0 needs the printer value 1
    EXPECT_EQ(settingValue(configuration, kClassMajorId).value_or(-999), 2);
    EXPECT_EQ(settingValue(configuration, kClassMinorId).value_or(-999), 1);
    static_cast<GValueAttribute*>(configuration->findById(0x45B))->setValue(1);
    // The previous startJob wrote 2 into the major number, so the printer value has to be set back
    // to 1 for the next run.
    static_cast<GValueAttribute*>(configuration->findById(kClassMajorId))->setValue(1);
    driver.startJob();
    EXPECT_TRUE(driver.passThroughAllowed()); // v = 1 and the default 255
    EXPECT_EQ(settingValue(configuration, kClassMajorId).value_or(-999), 3);
    EXPECT_EQ(settingValue(configuration, kClassMinorId).value_or(-999), 0);
    EXPECT_EQ(static_cast<GStringAttribute*>(configuration->findById(kTechnologyTextId))->value(),
              "PCL XL");
    EXPECT_EQ(driver.languageClassId(), 767);
}

// Without any settings this writer accepts pass-through, the reverse of the PCL XL default. The
// capability set 0x235 with bit 0 turns it off at the next job start.
TEST(PrintDriverOtherWriterTest, OtherWritersAllowPassThroughUnlessRefused) {
    PrintSetup fixture(788);
    fixture.driver.startJob();
    EXPECT_TRUE(fixture.driver.passThroughAllowed());
    fixture.capabilityComposite()->insert(new GCapabilities(0x235, 8, {0}));
    fixture.driver.startJob();
    EXPECT_FALSE(fixture.driver.passThroughAllowed());
    EXPECT_FALSE(fixture.driver.languageIsPostScript());
}

TEST_F(PrintDriverFixture, RasterModeFromChoiceFlagsAndCapabilities) {
    struct Case {
        int choice; // -1: no member
        std::uint32_t flags;
        bool capability88;
        // Lists the bits that are set: {2} therefore leaves bit 1 clear, and {1} leaves bit 2
        // clear.
        std::initializer_list<std::uint16_t> bits;
        int mode;
    };
    // Choice 0 leaves the mode to the flags, where 0x200000 wins over 0x400000 and gives 3 rather
    // than 2. Choice 2 stands whatever the flag. Choice 1 turns into 3 when a flag calls for a bit
    // that the capability set lacks, but stays 1 if there is no set at all. An unknown choice such
    // as 5 counts as 1.
    const Case cases[] = {
        {-1, 0, false, {}, 1},
        {0, 0x400000, false, {}, 2},
        {0, 0x200000 | 0x400000, false, {}, 3},
        {2, 0x200000, false, {}, 2},
        {1, 0x4000000, true, {2}, 3}, // bit 1 clear
        {1, 0x4000000, true, {1}, 1},
        {1, 0x8000000, true, {1}, 3}, // bit 2 clear
        {1, 0x4000000, false, {}, 1}, // no capability set
        {5, 0, false, {}, 1},
    };
    for (const Case& c : cases) {
        // The member from the case before must go first, or two members would share the id. In the
        // first round there is none, and deleting null does nothing.
        delete document->removeById(0xFF);
        if (c.choice >= 0) {
            document->insert(value(0xFF, c.choice));
        }
        delete capabilityComposite()->removeById(0x88);
        if (c.capability88) {
            capabilityComposite()->insert(new GCapabilities(0x88, 8, c.bits));
        }
        driver.setFlags(c.flags);
        driver.startJob();
        EXPECT_EQ(driver.rasterMode(), c.mode) << c.choice << " " << std::hex << c.flags;
    }
    EXPECT_TRUE(driver.rasterOnly(1) == false);
}

TEST_F(PrintDriverFixture, ColourSpacePathsAndTextChoices) {
    // The value 3 leads to colour space mode 2, and the 0 set at the end of the test leads to mode
    // 1.
    document->insert(value(kColorSpaceId, 3));
    document->insert(value(0x125, 1));
    document->insert(value(0x249, 1));
    capabilityComposite()->insert(new GCapabilities(0x78, 16, {9}));
    capabilityComposite()->insert(new GCapabilities(0x71, 8, {1}));
    driver.startJob();
    EXPECT_EQ(driver.colourSpaceMode(), 2);
    EXPECT_TRUE(driver.trueTypeAsBitmaps());
    EXPECT_TRUE(driver.textAsBlack());
    EXPECT_TRUE(driver.pathsAllowed());
    EXPECT_TRUE(driver.clipToPathAllowed());
    // Paths and clipping to paths were both allowed a moment ago with the same capabilities, so
    // the flag alone withdraws them.
    driver.setFlags(0x8); // no paths with the PCL XL writer
    driver.startJob();
    EXPECT_FALSE(driver.pathsAllowed());
    EXPECT_FALSE(driver.clipToPathAllowed());
    driver.setFlags(0x200000); // raster only: no paths, and no clip to path either
    driver.startJob();
    EXPECT_FALSE(driver.pathsAllowed());
    EXPECT_FALSE(driver.clipToPathAllowed());
    static_cast<GValueAttribute*>(document->findById(kColorSpaceId))->setValue(0);
    driver.startJob();
    EXPECT_EQ(driver.colourSpaceMode(), 1);
}

// A pending page start is held back until something is drawn. The first command pulls it out ahead
// of itself, and the second finds the page already open, so the writer sees a single page start.
TEST_F(PrintDriverFixture, PendingPageStartGoesOutOnceBeforeTheFirstDrawing) {
    startDocument();
    driver.setPageStartPending();
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(driver.submitCommand(new GPassThroughCommand(bytes, 3, 767, 0)), 0);
    EXPECT_EQ(driver.submitCommand(new GPassThroughCommand(bytes, 3, 767, 0)), 0);
    EXPECT_EQ(writer->commands(),
              (std::vector<std::string>{"visitDocumentStart", "visitPageStart",
                                        "visitPassThroughCommand", "visitPassThroughCommand"}));
    EXPECT_TRUE(driver.pageOpen());
    EXPECT_TRUE(driver.documentStarted());
    EXPECT_EQ(driver.pageCounter(), 1);
}

// The failure leaves job state 3 and nothing reaches the writer, not even a document start.
TEST_F(PrintDriverFixture, OutputWithoutPendingDocumentFails) {
    driver.startJob();
    EXPECT_EQ(driver.beginOutput(), 403);
    EXPECT_EQ(driver.jobState(), 3);
    EXPECT_TRUE(writer->commands().empty());
}

TEST_F(PrintDriverFixture, ErrorCommandAbortsTheJob) {
    startDocument();
    // Set after the document start, which has to succeed for the drawing command to be the one
    // that fails.
    writer->answer = 7;
    const std::uint8_t bytes[] = {1};
    EXPECT_EQ(driver.submitCommand(new GPassThroughCommand(bytes, 1, 767, 0)), 7);
    EXPECT_EQ(driver.jobState(), 3);
    // The command's own status 7 is what the caller gets, although the driver has sent an abort to
    // the writer in the meantime.
    EXPECT_EQ(writer->commands().back(), "visitJobAbort");
}

// The check comes before the pending page start is sent, so the writer has seen no more than the
// document start when status 5 comes back.
TEST_F(PrintDriverFixture, DeviceContextCheckStopsTheCommand) {
    startDocument();
    driver.deviceContextStatus = 5;
    driver.setPageStartPending();
    const std::uint8_t bytes[] = {1};
    EXPECT_EQ(driver.submitCommand(new GPassThroughCommand(bytes, 1, 767, 0)), 5);
    EXPECT_EQ(writer->commands(), std::vector<std::string>{"visitDocumentStart"});
}

TEST_F(PrintDriverFixture, PortKindOfTheJobAttributes) {
    // The comparison respects case, so "LPT1:" is kind 1 but "lpt1:" is kind 3. "DOT" alone is not
    // enough, while "DOT4_001" is.
    const std::pair<const char*, int> ports[] = {{"LPT1:", 1}, {"USB001", 1}, {"DOT4_001", 1},
                                                 {"lpt1:", 3}, {"COM1:", 3},  {"FILE:", 3},
                                                 {"", 3},      {"DOT", 3}};
    for (auto [port, kind] : ports) {
        driver.setPort(port);
        std::unique_ptr<GState> set(driver.buildJobAttributes());
        EXPECT_EQ(settingValue(set.get(), kQualityCompressionId).value_or(-999), kind) << port;
    }
}

// Each call answers the count stored before it and reports the accepted one through the second
// argument. So -5 becomes 1 and answers 4, and 500 becomes 99 and answers 1.
TEST_F(PrintDriverFixture, CopyCountIsBoundedAndAnswersThePrevious) {
    document->insert(value(kCopyCountId, 4));
    std::int16_t granted = 0;
    EXPECT_EQ(driver.setCopyCount(-5, granted), 4);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(driver.setCopyCount(500, granted), 1);
    EXPECT_EQ(granted, 99);
    // Zero is kept as it is and not raised to 1, unlike a negative count.
    EXPECT_EQ(driver.setCopyCount(0, granted), 99);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(settingValue(document, kCopyCountId).value_or(-999), 0);
    // The count also lands in the job options, where the test had put no such member.
    EXPECT_EQ(settingValue(jobOptions, kCopyCountId).value_or(-999), 0);
}

// The copies go to the whole job if the unit is present and either collation is asked for or the
// unit collates by itself; otherwise every page is repeated. One of the two counts is 3 and the
// other 1, so the copies are not multiplied twice.
TEST_F(PrintDriverFixture, CollationChoosesWhoMakesTheCopies) {
    struct Case {
        int unit, collate, unitCollates;
        int jobCopies, pageCopies;
    };
    const Case cases[] = {{1, 1, 0, 3, 1}, {1, 0, 1, 3, 1}, {1, 0, 0, 1, 3}, {0, 1, 1, 1, 3}};
    document->insert(value(kCopyCountId, 3));
    for (const Case& c : cases) {
        // The composites outlive a case, so the members of the last one are taken out before new
        // ones go in.
        for (std::int32_t id : {0x136, 0x1C3}) {
            delete installed->removeById(id);
        }
        delete document->removeById(0x124);
        installed->insert(value(0x136, c.unit));
        installed->insert(value(0x1C3, c.unitCollates));
        document->insert(value(0x124, c.collate));
        driver.applyCopyCollation(document, jobOptions, pageOptions, installed);
        EXPECT_EQ(settingValue(jobOptions, kCopiesId).value_or(-999), c.jobCopies);
        EXPECT_EQ(settingValue(pageOptions, kPageCopiesId).value_or(-999), c.pageCopies);
    }
}

TEST_F(PrintDriverFixture, PaperSizeBecomesAMediaTagged0x103) {
    letterheadA4Job();
    std::unique_ptr<GState> set(driver.buildJobAttributes());
    EXPECT_EQ(set->findById(kPaperSizeId), nullptr);
    const auto* media = dynamic_cast<const GMedia*>(set->findById(kDefaultMediaId));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->sizeId(), 9);
    // The pool entry has no type, so this text can come from the document setting alone.
    EXPECT_EQ(media->mediaType(), "Letterhead");
    // An unknown paper size stays as it was.
    static_cast<GValueAttribute*>(jobOptions->findById(kPaperSizeId))->setValue(77);
    set.reset(driver.buildJobAttributes());
    EXPECT_EQ(settingValue(set.get(), kPaperSizeId).value_or(-999), 77);
    EXPECT_EQ(set->findById(kDefaultMediaId), nullptr);
}

// Letter at 600 x 300 dpi with margins left 10, top 20, right 30, bottom 40.
TEST(ReorientMediaTest, QuarterTurnsExchangeSizesAndResolutionsAndTurnTheMargins) {
    // The right and bottom margins are not given but follow from the sizes: 5100 - 5060 - 10 = 30
    // and 6600 - 6540 - 20 = 40.
    const GMedia portrait("Letter", {5100, 6600}, {5060, 6540}, {10, 20}, 0, 1, 600, 300, 190, 7,
                          "aux", "Plain");
    struct Case {
        std::int16_t to;
        GPoint paper, imageable, origin, lowerRight;
        std::uint16_t x, y;
    };
    // At 90 degrees the old bottom margin becomes the left one and the old left becomes the top,
    // so the origin is {40, 10}. At 270 the old top becomes the left and the old right becomes the
    // top, giving {20, 30}. A half turn swaps opposite margins and leaves sizes and resolutions
    // alone. The angle -90 must behave like 270.
    const Case cases[] = {
        {90, {6600, 5100}, {6540, 5060}, {40, 10}, {20, 30}, 300, 600},
        {180, {5100, 6600}, {5060, 6540}, {30, 40}, {10, 20}, 600, 300},
        {270, {6600, 5100}, {6540, 5060}, {20, 30}, {40, 10}, 300, 600},
        {-90, {6600, 5100}, {6540, 5060}, {20, 30}, {40, 10}, 300, 600},
    };
    for (const Case& c : cases) {
        GMedia media(portrait);
        reorientMedia(media, c.to);
        EXPECT_EQ(media.orientation(), normalizeDegrees(c.to)) << c.to;
        EXPECT_EQ(media.paperSize(), c.paper) << c.to;
        EXPECT_EQ(media.imageableSize(), c.imageable) << c.to;
        EXPECT_EQ(media.imageableOrigin(), c.origin) << c.to;
        EXPECT_EQ(media.lowerRightMargins(), c.lowerRight) << c.to;
        EXPECT_EQ(media.xResolution(), c.x) << c.to;
        EXPECT_EQ(media.yResolution(), c.y) << c.to;
        EXPECT_EQ(media.name(), "Letter");
        EXPECT_EQ(media.sizeId(), 1);
        EXPECT_EQ(media.mediaType(), "Plain");
        EXPECT_EQ(media.auxName(), "aux");
        EXPECT_EQ(media.auxValue(), 7);
        EXPECT_EQ(media.objectId(), 190);
        EXPECT_EQ(media.serialNumber(), portrait.serialNumber());
    }
    // Turning on from 90 to 180 lands where turning 0 to 180 does.
    GMedia twice(portrait);
    reorientMedia(twice, 90);
    reorientMedia(twice, 180);
    EXPECT_EQ(twice.imageableOrigin(), (GPoint{30, 40}));
    EXPECT_EQ(twice.paperSize(), (GPoint{5100, 6600}));
}

TEST(ReorientMediaTest, MatchingOrOddAnglesLeaveTheMedia) {
    const GMedia landscape("A4", {7016, 4960}, {6816, 4760}, {100, 100}, 90, 9, 600, 600, 190, 0,
                           nullptr, nullptr);
    // 450 and -270 both come down to 90, which the media already has, and 45 is not a quarter
    // turn. In all these cases the media must come out equal to the original.
    for (const std::int16_t to : {90, 450, -270, 45}) {
        GMedia media(landscape);
        reorientMedia(media, to);
        EXPECT_TRUE(media.isEqualTo(landscape)) << to;
    }
    // Here the media's own angle is the odd one: a turn from 30 to 90 is no multiple of 90, so the
    // orientation stays 30.
    GMedia odd("A4", {4960, 7016}, {4760, 6816}, {100, 100}, 30, 9, 600, 600, 190, 0, nullptr,
               nullptr);
    reorientMedia(odd, 90);
    EXPECT_EQ(odd.orientation(), 30);
}

// Two pages on each of two sides put four pages on the first sheet. Pages 1 to 4 thus name source
// 1, and pages 5 and 6 name source 2.
TEST_F(PrintDriverFixture, DuplexTwoUpTakesTheOtherSourceAfterTheFirstSheet) {
    jobOptions->insert(value(kDuplexId, 1));
    auto* nUp = new GAttributeComposite(kNUpId);
    nUp->insert(value(kPagesPerSheetId, 2));
    jobOptions->insert(nUp);
    document->insert(value(kPaperSourceId, 1));
    document->insert(value(kOtherSourceId, 2));
    document->insert(value(0x108, 1));
    for (int page = 1; page <= 6; ++page) {
        // Building a page start is what moves the driver to the next page, so the loop needs no
        // page ends between the calls.
        GCommandPtr start(driver.makePageStart());
        EXPECT_EQ(settingValue(start->state(), kPaperSourceId).value_or(-999), page <= 4 ? 1 : 2)
            << page;
        EXPECT_EQ(settingValue(start->state(), kDuplexId).value_or(-999), 1);
    }
}

// The copy count is taken from the page options and travels with the page end, not the page start.
TEST_F(PrintDriverFixture, PageEndCarriesTheCopiesOfEachPage) {
    pageOptions->insert(value(kPageCopiesId, 6));
    GCommandPtr end(driver.makePageEnd());
    EXPECT_EQ(end->isA(), GPageEnd::kClassId);
    EXPECT_EQ(settingValue(end->state(), kPageCopiesId).value_or(-999), 6);
}

// The caller owns the returned composite. With no watermark chosen it is not empty or null, but
// has one member that says there is none, with the value 2.
TEST_F(PrintDriverFixture, WatermarkForJobWithoutChoiceHoldsNone) {
    std::unique_ptr<GAttributeComposite> watermark(driver.watermarkForJob());
    EXPECT_EQ(watermark->objectId(), kWatermarkId);
    EXPECT_EQ(watermark->entries(), 1);
    EXPECT_EQ(settingValue(watermark.get(), kWatermarkNoneId).value_or(-999), 2);
    EXPECT_FALSE(driver.watermarkSelected());
}

TEST_F(PrintDriverFixture, PassThroughCommandsCarryTheMarkerAndPassTheGate) {
    startDocument();
    const std::uint8_t bytes[] = {9, 9};
    EXPECT_EQ(driver.makePassThroughCommand(bytes, 2, 767, 1, 1, 0), 0);
    // The command was let through the cache gate with the pass token and used it up. A token left
    // behind would let that command past the gate without a flush later.
    EXPECT_FALSE(driver.cacheController().hasPassToken());
    EXPECT_EQ(writer->commands().back(), "visitPassThroughCommand");
}

// The first question goes to the writer and the second is answered from memory, so the query count
// stays at 1. Making a page end drops the remembered value, and the writer's new traits then show.
TEST(PrintDriverChainTraitsTest, TraitsAreAskedOnceAndForgottenAtPageEnd) {
    PrintSetup fixture(788);
    fixture.writer->traits = 0x2;
    fixture.driver.startJob();
    EXPECT_EQ(fixture.driver.chainTraits(), 0x2u);
    EXPECT_EQ(fixture.driver.chainTraits(), 0x2u);
    EXPECT_EQ(fixture.writer->traitQueries, 1);
    // The command itself is not needed here; building it is enough to make the driver forget the
    // traits.
    delete fixture.driver.makePageEnd();
    fixture.writer->traits = 0;
    EXPECT_EQ(fixture.driver.chainTraits(), 0u);
    EXPECT_EQ(fixture.writer->traitQueries, 2);
}

TEST(PrintDriverChainTraitsTest, TraitBitsRefusePassThroughUnlessPostScript) {
    for (const std::uint16_t writerClass : {788, 768}) {
        for (const std::uint32_t traits : {0x0u, 0x1u, 0x2u, 0x4u}) {
            PrintSetup fixture(writerClass);
            fixture.writer->traits = traits;
            fixture.driver.startJob();
            // The mask 0x6 covers the bits 0x2 and 0x4, so 0x1 does not refuse. Writer class 768
            // ignores the traits, although the capability set 0x235 can still refuse it below.
            const bool refused = writerClass != 768 && (traits & 0x6) != 0;
            EXPECT_EQ(fixture.driver.passThroughTaken(), !refused) << writerClass << " " << traits;
        }
    }
    PrintSetup refusing(768);
    refusing.capabilityComposite()->insert(new GCapabilities(0x235, 8, {0}));
    refusing.driver.startJob();
    EXPECT_FALSE(refusing.driver.passThroughTaken());
}

// A driver without device tree and settings has to get through the same calls. Builders still give
// objects that can be used, and output fails with 403 as no document is pending.
TEST_F(PrintDriverFixture, MissingSettingsLeaveDefaults) {
    StandInPrintDriver bare;
    bare.startJob();
    EXPECT_EQ(bare.rasterMode(), 1);
    EXPECT_FALSE(bare.pathsAllowed());
    EXPECT_EQ(bare.beginOutput(), 403);
    std::int16_t granted = 0;
    // With nothing stored, the previous count is reported as 0, and the wish for 3 is granted
    // unchanged.
    EXPECT_EQ(bare.setCopyCount(3, granted), 0);
    EXPECT_EQ(granted, 3);
    std::unique_ptr<GState> set(bare.buildJobAttributes());
    EXPECT_NE(set, nullptr);
    GCommandPtr start(bare.makePageStart());
    EXPECT_NE(start->state(), nullptr);
    EXPECT_EQ(bare.submitCommand(new GPassThroughCommand(nullptr, 0, 0, 0)), 0);
}

// Sets up all conditions of the blank back rule: the installed option 0x4D8, a letterhead media
// type, a listed paper and a simplex job. Tests then take one condition away.
struct LetterheadFixture : PrintDriverFixture {
    LetterheadFixture() {
        installed->insert(value(0x4D8, 1));
        letterheadA4Job();
        jobOptions->insert(value(kDuplexId, 0));
    }
};

// The page start marks a blank back as pending. The driver's own page end goes out first, and
// pageEndRules then adds an empty page start and page end, which clears the mark.
TEST_F(LetterheadFixture, SimplexLetterheadGetsABlankBack) {
    startDocument();
    driver.setPageStartPending();
    ASSERT_EQ(driver.emitPendingPageStart(), 0);
    EXPECT_TRUE(driver.blankBackPending());
    EXPECT_EQ(driver.processCommand(driver.makePageEnd()), 0);
    EXPECT_EQ(driver.pageEndRules(), 0);
    EXPECT_FALSE(driver.blankBackPending());
    EXPECT_EQ(driver.pageCounter(), 1); // the blank side bears the same number
    EXPECT_EQ(writer->commands(),
              (std::vector<std::string>{"visitDocumentStart", "visitPageStart", "visitPageEnd",
                                        "visitPageStart", "visitPageEnd"}));
    GCommandPtr start(driver.makePageStart());
    // The job options say 0 for simplex, but the page start carries 2, because the sheet now needs
    // a second side for the blank.
    EXPECT_EQ(settingValue(start->state(), kDuplexId).value_or(-999), 2);
}

// With two pages per sheet the rule does not apply: the duplex value stays 0 and the end of the
// page adds nothing.
TEST_F(LetterheadFixture, TwoPagesPerSheetInsertNothing) {
    auto* nUp = new GAttributeComposite(kNUpId);
    nUp->insert(value(kPagesPerSheetId, 2));
    jobOptions->insert(nUp);
    GCommandPtr start(driver.makePageStart());
    EXPECT_FALSE(driver.blankBackPending());
    EXPECT_EQ(settingValue(start->state(), kDuplexId).value_or(-999), 0);
    EXPECT_EQ(driver.pageEndRules(), 0);
}

// If the configuration has a list of duplex sizes, the job's paper must be in it. The list starts
// with size 1, so A4 with size 9 is left out until 9 is added. Without a list, as in the test of
// the blank back, the rule applies.
TEST_F(LetterheadFixture, AnUnlistedSizeKeepsTheRuleOff) {
    auto* sizes = new GAttributeComposite(kDuplexSizesId);
    sizes->insert(value(0, 1));
    configuration->insert(sizes);
    GCommandPtr start(driver.makePageStart());
    EXPECT_FALSE(driver.blankBackPending());
    sizes->insert(value(0, 9));
    GCommandPtr second(driver.makePageStart());
    EXPECT_TRUE(driver.blankBackPending());
}

// The user and companion members are moved, not copied: they are gone from the other driver
// afterwards. The member 0x407 is not among those taken and stays where it was.
TEST_F(PrintDriverFixture, JobInformationMovesBetweenDrivers) {
    PrintSetup other;
    other.jobOptions->insert(new GStringAttribute("user", kUserId));
    other.jobOptions->insert(new GStringAttribute("text", kCompanionTextId));
    other.jobOptions->insert(new GStringAttribute("stays", 0x407));
    driver.takeJobInformation(other.driver);
    EXPECT_EQ(static_cast<GStringAttribute*>(jobOptions->findById(kUserId))->value(), "user");
    EXPECT_NE(jobOptions->findById(kCompanionTextId), nullptr);
    EXPECT_EQ(other.jobOptions->findById(kUserId), nullptr);
    EXPECT_NE(other.jobOptions->findById(0x407), nullptr);
}

// Resets the layout members in the set that is passed in: one page per sheet, a scale of 100 and
// no booklet.
TEST_F(PrintDriverFixture, ClearLayoutOptionsResetsWhatIsPresent) {
    GState set(kJobOptionsId);
    set.insert(value(kPagesPerSheetId, 4));
    set.insert(value(kScaleId, 50));
    set.insert(value(0x125, 1));
    set.insert(value(kBookletId, 2));
    driver.clearLayoutOptions(set);
    EXPECT_EQ(settingValue(&set, kPagesPerSheetId).value_or(-999), 1);
    EXPECT_EQ(settingValue(&set, kScaleId).value_or(-999), 100);
    EXPECT_EQ(settingValue(&set, 0x125).value_or(-999), 0);
    EXPECT_EQ(settingValue(&set, kBookletId).value_or(-999), 0);
    // With bit 0 in capability set 0x87 the member 0x125 is no longer reset, so its value 1
    // survives the second call.
    capabilityComposite()->insert(new GCapabilities(0x87, 8, {0}));
    static_cast<GValueAttribute*>(set.findById(0x125))->setValue(1);
    driver.clearLayoutOptions(set);
    EXPECT_EQ(settingValue(&set, 0x125).value_or(-999), 1);
}

// The installed choice 0x4DB is looked up in the association list, where 2 leads to id 0x600. The
// composite with that id sits inside 0x14A, and its members take the place of everything 0x14A
// held.
TEST_F(PrintDriverFixture, SettingPresetFillsItsComposite) {
    GConfiguration target(kConfigurationId);
    auto* presets = new MAssociationList(0x4DC);
    presets->insert(new MPersistentAssociation(value(0, 2), value(0, 0x600)));
    target.insert(presets);
    auto* receiver = new GAttributeComposite(0x14A);
    auto* preset = new GAttributeComposite(0x600);
    preset->insert(value(0x601, 7));
    receiver->insert(preset);
    receiver->insert(value(0x602, 1));
    target.insert(receiver);
    EXPECT_FALSE(driver.applySettingPreset(target)); // no choice 0x4DB
    installed->insert(value(0x4DB, 3));
    EXPECT_FALSE(driver.applySettingPreset(target)); // no preset for 3
    static_cast<GValueAttribute*>(installed->findById(0x4DB))->setValue(2);
    EXPECT_TRUE(driver.applySettingPreset(target));
    // Both 0x602 and the preset composite have gone, and the preset's own member 0x601 is the one
    // entry left.
    EXPECT_EQ(receiver->entries(), 1);
    EXPECT_EQ(settingValue(receiver, 0x601).value_or(-999), 7);
    // The choice is still valid, but 0x600 was used up by the first call. The refusal must leave
    // the filled composite as it is.
    EXPECT_FALSE(driver.applySettingPreset(target)); // the preset is gone from 0x14A now
    EXPECT_EQ(settingValue(receiver, 0x601).value_or(-999), 7);
}

// With nothing saved, the driver falls back to clipping to the whole page and still puts a bundle
// into cache 0, so the writer is not left with a stale clip.
TEST(PrintDriverGraphicsStateTest, PopOnAnEmptyStackClipsToThePage) {
    StandInPrintDriver driver;
    driver.startJob();
    driver.popGraphicsState();
    GGraphicBundle* bundle = dynamic_cast<GGraphicBundle*>(driver.attributeCache(0).get());
    ASSERT_NE(bundle, nullptr);
    const MPersistent* clip = bundle->findById(kClipId);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->isA(), GClipToPage::kClassId);
}

TEST(PrintDriverGraphicsStateTest, PopRestoresTheLineStyleAndClip) {
    StandInPrintDriver driver;
    driver.startJob();
    driver.setLineStyle(2, 0, 4.0f);
    driver.beginPath();
    // The second argument is the mode. In this test 2 makes the current path the clip, 0 saves the
    // state, 3 without a path clips to the page and 1 restores.
    EXPECT_EQ(driver.clipToPath(0, 2), 1);
    EXPECT_EQ(driver.clipToPath(0, 0), 1); // save
    driver.setLineStyle(1, 2, 10.0f);
    EXPECT_EQ(driver.clipToPath(0, 3), 1); // no path: clip to the page
    EXPECT_EQ(driver.currentClip(), nullptr);
    EXPECT_EQ(driver.clipToPath(0, 1), 1); // restore
    EXPECT_EQ(driver.lineCap(), 2);
    EXPECT_EQ(driver.lineJoin(), 0);
    EXPECT_FLOAT_EQ(driver.miterLimit(), 4.0f);
    ASSERT_NE(driver.currentClip(), nullptr);
    // Restoring the driver's own fields is not enough, because the device has already been given
    // the later style. The bundle therefore carries cap, joint and clip again.
    const auto* bundle = dynamic_cast<const GGraphicBundle*>(driver.attributeCache(0).get());
    const auto* cap = dynamic_cast<const GCap*>(bundle->findById(kCapId));
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->cap(), 2);
    const auto* joint = dynamic_cast<const GMiterJoint*>(bundle->findById(kJointId));
    ASSERT_NE(joint, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(joint->miterLimit()), 4.0f);
    EXPECT_EQ(bundle->findById(kClipId)->isA(), GClipToPath::kClassId);
    EXPECT_EQ(driver.savedStates(), 0u);
}

// The driver answers null when the wanted cap or joint is the one last sent, so a caller attaches
// nothing in that case. The objects stay in the driver's caches and the caller must not delete
// them.
TEST(PrintDriverGraphicsStateTest, CapsAndJointsComeFromTheCachesOnce) {
    StandInPrintDriver driver;
    GCap* round = driver.capFor(0);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(driver.capFor(0), nullptr); // the one last sent
    GCap* flat = driver.capFor(2);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->cap(), 2);
    GAttribute* miter = driver.jointFor(0, 3.0f);
    ASSERT_NE(miter, nullptr);
    EXPECT_EQ(miter->isA(), GMiterJoint::kClassId);
    EXPECT_EQ(driver.jointFor(0, 3.0f), nullptr);
    GAttribute* bevel = driver.jointFor(2, 3.0f);
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(bevel->isA(), GJoint::kClassId);
    // The bevel was sent in between, so the miter joint has to be given again, and the same object
    // comes back instead of a new one.
    EXPECT_EQ(driver.jointFor(0, 3.0f), miter); // reused from its cache
    driver.endJob();
    // Ending the job empties all eleven caches, after which the pointers obtained above must not
    // be used.
    for (std::size_t cache = 0; cache < 11; ++cache) {
        EXPECT_TRUE(driver.attributeCache(cache).isNull());
    }
}

TEST(PrintDriverGraphicsStateTest, ClipToPathModes) {
    struct Case {
        std::int16_t fillMode, mode, region, rule;
    };
    // In mode 2 the fill mode decides the rule: 1 gives rule 0 and 0 gives rule 1. Mode 3 gives
    // region 1 with rule 0 for either fill mode.
    const Case cases[] = {{1, 2, 0, 0}, {0, 2, 0, 1}, {1, 3, 1, 0}, {0, 3, 1, 0}};
    for (const Case& c : cases) {
        StandInPrintDriver driver;
        driver.beginPath();
        EXPECT_EQ(driver.clipToPath(c.fillMode, c.mode), 1);
        ASSERT_NE(driver.currentClip(), nullptr);
        EXPECT_EQ(driver.currentClip()->clipRegion(), c.region);
        EXPECT_EQ(driver.currentClip()->clipMode(), c.rule);
        EXPECT_EQ(driver.currentClip()->objectId(), kClipId);
        // Making the clip uses up the path, so a new one must be begun before the next clip.
        EXPECT_EQ(driver.currentPath(), nullptr);
    }
    StandInPrintDriver driver;
    driver.beginPath();
    // An unknown mode answers 0 and changes nothing: the path is still open, there is no clip, and
    // nothing was put into cache 0.
    EXPECT_EQ(driver.clipToPath(1, 5), 0);
    EXPECT_NE(driver.currentPath(), nullptr);
    EXPECT_EQ(driver.currentClip(), nullptr);
    EXPECT_TRUE(driver.attributeCache(0).isNull());
}

// beginPath answers the new depth and endPath the depth that remains. Ending the inner path hands
// it to the outer one, and the outer path alone is reported as finished.
TEST(PrintDriverGraphicsStateTest, NestedPathsJoinTheEnclosingPath) {
    StandInPrintDriver driver;
    EXPECT_EQ(driver.beginPath(), 1);
    GPathGraphic* outer = driver.currentPath();
    EXPECT_EQ(driver.beginPath(), 2);
    GPathGraphic* inner = driver.currentPath();
    EXPECT_NE(inner, outer);
    EXPECT_EQ(driver.endPath(1), 1);
    EXPECT_EQ(driver.currentPath(), outer);
    // The inner path lives on as part of the outer one, so the pointer is still good here; the
    // argument 1 of endPath closed it.
    EXPECT_EQ(inner->isClosed(), 1);
    EXPECT_EQ(driver.endPath(0), 0);
    ASSERT_EQ(driver.finishedPaths.size(), 1u);
    EXPECT_EQ(driver.finishedPaths[0].first, 1); // the nested path
    EXPECT_EQ(driver.finishedPaths[0].second, 0);
    driver.startJob();
    EXPECT_EQ(driver.currentPath(), nullptr);
    EXPECT_EQ(driver.pathDepth(), 0);
}

} // namespace

namespace {

// Paper A4 (driver 9, system 9) is in the media pool; the other sizes are mapped but not.
struct FitToSizeFixture : PrintDriverFixture {
    FitToSizeFixture() {
        auto* mappings = new GResourceMappingList(191);
        // Size 77 is left out on purpose, so that a paper without a system id can be tested.
        for (const std::int16_t id : {9, 22, 39, 44, 7}) {
            mappings->add(new GResourceMapping(1000 + id, id, id, 0));
        }
        driver.setIdMappings(mappings);
        auto* resolution = new GAttributeComposite(kResolutionId);
        resolution->insert(value(kXResolutionId, 600));
        resolution->insert(value(kYResolutionId, 600));
        jobOptions->insert(resolution);
        jobOptions->insert(value(kOrientationId, 0));
        // The members are inserted with 0 because the fallback changes members that are there and
        // adds none.
        for (const std::int32_t id : {kFitToSizeId, kFitCompanionId}) {
            jobOptions->insert(value(id, 0));
        }
        jobOptions->insert(value(kSecondPaperSizeId, 5));
        jobOptions->insert(value(kPagesPerSheetId, 4));
        // This installed option turns the fallback on when job attributes are built.
        installed->insert(value(0x393, 1));
    }
};

TEST_F(FitToSizeFixture, UnprintablePaperFitsToItsFallbackSize) {
    struct Case {
        std::int16_t paper;
        std::int16_t target; // 0x110 afterwards
        std::int16_t fit;    // 0x10E afterwards
    } cases[] = {
        {9, 5, 0}, // printable: nothing changes
        {22, 23, 1}, {39, 23, 1}, {44, 43, 1},
        {7, 1, 1},   {77, 5, 0}, // no system id: nothing changes
    };
    for (const Case& c : cases) {
        GState set(kJobOptionsId);
        // The set owns its members, so it gets a copy and the fixture's resolution stays usable
        // for the next case.
        set.insert(jobOptions->findById(kResolutionId)->deepCopy());
        set.insert(value(kPaperSizeId, c.paper));
        set.insert(value(kFitToSizeId, 0));
        set.insert(value(kFitCompanionId, 0));
        set.insert(value(kSecondPaperSizeId, 5));
        set.insert(value(kPagesPerSheetId, 4));
        driver.applyFitToSizeFallback(set);
        EXPECT_EQ(settingValue(&set, kSecondPaperSizeId).value_or(-999), c.target) << c.paper;
        EXPECT_EQ(settingValue(&set, kFitToSizeId).value_or(-999), c.fit) << c.paper;
        EXPECT_EQ(settingValue(&set, kFitCompanionId).value_or(-999), c.fit) << c.paper;
        EXPECT_EQ(settingValue(&set, kPagesPerSheetId).value_or(-999), c.fit == 1 ? 1 : 4)
            << c.paper << " layout cleared";
    }
    GState bare(kJobOptionsId);
    bare.insert(value(kPaperSizeId, 44));
    driver.applyFitToSizeFallback(bare);
    EXPECT_EQ(bare.findById(kSecondPaperSizeId), nullptr) << "only members present change";
}

// Paper 7 falls back to size 1, which gets a pool entry here so that a media can be found for it.
// With the option off, the same job is built with neither the fit nor a second media.
TEST_F(FitToSizeFixture, JobAttributesFitOnlyWhenTheInstalledOptionsAskForIt) {
    jobOptions->insert(value(kPaperSizeId, 7));
    // The fallback size 1 has a media, so the set keeps fitting to it.
    static_cast<GMediaPool*>(configuration->findById(kMediaPoolId))
        ->insert(new GMedia("Letter", {5100, 6600}, {4900, 6400}, {100, 100}, 0, 1, 600, 600, 190,
                            0, nullptr, nullptr));
    std::unique_ptr<GState> set(driver.buildJobAttributes());
    EXPECT_EQ(settingValue(set.get(), kFitToSizeId).value_or(-999), 1);
    const auto* media = dynamic_cast<const GMedia*>(set->findById(0x111));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->sizeId(), 1);
    EXPECT_EQ(settingValue(set.get(), kPagesPerSheetId).value_or(-999), 1);

    // The second build starts from fit value 0 again, which shows that the first one worked on its
    // own set and left the job options alone.
    static_cast<GValueAttribute*>(installed->findById(0x393))->setValue(0);
    set.reset(driver.buildJobAttributes());
    EXPECT_EQ(settingValue(set.get(), kFitToSizeId).value_or(-999), 0);
    EXPECT_EQ(set->findById(0x111), nullptr);
}

} // namespace
