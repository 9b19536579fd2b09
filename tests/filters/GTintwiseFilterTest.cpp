// The colour filter: one-value colour attributes by object kind (mode 1), an enhanced colour
// attribute on every page start (modes 3 and 4), the codes read once per document, its record.
#include "filters/GTintwiseFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GDownloadFace.h"
#include "command/GGraphicBundle.h"
#include "command/GJobAbort.h"
#include "command/GPageStart.h"
#include "command/GRasterGraphic.h"
#include "command/GRectangleGraphic.h"
#include "command/GStartScanLine.h"
#include "command/GTextStringGraphic.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "tests/support/HexBytes.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestPeripheral.h"
#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// First generation: colour maps 11, 12, 13 and halftones 21, 22, 23 (text, graphics, photo).
GTintwiseAttribute* firstGeneration() {
    // Colour map and halftone alternate in the argument list, one pair each for text, graphics and
    // photo. The six numbers differ, so a code taken from the wrong place shows up.
    return new GTintwiseAttribute(kTintwiseSettingsId, 11, 21, 12, 22, 13, 23);
}

GTintwiseEnhancedAttribute* enhanced() {
    return new GTintwiseEnhancedAttribute(kTintwiseSettingsId, 71, 41, 81, 51, 91, 61, 95, 98);
}

GTintwiseEnhancedAttributeVer2* thirdGeneration() {
    return new GTintwiseEnhancedAttributeVer2(kTintwiseSettingsId, 72, 42, 101, 82, 52, 102, 92, 62,
                                              103, 96);
}

// The members are built in the order of their declaration and before the constructor body runs, so
// the startup classes are registered with the scope already in place. The scope refers to the
// registry and has to be declared after it.
class TintwiseFilterTest : public ::testing::Test {
protected:
    TintwiseFilterTest() { registerStartupClasses(registry); }

    // The printer configuration's cached setting (339).
    void useCachedSetting(std::int16_t value) {
        // To be called before the document start, since that is when the filter reads its
        // settings.
        driver.setDeviceTree(deviceTreeWithSetting(new GValueAttribute(value, kCachedSettingId)));
    }
    // The setting goes in under its own id, so a test can place an attribute of another class
    // under 295 and see it treated as missing.
    GCommandPtr documentStart(MPersistent* setting) {
        auto* set = new GState(kDocumentSetId);
        if (setting != nullptr) {
            set->insert(setting);
        }
        return GCommandPtr(new GDocumentStart("Job", "", "", &driver, set, 0));
    }
    static GCommandPtr pageStart() {
        return GCommandPtr(new GPageStart(new GState(kPageSetId), 0));
    }
    // A default argument is evaluated on each call, so each rectangle gets a new bundle and codes
    // put on one command cannot show up on the next.
    static GCommandPtr rectangle(GGraphicBundle* bundle = new GGraphicBundle()) {
        return GCommandPtr(new GRectangleGraphic({0, 0, 10, 10}, bundle, 0));
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    StandInPrintDriver driver;
};

// The code of the member of that class in the command's set, -2 without one.
template <class Value> int codeIn(const GCommandPtr& command) {
    // A command without a set also answers -2. That value stays apart from a code the filter could
    // not read: such a code is stored as -1 and comes back as 65535, so a missing attribute and a
    // missing code can be told from each other.
    const GState* set = command->state();
    const auto* found =
        set != nullptr ? dynamic_cast<const Value*>(set->findByClassId(Value::kClassId)) : nullptr;
    return found != nullptr ? found->value() : -2;
}

TEST_F(TintwiseFilterTest, ModeOneGivesEachCommandTheCodesOfItsKind) {
    GTintwiseFilter filter("Colour", nullptr, nullptr, 0, 1);
    filter.processCommand(documentStart(firstGeneration()));
    EXPECT_TRUE(filter.loaded());
    EXPECT_TRUE(filter.isActive());

    const GCommandPtr raster(new GRasterGraphic());
    raster->adoptState(new GGraphicBundle());
    const GCommandPtr text(new GTextStringGraphic());
    text->adoptState(new GGraphicBundle());
    const GCommandPtr scanLine(new GStartScanLine());
    scanLine->adoptState(new GGraphicBundle());
    struct Case {
        const char* name;
        GCommandPtr command;
        int halftone;
        int colourMap;
    };
    for (const Case& c :
         {Case{"rectangle", rectangle(), 22, 12}, Case{"raster", raster, 23, 13},
          Case{"text string", text, 21, 11}, Case{"start scan line", scanLine, 22, 12}}) {
        SCOPED_TRACE(c.name);
        const GCommandPtr answer = filter.processCommand(c.command);
        // The answer is the same command object: the filter inserts the attributes into the set
        // the command already has.
        EXPECT_EQ(answer, c.command);
        EXPECT_EQ(codeIn<GHalftone>(answer), c.halftone);
        EXPECT_EQ(codeIn<GColorMap>(answer), c.colourMap);
    }

    // A halftone already there stays; only the colour map joins it.
    auto* bundle = new GGraphicBundle();
    bundle->insert(new GHalftone(50, 0));
    const GCommandPtr own = filter.processCommand(rectangle(bundle));
    EXPECT_EQ(codeIn<GHalftone>(own), 50);
    EXPECT_EQ(codeIn<GColorMap>(own), 12);
    // The two entries are the command's own halftone 50 and the added colour map 12. A third would
    // mean that the filter's 22 had gone in beside the 50.
    EXPECT_EQ(own->state()->entries(), 2);

    // Untouched: a download face, a page start in mode 1, a command without a state set.
    const GCommandPtr face(new GDownloadFace());
    face->adoptState(new GGraphicBundle());
    EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(face)), -2);
    EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(pageStart())), -2);
    const GCommandPtr bare(new GRectangleGraphic());
    bare->adoptState(nullptr);
    EXPECT_EQ(filter.processCommand(bare)->state(), nullptr);
}

TEST_F(TintwiseFilterTest, ObjectKinds) {
    // The kind depends on the single id and cannot be read off a range: 603 is graphics, 604 is
    // photo and 605 is untouched. No document has to be processed for it.
    for (std::uint16_t id : {603, 607, 652, 655, 659, 663, 702}) {
        EXPECT_EQ(GTintwiseFilter::kindOf(id), GTintwiseFilter::kGraphics) << id;
    }
    EXPECT_EQ(GTintwiseFilter::kindOf(604), GTintwiseFilter::kPhoto);
    EXPECT_EQ(GTintwiseFilter::kindOf(801), GTintwiseFilter::kText);
    EXPECT_EQ(GTintwiseFilter::kindOf(804), GTintwiseFilter::kText);
    for (std::uint16_t id : {605, 609, 651, 664, 701, 709, 806}) {
        EXPECT_EQ(GTintwiseFilter::kindOf(id), GTintwiseFilter::kUntouched) << id;
    }
}

TEST_F(TintwiseFilterTest, EnhancedModesPutTheSettingsOnEveryPageStart) {
    {
        GTintwiseFilter filter("Colour", nullptr, nullptr, 0, 3);
        // The document start takes over the attribute it is given, so the one to compare with is
        // made separately.
        std::unique_ptr<GTintwiseEnhancedAttribute> expected(enhanced());
        filter.processCommand(documentStart(enhanced()));
        for (int page = 0; page < 2; ++page) {
            const GCommandPtr start = filter.processCommand(pageStart());
            const MPersistent* found = start->state()->findById(kTintwiseSettingsId);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->isA(), GTintwiseEnhancedAttribute::kClassId);
            EXPECT_TRUE(found->isEqualTo(*expected));
        }
        // Mode 3 puts no halftone on a drawing command; the one-value attributes belong to mode 1.
        EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(rectangle())), -2);
    }
    GTintwiseFilter filter("Colour", nullptr, nullptr, 0, 4);
    std::unique_ptr<GTintwiseEnhancedAttributeVer2> expected(thirdGeneration());
    filter.processCommand(documentStart(thirdGeneration()));
    const GCommandPtr start = filter.processCommand(pageStart());
    const MPersistent* found = start->state()->findById(kTintwiseSettingsId);
    ASSERT_NE(found, nullptr);
    // Modes 3 and 4 both store under the same id, so the class is what tells which attribute the
    // filter has built.
    EXPECT_EQ(found->isA(), GTintwiseEnhancedAttributeVer2::kClassId);
    EXPECT_TRUE(found->isEqualTo(*expected));
}

TEST_F(TintwiseFilterTest, ModeZeroSwitchesItselfOff) {
    GTintwiseFilter filter("Colour", nullptr, nullptr, 0, 0);
    // The settings are the ones that work in mode 1. Here the mode alone makes the filter
    // inactive, and neither the drawing nor the page start gets an entry.
    filter.processCommand(documentStart(firstGeneration()));
    EXPECT_FALSE(filter.isActive());
    EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(rectangle())), -2);
    EXPECT_EQ(filter.processCommand(pageStart())->state()->entries(), 0);
}

TEST_F(TintwiseFilterTest, CodesAreReadOncePerDocumentAndOnlyForCachedValuesZeroAndOne) {
    GTintwiseFilter filter("Colour", nullptr, nullptr, 0, 1);
    filter.processCommand(documentStart(firstGeneration()));
    EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(rectangle())), 22);
    // Within the document the codes stay; the end clears them for the next document.
    const GState empty(kDocumentSetId);
    // Codes already loaded take precedence: for an empty set loadSettings returns 0 and leaves the
    // 22 in place.
    EXPECT_EQ(filter.loadSettings(&empty), 0);
    EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(rectangle())), 22);
    for (GCommand* end :
         {static_cast<GCommand*>(new GDocumentEnd(0)), static_cast<GCommand*>(new GJobAbort(0))}) {
        filter.processCommand(GCommandPtr(end));
        EXPECT_FALSE(filter.loaded());
    }
    filter.processCommand(
        documentStart(new GTintwiseAttribute(kTintwiseSettingsId, 1, 2, 3, 4, 5, 6)));
    EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(rectangle())), 4);

    // Missing settings, or settings 295 of the wrong class: -1.
    filter.processCommand(GCommandPtr(new GDocumentEnd(0)));
    filter.processCommand(documentStart(new GValueAttribute(3, kTintwiseSettingsId)));
    // Codes that could not be read are still written to the command: 0xFFFF is -1 in 16 bits
    // without a sign, whereas a command left alone would answer -2.
    EXPECT_EQ(codeIn<GHalftone>(filter.processCommand(rectangle())), 0xFFFF);
    EXPECT_EQ(codeIn<GColorMap>(filter.processCommand(rectangle())), 0xFFFF);
}

TEST_F(TintwiseFilterTest, WithAnotherCachedValueTheFirstDocumentHoldsMinusOne) {
    // With 2 as the cached value the settings in the document start are not used, yet the filter
    // counts as loaded and still puts an attribute on the page start.
    useCachedSetting(2);
    GTintwiseFilter filter("Colour", nullptr, nullptr, 0, 3);
    filter.processCommand(documentStart(enhanced()));
    EXPECT_TRUE(filter.loaded());
    const GCommandPtr start = filter.processCommand(pageStart());
    const auto* found = dynamic_cast<const GTintwiseEnhancedAttribute*>(
        start->state()->findById(kTintwiseSettingsId));
    ASSERT_NE(found, nullptr);
    for (std::int16_t kind = 0; kind < 3; ++kind) {
        for (std::int16_t item = 0; item < 2; ++item) {
            // Starting from 0 makes sure that the 255, which is -1 in one byte, was really written
            // by getValue.
            std::uint8_t value = 0;
            ASSERT_TRUE(found->getValue(kind, item, value));
            EXPECT_EQ(value, 255) << kind << " " << item;
        }
    }
    std::uint8_t edge = 0;
    ASSERT_TRUE(found->getValue(3, 2, edge));
    EXPECT_EQ(edge, 255);
}

TEST_F(TintwiseFilterTest, RecordAndCopy) {
    GTintwiseFilter filter("Colour", nullptr, nullptr, 1107, 4);
    KitBinaryFile whole;
    filter.saveGuts(whole);
    EXPECT_EQ(filter.binaryStoreSize(), ownPartInStore(filter).size());
    const std::vector<std::uint8_t> bytes = whole.contents();
    // The version comes first, 3 in four bytes with the low byte in front, then the mode in two
    // bytes: 04 00 is 4.
    EXPECT_EQ(hexString({bytes.end() - 6, bytes.end()}), "03 00 00 00 04 00");

    const std::unique_ptr<MPersistent> read = restoreFromFile(storeOnFile(&filter));
    const auto* restored = dynamic_cast<const GTintwiseFilter*>(read.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->mode(), 4);
    EXPECT_TRUE(restored->isEqualTo(filter));

    // Another version keeps the mode.
    std::vector<std::uint8_t> other = bytes;
    // The sixth byte from the end is the low byte of the version and the second from the end that
    // of the mode, so the record now says version 2, mode 1. The target is built with mode 3, so a
    // mode of 1 would show that the record's value had been taken.
    other[other.size() - 6] = 2;
    other[other.size() - 2] = 1;
    GTintwiseFilter target("Colour", nullptr, nullptr, 1107, 3);
    KitBinaryFile in(other);
    target.restoreGuts(in);
    EXPECT_EQ(target.mode(), 3);

    // A copy keeps the mode and starts without a document.
    filter.processCommand(documentStart(thirdGeneration()));
    // The copy is made in the middle of a document, so its loaded() being false shows that copying
    // drops the codes.
    ASSERT_TRUE(filter.loaded());
    const std::unique_ptr<GTintwiseFilter> copied(filter.copy());
    EXPECT_EQ(copied->mode(), 4);
    EXPECT_FALSE(copied->loaded());
}

} // namespace
