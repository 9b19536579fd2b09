// Escapes with blocks that are missing, too short or too small for what the escape writes:
// each answers 0 (or -1 where the escape says so) and stays inside the blocks, which the
// fixture allocates at exactly the sizes given.
#include "tests/win16/EscapeFixture.h"

#include "foundation/SettingIds.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/Escapes.h"

#include <gtest/gtest.h>

namespace {

namespace escape = gdi::escape;

// The default fill is not zero, so text read from such a block meets no terminator inside it.
std::vector<std::uint8_t> bytes(std::size_t count, std::uint8_t fill = 0x41) {
    return std::vector<std::uint8_t>(count, fill);
}

// A 16-bit count followed by fewer bytes than it names.
std::vector<std::uint8_t> countBeyondBuffer() {
    // The count is little-endian: 200, 0 names 200 bytes while three follow, so a handler that
    // trusted it would read 197 bytes past the end.
    return {200, 0, 1, 2, 3};
}

// The size written into the record and the number of bytes really allocated are separate
// arguments, so a row can make them disagree. formRecord(76, 75, 0x41) claims 76 bytes but owns
// 75.
std::vector<std::uint8_t> formRecord(std::uint16_t size, std::size_t length, std::uint8_t fill) {
    std::vector<std::uint8_t> record(length, fill);
    // The size field takes two bytes; a shorter record keeps its plain fill instead of being
    // written past its end.
    if (length >= 2) {
        kitEncodeU16(record.data(), size);
    }
    return record;
}

// One call and its expected answer. An output size of 0 stands for a call without an output block,
// and what labels the row when its check fails.
struct Row {
    const char* what;
    std::int16_t number;
    std::vector<std::uint8_t> input;
    std::size_t outputSize;
    std::int16_t answer;
};

// The rows sit next to a limit where there is one. Form records are tried at 75 and 77 against the
// accepted size of 76, and the bitmap header has 19 bytes because its compression field occupies
// bytes 16 to 19. Where the output is the subject, the input is usable, as in SETCOPYCOUNT with
// {3, 0} and one byte of output. The 75-byte execute form is filled with zeros so that its length,
// not a missing terminator, is what is wrong. The last three rows have ample blocks, so the number
// alone decides.
std::vector<Row> badInputs() {
    // One byte is half of the 16-bit word these escapes read, which is a different case from no
    // input.
    const auto oneByte = bytes(1, 1);
    return {
        {"QUERYESCSUPPORT without input", escape::kQueryEscSupport, {}, 0, 0},
        {"QUERYESCSUPPORT with one byte", escape::kQueryEscSupport, oneByte, 0, 0},
        {"GETPHYSPAGESIZE without output", escape::kGetPhysPageSize, {}, 0, 0},
        {"GETPHYSPAGESIZE into 3 bytes", escape::kGetPhysPageSize, {}, 3, 0},
        {"GETPRINTINGOFFSET into 3 bytes", escape::kGetPrintingOffset, {}, 3, 0},
        {"GETSCALINGFACTOR without output", escape::kGetScalingFactor, {}, 0, 0},
        {"GETSCALINGFACTOR into 3 bytes", escape::kGetScalingFactor, {}, 3, 0},
        {"SETCOPYCOUNT without input", escape::kSetCopyCount, {}, 2, 0},
        {"SETCOPYCOUNT into 1 byte", escape::kSetCopyCount, {3, 0}, 1, 0},
        {"PASSTHROUGH count beyond the buffer", escape::kPassThrough, countBeyondBuffer(), 0, 0},
        {"PASSTHROUGH without input", escape::kPassThrough, {}, 0, 0},
        {"GETTECHNOLOGY into 3 bytes", escape::kGetTechnology, {}, 3, 0},
        {"SETLINECAP with one byte", escape::kSetLineCap, oneByte, 0, 0},
        {"SETLINECAP into 1 byte", escape::kSetLineCap, {1, 0}, 1, 0},
        {"SETLINEJOIN with one byte", escape::kSetLineJoin, oneByte, 0, 0},
        {"SETMITERLIMIT into 1 byte", escape::kSetMiterLimit, {4, 0}, 1, 0},
        {"BANDINFO into 3 bytes", escape::kBandInfo, {}, 3, 0},
        {"QUERYDIBSUPPORT header of 19 bytes", escape::kQueryDibSupport, bytes(19, 1), 2, 0},
        {"QUERYDIBSUPPORT into 1 byte", escape::kQueryDibSupport, bytes(40, 1), 1, 0},
        {"QUERYDIBSUPPORT without output", escape::kQueryDibSupport, bytes(40, 1), 0, 0},
        {"CLIP_TO_PATH without input", escape::kClipToPath, {}, 0, 0},
        {"EXT_DEVICE_CAPS into 3 bytes", escape::kExtDeviceCaps, {1, 0}, 3, 0},
        {"EXT_DEVICE_CAPS without input", escape::kExtDeviceCaps, {}, 4, 0},
        {"SET_ARC_DIRECTION with one byte", escape::kSetArcDirection, oneByte, 0, 0},
        {"SET_POLY_MODE without input", escape::kSetPolyMode, {}, 0, 0},
        {"raw PCL XL count beyond the buffer", escape::kRawPclXl, countBeyondBuffer(), 0, 0},
        {"raw PCL XL without input", escape::kRawPclXl, {}, 0, 0},
        {"EPSPRINTING without input", escape::kEpsPrinting, {}, 0, 0},
        {"POSTSCRIPT_DATA count beyond the buffer", escape::kPostScriptData, countBeyondBuffer(), 0,
         0},
        {"POSTSCRIPT_IGNORE with one byte", escape::kPostScriptIgnore, oneByte, 0, 0},
        {"DOWNLOADHEADER with one byte", escape::kDownloadHeader, oneByte, 16, 0},
        {"DOWNLOADHEADER into 1 byte", escape::kDownloadHeader, {1, 0}, 1, 0},
        {"DOWNLOADHEADER name larger than the output", escape::kDownloadHeader, {1, 0}, 4, 0},
        {"POSTSCRIPT_PASSTHROUGH count beyond the buffer", escape::kPostScriptPassThrough,
         countBeyondBuffer(), 0, 0},
        {"begin form of 75 bytes", escape::kBeginForm, formRecord(76, 75, 0x41), 0, 0},
        {"begin form with size 75", escape::kBeginForm, formRecord(75, 76, 0x41), 0, 0},
        {"begin form with size 77", escape::kBeginForm, formRecord(77, 77, 0x41), 0, 0},
        {"begin form of 1 byte", escape::kBeginForm, oneByte, 0, 0},
        {"end form without output", escape::kEndForm, formRecord(76, 76, 0x41), 0, 0},
        {"end form into 75 bytes", escape::kEndForm, formRecord(76, 76, 0x41), 75, 0},
        {"execute form with an unterminated name", escape::kExecuteForm, formRecord(76, 76, 0x41),
         0, 0},
        {"execute form of 75 bytes", escape::kExecuteForm, formRecord(76, 75, 0), 0, 0},
        {"delete form with an unterminated name", escape::kDeleteForm, formRecord(76, 76, 0x41), 0,
         0},
        {"delete form without input", escape::kDeleteForm, {}, 0, 0},
        {"form flags into 1 byte", escape::kFormFlags, {}, 1, 0},
        {"form flags without output", escape::kFormFlags, {}, 0, 0},
        {"negative escape", -5, bytes(76), 76, 0},
        {"lowest escape", -32768, bytes(76), 76, 0},
        {"unknown escape", 12345, bytes(76), 76, 0},
    };
}

// Runs the same table against both writers; the tests differ in the driver they prepare before
// calling runTable.
class EscapeBadInputTest : public EscapeTest {
protected:
    // The header function is installed through a static call and outlives the fixture. Left in
    // place, it would give later tests a header they expect to be absent.
    void TearDown() override {
        PostScriptHeaderSeam::install(nullptr);
        EscapeTest::TearDown();
    }
    void runTable() {
        for (const Row& row : badInputs()) {
            // The rows share one driver and run in table order, so a refused call must not disturb
            // the ones after it. EXPECT lets the remaining rows run after a failure, and the label
            // tells which one failed.
            EXPECT_EQ(call(row.number, row.input, row.outputSize).answer, row.answer) << row.what;
        }
    }
};

// The driver is set up so that the rows can fail on their blocks. Without the forms setting the
// form escapes are not offered, and without a header function DOWNLOADHEADER answers 0 whatever it
// is given.
TEST_F(EscapeBadInputTest, PostScriptWriterWithForms) {
    makeDriver(768);
    jobOptions->insert(new GValueAttribute(1, kFormsWantedId));
    addCapabilities(0x2EE, {1});
    // The name this function supplies takes 10 bytes with its terminator, which is why the row
    // with 4 bytes of output is refused.
    PostScriptHeaderSeam::install(&procSetHeader);
    runTable();
}

// No forms setting or header function is prepared here, since this writer answers 0 to the
// PostScript escapes even for well-formed blocks. The same expected answers therefore hold.
TEST_F(EscapeBadInputTest, PclXlWriter) {
    makeDriver(767);
    runTable();
}

} // namespace
