// The stored forms of the fit-to-size, scale-page and margin-emulation filters.
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "filters/GEmulateMarginsFilter.h"
#include "filters/GFitToSizeFilter.h"
#include "filters/GScalePageFilter.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PageFitting.h"
#include "tests/support/StoredForms.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Brings the three filters into a known state by sending them document and page commands, stores
// them, and checks both the bytes and what a restored object holds. documentStart and letterPage
// make the commands, and ownPart cuts a filter's own bytes out of its record so that they can be
// compared or searched for. The registry is filled before a test body runs. The scope is declared
// after the registry, so it ends before the registry is destroyed.
class PageFitRecordTest : public ::testing::Test {
protected:
    PageFitRecordTest() { registerStartupClasses(registry); }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

// The bytes saveGuts writes after the peripheral part.
std::vector<std::uint8_t> ownPart(const GPeripheral& filter) {
    KitBinaryFile whole;
    filter.saveGuts(whole);
    KitBinaryFile base;
    // The qualified call bypasses virtual dispatch, so this file holds the base part alone and its
    // length tells where the filter's own bytes begin.
    filter.GPeripheral::saveGuts(base);
    EXPECT_EQ(filter.binaryStoreSize(), ownPartInStore(filter).size());
    const std::vector<std::uint8_t> bytes = whole.contents();
    // Only the length of the base part is used, so this relies on saveGuts writing the base first.
    // Both iterators come from the one local copy.
    return {bytes.begin() + static_cast<long>(base.contents().size()), bytes.end()};
}

GCommandPtr documentStart(std::int32_t id, std::int16_t value, GMedia* media = nullptr) {
    auto* set = new GState(kDocumentSetId);
    set->insert(new GValueAttribute(value, id));
    // A target media goes in together with the companion setting at 1. Without a media the set
    // holds just the one value.
    if (media != nullptr) {
        set->insert(new GValueAttribute(1, kFitCompanionId));
        set->insert(media);
    }
    return GCommandPtr(new GDocumentStart("Job", "", "", nullptr, set, 0));
}

GCommandPtr letterPage() {
    auto* set = new GState(kPageSetId);
    set->insert(newLetter());
    return GCommandPtr(new GPageStart(set, 0));
}

TEST_F(PageFitRecordTest, OwnPartsAfterTheBase) {
    // Version 1 as four bytes, low byte first, with nothing after it.
    EXPECT_EQ(hexString(ownPart(GScalePageFilter())), "01 00 00 00");
    EXPECT_EQ(hexString(ownPart(GEmulateMarginsFilter())), "01 00 00 00");
    // The version, then the target media as an object.
    GFitToSizeFilter fit;
    fit.processCommand(documentStart(kFitToSizeId, 1, newA4(100, kFitTargetMediaId)));
    const std::vector<std::uint8_t> own = ownPart(fit);
    KitBinaryFile media;
    // Storing the media alone in a fresh file gives the bytes expected after the version, so the
    // test need not spell out the media's layout.
    kitStore(media, &fit.targetMedia());
    std::vector<std::uint8_t> expected = hexBytes("01 00 00 00");
    expected.insert(expected.end(), media.contents().begin(), media.contents().end());
    EXPECT_EQ(hexString(own), hexString(expected));
}

TEST_F(PageFitRecordTest, RoundTripsSetTheComputedStateBack) {
    GFitToSizeFilter fit;
    fit.processCommand(documentStart(kFitToSizeId, 1, newA4(100, kFitTargetMediaId)));
    fit.processCommand(letterPage());
    GScalePageFilter scale;
    scale.processCommand(documentStart(kScaleId, 50));
    GEmulateMarginsFilter margins;
    margins.processCommand(documentStart(kCentredMediaId, 1));
    margins.processCommand(letterPage());
    // Mode 0 after the restore proves something only if the mode was not 0 before the store.
    ASSERT_EQ(margins.mode(), 1);
    for (const short kind : {kBinaryFileKind, short{0}, short{1}, short{2}}) {
        SCOPED_TRACE(kind);
        const std::unique_ptr<MPersistent> fitRead = restoreAs(kind, storeAs(kind, &fit));
        const auto* fitBack = dynamic_cast<const GFitToSizeFilter*>(fitRead.get());
        ASSERT_NE(fitBack, nullptr);
        // The target comes back from the record, while the transform and the page media return to
        // their defaults although a letter page was processed.
        EXPECT_TRUE(fitBack->targetMedia().isEqualTo(fit.targetMedia()));
        EXPECT_TRUE(fitBack->fitTransform().isEqualTo(GTransformAttribute()));
        EXPECT_TRUE(fitBack->pageMedia().isEqualTo(GMedia()));

        const std::unique_ptr<MPersistent> scaleRead = restoreAs(kind, storeAs(kind, &scale));
        const auto* scaleBack = dynamic_cast<const GScalePageFilter*>(scaleRead.get());
        ASSERT_NE(scaleBack, nullptr);
        // The 50 from the document start is not carried by the record, so the restored filter is
        // back at 1.0.
        EXPECT_EQ(scaleBack->scale(), 1.0f);
        EXPECT_TRUE(scaleBack->scaleTransform().isEqualTo(GTransformAttribute()));

        const std::unique_ptr<MPersistent> marginsRead = restoreAs(kind, storeAs(kind, &margins));
        const auto* marginsBack = dynamic_cast<const GEmulateMarginsFilter*>(marginsRead.get());
        ASSERT_NE(marginsBack, nullptr);
        EXPECT_EQ(marginsBack->mode(), 0);
        EXPECT_TRUE(marginsBack->transform().isEqualTo(GTransformAttribute()));
        EXPECT_TRUE(marginsBack->requestedMedia().isEqualTo(GMedia()));
        EXPECT_TRUE(marginsBack->emulatedMedia().isEqualTo(GMedia()));
    }
}

// Another version stops the read after it: the fit filter keeps its default target; a cut
// record reads nothing.
TEST_F(PageFitRecordTest, AnotherVersionKeepsTheTargetAndTruncationReadsNothing) {
    GFitToSizeFilter fit;
    fit.processCommand(documentStart(kFitToSizeId, 1, newA4(100, kFitTargetMediaId)));
    const std::vector<std::uint8_t> good = storeOnFile(&fit);
    // Inside the whole record the media follows the version without the file's magic word.
    const std::vector<std::uint8_t> own = ownPart(fit);
    // The needle below reads up to byte 19 of the own part.
    ASSERT_GE(own.size(), 20u);
    // The needle is the version (bytes 0 to 3) joined to bytes 8 to 19. It leaves out bytes 4 to
    // 7, the magic word that only the separate media file has. Its 16 bytes keep the search from
    // stopping at some other 01 00 00 00 in the record.
    std::vector<std::uint8_t> needle(own.begin(), own.begin() + 4);
    needle.insert(needle.end(), own.begin() + 8, own.begin() + 20);
    const auto found = std::search(good.begin(), good.end(), needle.begin(), needle.end());
    ASSERT_NE(found, good.end());
    const auto version = static_cast<std::size_t>(found - good.begin());
    std::vector<std::uint8_t> other = good;
    // Changing the low byte turns version 1 into version 2 and leaves the record's length as it
    // was.
    other[version] = 2;
    const std::unique_ptr<MPersistent> kept = restoreAs(kBinaryFileKind, other);
    const auto* read = dynamic_cast<const GFitToSizeFilter*>(kept.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->targetMedia().paperSize(), (GPoint{0, 0}));
    // The first cut falls just before the version and the next ones 5 bytes further on each time,
    // so they reach into the media. At least one byte is missing in each.
    for (std::size_t cut = version; cut < good.size(); cut += 5) {
        const std::vector<std::uint8_t> truncated(good.begin(),
                                                  good.begin() + static_cast<long>(cut));
        EXPECT_EQ(restoreAs(kBinaryFileKind, truncated), nullptr) << cut;
    }
}

TEST_F(PageFitRecordTest, KindsAndFullConstructors) {
    const GFitToSizeFilter fit("Fit", nullptr, nullptr, 1103);
    const GScalePageFilter scale("Scale", nullptr, nullptr, 1104);
    const GEmulateMarginsFilter margins("Margins", nullptr, nullptr, 1108);
    for (const GPeripheral* filter :
         std::initializer_list<const GPeripheral*>{&fit, &scale, &margins}) {
        SCOPED_TRACE(filter->isA());
        EXPECT_TRUE(filter->isKindOf(filter->isA()));
        for (const std::uint16_t kind : {760, 753, 751}) {
            EXPECT_TRUE(filter->isKindOf(kind));
        }
        // A kind outside the filters' own ids and the three shared ones must be refused, or
        // isKindOf could pass by accepting anything.
        EXPECT_FALSE(filter->isKindOf(1101));
        EXPECT_EQ(filter->addOnSettingId(), 0);
        EXPECT_EQ(filter->addOnKind(), 6);
        EXPECT_EQ(filter->addOnMode(), 2);
        // The registry must be able to make each filter from its id alone; the pointer owns the
        // new object.
        const std::unique_ptr<KitCollectable> made(registry.create(filter->isA()));
        const auto* persistent = dynamic_cast<const MPersistent*>(made.get());
        ASSERT_NE(persistent, nullptr);
        EXPECT_EQ(persistent->isA(), filter->isA());
    }
    EXPECT_EQ(scale.scale(), 1.0f);
    EXPECT_EQ(margins.pipelineTraits(), 0x8000u);
}

} // namespace
