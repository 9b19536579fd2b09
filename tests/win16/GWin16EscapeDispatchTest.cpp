// The escape dispatch and the device query escapes: which escapes the driver takes in which
// raster mode, the answers of the query and line-style escapes, and the escapes that only the
// PostScript writer knows.
#include "postscript/PostScriptClasses.h"
#include "tests/win16/EscapeFixture.h"

#include "foundation/SettingIds.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/Escapes.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

namespace escape = gdi::escape;

// Escapes of the PostScript writer.
const std::int16_t kPostScriptEscapes[] = {escape::kEpsPrinting,
                                           escape::kEscape36,
                                           escape::kPostScriptData,
                                           escape::kPostScriptIgnore,
                                           42,
                                           4100,
                                           4101,
                                           escape::kSetScreenAngle,
                                           4107,
                                           escape::kSetClipBox,
                                           escape::kSetBounds,
                                           escape::kOpenChannel,
                                           escape::kDownloadHeader,
                                           escape::kCloseChannel,
                                           escape::kEscape4113,
                                           escape::kEscape4114,
                                           escape::kPostScriptPassThrough,
                                           escape::kEncapsulatedPostScript,
                                           escape::kBeginForm,
                                           escape::kEndForm,
                                           escape::kExecuteForm,
                                           escape::kDeleteForm,
                                           escape::kFormFlags};

// Fixture for driver 767. Its helpers build a driver with the optional features switched on, so
// that a refusal in a test comes from the raster mode or the argument under test.
class PclXlEscapeTest : public EscapeTest {
protected:
    // Mode 1 draws vectors, 3 draws raster and 2 is the mixed mode. The job starts last because
    // pass-through and path support are expected to follow the settings and capabilities present
    // at that moment. Calling this again in one test replaces the driver, so pointers taken from
    // the old one must not be kept.
    void makePclXlDriver(int mode) {
        makeDriver(767, mode);
        // Pass-through allowed for PCL XL; paths and clipping to paths when drawing vectors.
        driver->printerConfiguration()->insert(new GValueAttribute(1, 0x45B));
        // This capability alone makes the path query in ExtendedDeviceCapabilities answer 3;
        // together with the next one the answer becomes 15.
        addCapabilities(0x78, {9});
        addCapabilities(0x71, {1});
        driver->startJob();
    }
    // Asks through the query escape, as an application would, so this is what the driver claims to
    // support. Carrying the escape out can still answer 0.
    std::int16_t supports(int number) {
        return call(escape::kQueryEscSupport, word(number)).answer;
    }
};

// The two columns differ for the technology, line-style, path, arc, polygon and raw PCL XL
// escapes, which are offered when drawing vectors and withdrawn in raster mode.
TEST_F(PclXlEscapeTest, QueryEscapeSupportInRasterModesOneAndThree) {
    struct Case {
        int number;
        std::int16_t vector;
        std::int16_t raster;
    };
    // Support and effect are separate: kResetDevice and kSetCharSet are reported as supported
    // here, yet calling them answers 0 in a later test. kDrawPatternRect is 0 in both columns
    // because it belongs to mode 2. The last two rows are numbers the driver does not take.
    const Case cases[] = {
        {escape::kNewFrame, 1, 1},
        {escape::kAbortDoc, 1, 1},
        {escape::kNextBand, 1, 1},
        {escape::kQueryEscSupport, 1, 1},
        {escape::kSetAbortProc, 1, 1},
        {escape::kStartDoc, 1, 1},
        {escape::kEndDoc, 1, 1},
        {escape::kGetPhysPageSize, 1, 1},
        {escape::kGetPrintingOffset, 1, 1},
        {escape::kGetScalingFactor, 1, 1},
        {escape::kSetCopyCount, 1, 1},
        {escape::kPassThrough, 1, 1},
        {escape::kGetTechnology, 1, 0},
        {escape::kSetLineCap, 1, 0},
        {escape::kSetLineJoin, 1, 0},
        {escape::kSetMiterLimit, 1, 0},
        {escape::kBandInfo, 1, 1},
        {escape::kDrawPatternRect, 0, 0},
        {escape::kResetDevice, 1, 1},
        {escape::kGetExtendedTextMetrics, 0, 0},
        {escape::kGetFaceName, 0, 0},
        {escape::kDownloadFace, 0, 0},
        {escape::kSetAllJustValues, 1, 1},
        {escape::kSetCharSet, 1, 1},
        {escape::kQueryDibSupport, 1, 1},
        {escape::kBeginPath, 1, 0},
        {escape::kClipToPath, 1, 0},
        {escape::kEndPath, 1, 0},
        {escape::kExtDeviceCaps, 1, 0},
        {escape::kSetArcDirection, 1, 0},
        {escape::kSetPolyMode, 1, 0},
        {escape::kRawPclXl, 1, 0},
        {escape::kRefreshQueryConfiguration, 0, 0},
        {escape::kEpsPrinting, 0, 0},
        {escape::kOpenChannel, 0, 0},
        {escape::kPostScriptPassThrough, 0, 0},
        {escape::kBeginForm, 0, 0},
        {escape::kFormFlags, 0, 0},
        {5, 0, 0},
        {-1, 0, 0},
    };
    makePclXlDriver(1);
    for (const Case& c : cases) {
        EXPECT_EQ(supports(c.number), c.vector) << "mode 1, escape " << c.number;
    }
    // A new driver is built for the second pass, so nothing set in mode 1 carries over.
    makePclXlDriver(3);
    for (const Case& c : cases) {
        EXPECT_EQ(supports(c.number), c.raster) << "mode 3, escape " << c.number;
    }
}

// The mixed mode is not a blend of the two columns above: it adds the pattern rectangle but
// refuses line caps and paths as raster mode does.
TEST_F(PclXlEscapeTest, PatternRectanglesOnlyInMixedMode) {
    makePclXlDriver(2);
    EXPECT_EQ(supports(escape::kDrawPatternRect), 1);
    EXPECT_EQ(supports(escape::kSetLineCap), 0);
    EXPECT_EQ(supports(escape::kBeginPath), 0);
}

// Two conditions can each switch pass-through off, and each is tested with the other one
// favourable. First the trait bit 0x4 is set while the setting is still there, then the traits are
// cleared and the setting is removed.
TEST_F(PclXlEscapeTest, PassThroughSupportFollowsTheChainTraits) {
    makePclXlDriver(1);
    writer->traits = 0x4;
    // The job is started again after each change, so the query is answered for the new state.
    driver->startJob();
    EXPECT_EQ(supports(escape::kPassThrough), 0);
    // Removing the attribute hands it back to the caller, who has to delete it.
    delete driver->printerConfiguration()->removeById(0x45B);
    writer->traits = 0;
    driver->startJob();
    EXPECT_EQ(supports(escape::kPassThrough), 0) << "pass-through not allowed";
}

TEST_F(PclXlEscapeTest, PostScriptEscapesAnswerZeroAndSendNothing) {
    makePclXlDriver(1);
    // The record is well formed: it names its true size of 76, and the text at byte 4 is one
    // letter followed by zeros. An answer of 0 thus comes from the writer in use and not from a
    // bad block.
    std::vector<std::uint8_t> record(76, 0);
    kitEncodeU16(record.data(), 76);
    record[4] = 'F';
    for (const std::int16_t number : kPostScriptEscapes) {
        EXPECT_EQ(call(number, record, 76).answer, 0) << number;
    }
    // The answer alone would not show a side effect, so the writer's record of calls and the
    // driver's PostScript state are checked as well.
    EXPECT_TRUE(writer->visits.empty());
    EXPECT_EQ(driver->ignoreFlag(), 0);
    EXPECT_EQ(driver->channelFlag(), 0);
    EXPECT_EQ(driver->encapsulatedPostScriptAttribute(), nullptr);
}

TEST_F(PclXlEscapeTest, ResetDeviceAndUnknownNumbersAnswerZero) {
    makePclXlDriver(1);
    // The list covers gaps between known numbers as well as negative ones, down to the lowest
    // 16-bit value, so the dispatch must not use the number as an unchecked index.
    for (const std::int16_t number : std::initializer_list<std::int16_t>{
             escape::kResetDevice, 4, 5, 999, 4103, 20001, 30000, -1, -32768}) {
        EXPECT_EQ(call(number, word(1), 16).answer, 0) << number;
    }
    // These numbers have names but also answer 0 here. kSetCharSet does so although the support
    // query reports it.
    for (const std::int16_t number :
         {escape::kGetExtendedTextMetrics, escape::kGetExtentTable, escape::kGetPairKernTable,
          escape::kGetTrackKernTable, escape::kExtTextOut, escape::kEnableRelativeWidths,
          escape::kEnablePairKerning, escape::kSetKernTrack, escape::kSetCharSet}) {
        EXPECT_EQ(call(number, word(1), 16).answer, 0) << number;
    }
    EXPECT_TRUE(writer->visits.empty());
}

TEST_F(PclXlEscapeTest, LineAndPolygonEscapesAreRefusedInRasterMode) {
    makePclXlDriver(3);
    for (const std::int16_t number :
         {escape::kSetLineCap, escape::kSetLineJoin, escape::kSetMiterLimit, escape::kExtDeviceCaps,
          escape::kSetArcDirection, escape::kSetPolyMode}) {
        // In vector mode 2 is accepted as a line cap, a line join, a polygon mode and a capability
        // index, so the value itself is no reason for refusal.
        EXPECT_EQ(call(number, word(2), 4).answer, 0) << number;
    }
    // The starting values must survive. Had the 2 been taken, the polygon mode would now be 2 and
    // the line cap 1.
    EXPECT_EQ(driver->polygonMode(), 1);
    EXPECT_EQ(driver->lineCap(), 0);
    EXPECT_EQ(call(escape::kBeginPath, {}).answer, 0);
    EXPECT_EQ(driver->pathDepth(), 0);
}

// Accepted headers have one plane, a depth of 1, 4, 8, 16, 24 or 32 bits and a compression of 0 to
// 2. The refused ones each break one of these: two planes or none, a depth of 2, a compression of
// 3.
TEST_F(PclXlEscapeTest, QueryDibSupport) {
    makePclXlDriver(1);
    struct Case {
        int planes, bits, compression;
        std::int16_t answer;
    };
    for (const Case& c : {Case{1, 1, 0, 11}, Case{1, 4, 2, 11}, Case{1, 8, 1, 11},
                          Case{1, 16, 0, 11}, Case{1, 24, 0, 11}, Case{1, 32, 0, 11},
                          Case{2, 8, 0, 0}, Case{1, 2, 0, 0}, Case{1, 8, 3, 0}, Case{0, 8, 0, 0}}) {
        // Only the fields the cases vary, and the header's own size, are filled in: planes at byte
        // 12, depth at 14 and compression at 16, all little-endian.
        std::vector<std::uint8_t> header(40, 0);
        kitEncodeU32(header.data(), 40);
        kitEncodeU16(header.data() + 12, static_cast<std::uint16_t>(c.planes));
        kitEncodeU16(header.data() + 14, static_cast<std::uint16_t>(c.bits));
        kitEncodeU32(header.data() + 16, static_cast<std::uint32_t>(c.compression));
        const EscapeCall result = call(escape::kQueryDibSupport, header, 2);
        EXPECT_EQ(result.answer, c.answer) << c.planes << " " << c.bits << " " << c.compression;
        // The answer is also written to the output as a word, even when it is 0. The fixture fills
        // outputs with 0xEE, so a zero found here was really written.
        EXPECT_EQ(kitDecodeU16(result.output.data()), c.answer);
        EXPECT_EQ(call(escape::kQueryDibSupport, header).answer, c.answer) << "without output";
    }
}

TEST_F(PclXlEscapeTest, TechnologyTextOfTheWriter) {
    makePclXlDriver(1);
    // Without an output the answer is the length of the text without its terminator, so a caller
    // must add one: 6 for "PCL XL", hence a block of 7 below.
    EXPECT_EQ(call(escape::kGetTechnology, {}).answer, 6);
    const EscapeCall text = call(escape::kGetTechnology, {}, 7);
    EXPECT_EQ(text.answer, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.output.data())), "PCL XL");
    EXPECT_EQ(call(escape::kGetTechnology, {}, 6).answer, 0) << "no room for the terminator";
}

TEST_F(PclXlEscapeTest, ScalingFactorIsNone) {
    makePclXlDriver(1);
    const EscapeCall factor = call(escape::kGetScalingFactor, {}, 4);
    EXPECT_EQ(factor.answer, 1);
    // The answer 1 says the call succeeded; the four zero bytes are the result, written over the
    // 0xEE fill.
    EXPECT_EQ(factor.output, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// A cap is kept in the driver's own numbering and translated back when reported: code 0 is stored
// as 2, 1 as 0 and 2 as 1. An unknown code still answers 1 and is stored as 0, but is reported as
// -1. The stored value alone therefore cannot tell code 1 from an invalid one.
TEST_F(PclXlEscapeTest, LineCapCodesAndTheInvalidMark) {
    makePclXlDriver(1);
    // Reads the current cap by sending no input and looking at the old value written to the
    // output.
    const auto old = [&] {
        return static_cast<std::int16_t>(
            kitDecodeU16(call(escape::kSetLineCap, {}, 2).output.data()));
    };
    EXPECT_EQ(old(), -1) << "the cap of the settings";
    struct Case {
        int code;
        std::int16_t internal;
        std::int16_t reported;
    };
    for (const Case& c :
         {Case{1, 0, 1}, Case{0, 2, 0}, Case{2, 1, 2}, Case{5, 0, -1}, Case{-1, 0, -1}}) {
        EXPECT_EQ(call(escape::kSetLineCap, word(c.code)).answer, 1) << c.code;
        EXPECT_EQ(driver->lineCap(), c.internal) << c.code;
        EXPECT_EQ(old(), c.reported) << c.code;
    }
    // The last case left the invalid mark, so -1 comes out even though 0 is being set in the same
    // call. The next query shows the 0.
    EXPECT_EQ(call(escape::kSetLineCap, word(0), 2).output, word(-1))
        << "the old value is reported first";
    EXPECT_EQ(old(), 0);
}

// Joins are stored as given, without the translation that caps go through. Each call reports what
// the one before it left: -1 from the settings, then 2, then 0. The unknown code 3 is accepted,
// stored as the default 1 and reported as -1 afterwards.
TEST_F(PclXlEscapeTest, LineJoinCodesAreTheDriversOwn) {
    makePclXlDriver(1);
    EXPECT_EQ(call(escape::kSetLineJoin, word(2), 2).output, word(-1));
    EXPECT_EQ(driver->lineJoin(), 2);
    EXPECT_EQ(call(escape::kSetLineJoin, word(0), 2).output, word(2));
    EXPECT_EQ(driver->lineJoin(), 0);
    EXPECT_EQ(call(escape::kSetLineJoin, word(3), 2).output, word(0));
    EXPECT_EQ(driver->lineJoin(), 1) << "the default join";
    EXPECT_EQ(call(escape::kSetLineJoin, {}, 2).output, word(-1));
}

// The limit starts at 10. Zero and -3 are refused and leave the 4 in place, but -1 is a special
// value that brings back the default of 10, so negative input cannot be rejected as a whole.
TEST_F(PclXlEscapeTest, MiterLimit) {
    makePclXlDriver(1);
    EXPECT_EQ(call(escape::kSetMiterLimit, word(4), 2).output, word(10));
    EXPECT_EQ(driver->miterLimit(), 4.0f);
    EXPECT_EQ(call(escape::kSetMiterLimit, word(0)).answer, 0);
    EXPECT_EQ(call(escape::kSetMiterLimit, word(-3)).answer, 0);
    EXPECT_EQ(driver->miterLimit(), 4.0f);
    EXPECT_EQ(call(escape::kSetMiterLimit, word(-1), 2).answer, 1);
    EXPECT_EQ(driver->miterLimit(), 10.0f);
}

// The answer is the previous direction, not success, so 0 here does not mean refusal. Setting 1
// answers 0 and stores direction 0; the call without input answers 1 and changes nothing, and
// setting 2 then still answers 1.
TEST_F(PclXlEscapeTest, ArcDirectionAnswersWhetherItWasClockwise) {
    makePclXlDriver(1);
    EXPECT_EQ(call(escape::kSetArcDirection, word(1)).answer, 0);
    EXPECT_EQ(driver->arcDirection(), 0);
    EXPECT_EQ(call(escape::kSetArcDirection, {}).answer, 1);
    EXPECT_EQ(call(escape::kSetArcDirection, word(2)).answer, 1);
    EXPECT_EQ(driver->arcDirection(), 1);
}

// Valid modes are 1 to 3, which leaves 0 free to mean refusal. The calls go from 1 to 2 to 3, and
// the refused 4 and 0 leave the mode at 3.
TEST_F(PclXlEscapeTest, PolygonModeAnswersThePreviousOne) {
    makePclXlDriver(1);
    EXPECT_EQ(call(escape::kSetPolyMode, word(2)).answer, 1);
    EXPECT_EQ(call(escape::kSetPolyMode, word(3)).answer, 2);
    EXPECT_EQ(call(escape::kSetPolyMode, word(4)).answer, 0);
    EXPECT_EQ(call(escape::kSetPolyMode, word(0)).answer, 0);
    EXPECT_EQ(driver->polygonMode(), 3);
}

TEST_F(PclXlEscapeTest, ExtendedDeviceCapabilities) {
    // The plain driver is used because the first answers need a printer without the path
    // capabilities that makePclXlDriver adds.
    makeDriver(767, 1);
    // Returns the answer together with the 32-bit value. An index that is not known leaves the
    // output alone, which shows as the fill 0xEEEEEEEE.
    const auto caps = [&](int index) {
        const EscapeCall result = call(escape::kExtDeviceCaps, word(index), 4);
        return std::make_pair(result.answer, kitDecodeU32(result.output.data()));
    };
    using Answer = std::pair<std::int16_t, std::uint32_t>;
    // With no pen styles listed by the printer, the full mask is answered.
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
    // Entry 2 gives 0x2 and entry 5 gives 0x40, together 0x42. This is read at once, with no new
    // job.
    EXPECT_EQ(caps(1), (Answer{1, 0x42}));
    addCapabilities(0x85, {0, 1, 3, 14, 15});
    // The new list replaces the old one, since 0x40 is gone: 0x2, 0x4, 0x10 and 0x8000 make
    // 0x8016, and entry 15 adds nothing. The top bit of that 16-bit value then spreads into the
    // upper half.
    EXPECT_EQ(caps(1), (Answer{1, 0xFFFF8016})) << "sign-extended";
    addCapabilities(0x78, {9});
    driver->startJob();
    // Path support is checked after another job start, unlike the pen styles above.
    EXPECT_EQ(caps(3), (Answer{1, 3}));
    addCapabilities(0x71, {1});
    driver->startJob();
    EXPECT_EQ(caps(3), (Answer{1, 15}));
}

TEST_F(PclXlEscapeTest, QueryConfigurationRefreshAnswersZero) {
    makePclXlDriver(1);
    EXPECT_EQ(call(escape::kRefreshQueryConfiguration, {}).answer, 0);
}

// -1 reports that there is no paper to measure, which a caller can tell from the 0 given for an
// output that is too small.
TEST_F(PclXlEscapeTest, PageSizeAndOffsetWithoutPaperAnswerMinusOne) {
    makePclXlDriver(1);
    EXPECT_EQ(call(escape::kGetPhysPageSize, {}, 4).answer, -1);
    EXPECT_EQ(call(escape::kGetPrintingOffset, {}, 4).answer, -1);
}

// The escapes of the PostScript writer.
class PostScriptEscapeTest : public EscapeTest {
protected:
    // The forms setting and the header function are left out, so a test that needs them adds them
    // itself and can first check the answer without them.
    void SetUp() override {
        EscapeTest::SetUp();
        makeDriver(768);
    }
    // Tests here may end with a header function still installed, so it is removed for whichever
    // test runs next.
    void TearDown() override {
        PostScriptHeaderSeam::install(nullptr);
        EscapeTest::TearDown();
    }
};

TEST_F(PostScriptEscapeTest, ModuleQueryAnswers) {
    for (const int number :
         {escape::kEpsPrinting, escape::kEscape36, escape::kPostScriptData,
          escape::kPostScriptIgnore, escape::kGetFaceName, escape::kDownloadFace,
          escape::kSetScreenAngle, escape::kSetClipBox, escape::kSetBounds, escape::kOpenChannel,
          escape::kDownloadHeader, escape::kCloseChannel, escape::kEscape4113, escape::kEscape4114,
          escape::kPostScriptPassThrough, escape::kEncapsulatedPostScript}) {
        EXPECT_EQ(call(escape::kQueryEscSupport, word(number)).answer, 1) << number;
    }
    // 42, 4100, 4101 and 4107 are treated as PostScript escapes elsewhere in these tests, but the
    // query does not claim them.
    for (const int number : {42, 4100, 4101, 4107, 22612, 22615, 30000}) {
        EXPECT_EQ(call(escape::kQueryEscSupport, word(number)).answer, 0) << number;
    }
    EXPECT_EQ(call(escape::kQueryEscSupport, word(escape::kBeginForm)).answer, 0)
        << "forms not asked for";
    // Adding the setting to the job options changes the answer of the same driver, so form support
    // is looked up when asked and not fixed when the driver is made.
    jobOptions->insert(new GValueAttribute(1, kFormsWantedId));
    EXPECT_EQ(call(escape::kQueryEscSupport, word(escape::kBeginForm)).answer, 1);
}

TEST_F(PostScriptEscapeTest, EncapsulatedPostScriptAttribute) {
    EXPECT_EQ(call(escape::kEpsPrinting, word(1)).answer, 1);
    const GValueAttribute* attribute = driver->encapsulatedPostScriptAttribute();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->objectId(), kEncapsulatedPostScriptId);
    EXPECT_EQ(attribute->value(), 1);
    EXPECT_TRUE(attribute->isChanged());
    // kEscape4113 takes no input and ends up with the value 0 in a different attribute object. A
    // pointer obtained earlier is no longer the driver's current one and has to be fetched again.
    EXPECT_EQ(call(escape::kEscape4113, {}).answer, 1);
    ASSERT_NE(driver->encapsulatedPostScriptAttribute(), attribute);
    EXPECT_EQ(driver->encapsulatedPostScriptAttribute()->value(), 0);
    EXPECT_EQ(call(escape::kEpsPrinting, {}).answer, 0);
}

// The ignore flag takes its value from the input word, while the channel flag is set and cleared
// by two separate escapes that need no input.
TEST_F(PostScriptEscapeTest, IgnoreAndChannelFlags) {
    EXPECT_EQ(call(escape::kPostScriptIgnore, word(1)).answer, 1);
    EXPECT_EQ(driver->ignoreFlag(), 1);
    EXPECT_EQ(call(escape::kPostScriptIgnore, word(0)).answer, 1);
    EXPECT_EQ(driver->ignoreFlag(), 0);
    EXPECT_EQ(call(escape::kOpenChannel, {}).answer, 1);
    EXPECT_EQ(driver->channelFlag(), 1);
    EXPECT_EQ(call(escape::kCloseChannel, {}).answer, 1);
    EXPECT_EQ(driver->channelFlag(), 0);
}

// These are given a usable word and an output block, so 0 is their regular answer, and nothing may
// reach the writer.
TEST_F(PostScriptEscapeTest, EscapesThatDoNothing) {
    for (const std::int16_t number : std::initializer_list<std::int16_t>{
             escape::kEscape36, 42, 4100, 4101, escape::kSetScreenAngle, 4107, escape::kSetClipBox,
             escape::kSetBounds, escape::kEscape4114, escape::kEncapsulatedPostScript}) {
        EXPECT_EQ(call(number, word(1), 8).answer, 0) << number;
    }
    EXPECT_TRUE(writer->visits.empty());
}

// The failed call still writes an empty name: two zero bytes, with the 0xEE fill untouched from
// the third byte on. No header is sent.
TEST_F(PostScriptEscapeTest, DownloadHeaderWithoutAHeaderAnswersZero) {
    const EscapeCall result = call(escape::kDownloadHeader, word(3), 8);
    EXPECT_EQ(result.answer, 0);
    EXPECT_EQ(result.output[0], 0);
    EXPECT_EQ(result.output[1], 0);
    EXPECT_EQ(result.output[2], 0xEE);
    EXPECT_TRUE(writer->headers.empty());
}

// The name has nine characters, so 10 bytes hold it with its terminator and 9 do not. A missing
// output is allowed and the header is still sent, whereas an output that is too small stops the
// call before anything goes out.
TEST_F(PostScriptEscapeTest, DownloadHeaderSendsTheHeaderAndAnswersItsName) {
    PostScriptHeaderSeam::install(&procSetHeader);
    const EscapeCall result = call(escape::kDownloadHeader, word(3), 10);
    EXPECT_EQ(result.answer, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.output.data())), "QXProcSet");
    EXPECT_EQ(writer->headers, std::vector<std::int16_t>{3});
    EXPECT_EQ(call(escape::kDownloadHeader, word(4)).answer, 1) << "without an output";
    EXPECT_EQ(call(escape::kDownloadHeader, word(5), 9).answer, 0) << "no room for the name";
    const EscapeCall noInput = call(escape::kDownloadHeader, {}, 10);
    EXPECT_EQ(noInput.answer, 1) << "without an input, header 0";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(noInput.output.data())), "QXProcSet");
    // No input at all selects header 0, but a single byte is an incomplete word and is refused
    // rather than taken as header 1.
    EXPECT_EQ(call(escape::kDownloadHeader, {1}, 10).answer, 0) << "a one-byte input";
    // The list holds the headers of the successful calls alone; 5 is missing because its refused
    // call sent nothing.
    EXPECT_EQ(writer->headers, (std::vector<std::int16_t>{3, 4, 0}));
    PostScriptHeaderSeam::install(nullptr);
    EXPECT_EQ(call(escape::kDownloadHeader, word(5), 10).answer, 0)
        << "the seam's own answer again";
    // The function is installed again so that the failed job state is the one remaining reason for
    // the 0.
    PostScriptHeaderSeam::install(&procSetHeader);
    driver->setJobState(GPrintDriver::kFailed);
    EXPECT_EQ(call(escape::kDownloadHeader, word(6), 10).answer, 0);
    EXPECT_EQ(writer->headers.size(), 3u);
}

// The header the PostScript writer library installs: the standard procedure set's name for a
// PostScript writer, none for the PCL XL one.
TEST_F(PostScriptEscapeTest, DownloadHeaderNamesTheStandardProcSetOfThePostScriptWriter) {
    installPostScriptSeams();
    // "QX_Standard_Proc" has 16 characters, so 17 bytes are the smallest output that works and 16
    // are refused.
    const EscapeCall result = call(escape::kDownloadHeader, word(1), 17);
    EXPECT_EQ(result.answer, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.output.data())), "QX_Standard_Proc");
    EXPECT_EQ(writer->headers, std::vector<std::int16_t>{1});
    EXPECT_EQ(call(escape::kDownloadHeader, word(1), 16).answer, 0) << "no room for the name";
    // The seams stay installed while the driver changes, which shows that the header function
    // looks at the kind of writer. The empty list belongs to the new driver's writer, as the
    // earlier one had recorded header 1.
    makeDriver(767);
    EXPECT_EQ(call(escape::kDownloadHeader, word(1), 17).answer, 0);
    EXPECT_TRUE(writer->headers.empty());
    // The checks above use EXPECT, so a failed one does not return early and skip this removal.
    removePostScriptSeams();
}

} // namespace
