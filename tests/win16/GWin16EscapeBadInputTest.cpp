// Escapes with blocks that are missing, too short or too small for what the escape writes:
// each answers 0 (or -1 where the escape says so) and stays inside the blocks, which the
// fixture allocates at exactly the sizes given.
#include "tests/win16/EscapeFixture.h"

#include "platform/kit/KitLittleEndian.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> bytes(std::size_t count, std::uint8_t fill = 0x41) {
    return std::vector<std::uint8_t>(count, fill);
}

// A 16-bit count followed by fewer bytes than it names.
std::vector<std::uint8_t> countBeyondBuffer() { return {200, 0, 1, 2, 3}; }

std::vector<std::uint8_t> formRecord(std::uint16_t size, std::size_t length, std::uint8_t fill) {
    std::vector<std::uint8_t> record(length, fill);
    if (length >= 2) {
        kitEncodeU16(record.data(), size);
    }
    return record;
}

struct Row {
    const char* what;
    std::int16_t number;
    std::vector<std::uint8_t> input;
    std::size_t outputSize;
    std::int16_t answer;
};

std::vector<Row> badInputs() {
    const auto oneByte = bytes(1, 1);
    return {
        {"QUERYESCSUPPORT without input", 8, {}, 0, 0},
        {"QUERYESCSUPPORT with one byte", 8, oneByte, 0, 0},
        {"GETPHYSPAGESIZE without output", 12, {}, 0, 0},
        {"GETPHYSPAGESIZE into 3 bytes", 12, {}, 3, 0},
        {"GETPRINTINGOFFSET into 3 bytes", 13, {}, 3, 0},
        {"GETSCALINGFACTOR without output", 14, {}, 0, 0},
        {"GETSCALINGFACTOR into 3 bytes", 14, {}, 3, 0},
        {"SETCOPYCOUNT without input", 17, {}, 2, 0},
        {"SETCOPYCOUNT into 1 byte", 17, {3, 0}, 1, 0},
        {"PASSTHROUGH count beyond the buffer", 19, countBeyondBuffer(), 0, 0},
        {"PASSTHROUGH without input", 19, {}, 0, 0},
        {"GETTECHNOLOGY into 3 bytes", 20, {}, 3, 0},
        {"SETLINECAP with one byte", 21, oneByte, 0, 0},
        {"SETLINECAP into 1 byte", 21, {1, 0}, 1, 0},
        {"SETLINEJOIN with one byte", 22, oneByte, 0, 0},
        {"SETMITERLIMIT into 1 byte", 23, {4, 0}, 1, 0},
        {"BANDINFO into 3 bytes", 24, {}, 3, 0},
        {"QUERYDIBSUPPORT header of 19 bytes", 3073, bytes(19, 1), 2, 0},
        {"QUERYDIBSUPPORT into 1 byte", 3073, bytes(40, 1), 1, 0},
        {"QUERYDIBSUPPORT without output", 3073, bytes(40, 1), 0, 0},
        {"CLIP_TO_PATH without input", 4097, {}, 0, 0},
        {"EXT_DEVICE_CAPS into 3 bytes", 4099, {1, 0}, 3, 0},
        {"EXT_DEVICE_CAPS without input", 4099, {}, 4, 0},
        {"SET_ARC_DIRECTION with one byte", 4102, oneByte, 0, 0},
        {"SET_POLY_MODE without input", 4104, {}, 0, 0},
        {"raw PCL XL count beyond the buffer", 19025, countBeyondBuffer(), 0, 0},
        {"raw PCL XL without input", 19025, {}, 0, 0},
        {"EPSPRINTING without input", 33, {}, 0, 0},
        {"POSTSCRIPT_DATA count beyond the buffer", 37, countBeyondBuffer(), 0, 0},
        {"POSTSCRIPT_IGNORE with one byte", 38, oneByte, 0, 0},
        {"DOWNLOADHEADER without input", 4111, {}, 16, 0},
        {"DOWNLOADHEADER into 1 byte", 4111, {1, 0}, 1, 0},
        {"DOWNLOADHEADER name larger than the output", 4111, {1, 0}, 4, 0},
        {"POSTSCRIPT_PASSTHROUGH count beyond the buffer", 4115, countBeyondBuffer(), 0, 0},
        {"begin form of 75 bytes", 22609, formRecord(76, 75, 0x41), 0, 0},
        {"begin form with size 75", 22609, formRecord(75, 76, 0x41), 0, 0},
        {"begin form with size 77", 22609, formRecord(77, 77, 0x41), 0, 0},
        {"begin form of 1 byte", 22609, oneByte, 0, 0},
        {"end form without output", 22610, formRecord(76, 76, 0x41), 0, 0},
        {"end form into 75 bytes", 22610, formRecord(76, 76, 0x41), 75, 0},
        {"execute form with an unterminated name", 22611, formRecord(76, 76, 0x41), 0, 0},
        {"execute form of 75 bytes", 22611, formRecord(76, 75, 0), 0, 0},
        {"delete form with an unterminated name", 22613, formRecord(76, 76, 0x41), 0, 0},
        {"delete form without input", 22613, {}, 0, 0},
        {"form flags into 1 byte", 22614, {}, 1, 0},
        {"form flags without output", 22614, {}, 0, 0},
        {"negative escape", -5, bytes(76), 76, 0},
        {"lowest escape", -32768, bytes(76), 76, 0},
        {"unknown escape", 12345, bytes(76), 76, 0},
    };
}

class EscapeBadInputTest : public EscapeTest {
protected:
    void TearDown() override {
        PostScriptHeaderSeam::install(nullptr);
        EscapeTest::TearDown();
    }
    void runTable() {
        for (const Row& row : badInputs()) {
            EXPECT_EQ(call(row.number, row.input, row.outputSize).answer, row.answer) << row.what;
        }
    }
};

TEST_F(EscapeBadInputTest, PostScriptWriterWithForms) {
    makeDriver(768);
    jobOptions->insert(new GValueAttribute(1, 0x2BE));
    addCapabilities(0x2EE, {1});
    PostScriptHeaderSeam::install(&procSetHeader);
    runTable();
}

TEST_F(EscapeBadInputTest, PclXlWriter) {
    makeDriver(767);
    runTable();
}

} // namespace
