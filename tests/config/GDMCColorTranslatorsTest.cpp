// The colour-control mode with its manual details, the RGB colour source and gray printing.
#include "DmcFixture.h"

#include "config/GDMCColorTranslators.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr const char16_t* kTintwise = u"printing/QXTintwise";
const std::u16string kDetail = u"printing/QXTintwise/QXTintwise_";

// The library's detail values that give the sample's default colour control (208): 70, 41,
// 100 / 80, 51, 103 / 91, 61, 106, edge 95.
std::map<std::u16string, std::u16string> defaultDetails() {
    // kDetail already ends in an underscore, so the detail's name is appended directly. The map
    // serves both attribute generations: the first exports ColorOptions_RGBColor where the second
    // exports the three SRGBColor paths.
    return {{kDetail + u"Text_Halftone", u"Detail"},
            {kDetail + u"Text_NeutralGrays", u"BlackOnly"},
            {kDetail + u"Graphics_Halftone", u"Detail"},
            {kDetail + u"Graphics_NeutralGrays", u"BlackOnly"},
            {kDetail + u"Photo_Halftone", u"Detail"},
            {kDetail + u"Photo_NeutralGrays", u"4-Color"},
            {kDetail + u"ColorOptions_RGBColor", u"Vivid"},
            {kDetail + u"Text_SRGBColor", u"Default-sRGB"},
            {kDetail + u"Graphics_SRGBColor", u"Default-sRGB"},
            {kDetail + u"Photo_SRGBColor", u"Default-sRGB"},
            {kDetail + u"ColorOptions_EdgeControl", u"Normal"}};
}

// The ten values of a second-generation attribute, in stored order.
std::vector<int> codes(const GTintwiseEnhancedAttributeVer2& attribute) {
    // Three kinds with items 0, 1 and 3 give nine values, and kind 3 with item 2, the edge, gives
    // the tenth. Item 3, the sRGB code, therefore lands at indexes 2, 5 and 8. A value getValue
    // does not fill in shows up as 0.
    std::vector<int> out;
    for (std::int16_t kind = 0; kind < 3; ++kind) {
        for (const std::int16_t item : {0, 1, 3}) {
            std::uint8_t code = 0;
            attribute.getValue(kind, item, code);
            out.push_back(code);
        }
    }
    std::uint8_t edge = 0;
    attribute.getValue(3, 2, edge);
    out.push_back(edge);
    return out;
}

class TintwiseTest : public DmcDriverTest {
protected:
    void SetUp() override {
        DmcDriverTest::SetUp();
        loadDefaultDetails();
    }
    // Overwrites just the eleven default paths. Other entries of the table and its refused
    // contexts stay as they are, so a test can call this again between cases.
    static void loadDefaultDetails() {
        for (const auto& [path, text] : defaultDetails()) {
            table().values[path] = text;
        }
    }
    // Print-feature settings with the mode 304 = 1 and a second-generation attribute.
    void makeTree() {
        GAttributeComposite* features = composite(364, {{304, 1}});
        // Each of the ten values differs from the printer's default, for example 71 against 70 and
        // 93 against 95, so a detail the import left alone can be told from one it set.
        attribute =
            new GTintwiseEnhancedAttributeVer2(295, 71, 42, 102, 81, 52, 105, 90, 62, 108, 93);
        features->insert(attribute);
        tree = root({features});
    }
    std::unique_ptr<GAttributeComposite> tree;
    // Points into tree and is valid until the next makeTree, which replaces both together.
    GTintwiseEnhancedAttributeVer2* attribute = nullptr;
};

// SetUp has loaded detail texts that would turn 71 into 70, so the unchanged codes show that
// "Automatic" stops the import before the details are applied.
TEST_F(TintwiseTest, OnlyTheManualModeIsImported) {
    makeTree();
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Automatic", tree.get(), &changed), 0);
    EXPECT_EQ(value(tree.get(), 304), 1);
    EXPECT_EQ(codes(*attribute), (std::vector<int>{71, 42, 102, 81, 52, 105, 90, 62, 108, 93}));
    EXPECT_EQ(changed.entries(), 0);
}

// Taking the details and reporting a change are separate steps. The codes in the tree go from 71,
// 42, 102 to 70, 41, 100 and so on, but because all ten then equal the configuration's attribute
// 208, the mode stays 1, nothing is recorded and the result is 0.
TEST_F(TintwiseTest, DetailsEqualToThePrintersDefaultAreTakenButNotRecorded) {
    makeTree();
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", tree.get(), &changed), 0);
    EXPECT_EQ(codes(*attribute), (std::vector<int>{70, 41, 100, 80, 51, 103, 91, 61, 106, 95}));
    EXPECT_EQ(value(tree.get(), 304), 1);
    EXPECT_EQ(changed.entries(), 0);
}

// "Maximum" is stored as 96 where the default has 95, and this one difference among ten is enough
// to switch the mode from 1 to 6.
TEST_F(TintwiseTest, OneDifferentDetailRecordsTheAttributeAndThenTheMode) {
    table().values[kDetail + u"ColorOptions_EdgeControl"] = u"Maximum";
    makeTree();
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 304), 6);
    ASSERT_EQ(ids(changed), (std::vector<std::int32_t>{295, 304}));
    const auto* copy = dynamic_cast<const GTintwiseEnhancedAttributeVer2*>(changed.members().at(0));
    ASSERT_NE(copy, nullptr);
    // The list must hold an object of its own: the tree keeps its attribute, and one object must
    // not sit in two composites.
    EXPECT_NE(copy, attribute);
    EXPECT_EQ(codes(*copy), (std::vector<int>{70, 41, 100, 80, 51, 103, 91, 61, 106, 96}));
    EXPECT_EQ(value(changed.members().at(1), 304), 6);
}

TEST_F(TintwiseTest, LibraryTextsMapToTheCodesOfEachDetail) {
    struct Case {
        const char16_t* detail;
        const char16_t* text;
        std::vector<int> codes;
    };
    // Each row starts from the default codes 70, 41, 100, 80, 51, 103, 91, 61, 106, 95 and shows
    // what one text changes; "Smooth" for the text halftone turns 41 into 42. The row with
    // "Detial" expects 51 for graphics, the same as "Detail"; makeTree puts 52 there, so the 51
    // does come from the import.
    const Case cases[] = {
        {u"Text_Halftone", u"Smooth", {70, 42, 100, 80, 51, 103, 91, 61, 106, 95}},
        {u"Graphics_Halftone", u"Detial", {70, 41, 100, 80, 51, 103, 91, 61, 106, 95}},
        {u"Photo_NeutralGrays", u"BlackOnly", {70, 41, 100, 80, 51, 103, 90, 61, 106, 95}},
        {u"Text_NeutralGrays", u"4-Color", {71, 41, 100, 80, 51, 103, 91, 61, 106, 95}},
        {u"Graphics_SRGBColor", u"Device", {70, 41, 100, 80, 51, 105, 91, 61, 106, 95}},
        {u"Photo_SRGBColor", u"Vivid", {70, 41, 100, 80, 51, 103, 91, 61, 107, 95}},
        {u"ColorOptions_EdgeControl", u"Off", {70, 41, 100, 80, 51, 103, 91, 61, 106, 93}},
        {u"ColorOptions_EdgeControl", u"Light", {70, 41, 100, 80, 51, 103, 91, 61, 106, 94}},
    };
    for (const Case& c : cases) {
        // Undoes the text of the previous case. Otherwise "Smooth" from the first row would still
        // give 42 in the second.
        loadDefaultDetails();
        table().values[kDetail + c.detail] = c.text;
        makeTree();
        importOne(u"QXTintwise", kTintwise, u"Manual", tree.get(), nullptr);
        EXPECT_EQ(codes(*attribute), c.codes)
            << maker::utf8(c.detail) << " " << maker::utf8(c.text);
    }
}

TEST_F(TintwiseTest, AMissingRequiredPathKeepsTheManualModeOutButColourPathsMayMiss) {
    // The text and graphics details can still be read here, yet none of them reaches the
    // attribute: with a required path refused the ten old codes stay together, and the mode stays
    // 1.
    table().refusedContexts.insert(kDetail + u"Photo_Halftone");
    makeTree();
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", tree.get(), nullptr), 0);
    EXPECT_EQ(codes(*attribute), (std::vector<int>{71, 42, 102, 81, 52, 105, 90, 62, 108, 93}));
    EXPECT_EQ(value(tree.get(), 304), 1);

    // The assignment replaces the whole set, so Photo_Halftone is accepted again. The refused
    // Text_SRGBColor leaves its code at the tree's 102 while the other nine are taken from the
    // library.
    table().refusedContexts = {kDetail + u"Text_SRGBColor"};
    table().values[kDetail + u"ColorOptions_EdgeControl"] = u"Maximum";
    makeTree();
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", tree.get(), nullptr), 1);
    EXPECT_EQ(codes(*attribute), (std::vector<int>{70, 41, 102, 80, 51, 103, 91, 61, 106, 96}));
    EXPECT_EQ(value(tree.get(), 304), 6);
}

TEST_F(TintwiseTest, WithoutAnAttributeOrADefaultTheManualModeIsRecorded) {
    // There is no attribute 295 to fill or to copy, so the mode is the only entry in the changed
    // list.
    auto bare = root({composite(364, {{304, 1}})});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", bare.get(), &changed), 1);
    EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{304}));

    // A default of the other class, or none at all, differs.
    replaceInConfiguration(new GTintwiseEnhancedAttribute(208, 70, 41, 80, 51, 91, 61, 95, 98));
    makeTree();
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", tree.get(), nullptr), 1);
    // The factory now passes no driver, which leaves no printer configuration to compare with. The
    // same texts that gave 0 against the sample's default give 1 here. sampleDriver_ still owns
    // the driver, so clearing this pointer loses nothing.
    driver_ = nullptr;
    makeTree();
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 304), 6);
}

TEST_F(TintwiseTest, TheFirstGenerationTakesTheRgbColourAndNoSrgb) {
    // The code for "Device" depends on the detail: it is 99 for this RGB colour, but 102, 105 and
    // 108 for the second generation's text, graphics and photo sRGB values.
    table().values[kDetail + u"ColorOptions_RGBColor"] = u"Device";
    auto* first = new GTintwiseEnhancedAttribute(295, 71, 42, 81, 52, 90, 62, 93, 97);
    GAttributeComposite* features = composite(364, {{304, 1}});
    features->insert(first);
    auto older = root({features});
    EXPECT_EQ(importOne(u"QXTintwise", kTintwise, u"Manual", older.get(), nullptr), 1);
    std::uint8_t rgb = 0;
    ASSERT_TRUE(first->getValue(3, 3, rgb));
    EXPECT_EQ(rgb, 99);
    std::uint8_t photoGrays = 0;
    first->getValue(2, 0, photoGrays);
    EXPECT_EQ(photoGrays, 91);

    calls();
    EXPECT_EQ(exportOne(u"QXTintwise", older.get()), 1);
    // The mode goes first, then eight details. Within a kind the halftone is sent before the
    // neutral grays, the reverse of the stored order, where the grays are item 0 and the halftone
    // item 1.
    EXPECT_EQ(exports(), (std::vector<std::string>{
                             "printing/QXTintwise Manual",
                             "printing/QXTintwise/QXTintwise_Text_Halftone Detail",
                             "printing/QXTintwise/QXTintwise_Text_NeutralGrays BlackOnly",
                             "printing/QXTintwise/QXTintwise_Graphics_Halftone Detail",
                             "printing/QXTintwise/QXTintwise_Graphics_NeutralGrays BlackOnly",
                             "printing/QXTintwise/QXTintwise_Photo_Halftone Detail",
                             "printing/QXTintwise/QXTintwise_Photo_NeutralGrays 4-Color",
                             "printing/QXTintwise/QXTintwise_ColorOptions_RGBColor Device",
                             "printing/QXTintwise/QXTintwise_ColorOptions_EdgeControl Normal"}));
}

TEST_F(TintwiseTest, TheSecondGenerationExportsItsTenDetails) {
    makeTree();
    calls();
    EXPECT_EQ(exportOne(u"QXTintwise", tree.get()), 1);
    // Mode 1 sends its own text and no details. Reading exports() here also empties the log, so
    // the next list starts at "Manual".
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/QXTintwise Automatic"}));
    findSettingAs<GValueAttribute>(tree.get(), 304)->setValue(6);
    EXPECT_EQ(exportOne(u"QXTintwise", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{
                             "printing/QXTintwise Manual",
                             "printing/QXTintwise/QXTintwise_Text_Halftone Smooth",
                             "printing/QXTintwise/QXTintwise_Text_NeutralGrays 4-Color",
                             "printing/QXTintwise/QXTintwise_Graphics_Halftone Smooth",
                             "printing/QXTintwise/QXTintwise_Graphics_NeutralGrays 4-Color",
                             "printing/QXTintwise/QXTintwise_Photo_Halftone Smooth",
                             "printing/QXTintwise/QXTintwise_Photo_NeutralGrays BlackOnly",
                             "printing/QXTintwise/QXTintwise_Text_SRGBColor Device",
                             "printing/QXTintwise/QXTintwise_Graphics_SRGBColor Device",
                             "printing/QXTintwise/QXTintwise_Photo_SRGBColor Device",
                             "printing/QXTintwise/QXTintwise_ColorOptions_EdgeControl Off"}));
}

TEST_F(DmcTranslatorTest, TheRgbSourceSetsTheThreeSrgbValues) {
    struct Case {
        const char16_t* text;
        std::vector<int> srgb;
    };
    // One library text sets the sRGB codes of text, graphics and photo together. "None" gives 102,
    // 105, 108, the codes "Device" has in the detail import, and "Default" gives 100, 103, 106,
    // those of "Default-sRGB".
    const Case cases[] = {{u"CustomProfile", {115, 116, 117}},
                          {u"None", {102, 105, 108}},
                          {u"ImagesRGB", {109, 110, 111}},
                          {u"Default", {100, 103, 106}}};
    for (const Case& c : cases) {
        GAttributeComposite* features = composite(364, {});
        auto* attribute = new GTintwiseEnhancedAttributeVer2(295);
        features->insert(attribute);
        auto tree = root({features});
        GAttributeComposite changed(1101);
        EXPECT_EQ(importOne(u"RGBColor", u"printing/RGBColor", c.text, tree.get(), &changed), 1);
        const std::vector<int> all = codes(*attribute);
        EXPECT_EQ((std::vector<int>{all[2], all[5], all[8]}), c.srgb) << maker::utf8(c.text);
        EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{295}));
    }
    auto first = root({composite(364, {})});
    // A first-generation attribute has no three sRGB values, so both directions answer 0 although
    // id 295 is present.
    first->members().at(0)->insert(new GTintwiseEnhancedAttribute(295));
    EXPECT_EQ(importOne(u"RGBColor", u"printing/RGBColor", u"None", first.get(), nullptr), 0);
    EXPECT_EQ(exportOne(u"RGBColor", first.get()), 0);

    GAttributeComposite* features = composite(364, {});
    // The ninth value is the photo sRGB code, kind 2 with item 3. Text and graphics stay 0 in both
    // exports, so the change from "Default-sRGB" to "AdobeRGB" shows that the exported text
    // follows the photo code. 116 is what the import stores for graphics; for photo it stores 117.
    auto* attribute = new GTintwiseEnhancedAttributeVer2(295, 0, 0, 0, 0, 0, 0, 0, 0, 116, 0);
    features->insert(attribute);
    auto tree = root({features});
    calls();
    EXPECT_EQ(exportOne(u"RGBColor", tree.get()), 1);
    attribute->setValue(2, 3, 114);
    EXPECT_EQ(exportOne(u"RGBColor", tree.get()), 1);
    EXPECT_EQ(exports(), (std::vector<std::string>{"printing/RGBColor Default-sRGB",
                                                   "printing/RGBColor AdobeRGB"}));
}

TEST_F(DmcTranslatorTest, GrayPrintingBringsTheGrayRenderingAndItsLock) {
    // The gray rendering is a separate path below the [TRUE] form of the feature. The import of
    // 296 goes on to read it, and "BlackOnly" becomes 410 = 1.
    table().values[u"printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions"] = u"BlackOnly";
    table().attributes[{u"printing/PrintColorAsGray", u"lock"}] = u"TRUE";
    auto tree = root({composite(364, {{296, 0}}), composite(362, {{410, 0}}), lockList()});
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"PrintColorAsGray", u"printing/PrintColorAsGray", u"Enable", tree.get(),
                        &changed),
              1);
    EXPECT_EQ(value(tree.get(), 296), 1);
    EXPECT_EQ(value(tree.get(), 410), 1);
    EXPECT_EQ(ids(changed), (std::vector<std::int32_t>{296, 410}));
    EXPECT_NE(changed.members().at(0), findSetting(tree.get(), 296));
    // A lock is an entry with id 0 whose value is the id of the locked setting, here 296.
    EXPECT_EQ(value(findSettingAs<GAttributeComposite>(tree.get(), 1102), 0), 296);

    // "FALSE" skips the gray rendering; a value no row holds keeps a gray 1 and still runs it.
    findSettingAs<GValueAttribute>(tree.get(), 410)->setValue(0);
    EXPECT_EQ(
        importOne(u"PrintColorAsGray", u"printing/PrintColorAsGray", u"FALSE", tree.get(), nullptr),
        1);
    // The table still holds "BlackOnly", so 410 staying at the 0 set above shows that the option
    // was not read.
    EXPECT_EQ(value(tree.get(), 296), 0);
    EXPECT_EQ(value(tree.get(), 410), 0);
    findSettingAs<GValueAttribute>(tree.get(), 296)->setValue(1);
    EXPECT_EQ(
        importOne(u"PrintColorAsGray", u"printing/PrintColorAsGray", u"Maybe", tree.get(), nullptr),
        1);
    EXPECT_EQ(value(tree.get(), 410), 1);
}

TEST_F(DmcTranslatorTest, GrayPrintingExportsUntilAcceptedAndAlwaysTheGrayRendering) {
    auto tree = root({composite(364, {{296, 0}}), composite(362, {{410, 0}})});
    // The library refuses "Disable", so the export goes on to "FALSE", the next text for the value
    // 0. Both attempts are in the log.
    table().refusedExportValues.insert(u"Disable");
    calls();
    EXPECT_EQ(exportOne(u"PrintColorAsGray", tree.get()), 1);
    EXPECT_EQ(exports(),
              (std::vector<std::string>{
                  "printing/PrintColorAsGray Disable", "printing/PrintColorAsGray FALSE",
                  "printing/PrintColorAsGray[TRUE]/PrintColorAsGrayOptions HighQuality"}));
    // Without 296 the export answers 0 and sends nothing, not even the gray rendering, although
    // 410 is there.
    auto without = root({composite(364, {}), composite(362, {{410, 1}})});
    EXPECT_EQ(exportOne(u"PrintColorAsGray", without.get()), 0);
    EXPECT_TRUE(exports().empty());
}

} // namespace
