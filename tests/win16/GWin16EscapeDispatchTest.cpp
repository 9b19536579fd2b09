// The escape dispatch and the device query escapes: which escapes the driver takes in which
// raster mode, the answers of the query and line-style escapes, and the escapes that only the
// PostScript writer knows.
#include "tests/win16/EscapeFixture.h"

#include "platform/kit/KitLittleEndian.h"

#include <gtest/gtest.h>

namespace {

// Escapes of the PostScript writer.
const std::int16_t kPostScriptEscapes[] = {33,   36,   37,   38,   42,   4100,  4101,  4105,
                                           4107, 4108, 4109, 4110, 4111, 4112,  4113,  4114,
                                           4115, 4116, 22609, 22610, 22611, 22613, 22614};

class PclXlEscapeTest : public EscapeTest {
protected:
    void makePclXlDriver(int mode) {
        makeDriver(767, mode);
        // Pass-through allowed for PCL XL; paths and clipping to paths when drawing vectors.
        driver->printerConfiguration()->insert(new GValueAttribute(1, 0x45B));
        addCapabilities(0x78, {9});
        addCapabilities(0x71, {1});
        driver->startJob();
    }
    std::int16_t supports(int number) { return call(8, word(number)).answer; }
};

TEST_F(PclXlEscapeTest, QueryEscapeSupportInRasterModesOneAndThree) {
    struct Case {
        int number;
        std::int16_t vector;
        std::int16_t raster;
    };
    const Case cases[] = {
        {1, 1, 1},      {2, 1, 1},      {3, 1, 1},      {8, 1, 1},     {9, 1, 1},
        {10, 1, 1},     {11, 1, 1},     {12, 1, 1},     {13, 1, 1},    {14, 1, 1},
        {17, 1, 1},     {19, 1, 1},     {20, 1, 0},     {21, 1, 0},    {22, 1, 0},
        {23, 1, 0},     {24, 1, 1},     {25, 0, 0},     {128, 1, 1},   {256, 0, 0},
        {513, 0, 0},    {514, 0, 0},    {771, 1, 1},    {772, 1, 1},   {3073, 1, 1},
        {4096, 1, 0},   {4097, 1, 0},   {4098, 1, 0},   {4099, 1, 0},  {4102, 1, 0},
        {4104, 1, 0},   {19025, 1, 0},  {20000, 0, 0},  {33, 0, 0},    {4110, 0, 0},
        {4115, 0, 0},   {22609, 0, 0},  {22614, 0, 0},  {5, 0, 0},     {-1, 0, 0},
    };
    makePclXlDriver(1);
    for (const Case& c : cases) {
        EXPECT_EQ(supports(c.number), c.vector) << "mode 1, escape " << c.number;
    }
    makePclXlDriver(3);
    for (const Case& c : cases) {
        EXPECT_EQ(supports(c.number), c.raster) << "mode 3, escape " << c.number;
    }
}

TEST_F(PclXlEscapeTest, PatternRectanglesOnlyInMixedMode) {
    makePclXlDriver(2);
    EXPECT_EQ(supports(25), 1);
    EXPECT_EQ(supports(21), 0);
    EXPECT_EQ(supports(4096), 0);
}

TEST_F(PclXlEscapeTest, PassThroughSupportFollowsTheChainTraits) {
    makePclXlDriver(1);
    writer->traits = 0x4;
    driver->startJob();
    EXPECT_EQ(supports(19), 0);
    delete driver->printerConfiguration()->removeById(0x45B);
    writer->traits = 0;
    driver->startJob();
    EXPECT_EQ(supports(19), 0) << "pass-through not allowed";
}

TEST_F(PclXlEscapeTest, PostScriptEscapesAnswerZeroAndSendNothing) {
    makePclXlDriver(1);
    std::vector<std::uint8_t> record(76, 0);
    kitEncodeU16(record.data(), 76);
    record[4] = 'F';
    for (const std::int16_t number : kPostScriptEscapes) {
        EXPECT_EQ(call(number, record, 76).answer, 0) << number;
    }
    EXPECT_TRUE(writer->visits.empty());
    EXPECT_EQ(driver->ignoreFlag(), 0);
    EXPECT_EQ(driver->channelFlag(), 0);
    EXPECT_EQ(driver->encapsulatedPostScriptAttribute(), nullptr);
}

TEST_F(PclXlEscapeTest, ResetDeviceAndUnknownNumbersAnswerZero) {
    makePclXlDriver(1);
    for (const std::int16_t number : {128, 4, 5, 999, 4103, 20001, 30000, -1, -32768}) {
        EXPECT_EQ(call(number, word(1), 16).answer, 0) << number;
    }
    for (const std::int16_t number : {256, 257, 258, 259, 512, 768, 769, 770, 772}) {
        EXPECT_EQ(call(number, word(1), 16).answer, 0) << number;
    }
    EXPECT_TRUE(writer->visits.empty());
}

TEST_F(PclXlEscapeTest, LineAndPolygonEscapesAreRefusedInRasterMode) {
    makePclXlDriver(3);
    for (const std::int16_t number : {21, 22, 23, 4099, 4102, 4104}) {
        EXPECT_EQ(call(number, word(2), 4).answer, 0) << number;
    }
    EXPECT_EQ(driver->polygonMode(), 1);
    EXPECT_EQ(driver->lineCap(), 0);
    EXPECT_EQ(call(4096, {}).answer, 0);
    EXPECT_EQ(driver->pathDepth(), 0);
}

TEST_F(PclXlEscapeTest, QueryDibSupport) {
    makePclXlDriver(1);
    struct Case {
        int planes, bits, compression;
        std::int16_t answer;
    };
    for (const Case& c : {Case{1, 1, 0, 11}, Case{1, 4, 2, 11}, Case{1, 8, 1, 11},
                          Case{1, 16, 0, 11}, Case{1, 24, 0, 11}, Case{1, 32, 0, 11},
                          Case{2, 8, 0, 0}, Case{1, 2, 0, 0}, Case{1, 8, 3, 0}, Case{0, 8, 0, 0}}) {
        std::vector<std::uint8_t> header(40, 0);
        kitEncodeU32(header.data(), 40);
        kitEncodeU16(header.data() + 12, static_cast<std::uint16_t>(c.planes));
        kitEncodeU16(header.data() + 14, static_cast<std::uint16_t>(c.bits));
        kitEncodeU32(header.data() + 16, static_cast<std::uint32_t>(c.compression));
        const EscapeCall result = call(3073, header, 2);
        EXPECT_EQ(result.answer, c.answer) << c.planes << " " << c.bits << " " << c.compression;
        EXPECT_EQ(kitDecodeU16(result.output.data()), c.answer);
    }
}

TEST_F(PclXlEscapeTest, TechnologyTextOfTheWriter) {
    makePclXlDriver(1);
    EXPECT_EQ(call(20, {}).answer, 6);
    const EscapeCall text = call(20, {}, 7);
    EXPECT_EQ(text.answer, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.output.data())), "PCL XL");
    EXPECT_EQ(call(20, {}, 6).answer, 0) << "no room for the terminator";
}

TEST_F(PclXlEscapeTest, ScalingFactorIsNone) {
    makePclXlDriver(1);
    const EscapeCall factor = call(14, {}, 4);
    EXPECT_EQ(factor.answer, 1);
    EXPECT_EQ(factor.output, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(PclXlEscapeTest, LineCapCodesAndTheInvalidMark) {
    makePclXlDriver(1);
    const auto old = [&] {
        return static_cast<std::int16_t>(kitDecodeU16(call(21, {}, 2).output.data()));
    };
    EXPECT_EQ(old(), -1) << "the cap of the settings";
    struct Case {
        int code;
        std::int16_t internal;
        std::int16_t reported;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{0, 2, 0}, Case{2, 1, 2}, Case{5, 0, -1},
                          Case{-1, 0, -1}}) {
        EXPECT_EQ(call(21, word(c.code)).answer, 1) << c.code;
        EXPECT_EQ(driver->lineCap(), c.internal) << c.code;
        EXPECT_EQ(old(), c.reported) << c.code;
    }
    EXPECT_EQ(call(21, word(0), 2).output, word(-1)) << "the old value is reported first";
    EXPECT_EQ(old(), 0);
}

TEST_F(PclXlEscapeTest, LineJoinCodesAreTheDriversOwn) {
    makePclXlDriver(1);
    EXPECT_EQ(call(22, word(2), 2).output, word(-1));
    EXPECT_EQ(driver->lineJoin(), 2);
    EXPECT_EQ(call(22, word(0), 2).output, word(2));
    EXPECT_EQ(driver->lineJoin(), 0);
    EXPECT_EQ(call(22, word(3), 2).output, word(0));
    EXPECT_EQ(driver->lineJoin(), 1) << "the default join";
    EXPECT_EQ(call(22, {}, 2).output, word(-1));
}

TEST_F(PclXlEscapeTest, MiterLimit) {
    makePclXlDriver(1);
    EXPECT_EQ(call(23, word(4), 2).output, word(10));
    EXPECT_EQ(driver->miterLimit(), 4.0f);
    EXPECT_EQ(call(23, word(0)).answer, 0);
    EXPECT_EQ(call(23, word(-3)).answer, 0);
    EXPECT_EQ(driver->miterLimit(), 4.0f);
    EXPECT_EQ(call(23, word(-1), 2).answer, 1);
    EXPECT_EQ(driver->miterLimit(), 10.0f);
}

TEST_F(PclXlEscapeTest, ArcDirectionAnswersWhetherItWasClockwise) {
    makePclXlDriver(1);
    EXPECT_EQ(call(4102, word(1)).answer, 0);
    EXPECT_EQ(driver->arcDirection(), 0);
    EXPECT_EQ(call(4102, {}).answer, 1);
    EXPECT_EQ(call(4102, word(2)).answer, 1);
    EXPECT_EQ(driver->arcDirection(), 1);
}

TEST_F(PclXlEscapeTest, PolygonModeAnswersThePreviousOne) {
    makePclXlDriver(1);
    EXPECT_EQ(call(4104, word(2)).answer, 1);
    EXPECT_EQ(call(4104, word(3)).answer, 2);
    EXPECT_EQ(call(4104, word(4)).answer, 0);
    EXPECT_EQ(call(4104, word(0)).answer, 0);
    EXPECT_EQ(driver->polygonMode(), 3);
}

TEST_F(PclXlEscapeTest, ExtendedDeviceCapabilities) {
    makeDriver(767, 1);
    const auto caps = [&](int index) {
        const EscapeCall result = call(4099, word(index), 4);
        return std::make_pair(result.answer, kitDecodeU32(result.output.data()));
    };
    using Answer = std::pair<std::int16_t, std::uint32_t>;
    EXPECT_EQ(caps(1), (Answer{1, 0xFFFF}));
    EXPECT_EQ(caps(2), (Answer{1, 0x80008}));
    EXPECT_EQ(caps(3), (Answer{1, 0})) << "no paths";
    EXPECT_EQ(caps(4), (Answer{1, 0xFFFF}));
    EXPECT_EQ(caps(5), (Answer{1, 1}));
    EXPECT_EQ(caps(7), (Answer{1, 7}));
    for (const int index : {0, 6, 8, -1}) {
        EXPECT_EQ(caps(index), (Answer{0, 0xEEEEEEEE})) << index;
    }
    // Pen styles: bits 0 or 2 -> 0x2, bit 1 -> 0x4, bits 3 to 14 -> 0x10 to 0x8000.
    addCapabilities(0x85, {2, 5});
    EXPECT_EQ(caps(1), (Answer{1, 0x42}));
    addCapabilities(0x85, {0, 1, 3, 14, 15});
    EXPECT_EQ(caps(1), (Answer{1, 0xFFFF8016})) << "sign-extended";
    addCapabilities(0x78, {9});
    driver->startJob();
    EXPECT_EQ(caps(3), (Answer{1, 3}));
    addCapabilities(0x71, {1});
    driver->startJob();
    EXPECT_EQ(caps(3), (Answer{1, 15}));
}

TEST_F(PclXlEscapeTest, QueryConfigurationRefreshAnswersZero) {
    makePclXlDriver(1);
    EXPECT_EQ(call(20000, {}).answer, 0);
}

TEST_F(PclXlEscapeTest, PageSizeAndOffsetWithoutPaperAnswerMinusOne) {
    makePclXlDriver(1);
    EXPECT_EQ(call(12, {}, 4).answer, -1);
    EXPECT_EQ(call(13, {}, 4).answer, -1);
}

// The escapes of the PostScript writer.
class PostScriptEscapeTest : public EscapeTest {
protected:
    void SetUp() override {
        EscapeTest::SetUp();
        makeDriver(768);
    }
    void TearDown() override {
        PostScriptHeaderSeam::install(nullptr);
        EscapeTest::TearDown();
    }
};

TEST_F(PostScriptEscapeTest, ModuleQueryAnswers) {
    for (const int number : {33, 36, 37, 38, 513, 514, 4105, 4108, 4109, 4110, 4111, 4112,
                             4113, 4114, 4115, 4116}) {
        EXPECT_EQ(call(8, word(number)).answer, 1) << number;
    }
    for (const int number : {42, 4100, 4101, 4107, 22612, 22615, 30000}) {
        EXPECT_EQ(call(8, word(number)).answer, 0) << number;
    }
    EXPECT_EQ(call(8, word(22609)).answer, 0) << "forms not asked for";
    jobOptions->insert(new GValueAttribute(1, 0x2BE));
    EXPECT_EQ(call(8, word(22609)).answer, 1);
}

TEST_F(PostScriptEscapeTest, EncapsulatedPostScriptAttribute) {
    EXPECT_EQ(call(33, word(1)).answer, 1);
    const GValueAttribute* attribute = driver->encapsulatedPostScriptAttribute();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->objectId(), 0x259);
    EXPECT_EQ(attribute->value(), 1);
    EXPECT_TRUE(attribute->isChanged());
    EXPECT_EQ(call(4113, {}).answer, 1);
    ASSERT_NE(driver->encapsulatedPostScriptAttribute(), attribute);
    EXPECT_EQ(driver->encapsulatedPostScriptAttribute()->value(), 0);
    EXPECT_EQ(call(33, {}).answer, 0);
}

TEST_F(PostScriptEscapeTest, IgnoreAndChannelFlags) {
    EXPECT_EQ(call(38, word(1)).answer, 1);
    EXPECT_EQ(driver->ignoreFlag(), 1);
    EXPECT_EQ(call(38, word(0)).answer, 1);
    EXPECT_EQ(driver->ignoreFlag(), 0);
    EXPECT_EQ(call(4110, {}).answer, 1);
    EXPECT_EQ(driver->channelFlag(), 1);
    EXPECT_EQ(call(4112, {}).answer, 1);
    EXPECT_EQ(driver->channelFlag(), 0);
}

TEST_F(PostScriptEscapeTest, EscapesThatDoNothing) {
    for (const std::int16_t number : {36, 42, 4100, 4101, 4105, 4107, 4108, 4109, 4114, 4116}) {
        EXPECT_EQ(call(number, word(1), 8).answer, 0) << number;
    }
    EXPECT_TRUE(writer->visits.empty());
}

TEST_F(PostScriptEscapeTest, DownloadHeaderWithoutAHeaderAnswersZero) {
    const EscapeCall result = call(4111, word(3), 8);
    EXPECT_EQ(result.answer, 0);
    EXPECT_EQ(result.output[0], 0);
    EXPECT_EQ(result.output[1], 0);
    EXPECT_EQ(result.output[2], 0xEE);
    EXPECT_TRUE(writer->headers.empty());
}

TEST_F(PostScriptEscapeTest, DownloadHeaderSendsTheHeaderAndAnswersItsName) {
    PostScriptHeaderSeam::install(&procSetHeader);
    const EscapeCall result = call(4111, word(3), 10);
    EXPECT_EQ(result.answer, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.output.data())), "QXProcSet");
    EXPECT_EQ(writer->headers, std::vector<std::int16_t>{3});
    EXPECT_EQ(call(4111, word(4)).answer, 1) << "without an output";
    EXPECT_EQ(call(4111, word(5), 9).answer, 0) << "no room for the name";
    EXPECT_EQ(call(4111, {}, 10).answer, 0);
    EXPECT_EQ(writer->headers, (std::vector<std::int16_t>{3, 4}));
    PostScriptHeaderSeam::install(nullptr);
    EXPECT_EQ(call(4111, word(5), 10).answer, 0) << "the seam's own answer again";
    PostScriptHeaderSeam::install(&procSetHeader);
    driver->setJobState(GPrintDriver::kFailed);
    EXPECT_EQ(call(4111, word(6), 10).answer, 0);
    EXPECT_EQ(writer->headers.size(), 2u);
}

} // namespace
