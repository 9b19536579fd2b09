// Defaults, validation, comparison, colour and collation of the Windows device mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GAttributeComposite.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GFormToTrayDatabase.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/DeviceModeFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/QualityPresets.h"
#include "tests/support/WinDeviceModeStandIn.h"

namespace {

namespace dm = gdi::devmode;
using Bytes = std::vector<std::uint8_t>;

// Returned unsigned, so a stored -4 reads back as 0xFFFC and the 0xEE filler as 0xEEEE. Expected
// values of these reads have to be written as non-negative numbers.
std::uint16_t word(const std::uint8_t* bytes, std::size_t offset) {
    return kitDecodeU16(bytes + offset);
}
// The value is taken as 32 bits and cut to its low 16, so the tables can give negative quality
// codes and unsigned patterns alike: -4 is stored as 0xFFFC, and 0xFFFF is stored as it stands.
void setWord(std::uint8_t* bytes, std::size_t offset, std::int32_t value) {
    kitEncodeU16(bytes + offset, static_cast<std::uint16_t>(value));
}
std::uint32_t fieldBits(const std::uint8_t* bytes) {
    return kitDecodeU32(bytes + dm::kDmFields);
}

// A printer whose colour class (339) and colour choice (294, when given) are set before the
// device mode reads them.
struct Printer {
    // A negative colorChoice leaves setting 294 out altogether, which is a different case from
    // storing 0. The settings go in after mode is constructed but before the test calls
    // resetToDefaults, which is where they take effect.
    explicit Printer(std::int16_t colorClass, std::int16_t colorChoice = -1) {
        driver.configure(value(kCachedSettingId, colorClass));
        if (colorChoice >= 0) {
            driver.configure(value(kColorChoiceId, colorChoice));
        }
    }
    // Must stay above mode: members are constructed in declaration order, and mode is initialised
    // from this driver. Destruction runs in reverse, so the driver also outlives the mode.
    standin::DeviceModeDriver driver;
    StandInDeviceMode mode{driver};
};

TEST(DeviceModeDefaults, ResetWritesTheHeaderAndThePublicDefaults) {
    Printer printer(0, 1);
    printer.mode.resetToDefaults();
    const std::uint8_t* image = printer.mode.image();

    // Bytes without a put below are expected to be zero. For fields that the reset skips, such as
    // the orientation at 44, that zero comes from the fresh image and not from resetToDefaults.
    Bytes expected(199, 0);
    const auto put = [&expected](std::size_t at, const Bytes& bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, hexBytes("4F 66 66 69 63 65"));
    // Little-endian words from offset 32: version 0x0400, driver version 0x0018, dmSize 0x94 =
    // 148, dmDriverExtra 0x03B8 = 952, then dmFields 0x00001000 with only the duplex bit.
    // Orientation stays 0 and the paper size is 1. The colour bit is missing because class 0 with
    // choice 1 gives monochrome without announcing the field.
    put(32, hexBytes("00 04 18 00 94 00 B8 03 00 10 00 00 00 00 01 00"));
    put(52, hexBytes("64 00"));
    put(60, hexBytes("01 00 01 00"));
    // The first word is 0x044C = 1100, which equals dmSize plus dmDriverExtra, 148 + 952. If
    // either size changes, this value has to be looked at with it.
    put(148, hexBytes("4C 04 2E 00"));
    const std::string model = sample::kModelName;
    put(152, Bytes(model.begin(), model.end()));
    put(190, hexBytes("04 00 32 00"));
    put(196, hexBytes("86 03 00"));
    EXPECT_EQ(hexString(Bytes(image, image + 199)), hexString(expected));
}

TEST(DeviceModeDefaults, ResetKeepsTheFieldsItDoesNotName) {
    Printer printer(0, 1);
    std::uint8_t* image = printer.mode.image();
    // The filler separates bytes the reset writes, even as zero, from bytes it leaves alone. On a
    // fresh image both would read as zero.
    std::memset(image, 0xEE, GDeviceMode::kImageSize);
    printer.mode.resetToDefaults();
    for (std::size_t offset :
         {dm::kDmOrientation, dm::kDmCopies, dm::kDmDefaultSource, dm::kDmPrintQuality,
          dm::kDmTTOption, std::size_t{GDeviceMode::kDataLengthOffset}}) {
        EXPECT_EQ(word(image, offset), 0xEEEE) << offset;
    }
    // Only the first byte is cleared, which is enough to make the form name an empty C string. The
    // filler behind it survives, so code that compares whole images must not expect the other 31
    // bytes to be zero.
    EXPECT_EQ(image[dm::kDmFormName], 0);
    EXPECT_EQ(image[dm::kDmFormName + 1], 0xEE);
    EXPECT_EQ(image[31], 0) << "the device name is cleared behind the name";
    EXPECT_EQ(image[GDeviceMode::kModelNameOffset + 31], 0xEE) << "the model name is not";
    // From dmLogPixels to the end of the public part everything is written as zero, the colour
    // matching fields included, because this printer has no colour matching setting.
    EXPECT_EQ(hexString(Bytes(image + dm::kDmLogPixels, image + dm::kPublicSize)),
              hexString(Bytes(dm::kPublicSize - dm::kDmLogPixels, 0)));
    EXPECT_EQ(image[GDeviceMode::kDataOffset], 0);
    EXPECT_EQ(image[GDeviceMode::kDataOffset + 1], 0xEE);
}

TEST(DeviceModeDefaults, ColourMatchingFromThePrinter) {
    const struct {
        std::int16_t matching; // 298; -1 absent
        std::int16_t method;   // 350; -1 absent
        std::int16_t intent;   // 351; -1 absent
        const char* icm;       // bytes 124-131
        std::uint32_t fields;
    } cases[] = {
        {1, 1, 0, "02 00 00 00 02 00 00 00", 0x01801000},
        {1, 0, 3, "01 00 00 00 04 00 00 00", 0x01801000},
        {1, 3, 2, "04 00 00 00 03 00 00 00", 0x01801000},
        {1, 4, 4, "00 00 00 00 00 00 00 00", 0x00001000},
        {1, -1, 1, "00 00 00 00 01 00 00 00", 0x01001000},
        {1, 2, -1, "03 00 00 00 00 00 00 00", 0x00801000},
        {2, 1, 0, "00 00 00 00 00 00 00 00", 0x00001000},
        {-1, 1, 0, "00 00 00 00 00 00 00 00", 0x00001000},
    };
    // Matching must be 1 before method and intent are read. Methods 0 to 3 become 1 to 4, while
    // intents 0, 1, 2, 3 become 2, 1, 3, 4. Each usable value sets its own bit, 0x00800000 for the
    // method and 0x01000000 for the intent, on top of the duplex bit 0x1000. An absent value or a
    // 4 gives 0 and no bit, so method 1 with intent 0 yields 2, 2 and 0x01801000.
    for (const auto& c : cases) {
        Printer printer(0, 1);
        if (c.matching >= 0) {
            printer.driver.configure(value(kCaps1SettingId, c.matching));
        }
        if (c.method >= 0) {
            printer.driver.configure(value(kColorMatchingMethodId, c.method));
        }
        if (c.intent >= 0) {
            printer.driver.configure(value(kColorMatchingIntentId, c.intent));
        }
        std::uint8_t* image = printer.mode.image();
        // Without the filler, a reset that skipped these eight bytes when matching is off would
        // still pass, since a fresh image holds zeros there.
        std::memset(image + dm::kDmICMMethod, 0xEE, 8);
        printer.mode.resetToDefaults();
        EXPECT_EQ(hexString(Bytes(image + 124, image + 132)), c.icm)
            << c.matching << " " << c.method << " " << c.intent;
        EXPECT_EQ(fieldBits(image), c.fields) << c.matching << " " << c.method << " " << c.intent;
    }
}

TEST(DeviceModeDefaults, ColourByTheChoiceTheClassAndTheApplication) {
    const struct {
        std::int16_t choice; // 294; -1 absent
        std::int16_t colorClass;
        std::uint32_t flags;
        std::int16_t color;
        bool bit;
    } cases[] = {
        {1, 0, 0, 1, false},    {1, 1, 0, 2, true},     {1, 2, 0, 1, false},
        {0, 0, 0, 2, true},     {-1, 0, 0, 2, true},    {-1, 0, 0x80, 1, true},
        {-1, 1, 0x80, 2, true}, {-1, 2, 0x80, 1, true}, {-1, 5, 0x80, 2, true},
        {1, 1, 0x80, 2, true},  {1, 0, 0x80, 1, false},
    };
    // With choice 1 the colour class decides and flag 0x80 changes nothing: class 1 gives colour
    // (2) with the bit, classes 0 and 2 give monochrome (1) without it. With choice 0 or none, the
    // result is colour with the bit. Flag 0x80 without a choice lets the class decide again, but
    // the bit is set for monochrome too.
    for (const auto& c : cases) {
        Printer printer(c.colorClass, c.choice);
        printer.driver.setAppFlags(c.flags);
        printer.mode.resetToDefaults();
        const std::uint8_t* image = printer.mode.image();
        const std::string at = std::to_string(c.choice) + " " + std::to_string(c.colorClass) + " " +
                               std::to_string(c.flags);
        EXPECT_EQ(word(image, dm::kDmColor), c.color) << at;
        EXPECT_EQ((fieldBits(image) & dm::kColorField) != 0, c.bit) << at;
    }
}

TEST(DeviceModeDefaults, CollationFollowsThePrinter) {
    const struct {
        std::int16_t available; // 231; -1 absent
        std::uint16_t version;
        std::uint16_t size;
        bool bit;
        std::int16_t collate;
        bool bitAfter;
        std::int16_t collateAfter;
    } cases[] = {
        {-1, 0x400, 148, true, 1, false, 0}, {0, 0x401, 148, true, 1, false, 0},
        {1, 0x400, 148, false, 0, true, 1},  {1, 0x400, 148, true, 0, true, 0},
        {1, 0x400, 148, true, 5, true, 1},   {-1, 0x400, 68, true, 1, true, 1},
        {-1, 0x30A, 148, true, 1, true, 1},  {-1, 0x500, 148, true, 1, true, 1},
    };
    // A printer without collation loses both the bit and the value. One with it gets the bit: a
    // missing bit turns the value into 1, a present bit keeps 0 and turns any other tested value,
    // such as 5, into 1. The rows with 68 bytes or with versions 0x30A and 0x500 stay as they
    // were, yet the call still returns 1.
    for (const auto& c : cases) {
        Printer printer(0);
        if (c.available >= 0) {
            printer.driver.configure(value(kCollateAvailableId, c.available));
        }
        std::uint8_t* image = printer.mode.image();
        printer.mode.resetToDefaults();
        // These writes must follow the reset, which puts its own version, size and field bits into
        // the header. Writing dmFields whole also drops the duplex bit, so collation is the only
        // field announced.
        setWord(image, dm::kDmSpecVersion, c.version);
        setWord(image, dm::kDmSize, c.size);
        kitEncodeU32(image + dm::kDmFields, c.bit ? dm::kCollateField : 0);
        setWord(image, dm::kDmCollate, c.collate);
        EXPECT_EQ(printer.mode.normalizeCollate(), 1);
        const std::string at = std::to_string(c.available) + " " + std::to_string(c.version) + " " +
                               std::to_string(c.size) + " " + std::to_string(c.collate);
        EXPECT_EQ((fieldBits(image) & dm::kCollateField) != 0, c.bitAfter) << at;
        EXPECT_EQ(word(image, dm::kDmCollate), c.collateAfter) << at;
    }
}

TEST(DeviceModeComparison, EqualSizesThenTheBytesWithinTheBuffer) {
    Printer printer(0);
    printer.mode.resetToDefaults();
    Bytes copy(GDeviceMode::kImageSize);
    ASSERT_EQ(printer.mode.copyTo(copy.data(), GDeviceMode::kImageSize), 1);
    EXPECT_EQ(printer.mode.equals(copy.data(), GDeviceMode::kImageSize), 1);
    EXPECT_EQ(printer.mode.equals(copy.data(), GDeviceMode::kImageSize - 1), 0);
    EXPECT_EQ(printer.mode.equals(nullptr, GDeviceMode::kImageSize), 0);
    // dmSize and dmDriverExtra occupy bytes 36 to 39, so a length of 39 cuts off the last byte of
    // the second one and the sizes cannot be read.
    EXPECT_EQ(printer.mode.equals(copy.data(), 39), 0) << "the size fields are not all given";

    Bytes changed = copy;
    changed[700] ^= 1;
    EXPECT_EQ(printer.mode.equals(changed.data(), GDeviceMode::kImageSize), 0);

    // Only the first dmSize + dmDriverExtra bytes count.
    for (std::uint8_t* image : {printer.mode.image(), copy.data()}) {
        // Both images get the same private size because unequal sizes end the comparison at once.
        // The announced length is then 148 + 100 = 248, so byte 700 no longer counts and a buffer
        // of exactly 248 bytes is enough.
        setWord(image, dm::kDmDriverExtra, 100);
    }
    copy[700] ^= 1;
    EXPECT_EQ(printer.mode.equals(copy.data(), 248), 1);
    setWord(copy.data(), dm::kDmSize, 147);
    EXPECT_EQ(printer.mode.equals(copy.data(), GDeviceMode::kImageSize), 0) << "another dmSize";

    // An image whose sizes announce more than it holds is never read past its end.
    for (std::uint8_t* image : {printer.mode.image(), copy.data()}) {
        // Set in both images so that the sizes agree and the difference in dmSize tested above
        // cannot cause the refusal. The announced length is now 65535 + 100 bytes.
        setWord(image, dm::kDmSize, 0xFFFF);
    }
    EXPECT_EQ(printer.mode.equals(copy.data(), GDeviceMode::kImageSize), 0);
}

// An application's device mode of 148 bytes with the fields the test sets.
struct Devmode {
    // Starts from a device mode that passes the header checks: version 0x400, 148 bytes and no
    // private part. With no field bits set, a test announces exactly the fields it wants checked.
    Devmode() {
        setWord(bytes.data(), dm::kDmSpecVersion, 0x400);
        setWord(bytes.data(), dm::kDmSize, dm::kPublicSize);
    }
    // Writes the value only. The matching bit has to be given through fields(), or validation
    // passes over the value.
    Devmode& set(std::size_t offset, std::int32_t value) {
        setWord(bytes.data(), offset, value);
        return *this;
    }
    // Replaces the whole mask instead of adding to it, so a second call on the same object drops
    // the fields announced before.
    Devmode& fields(std::uint32_t bits) {
        kitEncodeU32(bytes.data() + dm::kDmFields, bits);
        return *this;
    }
    // The parentheses matter: braces around the size and the 0 would make a vector of two elements
    // instead of 148 zero bytes.
    Bytes bytes = Bytes(dm::kPublicSize, 0);
};

// The answer of a validation and its error bits.
struct Answer {
    std::int16_t result;
    std::uint32_t errors;
    bool operator==(const Answer&) const = default;
};

// Lets a failed comparison print both parts readably. std::hex stays set on the stream afterwards,
// so numbers streamed later need std::dec to appear in decimal.
std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << a.result << " 0x" << std::hex << a.errors;
}

class DeviceModeValidation : public DeviceModeFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first. The reset then gives the image a valid header before
        // the settings are stored in it.
        DeviceModeFixture::SetUp();
        mode.resetToDefaults();
        // The held settings: 600 dpi and a toner switch that presets change.
        const std::unique_ptr<MPersistent> tree(
            node(kBaseSettingsId,
                 {value(quality::kTonerId, 1), text(kMediaTypeNameId, "Photo"),
                  node(kResolutionId, {value(kXResolutionId, 600), value(kYResolutionId, 600)})}));
        ASSERT_EQ(mode.storeSettings(tree.get()), 1);
    }

    Answer validate(const Devmode& given, std::int16_t checkMode = GWinDeviceMode::kCheckAll) {
        // The error word starts with a value no test expects, so a validation that returned
        // without writing it would show up as 0xDEAD.
        Answer answer{0, 0xDEAD};
        answer.result =
            mode.validateDevmode(given.bytes.data(), static_cast<std::uint32_t>(given.bytes.size()),
                                 checkMode, answer.errors);
        return answer;
    }

    standin::DeviceModeDriver driver;
    StandInDeviceMode mode{driver};
};

TEST_F(DeviceModeValidation, ModeOneReportsEveryFailureOtherModesTheFirst) {
    Devmode given;
    given.fields(dm::kFormNameField | dm::kCopiesField | dm::kOrientationField)
        .set(dm::kDmOrientation, 3)
        .set(dm::kDmCopies, 0);
    std::memcpy(given.bytes.data() + dm::kDmFormName, "Letter", 6);
    // The error bits have the values of the DM_ field bits: orientation 3 gives 0x1, copies 0
    // gives 0x100 and the form name gives 0x10000, together 0x10101. Modes 0 and 2 stop at the
    // orientation and report only 0x1.
    EXPECT_EQ(validate(given), (Answer{0, 0x10101}));
    EXPECT_EQ(validate(given, 0), (Answer{0, 0x1}));
    EXPECT_EQ(validate(given, 2), (Answer{0, 0x1}));

    given.set(dm::kDmOrientation, 2).set(dm::kDmCopies, 999);
    EXPECT_EQ(validate(given, 0), (Answer{0, 0x10000})) << "a named form always fails";
    // The name "Letter" is still in the bytes. Validation passes now because its bit is gone, so
    // it is the bit that makes a form name fail.
    given.fields(dm::kCopiesField | dm::kOrientationField);
    EXPECT_EQ(validate(given, 0), (Answer{1, 0}));
}

TEST_F(DeviceModeValidation, OldOrShortDeviceModesAreRejectedWithoutBits) {
    Devmode old;
    // Orientation 9 would give 0x1 in an accepted version. The answer of 0 shows that the version
    // is tested before any field.
    old.fields(dm::kOrientationField).set(dm::kDmSpecVersion, 0x300).set(dm::kDmOrientation, 9);
    EXPECT_EQ(validate(old), (Answer{0, 0}));

    Devmode shortForm;
    shortForm.set(dm::kDmSize, 67);
    EXPECT_EQ(validate(shortForm), (Answer{0, 0}));
    Devmode beyond;
    beyond.set(dm::kDmDriverExtra, 1);
    EXPECT_EQ(validate(beyond), (Answer{0, 0})) << "the private part lies past the buffer";
    // A nonzero start shows that the error word is cleared even when there is no device mode to
    // read.
    std::uint32_t errors = 7;
    EXPECT_EQ(mode.validateDevmode(nullptr, 148, 1, errors), 0);
    EXPECT_EQ(errors, 0u);

    // A 68-byte device mode of version 0x30A: collate and form name lie past it.
    Devmode small;
    small.set(dm::kDmSpecVersion, 0x30A).set(dm::kDmSize, 68);
    small.fields(dm::kCollateField | dm::kFormNameField | dm::kOrientationField)
        .set(dm::kDmOrientation, 1);
    // Cut to match dmSize. Collate starts at byte 68 and the form name at 70, so reading either
    // despite its announced bit would run past the buffer.
    small.bytes.resize(68);
    EXPECT_EQ(validate(small), (Answer{1, 0}));
    // A 148-byte one of version 0x30A has them but they are not checked.
    Devmode older;
    older.set(dm::kDmSpecVersion, 0x30A).fields(dm::kCollateField).set(dm::kDmCollate, 7);
    EXPECT_EQ(validate(older), (Answer{1, 0}));
}

TEST_F(DeviceModeValidation, FieldByField) {
    // Fills in a valid 600 by 600 resolution, a 2000 by 2000 paper and portrait first, then
    // overwrites the one word under test. That last set must stay last, or the defaults would
    // replace the tested value.
    const auto one = [this](std::uint32_t bits, std::size_t offset, std::int32_t value) {
        Devmode given;
        given.fields(bits).set(dm::kDmPrintQuality, 600).set(dm::kDmYResolution, 600);
        given.set(dm::kDmPaperWidth, 2000).set(dm::kDmPaperLength, 2000);
        given.set(dm::kDmOrientation, 1).set(offset, value);
        return validate(given);
    };
    const struct {
        std::uint32_t bits;
        std::size_t offset;
        std::int32_t value;
        Answer answer;
    } cases[] = {
        {dm::kOrientationField, dm::kDmOrientation, 2, {1, 0}},
        {dm::kOrientationField, dm::kDmOrientation, 0, {0, 0x1}},
        {dm::kCopiesField, dm::kDmCopies, 1, {1, 0}},
        {dm::kCopiesField, dm::kDmCopies, 1000, {0, 0x100}},
        {dm::kColorField, dm::kDmColor, 2, {1, 0}},
        {dm::kColorField, dm::kDmColor, 3, {0, 0x800}},
        {dm::kCollateField, dm::kDmCollate, 0, {1, 0}},
        {dm::kCollateField, dm::kDmCollate, 1, {0, 0x8000}}, // no collated copies (231)
        // Custom sizes: the limits are 762 x 1270 to 2159 x 3556 tenths of a millimetre.
        {dm::kPaperWidthField, dm::kDmPaperWidth, 100, {0, 0x8}},
        {dm::kPaperWidthField, dm::kDmPaperWidth, 762, {1, 0}},
        {dm::kPaperWidthField, dm::kDmPaperWidth, 2160, {0, 0x8}},
        {dm::kPaperLengthField, dm::kDmPaperWidth, 2160, {0, 0x8}}, // both are checked
        {dm::kPaperLengthField, dm::kDmPaperLength, 3557, {0, 0x4}},
        {dm::kPaperLengthField | dm::kPaperWidthField, dm::kDmPaperLength, 1269, {0, 0x4}},
        // Paper sizes by system id at 600 dpi in portrait: Letter and A4 are in the pool.
        {dm::kPaperSizeField, dm::kDmPaperSize, 9, {1, 0}},
        {dm::kPaperSizeField, dm::kDmPaperSize, 8, {0, 0x2}},
        // Resolutions: a pair of the list, or a quality code.
        {dm::kPrintQualityField | dm::kYResolutionField, dm::kDmYResolution, 600, {1, 0}},
        {dm::kPrintQualityField | dm::kYResolutionField, dm::kDmYResolution, 1200, {0, 0x2400}},
        {dm::kPrintQualityField, dm::kDmPrintQuality, -4, {1, 0}},
        {dm::kPrintQualityField, dm::kDmPrintQuality, -5, {0, 0x400}},
        {dm::kPrintQualityField | dm::kYResolutionField, dm::kDmPrintQuality, -5, {0, 0x2400}},
        {dm::kPrintQualityField, dm::kDmPrintQuality, 600, {0, 0x400}}, // no y resolution bit
        // Duplex: the needed value (0, 1 or 2) must lie in the range 0..2.
        {dm::kDuplexField, dm::kDmDuplex, 1, {1, 0}},
        {dm::kDuplexField, dm::kDmDuplex, 3, {1, 0}},
        {dm::kDuplexField, dm::kDmDuplex, 4, {0, 0x1000}},
        // Sources: trays 1 and 2 are mapped, 7 is not, 15 is for assigned forms.
        {dm::kDefaultSourceField, dm::kDmDefaultSource, 2, {1, 0}},
        {dm::kDefaultSourceField, dm::kDmDefaultSource, 7, {0, 0x200}},
        {dm::kDefaultSourceField, dm::kDmDefaultSource, 15, {0, 0x200}},
        {dm::kDefaultSourceField, dm::kDmDefaultSource, 16690, {0, 0x200}}, // no user form
    };
    // Some checks reach beyond their own bit. A paper length bit alone also tests the width, so
    // 2160 there reports 0x8. Resolution works as a pair: 600 by 1200 is not in the list and
    // reports 0x400 and 0x2000 together, while a bad quality code without the y resolution bit
    // reports 0x400 alone.
    for (const auto& c : cases) {
        EXPECT_EQ(one(c.bits, c.offset, c.value), c.answer)
            << "bits 0x" << std::hex << c.bits << " offset " << std::dec << c.offset << " value "
            << c.value;
    }
}

TEST_F(DeviceModeValidation, SourcesWithFormsAssignedAndMediaTypes) {
    Devmode given;
    given.fields(dm::kDefaultSourceField).set(dm::kDmDefaultSource, 15);
    // The raw pointer is kept because the test changes the database after handing it to the
    // driver, and validation has to see those changes.
    auto* forms = new GFormToTrayDatabase(kFormToTrayDatabaseId);
    driver.configure(forms);
    EXPECT_EQ(validate(given), (Answer{0, 0x200})) << "no assignment yet";
    // One assignment reverses which sources are accepted: 15 becomes valid, and tray 1 is refused
    // although it is mapped.
    forms->assign(1, 2, GFormToTrayDatabase::kUnspecifiedMediaType);
    EXPECT_EQ(validate(given), (Answer{1, 0}));
    given.set(dm::kDmDefaultSource, 1);
    EXPECT_EQ(validate(given), (Answer{0, 0x200})) << "a mapped tray, but forms are assigned";
    given.set(dm::kDmDefaultSource, 7);
    EXPECT_EQ(validate(given), (Answer{0, 0x200}));

    // The assignments must go first, since they would make validation refuse sources other than
    // 15. User forms are numbered from 16690 by position, so two forms accept 16690 and 16691, and
    // 16692 is one past the end.
    forms->clear();
    driver.document.document->insert(node(kUserFormsId, {value(0, 0), value(0, 0)}));
    given.set(dm::kDmDefaultSource, 16691);
    EXPECT_EQ(validate(given), (Answer{1, 0})) << "the second user form's source";
    given.set(dm::kDmDefaultSource, 16692);
    EXPECT_EQ(validate(given), (Answer{0, 0x200}));
}

TEST_F(DeviceModeValidation, DuplexNeedsTheValueForThisImagesOrientation) {
    driver.configure(new GRangeAttribute(1, 1, 1, 1, kDuplexRangeId)); // only the short edge
    const struct {
        std::int16_t ownOrientation;
        std::int16_t duplex;
        std::int16_t result;
    } cases[] = {
        {1, 2, 0}, {2, 2, 1}, {1, 3, 1}, {2, 3, 0}, {0, 3, 1}, {1, 1, 0},
    };
    // dmDuplex 1 needs the value 0, which lies outside the range 1..1. For 2 and 3 the needed
    // value depends on the held image: in portrait 3 needs 1 and passes while 2 needs 2 and fails,
    // and landscape swaps them. An own orientation of 0 counts as portrait.
    for (const auto& c : cases) {
        setWord(mode.image(), dm::kDmOrientation, c.ownOrientation);
        Devmode given;
        // The given orientation is the other one: it does not count.
        given.fields(dm::kDuplexField).set(dm::kDmDuplex, c.duplex);
        given.set(dm::kDmOrientation, c.ownOrientation == 1 ? 2 : 1);
        EXPECT_EQ(validate(given).result, c.result) << c.ownOrientation << " " << c.duplex;
    }
    // removeById takes the range out of the configuration and hands it back, so the test has to
    // delete it.
    delete driver.printerConfiguration()->removeById(kDuplexRangeId);
    Devmode given;
    given.fields(dm::kDuplexField).set(dm::kDmDuplex, 1);
    EXPECT_EQ(validate(given), (Answer{0, 0x1000})) << "no range";
    // A plain value sits under the id where a range attribute is expected. Five copies are refused
    // although the number matches, because a setting of another class counts as no range.
    driver.configure(value(kCopyRangeId, 5));
    given.fields(dm::kCopiesField).set(dm::kDmCopies, 5);
    EXPECT_EQ(validate(given), (Answer{0, 0x100})) << "a range of another class";
}

TEST_F(DeviceModeValidation, CollateAndScaledPaperFollowThePrinter) {
    Devmode given;
    given.fields(dm::kCollateField).set(dm::kDmCollate, 1);
    driver.configure(value(kCollateAvailableId, 1));
    EXPECT_EQ(validate(given), (Answer{1, 0}));
    given.set(dm::kDmCollate, 2);
    EXPECT_EQ(validate(given), (Answer{0, 0x8000}));

    // Tabloid (driver and system id 3) is larger than the largest paper: only scaling from a
    // larger paper (915) takes it.
    GResourceMappingList* ids = driver.idMappings();
    ASSERT_TRUE(ids->add(new GResourceMapping(1010, 3, 3, 0)));
    // At 600 dpi, 6600 by 10200 dots are 11 by 17 inches, or 2794 by 4318 tenths of a millimetre,
    // beyond the limits of 2159 and 3556 on both sides.
    static_cast<GMediaPool*>(driver.mediaPool())
        ->insert(standin::media600("Tabloid", 3, 6600, 10200));
    Devmode paper;
    paper.fields(dm::kPaperSizeField).set(dm::kDmPaperSize, 3).set(dm::kDmOrientation, 1);
    paper.set(dm::kDmPrintQuality, 600).set(dm::kDmYResolution, 600);
    EXPECT_EQ(validate(paper), (Answer{0, 0x2}));
    driver.configure(value(kScaleFromLargePaperId, 1));
    EXPECT_EQ(validate(paper), (Answer{1, 0}));
    paper.set(dm::kDmPaperSize, standin::kA3System);
    EXPECT_EQ(validate(paper), (Answer{0, 0x2})) << "A3 is no media at all";
    paper.set(dm::kDmPaperSize, 1).set(dm::kDmPrintQuality, 300).set(dm::kDmYResolution, 300);
    EXPECT_EQ(validate(paper), (Answer{1, 0})) << "Letter at 300 dpi";
}

TEST_F(DeviceModeValidation, QualityPresetsAreTriedOnAScratchCopy) {
    driver.configure(quality::twoPresets());
    Devmode given;
    given.fields(dm::kPrintQualityField).set(dm::kDmPrintQuality, -4);
    EXPECT_EQ(validate(given), (Answer{1, 0}));
    // Checking -4 may apply a preset that changes the toner switch. The held value must still be
    // the 1 stored in SetUp, because validating a device mode must not alter the settings.
    EXPECT_EQ(settingValue(mode.settings(), quality::kTonerId), 1)
        << "the preset's output went to a copy of the held settings";
    given.set(dm::kDmPrintQuality, -3);
    EXPECT_EQ(validate(given), (Answer{0, 0x400})) << "P1's condition (a media name) fails";
}

TEST_F(DeviceModeValidation, ResolutionsThatAreNotPositiveLeaveTheLimitsOpen) {
    // Dots can be turned into tenths of a millimetre only with a positive resolution. With 0 and
    // -600 the media give no limits, so a width of 32767 and a length of 0 pass, but -1 is still
    // refused.
    const std::unique_ptr<MPersistent> tree(
        node(kBaseSettingsId,
             {node(kResolutionId, {value(kXResolutionId, 0), value(kYResolutionId, -600)})}));
    ASSERT_EQ(mode.storeSettings(tree.get()), 1);
    Devmode given;
    given.fields(dm::kPaperWidthField | dm::kPaperLengthField);
    given.set(dm::kDmPaperWidth, 32767).set(dm::kDmPaperLength, 0);
    EXPECT_EQ(validate(given), (Answer{1, 0}));
    given.set(dm::kDmPaperWidth, -1);
    EXPECT_EQ(validate(given), (Answer{0, 0x8}));
}

TEST_F(DeviceModeValidation, LimitsOfHugeMediaStayWithin16Bits) {
    // 20000 dots at 100 dpi are 50800 tenths of a millimetre, more than 16 bits hold.
    auto* pool = new GMediaPool(kMediaPoolId);
    for (const auto& [sizeId, dots] :
         {std::pair{standin::kSmallestPaper, 100}, std::pair{standin::kLargestPaper, 20000}}) {
        // 20000 fits a signed 16-bit word. It is the conversion, 20000 * 254 / 100 = 50800, that
        // does not.
        const auto d = static_cast<std::int16_t>(dots);
        pool->insert(new GMedia("Limit", {d, d}, {d, d}, {0, 0}, 0, sizeId, 100, 100, kMediaId, 0,
                                nullptr, nullptr));
    }
    driver.configure(pool);
    const std::unique_ptr<MPersistent> tree(
        node(kBaseSettingsId,
             {node(kResolutionId, {value(kXResolutionId, 100), value(kYResolutionId, 100)})}));
    ASSERT_EQ(mode.storeSettings(tree.get()), 1);
    Devmode given;
    // Wrapped to 16 signed bits, 50800 would become -14736 and refuse this width. The length is
    // the exact lower limit, 100 * 254 / 100 = 254, and it is checked although only the width is
    // announced, so 253 below fails with 0x4.
    given.fields(dm::kPaperWidthField).set(dm::kDmPaperWidth, 32767).set(dm::kDmPaperLength, 254);
    EXPECT_EQ(validate(given), (Answer{1, 0}));
    given.set(dm::kDmPaperLength, 253);
    EXPECT_EQ(validate(given), (Answer{0, 0x4}));
}

} // namespace
