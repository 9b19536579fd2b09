#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentComposite.h"
#include "foundation/SettingIds.h"
#include "raster/color/ColorValueAttributes.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"
#include "raster/pipeline/GDitherMatrix.h"
#include "tests/pclxl/WriterPageFixture.h"
#include "tests/pclxl/XLGolden.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/TestPeripheral.h"

namespace {

// A page start without media: orientation, BeginPage ... SetClipMode.
const std::string kOrientation = "C0 00 F8 28 43";
const std::string kClipMode = "C0 00 F8 54 7F";

// A configuration list mapping each code to a device value.
MAssociationList* codeList(std::int32_t id,
                           std::vector<std::pair<std::int16_t, std::int16_t>> map) {
    auto* list = new MAssociationList(id);
    for (const auto& [code, device] : map) {
        list->insertAssociation(new MPersistentAssociation(new GValueAttribute(code, 0),
                                                           new GValueAttribute(device, 0)));
    }
    return list;
}

// The lists of the default enhanced codes: neutral grays 70, 80, 91 -> 1, 2, 3; halftones
// 41, 51, 61 -> 4, 5, 6; edge control 95 -> 7; RGB 98 -> 8; sRGB 100, 103, 106 -> 9, 10, 11.
std::vector<MPersistent*> colourLists() {
    return {codeList(kNeutralGraysListId, {{70, 1}, {80, 2}, {91, 3}}),
            codeList(kHalftoneListId, {{41, 4}, {51, 5}, {61, 6}}),
            codeList(kEdgeControlListId, {{95, 7}}),
            codeList(kSrgbColourListId, {{98, 8}, {100, 9}, {103, 10}, {106, 11}})};
}

MPersistentComposite* matrices(GDitherMatrix* matrix) {
    auto* list = new MPersistentComposite(kDitherMatricesId);
    list->insert(matrix);
    return list;
}

GDitherMatrix* matrix(std::uint8_t width, std::uint8_t height, const std::uint8_t* cells,
                      std::uint16_t resolution, std::uint8_t first, std::uint8_t second,
                      std::uint16_t flag) {
    auto* made =
        new GDitherMatrix(width, height, cells, resolution, resolution, first, second, 0, 0);
    made->setFlag(flag);
    return made;
}

MPersistent* resolution(std::int16_t dpi) {
    return node(kResolutionId, {value(kXResolutionId, dpi), value(kYResolutionId, dpi)});
}

GCommandPtr pageStart(std::vector<MPersistent*> settings = {}) {
    auto* set = new GState(kPageSetId);
    for (MPersistent* setting : settings) {
        set->insert(setting);
    }
    return GCommandPtr(new GPageStart(set, 0));
}

class WriterColourTest : public WriterPageTest {
protected:
    // The bytes of one page start; the page is ended after.
    std::vector<std::uint8_t> pageBytes(std::vector<MPersistent*> settings = {}) {
        EXPECT_EQ(send(*writer, pageStart(std::move(settings))), 0);
        std::vector<std::uint8_t> bytes = written();
        EXPECT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
        written();
        return bytes;
    }
};

} // namespace

// Only a 600-dpi matrix of the printer's own family, not to be downloaded, selects a halftone,
// before BeginPage and on every page.
TEST_F(WriterColourTest, HalftoneSelectionBeforeBeginPage) {
    const std::uint8_t cells[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        std::int16_t dpi;
        std::uint8_t first, second;
        std::uint16_t flag;
        const char* before; // what precedes BeginPage's attributes
    };
    const Case cases[] = {
        {"selector 0x12", 600, 2, 0x12, 0, "C2 08 20 78 71 F8 91 46 "},
        {"selector 0x16", 600, 2, 0x16, 0, "C2 09 20 78 71 F8 91 46 "},
        {"another second selector", 600, 2, 0x14, 0, ""},
        {"another first selector", 600, 3, 0x12, 0, ""},
        {"a matrix to download", 600, 2, 0x12, 1, ""},
        {"300 dpi", 300, 2, 0x12, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWriter({matrices(matrix(2, 2, cells, c.dpi, c.first, c.second, c.flag))},
                    {resolution(c.dpi)});
        for (int page = 0; page < 2; ++page) {
            const std::vector<std::uint8_t> bytes = pageBytes();
            const std::vector<std::uint8_t> start = hexBytes(c.before + kOrientation);
            ASSERT_GE(bytes.size(), start.size());
            EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin())) << page;
        }
    }
}

// The enhanced settings: neutral axis, halftone method, then unless 1304 is 1 adaptive
// halftoning, trapping and the colour treatment; each code as its list maps it.
TEST_F(WriterColourTest, ColourTreatmentOfTheEnhancedSettings) {
    const std::string axis = "C0 01 F8 1E C0 02 F8 1F C0 03 F8 20 7E ";
    const std::string method = "C0 04 F8 1E C0 05 F8 1F C0 06 F8 20 6D ";
    const std::string edge = "C0 07 F8 1D 92 C0 08 F8 78 58 ";
    const std::string adaptiveObjects = "C0 01 F8 1E C0 01 F8 1F C0 01 F8 20 94 ";
    struct Case {
        const char* name;
        std::vector<MPersistent*> configuration;
        std::vector<MPersistent*> document;
        std::string after; // between BeginPage and SetClipMode
    };
    std::vector<Case> cases;
    cases.push_back({"all five", colourLists(), {}, axis + method + adaptiveObjects + edge});
    cases.push_back({"1304 at 0 keeps them",
                     colourLists(),
                     {value(kEdgeControlSwitchId, 0)},
                     axis + method + adaptiveObjects + edge});
    cases.push_back({"1304 at 1: all but adaptive halftoning and trapping",
                     colourLists(),
                     {value(kEdgeControlSwitchId, 1)},
                     axis + method + "C0 08 F8 78 58 "});
    cases.push_back({"553 present: all object types at once",
                     colourLists(),
                     {::text(kAdaptiveForAllId, "any")},
                     axis + method + "C0 01 F8 1D 94 " + edge});
    cases.push_back(
        {"no lists: every value 0",
         {},
         {},
         "C0 00 F8 1E C0 00 F8 1F C0 00 F8 20 7E C0 00 F8 1E C0 00 F8 1F C0 00 F8 20 6D "
         "C0 00 F8 1E C0 00 F8 1F C0 00 F8 20 94 C0 00 F8 1D 92 C0 00 F8 78 58 "});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWriter(c.configuration, c.document);
        EXPECT_EQ(pageBytes({new GTintwiseEnhancedAttribute(kTintwiseSettingsId)}),
                  hexBytes(kOrientation + " " + c.after + kClipMode));
    }
}

// Their second version: the sRGB colours per object type, in the vendor form where the
// printer's configuration 1245 is 5; adaptive halftoning always for all object types.
TEST_F(WriterColourTest, ColourTreatmentOfTheSecondVersion) {
    const std::string start = "C0 01 F8 1E C0 02 F8 1F C0 03 F8 20 7E "
                              "C0 04 F8 1E C0 05 F8 1F C0 06 F8 20 6D ";
    const std::string treatment = "C0 09 F8 1E C0 0A F8 1F C0 0B F8 20 58 ";
    const std::string vendor = "C2 04 10 78 71 F8 91 C0 09 F8 93 C0 0A F8 94 C0 0B F8 95 46 ";
    const std::string edge = "C0 01 F8 1D 94 C0 07 F8 1D 92 ";
    struct Case {
        const char* name;
        MPersistent* printer; // a setting of the printer configuration, or null
        std::vector<MPersistent*> document;
        std::string after;
    };
    const Case cases[] = {
        {"SetColorTreatment", nullptr, {}, start + treatment + edge},
        {"1245 at 5: the vendor form", value(kPageColourSetupId, 5), {}, start + vendor + edge},
        {"1245 at 4", value(kPageColourSetupId, 4), {}, start + treatment + edge},
        {"1245 as text", ::text(kPageColourSetupId, "5"), {}, start + treatment + edge},
        {"1304 at 1: no edge control",
         value(kPageColourSetupId, 5),
         {value(kEdgeControlSwitchId, 1), ::text(kAdaptiveForAllId, "")},
         start + vendor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.setDeviceTree(c.printer != nullptr ? deviceTreeWithSetting(c.printer) : nullptr);
        startWriter(colourLists(), c.document);
        EXPECT_EQ(pageBytes({new GTintwiseEnhancedAttributeVer2(kTintwiseSettingsId)}),
                  hexBytes(kOrientation + " " + c.after + kClipMode));
    }
}

// Of the enhanced settings and their second version the enhanced ones are sent; a setting of
// another class under the colour settings' id sends nothing.
TEST_F(WriterColourTest, OneColourTreatmentPerPage) {
    startWriter(colourLists(), {value(kEdgeControlSwitchId, 1)});
    EXPECT_EQ(pageBytes({new GTintwiseEnhancedAttributeVer2(kTintwiseSettingsId),
                         new GTintwiseEnhancedAttribute(kTintwiseAlternateId)}),
              hexBytes(kOrientation +
                       " C0 01 F8 1E C0 02 F8 1F C0 03 F8 20 7E C0 04 F8 1E C0 05 F8 1F "
                       "C0 06 F8 20 6D C0 08 F8 78 58 " +
                       kClipMode));

    startWriter(colourLists());
    EXPECT_EQ(pageBytes({value(kTintwiseSettingsId, 797)}),
              hexBytes(kOrientation + " " + kClipMode));
}

// A matrix to download goes out after BeginPage as 8-bit ubyte thresholds, as embedded data
// with the short length form below 256 bytes and the long one from there.
TEST_F(WriterColourTest, DitherMatrixDownload) {
    std::vector<std::uint8_t> cells(16 * 16);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = static_cast<std::uint8_t>(i);
    }
    std::string all;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", cells[i]);
        all += hex;
    }
    const std::uint8_t four[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        GDitherMatrix* matrix;
        std::string after;
    };
    const Case cases[] = {
        {"2 x 2", matrix(2, 2, four, 600, 0, 0, 1),
         "D1 02 00 02 00 F8 32 C0 02 F8 33 C0 00 F8 22 6D FB 04 01 02 03 04 "},
        {"16 x 16", matrix(16, 16, cells.data(), 600, 0, 0, 0x8000),
         "D1 10 00 10 00 F8 32 C0 02 F8 33 C0 00 F8 22 6D FA 00 01 00 00 " + all},
        {"1 x 3", matrix(1, 3, four, 600, 0, 0, 1),
         "D1 01 00 03 00 F8 32 C0 02 F8 33 C0 00 F8 22 6D FB 03 01 02 03 "},
        {"flag 0", matrix(2, 2, four, 600, 0, 0, 0), ""},
        {"no thresholds", matrix(0, 2, nullptr, 600, 0, 0, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWriter({matrices(c.matrix)});
        EXPECT_EQ(pageBytes(), hexBytes(kOrientation + " " + c.after + kClipMode));
    }
}

// A graphic command's colour map and halftone: the vendor operators with the mapped value as
// their one byte; the changed flag is cleared.
TEST_F(WriterColourTest, ColourMapAndHalftoneAttributes) {
    startWriter({codeList(kColourMapListId, {{15, 3}}), codeList(kHalftoneListId, {{40, 5}})});
    ASSERT_EQ(send(*writer, pageStart()), 0);
    written();
    struct Case {
        const char* name;
        GTintwiseAttr* attribute;
        const char* bytes;
    };
    const Case cases[] = {
        {"colour map", new GColorMap(15), "C2 01 10 78 71 F8 91 C0 03 F8 93 46"},
        {"halftone", new GHalftone(40), "C2 02 10 78 71 F8 91 C0 05 F8 93 46"},
        {"unmapped colour map", new GColorMap(16), "C2 01 10 78 71 F8 91 C0 00 F8 93 46"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GCountedSmrtPtr<GTintwiseAttr> attribute(c.attribute);
        attribute->setChangedFlag(1);
        EXPECT_EQ(attribute->applyToPeripheral(*writer), 0);
        EXPECT_EQ(written(), hexBytes(c.bytes));
        EXPECT_FALSE(attribute->isChanged());
    }
}
