// The public fields of the Windows device mode: written from the settings, applied to them,
// media types as source numbers, and device modes whose fields hold any value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/DeviceModeFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/WinDeviceModeStandIn.h"

namespace {

namespace dm = gdi::devmode;
using Bytes = std::vector<std::uint8_t>;

// The 16-bit fields are signed: a print quality stored as 0xFFFC must read as -4, not as 65532.
// The field bits, by contrast, are read as an unsigned 32-bit mask.
std::int16_t field(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::int16_t>(kitDecodeU16(bytes + offset));
}
std::uint32_t fieldBits(const std::uint8_t* bytes) {
    return kitDecodeU32(bytes + dm::kDmFields);
}

// The job settings of the tests: 600 dpi, unless a test builds its own.
GAttributeComposite* resolution(std::int16_t x, std::int16_t y,
                                std::initializer_list<MPersistent*> more = {}) {
    GAttributeComposite* group =
        node(kResolutionId, {value(kXResolutionId, x), value(kYResolutionId, y)});
    // Further members, such as a quality code or a bit depth, sit inside the resolution group next
    // to x and y, where the conversions look for them.
    for (MPersistent* member : more) {
        group->insert(member);
    }
    return group;
}

// Runs the conversions both ways between a settings tree and the public fields. The fixture's
// fields() writes a tree into an image, and apply() takes an application's record into a tree; the
// mode's own held settings serve in the background for the bounds of custom papers.
class Conversions : public DeviceModeFixture {
protected:
    void SetUp() override {
        DeviceModeFixture::SetUp();
        mode.resetToDefaults();
        // The held settings, whose resolution bounds custom papers.
        const std::unique_ptr<MPersistent> held(node(kBaseSettingsId, {resolution(600, 600)}));
        // The local tree is destroyed when SetUp ends, while the 600 dpi it gave go on bounding
        // custom papers throughout the tests.
        ASSERT_EQ(mode.storeSettings(held.get()), 1);
    }

    // The public fields written for the tree into a zeroed image.
    Bytes fields(MPersistent* tree, std::uint32_t startBits = 0) {
        Bytes image(GDeviceMode::kImageSize, 0);
        // Starting bits other than zero show which ones a step clears; with the default of 0 every
        // bit found afterwards was set by the conversion.
        kitEncodeU32(image.data() + dm::kDmFields, startBits);
        EXPECT_EQ(mode.settingsToFields(tree, GDeviceMode::Image(image.data(), image.size())), 1);
        return image;
    }

    // An application's public part with the fields the test sets.
    struct Devmode {
        // Only the version and the size are filled in. No field bit is set yet, so each test names
        // exactly the fields that are to be considered.
        Devmode() {
            kitEncodeU16(bytes.data() + dm::kDmSpecVersion, 0x400);
            kitEncodeU16(bytes.data() + dm::kDmSize, dm::kPublicSize);
        }
        Devmode& set(std::size_t offset, std::int32_t v) {
            // The value is cut to its low 16 bits, so negative numbers keep their pattern: -3 is
            // stored as 0xFFFD and read back as -3.
            kitEncodeU16(bytes.data() + offset, static_cast<std::uint16_t>(v));
            return *this;
        }
        Devmode& set32(std::size_t offset, std::uint32_t v) {
            kitEncodeU32(bytes.data() + offset, v);
            return *this;
        }
        // Replaces the whole mask and does not add to it, so all bits of a record have to be given
        // in one call.
        Devmode& fields(std::uint32_t bits) { return set32(dm::kDmFields, bits); }
        Bytes bytes = Bytes(dm::kPublicSize, 0);
    };
    void apply(const Devmode& given, MPersistent* tree) {
        // The length passed is that of the public part alone; the record carries no private data
        // behind it.
        EXPECT_EQ(mode.fieldsToSettings(given.bytes.data(), dm::kPublicSize, tree), 1);
    }

    // List 193 {50 "Letterhead", 51 "Bond"} and the two user forms of the document settings.
    void mediaTypes() {
        auto* names = new MAssociationList(kMediaTypeNamesId);
        names->insertAssociation(new MPersistentAssociation(value(0, 50), text(0, "Letterhead")));
        names->insertAssociation(new MPersistentAssociation(value(0, 51), text(0, "Bond")));
        // With these two lists in place source number 16690 stands for "Letterhead" and 16691 for
        // "Bond". The number 16692 has no media type unless a test adds another form.
        driver.configure(names);
        driver.document.document->insert(
            node(kUserFormsId, {text(0, "Letterhead"), text(0, "Bond")}));
    }

    // The mode refers to this driver, so the driver must be declared first: it is then built
    // before the mode and destroyed after it.
    standin::DeviceModeDriver driver;
    StandInDeviceMode mode{driver};
};

TEST_F(Conversions, SettingsToFieldsWritesEachStep) {
    driver.configure(value(kCollateAvailableId, 1));
    const std::unique_ptr<MPersistent> tree(
        node(kBaseSettingsId,
             {value(kOrientationId, 90), value(kPaperSizeId, standin::kA4), value(kCopyCountId, 2),
              value(kDuplexId, 1), value(kCollateId, 1), resolution(600, 600)}));
    Bytes image = fields(tree.get());
    // The bytes are 0xBD03 with the lowest first: orientation 0x1, paper size 0x2, copies 0x100,
    // print quality 0x400, colour 0x800, duplex 0x1000, y-resolution 0x2000 and collation 0x8000.
    // Paper length and width are not among them.
    EXPECT_EQ(hexString(Bytes(image.begin() + 40, image.begin() + 44)), "03 BD 00 00");
    EXPECT_EQ(field(image.data(), dm::kDmOrientation), 2);
    EXPECT_EQ(field(image.data(), dm::kDmPaperSize), standin::kA4System);
    EXPECT_EQ(field(image.data(), dm::kDmCopies), 2);
    EXPECT_EQ(field(image.data(), dm::kDmPrintQuality), 600);
    // The tree holds no colour choice, yet the field says 2, colour, and its bit is set.
    EXPECT_EQ(field(image.data(), dm::kDmColor), 2);
    EXPECT_EQ(field(image.data(), dm::kDmDuplex), 2) << "short edge in landscape";
    EXPECT_EQ(field(image.data(), dm::kDmYResolution), 600);
    EXPECT_EQ(field(image.data(), dm::kDmCollate), 1);

    // Just the orientation changes, so the new duplex value shows that the same duplex setting is
    // translated differently: 2 at 90 degrees, 3 at 0.
    setAttributeValue(tree->findById(kOrientationId), 0);
    EXPECT_EQ(field(fields(tree.get()).data(), dm::kDmDuplex), 3) << "short edge in portrait";

    // A quality code for the resolution when the tree holds one.
    tree->findById(kResolutionId)->insert(value(kQualityNumberId, 0));
    // The code written to the field is the -4 of the list entry with the same resolution; the 0 in
    // the tree merely says that a code is wanted.
    auto* entry = resolution(600, 600, {value(kQualityNumberId, -4)});
    driver.configure(node(kResolutionListId, {entry}));
    image = fields(tree.get());
    EXPECT_EQ(field(image.data(), dm::kDmPrintQuality), -4);
    // This is 0xBD03 without 0x2000: once the quality is a code, the y-resolution is no longer
    // announced.
    EXPECT_EQ(fieldBits(image.data()), 0x9D03u);
}

TEST_F(Conversions, StepsWithoutTheirSettingClearOnlyTheirBits) {
    const std::unique_ptr<MPersistent> tree(node(kBaseSettingsId));
    // All 32 bits are set at the start, so a step that clears too much or too little shows up in
    // the result.
    const Bytes image = fields(tree.get(), 0xFFFFFFFF);
    // Colour is reported without a colour choice; the intent is left as it was.
    constexpr std::uint32_t cleared =
        0x1 | 0x2 | 0x100 | 0x200 | 0x400 | 0x2000 | 0x800000 | 0x1000 | 0x8000;
    // Every bit not listed survives. The mask expected here is 0xFF7F48FC, in which paper length
    // 0x4 and paper width 0x8 are still set although the tree names no paper.
    EXPECT_EQ(fieldBits(image.data()), ~cleared);
    EXPECT_EQ(field(image.data(), dm::kDmColor), 2);
}

TEST_F(Conversions, WithoutAnOrientationDuplexFollowsTheFieldAsItStands) {
    // Short edge: 3 in portrait, 2 in landscape; the orientation field keeps its value.
    for (const std::int16_t standing : {dm::kPortrait, dm::kLandscape}) {
        const std::unique_ptr<MPersistent> tree(node(kBaseSettingsId, {value(kDuplexId, 1)}));
        Bytes image(GDeviceMode::kImageSize, 0);
        // The orientation bit is set in advance although the tree has no orientation. Its step
        // must take the bit away and leave the value, because the duplex step reads that value
        // afterwards; clearing the field as well would lose the difference between 2 and 3.
        kitEncodeU32(image.data() + dm::kDmFields, dm::kOrientationField);
        kitEncodeU16(image.data() + dm::kDmOrientation, static_cast<std::uint16_t>(standing));
        ASSERT_EQ(mode.settingsToFields(tree.get(), GDeviceMode::Image(image.data(), image.size())),
                  1);
        EXPECT_EQ(fieldBits(image.data()) & dm::kOrientationField, 0u);
        EXPECT_EQ(field(image.data(), dm::kDmOrientation), standing);
        EXPECT_EQ(field(image.data(), dm::kDmDuplex), standing == dm::kPortrait ? 3 : 2);
    }
}

TEST_F(Conversions, PaperDimensionsForCustomAndStandardPapers) {
    const std::unique_ptr<MPersistent> custom(node(
        kBaseSettingsId, {value(kPaperSizeId, kFirstUserPaperSize), value(kCustomWidthId, 1000),
                          value(kCustomHeightId, 1500), resolution(600, 600)}));
    Bytes image = fields(custom.get());
    EXPECT_EQ(field(image.data(), dm::kDmPaperSize), standin::kCustomSystem);
    // Dimensions are in tenths of a millimetre, so this paper is 100 by 150 mm. The mask 0xE
    // covers paper size 0x2, length 0x4 and width 0x8.
    EXPECT_EQ(field(image.data(), dm::kDmPaperWidth), 1000);
    EXPECT_EQ(field(image.data(), dm::kDmPaperLength), 1500);
    EXPECT_EQ(fieldBits(image.data()) & 0xE, 0xEu);

    // Standard papers only for applications that ask (0x200): A4 at 600 dpi.
    const std::unique_ptr<MPersistent> a4(
        node(kBaseSettingsId, {value(kPaperSizeId, standin::kA4), resolution(600, 600)}));
    EXPECT_EQ(fieldBits(fields(a4.get()).data()) & 0xC, 0u);
    driver.setAppFlags(0x200);
    image = fields(a4.get());
    // The width goes through the resolution and comes out at 2099, one tenth of a millimetre short
    // of the nominal 2100 of A4. Expecting the nominal size would be wrong here.
    EXPECT_EQ(field(image.data(), dm::kDmPaperWidth), 2099);
    EXPECT_EQ(field(image.data(), dm::kDmPaperLength), 2970);
    EXPECT_EQ(fieldBits(image.data()) & 0xC, 0xCu);

    // A resolution that is not positive leaves its dimension out; huge media stay in 16 bits.
    auto* pool = static_cast<GMediaPool*>(driver.mediaPool());
    pool->insert(new GMedia("Banner", {30000, 300}, {30000, 300}, {0, 0}, 0, 3, 100, 0, kMediaId, 0,
                            nullptr, nullptr));
    const std::unique_ptr<MPersistent> banner(
        node(kBaseSettingsId, {value(kPaperSizeId, 3), resolution(100, 0)}));
    image = fields(banner.get());
    // Taken as dots at 100 dpi, a width of 30000 is 300 inches or 76200 tenths of a millimetre.
    // That does not fit the signed field, so it is held at 32767.
    EXPECT_EQ(field(image.data(), dm::kDmPaperWidth), 32767);
    // The y-resolution of 0 allows no length, so bit 0x4 is missing while the width keeps its bit
    // 0x8.
    EXPECT_EQ(fieldBits(image.data()) & 0xC, 0x8u);
}

TEST_F(Conversions, ColourAndColourMatchingToFields) {
    // Without a colour choice the printer is reported as a colour printer. With one, 296 decides:
    // 1 and 3 give monochrome, 0 gives colour without the bit, and a missing 296 leaves the field
    // at 0.
    const struct {
        std::int16_t choice; // 294; -1 absent
        std::int16_t gray;   // 296; -1 absent
        std::int16_t colorClass;
        std::int16_t color;
        bool bit;
    } colours[] = {
        {-1, 1, 0, 2, true}, {1, 1, 0, 1, true},   {1, 3, 1, 1, true},
        {1, 0, 2, 2, false}, {1, -1, 0, 0, false},
    };
    for (const auto& c : colours) {
        // Every row gets its own driver and mode. The colour class must be configured before the
        // mode is built on the driver, since a mode does not notice a later change by itself.
        standin::DeviceModeDriver printer;
        printer.configure(value(kCachedSettingId, c.colorClass));
        StandInDeviceMode colour(printer);
        std::unique_ptr<MPersistent> tree(node(kBaseSettingsId));
        if (c.choice >= 0) {
            tree->insert(value(kColorChoiceId, c.choice));
        }
        if (c.gray >= 0) {
            tree->insert(value(kColorSpaceId, c.gray));
        }
        Bytes image(GDeviceMode::kImageSize, 0);
        // The conversion is called directly because the fixture's fields() would use the fixture's
        // mode and its colour class, not this row's.
        colour.settingsToFields(tree.get(), GDeviceMode::Image(image.data(), image.size()));
        EXPECT_EQ(field(image.data(), dm::kDmColor), c.color) << c.choice << " " << c.gray;
        EXPECT_EQ((fieldBits(image.data()) & dm::kColorField) != 0, c.bit)
            << c.choice << " " << c.gray;
    }

    // Each row gives the three settings and the two fields expected. An absent method falls back
    // to 1. An absent intent writes 2 but does not set the intent bit, so {1, 2, -1} yields
    // 0x800000 alone; a method outside the table, such as 5, writes nothing at all.
    const struct {
        std::int16_t matching; // 298; -1 absent
        std::int16_t method;   // 350; -1 absent
        std::int16_t intent;   // 351; -1 absent
        const char* icm;       // dmICMMethod, dmICMIntent
        std::uint32_t bits;
    } matchings[] = {
        {-1, 1, 1, "00 00 00 00 00 00 00 00", 0},
        {1, 0, 1, "01 00 00 00 01 00 00 00", 0x1800000},
        {1, -1, 3, "01 00 00 00 04 00 00 00", 0x1800000},
        {1, 2, -1, "02 00 00 00 02 00 00 00", 0x800000},
        {1, 3, 0, "02 00 00 00 02 00 00 00", 0x1800000},
        {1, 5, 4, "00 00 00 00 00 00 00 00", 0},
        {2, 1, 1, "01 00 00 00 00 00 00 00", 0x800000},
    };
    for (const auto& c : matchings) {
        std::unique_ptr<MPersistent> tree(node(kBaseSettingsId));
        for (const auto& [id, v] :
             {std::pair{kCaps1SettingId, c.matching}, std::pair{kColorMatchingMethodId, c.method},
              std::pair{kColorMatchingIntentId, c.intent}}) {
            if (v >= 0) {
                tree->insert(value(id, v));
            }
        }
        const Bytes image = fields(tree.get());
        // dmICMMethod and dmICMIntent are two 32-bit fields side by side at offset 124, each with
        // its lowest byte first.
        EXPECT_EQ(hexString(Bytes(image.begin() + 124, image.begin() + 132)), c.icm)
            << c.matching << " " << c.method << " " << c.intent;
        EXPECT_EQ(fieldBits(image.data()) & 0x1800000, c.bits)
            << c.matching << " " << c.method << " " << c.intent;
    }
}

TEST_F(Conversions, OrientationOverTheAllowedList) {
    // Asked for portrait, 270 becomes 180 and 90 becomes 0; with 929 set, 90 becomes 180. Asked
    // for landscape, 0 becomes 90, or 270 with 929 set. If the preferred angle is not allowed, the
    // other one of that orientation is taken, so 270 over {0, 90} gives 0. With no fitting angle,
    // or an unknown request such as 7, the current one stays.
    const struct {
        std::int16_t current;
        std::vector<std::int16_t> allowed;
        std::int16_t keepsRotated; // 929
        std::int16_t asked;
        std::int16_t result;
    } cases[] = {
        {270, {0, 90, 180, 270}, 0, 1, 180}, {270, {0, 90}, 0, 1, 0},
        {90, {0, 90, 180, 270}, 0, 1, 0},    {90, {0, 90, 180, 270}, 1, 1, 180},
        {0, {0, 90, 180, 270}, 1, 2, 270},   {0, {0, 90, 180, 270}, 0, 2, 90},
        {180, {90, 270}, 0, 2, 270},         {0, {0}, 0, 2, 0},
        {90, {0, 90, 180, 270}, 0, 7, 90},
    };
    for (const auto& c : cases) {
        // The list begins with the text "180", which must not count as an angle. The row of 270
        // over {0, 90} would otherwise end at 180 and not at 0.
        GAttributeComposite* list = node(kOrientationListId, {text(0, "180")});
        for (std::int16_t angle : c.allowed) {
            list->insert(value(0, angle));
        }
        driver.configure(list);
        driver.configure(value(kRotatedOrientationId, c.keepsRotated));
        const std::unique_ptr<MPersistent> tree(
            node(kBaseSettingsId, {value(kOrientationId, c.current)}));
        Devmode given;
        apply(given.fields(dm::kOrientationField).set(dm::kDmOrientation, c.asked), tree.get());
        EXPECT_EQ(settingValue(tree.get(), kOrientationId), c.result)
            << c.current << " " << c.keepsRotated << " " << c.asked;
    }
}

TEST_F(Conversions, ResolutionsAndQualityCodes) {
    // Each call builds a fresh tree, so a result does not depend on what an earlier apply wrote,
    // except where one tree is passed on purpose to several calls.
    const auto tree = [] {
        return std::unique_ptr<MPersistent>(node(
            kBaseSettingsId, {resolution(600, 600,
                                         {value(kQualityNumberId, -3), value(kBitsPerPixelId, 1),
                                          value(kDitherMatrixId, 7)})}));
    };
    const auto held = [](const MPersistent& settings, std::int32_t id) {
        // The members are looked up inside the resolution group. A missing one reads as -99, a
        // value that none of the checks expects.
        return settingValue(settings.findById(kResolutionId), id).value_or(-99);
    };
    Devmode given;
    given.fields(dm::kPrintQualityField | dm::kYResolutionField)
        .set(dm::kDmPrintQuality, 300)
        .set(dm::kDmYResolution, 300);

    auto settings = tree();
    apply(given, settings.get());
    EXPECT_EQ(held(*settings, kXResolutionId), 600) << "300 x 300 is not in the list";

    // The two 300 x 300 entries differ so that the rules can be told apart: one has a quality code
    // and bit depth 2, the other no code, bit depth 4 and a dither matrix.
    driver.configure(
        node(kResolutionListId,
             {resolution(600, 600, {value(kQualityNumberId, -4)}),
              resolution(300, 300, {value(kQualityNumberId, -2), value(kBitsPerPixelId, 2)}),
              resolution(300, 300, {value(kBitsPerPixelId, 4), value(kDitherMatrixId, 9)})}));
    settings = tree();
    apply(given, settings.get());
    EXPECT_EQ(held(*settings, kXResolutionId), 300);
    EXPECT_EQ(held(*settings, kYResolutionId), 300);
    // Two rules meet here: the quality code comes from the first matching entry, but bit depth and
    // dither matrix come from the last one, so the result, -2 with 4 and 9, equals neither entry
    // as a whole.
    EXPECT_EQ(held(*settings, kQualityNumberId), -2) << "the code of the first 300 x 300";
    EXPECT_EQ(held(*settings, kBitsPerPixelId), 4) << "the last matching entry's variant";
    EXPECT_EQ(held(*settings, kDitherMatrixId), 9);

    // A positive quality without the y-resolution bit changes nothing; a code does.
    settings = tree();
    // The same tree goes through three requests in turn, so the order matters: 300 without the
    // y-resolution bit leaves 600, the code -2 then sets 300, and the unknown code -9 must leave
    // that 300 alone.
    apply(Devmode().fields(dm::kPrintQualityField).set(dm::kDmPrintQuality, 300), settings.get());
    EXPECT_EQ(held(*settings, kXResolutionId), 600);
    apply(Devmode().fields(dm::kPrintQualityField).set(dm::kDmPrintQuality, -2), settings.get());
    EXPECT_EQ(held(*settings, kXResolutionId), 300) << "-2: the third entry";
    EXPECT_EQ(held(*settings, kQualityNumberId), -3) << "a code leaves 902";
    apply(Devmode().fields(dm::kPrintQualityField).set(dm::kDmPrintQuality, -9), settings.get());
    EXPECT_EQ(held(*settings, kXResolutionId), 300) << "no entry: the resolution stays";
}

TEST_F(Conversions, PaperSizesAndCustomPapers) {
    const auto tree = [] {
        return std::unique_ptr<MPersistent>(
            node(kBaseSettingsId,
                 {value(kPaperSizeId, 1), value(kOrientationId, 0), resolution(600, 600)}));
    };
    // Asks for the custom paper with the given dimensions and returns what was kept. The paper
    // itself is switched to the user size in every call, even when the dimensions are out of range
    // or not announced.
    const auto custom = [this, &tree](std::int16_t width, std::int16_t length,
                                      std::uint32_t bits = 0xE) {
        auto settings = tree();
        apply(Devmode()
                  .fields(bits)
                  .set(dm::kDmPaperSize, standin::kCustomSystem)
                  .set(dm::kDmPaperWidth, width)
                  .set(dm::kDmPaperLength, length),
              settings.get());
        EXPECT_EQ(settingValue(settings.get(), kPaperSizeId), kFirstUserPaperSize);
        return std::pair{settingValue(settings.get(), kCustomWidthId).value_or(-99),
                         settingValue(settings.get(), kCustomHeightId).value_or(-99)};
    };
    // The limit papers bound each dimension on its own: at least 762 by 1270 and at most 2159 by
    // 3556 tenths of a millimetre, which is 3 by 5 and 8.5 by 14 inches. In the third call the
    // width is raised and the length of 2000 stays.
    EXPECT_EQ(custom(10, 10), (std::pair<std::int16_t, std::int16_t>{762, 1270}));
    EXPECT_EQ(custom(5000, 5000), (std::pair<std::int16_t, std::int16_t>{2159, 3556}));
    EXPECT_EQ(custom(-300, 2000), (std::pair<std::int16_t, std::int16_t>{762, 2000}));
    // Without both dimensions: the default paper's size.
    const bool letter = driver.defaultPaperSize() == 1;
    // The mask 0x6 announces paper size and length but not the width, bit 0x8. One dimension is
    // not enough, so the given length is dropped too.
    EXPECT_EQ(custom(1000, 1000, 0x6),
              (letter ? std::pair<std::int16_t, std::int16_t>{2159, 2794}
                      : std::pair<std::int16_t, std::int16_t>{2099, 2970}));

    // Without the limit papers the bounds are 1 and 32767.
    driver.configure(node(kMediaPoolId));
    // The now empty media pool has no limit papers. Both -300 and 0 are still raised to 1, so a
    // custom dimension does not become zero or negative.
    EXPECT_EQ(custom(-300, 0), (std::pair<std::int16_t, std::int16_t>{1, 1}));
    EXPECT_EQ(custom(32767, 5000), (std::pair<std::int16_t, std::int16_t>{32767, 5000}));

    auto settings = tree();
    // System paper 999 has no mapping, so the default paper is taken and the paper the tree held
    // before is not kept.
    apply(Devmode().fields(dm::kPaperSizeField).set(dm::kDmPaperSize, 999), settings.get());
    EXPECT_EQ(settingValue(settings.get(), kPaperSizeId), driver.defaultPaperSize());
}

TEST_F(Conversions, ACustomPaperIdWithoutItsCustomSizeTakesTheDefaultPaper) {
    // System paper 300 maps to custom id 0x402C: a paper only while a custom size has that id.
    driver.idMappings()->add(new GResourceMapping(1005, 300, 0x402C, 0));
    // The caller builds the list of custom sizes and hands it over to the settings tree, which
    // lets both calls differ in that list alone.
    const auto paperFor = [this](MPersistent* sizes) {
        std::unique_ptr<MPersistent> settings(
            node(kBaseSettingsId, {value(kPaperSizeId, standin::kA4), value(kOrientationId, 0),
                                   resolution(600, 600), sizes}));
        apply(Devmode().fields(dm::kPaperSizeField).set(dm::kDmPaperSize, 300), settings.get());
        return settingValue(settings.get(), kPaperSizeId);
    };
    // The mapping exists in both calls. With an empty list the id 0x402C would name a paper of
    // unknown size, so the default paper takes its place.
    EXPECT_EQ(paperFor(node(kCustomSizesId, {})), driver.defaultPaperSize());
    EXPECT_EQ(paperFor(node(kCustomSizesId,
                            {new GCustomMediaSize(0x402C, "Card", GCustomMediaSize::kMillimetres,
                                                  100, 150, 0)})),
              0x402C);
}

TEST_F(Conversions, APaperThePrinterCannotPrintSwitchesToFitToPaper) {
    driver.document.document->insert(value(kScaleFromLargePaperId, 1));
    // Every setting starts with a value that the switch has to change, so an untouched one cannot
    // pass by chance.
    const auto tree = [] {
        return std::unique_ptr<MPersistent>(
            node(kBaseSettingsId,
                 {value(kPaperSizeId, standin::kA4), value(kOrientationId, 0), resolution(600, 600),
                  value(kFitToSizeId, 0), value(kFitCompanionId, 0), value(kSecondPaperSizeId, 1),
                  value(kPagesPerSheetId, 4), value(kScaleId, 50), value(kBookletId, 1),
                  value(kTrueTypeAsBitmapId, 1)}));
    };
    const auto a3 = Devmode().fields(dm::kPaperSizeField).set(dm::kDmPaperSize, standin::kA3System);
    auto settings = tree();
    apply(a3, settings.get());
    // Fitting to the paper does not combine with the other layout settings, which go back to
    // neutral values: 4 pages per sheet become 1, a scale of 50 becomes 100 and the booklet is
    // switched off.
    for (const auto& [id, expected] :
         {std::pair{kPaperSizeId, 22}, std::pair{kSecondPaperSizeId, 23},
          std::pair{kFitCompanionId, 1}, std::pair{kFitToSizeId, 1}, std::pair{kPagesPerSheetId, 1},
          std::pair{kScaleId, 100}, std::pair{kBookletId, 0}, std::pair{kTrueTypeAsBitmapId, 0}}) {
        EXPECT_EQ(settingValue(settings.get(), id), expected) << id;
    }

    // The TrueType mode stays where the printer keeps it over a paper change.
    driver.printerConfiguration()
        ->findById(kCapabilitiesId)
        ->insert(new GCapabilities(kPaperChangeCapabilitiesId, 8, {0}));
    // The capability was added to the printer before this second run, and the tree is new, so the
    // 1 found afterwards was kept and is not a leftover.
    settings = tree();
    apply(a3, settings.get());
    EXPECT_EQ(settingValue(settings.get(), kTrueTypeAsBitmapId), 1);

    // A paper it prints changes only the paper.
    settings = tree();
    apply(Devmode().fields(dm::kPaperSizeField).set(dm::kDmPaperSize, 1), settings.get());
    EXPECT_EQ(settingValue(settings.get(), kPaperSizeId), 1);
    EXPECT_EQ(settingValue(settings.get(), kFitToSizeId), 0);
}

TEST_F(Conversions, CopiesColourDuplexAndCollationToSettings) {
    driver.configure(value(kCachedSettingId, 2));
    // The class was configured after the mode had been built, so without this call the colour
    // conversion would still use the earlier one.
    driver.rebind(nullptr); // the colour class is read again
    const std::unique_ptr<MPersistent> tree(
        node(kBaseSettingsId,
             {value(kCopyCountId, 5), value(kColorChoiceId, 1), value(kColorSpaceId, 0),
              value(kCaps1SettingId, 1), value(kColorMatchingMethodId, 0),
              value(kColorMatchingIntentId, 0), value(kOrientationId, 90), value(kDuplexId, 0),
              value(kDuplexScalingId, 1), value(kCentredMediaId, 0), value(kCollateId, 1)}));
    Devmode given;
    // The collation bit is left out on purpose: the tree starts with collation at 1, and applying
    // a record without the bit sets it to 0.
    given
        .fields(dm::kCopiesField | dm::kColorField | dm::kICMMethodField | dm::kICMIntentField |
                dm::kDuplexField)
        .set(dm::kDmCopies, -3)
        .set(dm::kDmColor, 1)
        .set32(dm::kDmICMMethod, 3)
        .set32(dm::kDmICMIntent, 3)
        .set(dm::kDmDuplex, 3);
    apply(given, tree.get());
    // Copies of -3 are raised to 1, and monochrome becomes 3 for this colour class. Duplex 3 at 90
    // degrees gives setting 2, the counterpart of the orientation rule used when writing the
    // fields.
    for (const auto& [id, expected] :
         {std::pair{kCopyCountId, 1}, std::pair{kColorSpaceId, 3},
          std::pair{kColorMatchingMethodId, 1}, std::pair{kColorMatchingIntentId, 2},
          std::pair{kDuplexId, 2}, std::pair{kCentredMediaId, 1}, std::pair{kCollateId, 0}}) {
        EXPECT_EQ(settingValue(tree.get(), id), expected) << id;
    }

    // Values outside the tables.
    given.set(dm::kDmColor, 9).set32(dm::kDmICMMethod, 7).set32(dm::kDmICMIntent, 0);
    given.set(dm::kDmDuplex, 1).set(dm::kDmCopies, 2);
    // A 5 is planted because the earlier run wrote 1 here. It must survive, which shows that a
    // request for one-sided printing does not touch this setting.
    setAttributeValue(tree->findById(kCentredMediaId), 5);
    apply(given, tree.get());
    // The answers differ by field: an unknown colour leaves the setting at 3, while an unknown
    // matching method or intent sets 0.
    for (const auto& [id, expected] :
         {std::pair{kCopyCountId, 2}, std::pair{kColorSpaceId, 3},
          std::pair{kColorMatchingMethodId, 0}, std::pair{kColorMatchingIntentId, 0},
          std::pair{kDuplexId, 0}, std::pair{kCentredMediaId, 5}}) {
        EXPECT_EQ(settingValue(tree.get(), id), expected) << id;
    }

    // Copies within the printer's range of copies (1 to 999), which DC_COPIES answers.
    for (const auto& [asked, kept] :
         {std::pair{999, 999}, std::pair{1000, 999}, std::pair{30000, 999}}) {
        apply(Devmode().fields(dm::kCopiesField).set(dm::kDmCopies, asked), tree.get());
        EXPECT_EQ(settingValue(tree.get(), kCopyCountId), kept) << asked;
    }

    // Collation: taken only where the printer collates.
    const struct {
        std::int16_t available;
        std::uint32_t bits;
        std::int16_t collate;
        std::int16_t result;
    } collations[] = {
        {1, dm::kCollateField, 1, 1},
        {0, dm::kCollateField, 1, 0},
        {1, dm::kCollateField, 0, 0},
        {1, dm::kCollateField, 4, 1},
        {1, 0, 1, 0},
    };
    for (const auto& c : collations) {
        driver.configure(value(kCollateAvailableId, c.available));
        // The setting goes back to 1 before every row, so an expected 0 must have been written by
        // the conversion.
        setAttributeValue(tree->findById(kCollateId), 1);
        apply(Devmode().fields(c.bits).set(dm::kDmCollate, c.collate), tree.get());
        EXPECT_EQ(settingValue(tree.get(), kCollateId), c.result)
            << c.available << " " << c.bits << " " << c.collate;
    }
}

TEST_F(Conversions, MediaTypesTravelAsUserFormSources) {
    mediaTypes();
    const std::unique_ptr<MPersistent> tree(
        node(kBaseSettingsId,
             {value(kPaperSourceId, standin::kLowerTray), text(kMediaTypeNameId, "Bond")}));
    Bytes image = fields(tree.get());
    // The tree holds both a tray and a media type, but there is just one source field. The media
    // type wins, and 16691 stands for "Bond".
    EXPECT_EQ(field(image.data(), dm::kDmDefaultSource), 16691);
    EXPECT_NE(fieldBits(image.data()) & dm::kDefaultSourceField, 0u);

    // The way back keeps the two apart: a number of a user form changes the media type name alone,
    // a tray number changes the tray.
    apply(Devmode().fields(dm::kDefaultSourceField).set(dm::kDmDefaultSource, 16690), tree.get());
    EXPECT_EQ(*settingText(tree.get(), kMediaTypeNameId), "Letterhead");
    EXPECT_EQ(settingValue(tree.get(), kPaperSourceId), standin::kLowerTray) << "258 stays";
    apply(Devmode().fields(dm::kDefaultSourceField).set(dm::kDmDefaultSource, 1), tree.get());
    EXPECT_EQ(settingValue(tree.get(), kPaperSourceId), standin::kUpperTray);

    // The driver's own mappings come first, read through list 193.
    auto* mappings = new GResourceMappingList(kUserFormMappingsId);
    // The mapping gives 16690 to media type 51, in conflict with the number that "Letterhead" had
    // until now. The answer "Bond" therefore proves that the driver's list is asked first.
    mappings->add(new GResourceMapping(0, 16690, 51, 0));
    driver.setUserFormMappings(mappings);
    std::string name;
    EXPECT_EQ(mode.mediaNameForSource(driver.printerConfiguration(), 16690, name), 1);
    EXPECT_EQ(name, "Bond");
    std::int16_t source = 0;
    // The reverse direction honours the same mapping: "Bond" now answers 16690, no longer 16691.
    EXPECT_EQ(mode.sourceForMediaName(driver.printerConfiguration(), "Bond", source), 1);
    EXPECT_EQ(source, 16690);
    EXPECT_EQ(mode.sourceForMediaName(driver.printerConfiguration(), "Letterhead", source), 1);
    EXPECT_EQ(source, 16690) << "a fresh mapping for 50";
    // Names are compared exactly, so a different case, a missing letter, a trailing blank and the
    // empty name all find nothing.
    for (const char* other : {"bond", "Bon", "Bond ", ""}) {
        EXPECT_EQ(mode.sourceForMediaName(driver.printerConfiguration(), other, source), 0)
            << other;
    }
    EXPECT_EQ(mode.mediaNameForSource(driver.printerConfiguration(), 16692, name), 0);
}

TEST_F(Conversions, SourcesNobodyMapsChangeNothing) {
    mediaTypes();
    // A user form whose media type is no text answers no name.
    driver.document.document->findById(kUserFormsId)->insert(value(0, 3));
    // A failed lookup must leave the caller's string as it was, both for the third form, which is
    // no text, and for a number behind the last form.
    std::string name = "kept";
    EXPECT_EQ(mode.mediaNameForSource(driver.printerConfiguration(), 16692, name), 0);
    EXPECT_EQ(mode.mediaNameForSource(driver.printerConfiguration(), 16693, name), 0);
    EXPECT_EQ(name, "kept");

    const std::unique_ptr<MPersistent> tree(
        node(kBaseSettingsId, {value(kPaperSourceId, 9), text(kMediaTypeNameId, "Plain")}));
    // The source bit is set at the start so that its removal can be seen. Neither way leads to a
    // source: "Plain" is not in the list of names and tray 9 has no mapping.
    const Bytes image = fields(tree.get(), dm::kDefaultSourceField);
    EXPECT_EQ(fieldBits(image.data()) & dm::kDefaultSourceField, 0u) << "tray 9 is not mapped";
    EXPECT_EQ(field(image.data(), dm::kDmDefaultSource), 0);
    apply(Devmode().fields(dm::kDefaultSourceField).set(dm::kDmDefaultSource, 4), tree.get());
    EXPECT_EQ(settingValue(tree.get(), kPaperSourceId), 9);
    EXPECT_EQ(*settingText(tree.get(), kMediaTypeNameId), "Plain");
}

TEST_F(Conversions, SetDriverWritesTheNames) {
    standin::DeviceModeDriver other;
    StandInDeviceMode fresh(other);
    // A new mode does not know its printer name yet; it is setDriver that writes the names into
    // the image.
    EXPECT_EQ(fresh.deviceName(), "");
    EXPECT_EQ(fresh.setDriver(other), 1);
    EXPECT_EQ(fresh.deviceName(), "Office");
    EXPECT_EQ(fresh.modelName(), sample::kModelName);
    // Forty bytes are overwritten, more than the 32 of the name, so the test sees both that the
    // name is rewritten with its terminator in byte 31 and that the bytes behind it are left
    // alone.
    std::memset(fresh.image(), 'x', 40);
    fresh.setDriver(other);
    EXPECT_EQ(fresh.deviceName(), "Office");
    EXPECT_EQ(fresh.image()[31], 0);
    EXPECT_EQ(fresh.image()[32], 'x') << "dmSpecVersion is not the name's";
}

TEST_F(Conversions, OutsideValuesAreTakenByTheRules) {
    // The held tree: resolution 0, the paper size a text.
    const std::unique_ptr<MPersistent> held(
        node(kBaseSettingsId,
             {value(kOrientationId, 90), text(kPaperSizeId, "A4"), value(kCopyCountId, 4),
              resolution(0, 0, {value(kQualityNumberId, -1)}), value(kCustomWidthId, 5)}));
    ASSERT_EQ(mode.storeSettings(held.get()), 1);
    Devmode given;
    // Every bit is set, so no step can be skipped for lack of its bit and each one has to deal
    // with its outside value.
    given.fields(0xFFFFFFFF)
        .set(dm::kDmOrientation, 7)
        .set(dm::kDmPaperSize, 999)
        .set(dm::kDmCopies, -3)
        .set(dm::kDmPrintQuality, -32768)
        .set(dm::kDmYResolution, 0)
        .set(dm::kDmDefaultSource, -1)
        .set(dm::kDmColor, -5)
        .set(dm::kDmDuplex, 32767)
        .set(dm::kDmCollate, -1)
        .set(dm::kDmPaperWidth, -32768)
        .set(dm::kDmPaperLength, 32767);
    // The call still answers 1: values outside the tables are settled field by field and do not
    // make the whole import fail.
    EXPECT_EQ(mode.importDevmode(given.bytes.data(), dm::kPublicSize), 1);
    const MPersistent* settings = mode.settings();
    // An orientation of 7 leaves the angle alone, and -3 copies become 1. The print quality -32768
    // matches no list entry, so the resolution stays at 0.
    EXPECT_EQ(settingValue(settings, kOrientationId), 90);
    EXPECT_EQ(*settingText(settings, kPaperSizeId), "A4") << "a text is no paper size";
    EXPECT_EQ(settingValue(settings, kCopyCountId), 1);
    EXPECT_EQ(settingValue(settings, kXResolutionId), 0);
    // The request names paper 999 and not the custom paper, so the width of -32768 is not looked
    // at.
    EXPECT_EQ(settingValue(settings, kCustomWidthId), 5);

    // A custom paper against a held resolution of 0: the bounds stay open.
    const std::unique_ptr<MPersistent> paper(
        node(kBaseSettingsId, {value(kPaperSizeId, 1), resolution(0, -600)}));
    // All other outside values are applied once more along with the custom paper. The limits
    // cannot be worked out from a resolution of 0, so the dimensions are held between 1 and 32767:
    // the width of -32768 becomes 1 and the length stays at 32767.
    apply(given.set(dm::kDmPaperSize, standin::kCustomSystem), paper.get());
    EXPECT_EQ(settingValue(paper.get(), kCustomWidthId), 1);
    EXPECT_EQ(settingValue(paper.get(), kCustomHeightId), 32767);
}

} // namespace
