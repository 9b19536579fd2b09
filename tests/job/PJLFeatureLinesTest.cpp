// The print-feature lines: value tables and their gaps, manual duplex and its permission,
// trays, resolution and bit depth, the clock line, the width sensor and content orientation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "image/MTintwiseEnhancedValues.h"
#include "job/PJLFeatureLines.h"
#include "media/GMedia.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "tests/job/PJLTestSupport.h"
#include "tests/support/TestDriver.h"

namespace {
using Write = void (PJLFeatureLines::*)();

// Pairs a document set with the text that a PJLFeatureLines object writes for it. Tests fill the
// set, call one or more line writers and compare the header text exactly; an empty text means that
// no line was due. Writers look into the set when they are called, so media or colour settings may
// be inserted after construction. header and document are declared before lines, since lines is
// built from them and appends to that header.
struct Lines {
    explicit Lines(GState* set, const MPersistent* wrapper = nullptr,
                   MPersistent* printer = nullptr)
        : document(set), lines(header, *document, wrapper, printer, nullptr) {}
    std::string header;
    GCountedSmrtPtr<GState> document;
    PJLFeatureLines lines;
};

// Runs one writer with null wrapper, printer and driver, so nothing but the document's settings
// and the services can shape the line.
std::string written(ValueSettings settings, Write write) {
    Lines lines(documentSetOf(settings));
    (lines.lines.*write)();
    return lines.header;
}

// An association list of value keys to texts.
MAssociationList* listOf(std::int32_t id,
                         std::initializer_list<std::pair<std::int16_t, const char*>> rows) {
    auto* list = new MAssociationList(id);
    for (auto [key, text] : rows) {
        list->insert(new MPersistentAssociation(new GValueAttribute(key, 0),
                                                new GSelectionString(text, key)));
    }
    return list;
}

// Width and height are in dots at 600 dpi: 6600 is 11 inches. The name stays "Letter" for every
// size id, so a paper line that reads A4 must come from the size id.
GMedia* mediaOf(std::int16_t orientation, std::int16_t width, std::int16_t sizeId = 1) {
    return new GMedia("Letter", GPoint{width, 6600}, GPoint{width, 6600}, GPoint{0, 0}, orientation,
                      sizeId, 600, 600, 259, 0, nullptr, nullptr);
}
} // namespace

// Setting 1233 picks where the content orientation comes from: with 2 it is setting 1234, where 4
// is landscape; with 1 it is 265, where 270 reads as landscape unless 266 = 2 and 1235 = 0 turn it
// to portrait. DUPLEX is OFF for 253 = 1 here because no printer configuration is there to report
// a duplex unit.
TEST(PJLFeatureLines, ValueTables) {
    struct Case {
        ValueSettings settings;
        Write write;
        std::string lines;
    };
    // Unusual values end in different ways: 250 = 9 leaves "RET=" with nothing after it, 252 = 2
    // writes no line, and 1234 = 9 gives NOTSPECIFIED. Some rows pair two settings because one
    // governs the other: 1123 = 1 suppresses QTY, 1304 = 0 suppresses the second RET line, and 296
    // has to be on for 410 to count.
    const Case cases[] = {
        {{{247, 3}}, &PJLFeatureLines::writeCopies, setLines({"QTY=3"})},
        {{{247, 1}}, &PJLFeatureLines::writeCopies, ""},
        {{{247, 3}, {1123, 1}}, &PJLFeatureLines::writeCopies, ""},
        {{{250, 2}}, &PJLFeatureLines::writeResolutionEnhancement, setLines({"RET=MEDIUM"})},
        {{{250, 9}}, &PJLFeatureLines::writeResolutionEnhancement, setLines({"RET="})},
        {{{1228, 4}}, &PJLFeatureLines::writeSecondResolutionEnhancement, setLines({"RET=ON"})},
        {{{1228, 4}, {1304, 0}}, &PJLFeatureLines::writeSecondResolutionEnhancement, ""},
        {{{901, 2}}, &PJLFeatureLines::writePrintQuality, "@PJL SET PRINTQUALITY=\r\n"},
        {{{901, -2}}, &PJLFeatureLines::writePrintQuality, setLines({"PRINTQUALITY=DRAFT"})},
        {{{1128, 5}}, &PJLFeatureLines::writePrintOnBackSide, setLines({"PRINTONBACKSIDE=ON"})},
        {{{703, 0}}, &PJLFeatureLines::writeCleaning, setLines({"CLEANING=OFF"})},
        {{{252, 1}}, &PJLFeatureLines::writeEconomode, setLines({"ECONOMODE=ON"})},
        {{{252, 2}}, &PJLFeatureLines::writeEconomode, ""},
        {{{1009, 1}}, &PJLFeatureLines::writeTurboMode, setLines({"TURBOMODE=ON"})},
        {{{1009, 2}}, &PJLFeatureLines::writeTurboMode, ""},
        {{{1030, 1}, {296, 1}}, &PJLFeatureLines::writePlanesInUse, setLines({"PLANESINUSE=1"})},
        {{{296, 1}, {410, 1}}, &PJLFeatureLines::writeGrayscale, setLines({"GRAYSCALE=BLACKONLY"})},
        {{{296, 1}, {410, 7}}, &PJLFeatureLines::writeGrayscale, setLines({"GRAYSCALE=COMPOSITE"})},
        {{{296, 0}, {410, 1}}, &PJLFeatureLines::writeGrayscale, setLines({"GRAYSCALE=OFF"})},
        {{{251, 7}}, &PJLFeatureLines::writePageProtect, setLines({"PAGEPROTECT=AUTO"})},
        {{{251, 5}}, &PJLFeatureLines::writePageProtect, setLines({"PAGEPROTECT=A4"})},
        {{{251, -1}}, &PJLFeatureLines::writePageProtect, ""},
        {{{442, 3}}, &PJLFeatureLines::writeEdgeToEdge, setLines({"EDGETOEDGE=YES"})},
        {{{1133, 12}}, &PJLFeatureLines::writeDryTime, setLines({"ZEPEXTRADRYTIME=0"})},
        {{{1133, 0}}, &PJLFeatureLines::writeDryTime, setLines({"ZEPEXTRADRYTIME=-15"})},
        {{{1223, 3}}, &PJLFeatureLines::writeSmoothing, setLines({"SMOOTHING=ON"})},
        {{{1233, 2}, {1234, 4}},
         &PJLFeatureLines::writeContentOrientation,
         setLines({"CONTENTORIENTATION=LANDSCAPE"})},
        {{{1233, 2}, {1234, 9}},
         &PJLFeatureLines::writeContentOrientation,
         setLines({"CONTENTORIENTATION=NOTSPECIFIED"})},
        {{{1233, 2}},
         &PJLFeatureLines::writeContentOrientation,
         setLines({"CONTENTORIENTATION=NOTSPECIFIED"})},
        {{{1233, 1}, {265, 270}},
         &PJLFeatureLines::writeContentOrientation,
         setLines({"CONTENTORIENTATION=LANDSCAPE"})},
        {{{1233, 1}, {265, 270}, {266, 2}, {1235, 0}},
         &PJLFeatureLines::writeContentOrientation,
         setLines({"CONTENTORIENTATION=PORTRAIT"})},
        {{{1233, 1}},
         &PJLFeatureLines::writeContentOrientation,
         setLines({"CONTENTORIENTATION=NOTSPECIFIED"})},
        {{{253, 1}}, &PJLFeatureLines::writeDuplex, setLines({"DUPLEX=OFF"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(c.settings, c.write), c.lines) << c.lines;
    }
    // Settings of the wrong kind count as absent.
    Lines wrongKind(documentSetOf({}, {{247, "3"}, {1133, "x"}}));
    // The settings are present under the right ids but as text, so even "3" does not become QTY=3.
    wrongKind.lines.writeCopies();
    wrongKind.lines.writeDryTime();
    EXPECT_EQ(wrongKind.header, "");
}

TEST(PJLFeatureLines, ManualDuplexAndDuplexWithThePrinterConfiguration) {
    GConfiguration printer(0);
    printer.insert(new GValueAttribute(0, kDuplexUnitId));
    printer.insert(new GValueAttribute(1, kManualDuplexEnabledId));
    printer.insert(new GValueAttribute(1, kManualDuplexPermissionId));
    // The printer has no duplex unit but allows manual duplex, so a document asking for duplex
    // gets MANUALDUPLEX=ON, and writeDuplex() then writes OFF for the device's own duplex.
    Lines lines(documentSetOf({{253, 2}}), nullptr, &printer);
    lines.lines.writeManualDuplexItem();
    lines.lines.writeDuplex();
    EXPECT_EQ(lines.header, setLines({"MANUALDUPLEX=ON", "DUPLEX=OFF"}));
    EXPECT_EQ(plainSettingValue(&printer, kManualDuplexPermissionId), 1);

    // The permission taken away by the filter: no line, and it is given back.
    findSettingAs<GValueAttribute>(&printer, kManualDuplexPermissionId)->setValue(0);
    lines.header.clear();
    lines.lines.writeManualDuplexItem();
    EXPECT_EQ(lines.header, "");
    EXPECT_EQ(plainSettingValue(&printer, kManualDuplexPermissionId), 1);

    // A duplex unit that handles the paper, or a user-defined paper: not due.
    findSettingAs<GValueAttribute>(&printer, kDuplexUnitId)->setValue(1);
    // The list holds paper size 1, which the unit, now present, can turn itself; 0x4001 is not in
    // the list but counts as user-defined. Neither calls for manual duplex, and 253 = 1 gives the
    // short edge.
    auto* sizes = new GAttributeComposite(kDuplexSizesId);
    sizes->insert(new GValueAttribute(1, 0));
    printer.insert(sizes);
    for (std::int16_t sizeId : {std::int16_t(1), std::int16_t(0x4001)}) {
        Lines handled(documentSetOf({{253, 1}}), nullptr, &printer);
        handled.document->insert(mediaOf(0, 5100, sizeId));
        handled.lines.writeManualDuplexItem();
        handled.lines.writeDuplex();
        EXPECT_EQ(handled.header, setLines({"DUPLEX=ON", "BINDING=SHORTEDGE"})) << sizeId;
    }
    // The second pass of a manually duplexed job.
    Lines pass(documentSetOf({{253, 0}, {1123, 1}}), nullptr, &printer);
    // Unlike the item writer above, this one needs no duplex request: 1123 = 1 brings the line
    // though 253 is 0.
    pass.lines.writeManualDuplex();
    EXPECT_EQ(pass.header, setLines({"MANUALDUPLEX=ON"}));
}

TEST(PJLFeatureLines, PaperAndTrayMediaTypes) {
    GConfiguration wrapper(0);
    wrapper.insert(listOf(192, {{1, "LETTER"}, {23, "A4"}}));
    wrapper.insert(listOf(906, {{3, "T"}}));
    // List 930 maps setting 931 to comma-separated tray keys, and list 906 maps setting 907 to the
    // text written for each of those keys.
    wrapper.insert(listOf(930, {{1, "K1,K2,K3"}, {2, ",,K4,"}}));
    const auto run = [&](ValueSettings settings, GMedia* media, Write write) {
        Lines lines(documentSetOf(settings), &wrapper);
        if (media != nullptr) {
            lines.document->insert(media);
        }
        (lines.lines.*write)();
        return lines.header;
    };
    EXPECT_EQ(run({}, mediaOf(0, 5100, 23), &PJLFeatureLines::writePaper), setLines({"PAPER=A4"}));
    EXPECT_EQ(run({}, mediaOf(0, 5100, 9), &PJLFeatureLines::writePaper), "");
    // A user-defined size without a driver to name its default paper.
    EXPECT_EQ(run({}, mediaOf(0, 5100, 0x4002), &PJLFeatureLines::writePaper), "");
    // The keys are written from last to first: "K1,K2,K3" gives K3, K2, K1. Empty pieces are
    // skipped, so ",,K4," gives K4 alone.
    EXPECT_EQ(run({{907, 3}, {931, 1}}, nullptr, &PJLFeatureLines::writeTrayMediaTypes),
              setLines({"K3=T", "K2=T", "K1=T"}));
    EXPECT_EQ(run({{907, 3}, {931, 2}}, nullptr, &PJLFeatureLines::writeTrayMediaTypes),
              setLines({"K4=T"}));
    // A 931 value without a list entry falls back to TRAY1TEMP, as does a missing 931 below; a 907
    // value without a text writes nothing at all.
    EXPECT_EQ(run({{907, 3}, {931, 5}}, nullptr, &PJLFeatureLines::writeTrayMediaTypes),
              setLines({"TRAY1TEMP=T"}));
    EXPECT_EQ(run({{907, 3}}, nullptr, &PJLFeatureLines::writeTrayMediaTypes),
              setLines({"TRAY1TEMP=T"}));
    EXPECT_EQ(run({{907, 4}, {931, 1}}, nullptr, &PJLFeatureLines::writeTrayMediaTypes), "");
}

TEST(PJLFeatureLines, ResolutionAndBitDepth) {
    GConfiguration wrapper(0);
    auto* list = new GAttributeComposite(kDocumentResolutionListId);
    // One entry of the document resolution list offers 2 bits per pixel. The run with 1302 = 2
    // gets its bit-depth line from here, whereas the run without 1302 looks to another list.
    auto* multiBit = new GAttributeComposite(0);
    multiBit->insert(new GValueAttribute(2, kBitsPerPixelId));
    list->insert(multiBit);
    wrapper.insert(list);
    const auto run = [&](ValueSettings settings, std::int16_t dpi, std::int16_t bits,
                         const MPersistent* configuration) {
        Lines lines(documentSetOf(settings), configuration);
        auto* resolution = new GAttributeComposite(kResolutionId);
        resolution->insert(new GValueAttribute(dpi, kXResolutionId));
        resolution->insert(new GValueAttribute(bits, kBitsPerPixelId));
        lines.document->insert(resolution);
        lines.lines.writeResolution();
        return lines.header;
    };
    // Setting 955 = 2 adds the bit depth at 600 dpi; with 955 = 1 it is left out at 600 but
    // written at 300.
    EXPECT_EQ(run({{955, 2}}, 600, 1, nullptr), setLines({"RESOLUTION=600", "BITSPERPIXEL=1"}));
    EXPECT_EQ(run({{955, 1}}, 600, 1, nullptr), setLines({"RESOLUTION=600"}));
    EXPECT_EQ(run({{955, 1}}, 300, 1, nullptr), setLines({"RESOLUTION=300", "BITSPERPIXEL=1"}));
    EXPECT_EQ(run({{1302, 2}}, 1200, 2, &wrapper), setLines({"RESOLUTION=1200", "BITSPERPIXEL=2"}));
    // List 206 is missing from the configuration: no bit-depth line from it.
    EXPECT_EQ(run({}, 1200, 2, &wrapper), setLines({"RESOLUTION=1200"}));
}

TEST(PJLFeatureLines, ClockAndWidthSensor) {
    // The scope supplies the clock that the line is made from. When the clock fails, the line is
    // left out entirely, not written with an empty value.
    PJLServicesScope scope;
    EXPECT_EQ(written({{1121, 1}}, &PJLFeatureLines::writeClockInfo),
              "@PJL DMINFO ASCIIHEX=\"0400040101020D10100115"
              "3230323631323231303830353037\"\r\n");
    scope.services.clockWorks = false;
    EXPECT_EQ(written({{1121, 1}}, &PJLFeatureLines::writeClockInfo), "");

    const auto sensor = [](std::int16_t mode, GMedia* media) {
        // Setting 1239 is in tenths of an inch: 85 is 8.5 inches, which the 600 dpi media turns
        // into the 5100 dots compared below.
        Lines lines(documentSetOf({{1238, mode}, {1239, 85}}));
        if (media != nullptr) {
            lines.document->insert(media);
        }
        lines.lines.writeMediaWidthSensor();
        return lines.header;
    };
    // 8.5 inches at 600 dpi are 5100 dots.
    EXPECT_EQ(sensor(1, mediaOf(0, 5101)), setLines({"MEDIAWIDTHSENSOR=ON"}));
    // The comparison is strict: 5101 dots turn the sensor on, exactly 5100 do not. Without a
    // media, or with mode 0, the line is still written, as OFF.
    EXPECT_EQ(sensor(1, mediaOf(0, 5100)), setLines({"MEDIAWIDTHSENSOR=OFF"}));
    EXPECT_EQ(sensor(1, mediaOf(90, 5101)), setLines({"MEDIAWIDTHSENSOR=ON"}));
    EXPECT_EQ(sensor(1, nullptr), setLines({"MEDIAWIDTHSENSOR=OFF"}));
    EXPECT_EQ(sensor(0, mediaOf(0, 9000)), setLines({"MEDIAWIDTHSENSOR=OFF"}));
}

namespace {
// A colour setting of either class that answers one edge-control byte.
class EdgeSetting : public GAttribute, public MTintwiseEnhancedValues {
public:
    // The class id is passed in, so that one class can appear in a set as 797 or as 1201.
    EdgeSetting(std::uint16_t classId, std::uint8_t edge) : classId_(classId), edge_(edge) {}
    EdgeSetting* newSpecies() const override { return new EdgeSetting(classId_, 0); }
    EdgeSetting* copy() const override { return new EdgeSetting(*this); }
    std::uint16_t isA() const override { return classId_; }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }
    bool getValue(std::int16_t kind, std::int16_t item, std::uint8_t& value) const override {
        // Any other kind or item answers false and leaves value as it was.
        if (kind != kPageKind || item != kEdgeControlItem) {
            return false;
        }
        value = edge_;
        return true;
    }

private:
    std::uint16_t classId_;
    std::uint8_t edge_;
};
} // namespace

TEST(PJLFeatureLines, EdgeControlFromTheColourSettings) {
    const auto edge = [](std::int16_t on, std::initializer_list<EdgeSetting*> settings) {
        Lines lines(documentSetOf({{1304, on}}));
        for (EdgeSetting* setting : settings) {
            lines.document->insert(setting);
        }
        lines.lines.writeEdgeControl();
        return lines.header;
    };
    EXPECT_EQ(edge(1, {new EdgeSetting(797, 95)}), setLines({"EDGECONTROL=NORMAL"}));
    // With both classes in the set the 1201 setting decides: its 96 gives MAXIMUM, and the 93 of
    // the 797 setting is passed over.
    EXPECT_EQ(edge(1, {new EdgeSetting(797, 93), new EdgeSetting(1201, 96)}),
              setLines({"EDGECONTROL=MAXIMUM"}));
    // 97 has no word, so no line is written. The same holds for a set without colour settings and
    // for 1304 = 0.
    EXPECT_EQ(edge(1, {new EdgeSetting(797, 97)}), "");
    EXPECT_EQ(edge(1, {}), "");
    EXPECT_EQ(edge(0, {new EdgeSetting(797, 95)}), "");
}

// The colour settings classes themselves answer through their enhanced accessors.
TEST(PJLFeatureLines, EdgeControlFromTheRealColourSettings) {
    const auto edge = [](MPersistent* setting) {
        Lines lines(documentSetOf({{kEdgeControlSwitchId, 1}}));
        lines.document->insert(setting);
        lines.lines.writeEdgeControl();
        return lines.header;
    };
    auto* ver2 = new GTintwiseEnhancedAttributeVer2(kTintwiseSettingsId);
    ver2->setValue(3, 2, 94);
    EXPECT_EQ(edge(ver2), setLines({"EDGECONTROL=LIGHT"}));
    // A freshly made setting already answers an edge value, and it reads as NORMAL. The plain
    // GTintwiseAttribute below offers none, so its line is missing.
    EXPECT_EQ(edge(new GTintwiseEnhancedAttribute(kTintwiseSettingsId)),
              setLines({"EDGECONTROL=NORMAL"}));
    EXPECT_EQ(edge(new GTintwiseAttribute(kTintwiseSettingsId)), "");
}

TEST(PJLFeatureLines, AUserDefinedPaperNamesTheDriversDefault) {
    TestDriver driver;
    GConfiguration wrapper(0);
    wrapper.insert(listOf(192, {{1, "LETTER"}, {23, "A4"}}));
    Lines lines(documentSetOf({}), &wrapper);
    // Lines passes a null driver, so a second writer is made over the same header and document,
    // this time with the driver whose default paper is needed.
    PJLFeatureLines withDriver(lines.header, *lines.document, &wrapper, nullptr, &driver);
    lines.document->insert(mediaOf(0, 5100, 0x4002));
    withDriver.writePaper();
    // Size 0x4002 has no name in list 192, so the driver's default size is looked up there
    // instead. The test asks the driver for that size rather than assuming one: 1 is LETTER, and
    // otherwise A4 is expected.
    const std::string expected = driver.defaultPaperSize() == 1 ? "PAPER=LETTER" : "PAPER=A4";
    EXPECT_EQ(lines.header, setLines({expected}));
}
