/*
 * Runs small template texts through the PCL template engine and compares the bytes. A context
 * carries the text, the values of the lettered slots and the output target. A render call writes
 * into a memory area and reports failure when that is too small, while a run call sends bytes to
 * an output buffer and returns their count. Both leave the text position at its start, so a caller
 * can change the slots and run the same text again. The tests also cover broken texts, full
 * buffers and buffers that hold an error.
 */
#include "pcl5/PclTemplate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/language/RecordingStreamClient.h"
#include "tests/support/HexBytes.h"

namespace {

struct Slot {
    char letter;
    std::int32_t value;
};

// The constructor initializes the context before a test sets slots, and setSlots changes only the
// letters it is given, so other values stay from call to call.
class PclTemplateTest : public ::testing::Test {
protected:
    PclTemplateTest() { pclTemplateInit(&context); }

    void setSlots(std::initializer_list<Slot> slots) {
        for (const Slot& s : slots) {
            context.slots[pclSlot(s.letter)] = s.value;
        }
    }

    // The bytes of one memory-mode run into a roomy area.
    std::vector<std::uint8_t> render(const char* text) {
        // The area is larger than the output of the texts used here, so a missing count means a
        // failure of the engine and not a lack of room.
        std::array<std::uint8_t, 256> area{};
        context.templatePosition = text;
        const auto count = pclTemplateRender(&context, area);
        EXPECT_TRUE(count.has_value()) << text;
        // This compares pointers, not text: the engine must put the position back after the run.
        EXPECT_EQ(context.templatePosition, text);
        return {area.begin(), area.begin() + count.value_or(0)};
    }

    PclTemplateContext context;
};

std::vector<std::uint8_t> textBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Case {
    const char* text;
    std::vector<Slot> slots;
    std::vector<std::uint8_t> bytes;
};

// The length comes from the literal itself, so a zero byte inside the text would not cut it short.
std::vector<std::uint8_t> operator""_t(const char* text, std::size_t n) {
    return textBytes({text, n});
}
std::vector<std::uint8_t> operator""_x(const char* text, std::size_t n) {
    return hexBytes({text, n});
}

TEST_F(PclTemplateTest, TemplatesWriteTheirBytes) {
    // Values are single-precision reals and decimals are cut, not rounded: 2.54 is stored slightly
    // low and prints as 2.53. This is why some templates add 1/10000 first: 1016 / 600 + 0.0001
    // prints as 1.6934. At most four decimals are written, even for "%F6" or "%F7". Zero padding
    // goes before the sign, so -5 in four places is "00-5". Division by zero and missing operands
    // give 0.
    const Case cases[] = {
        // Hexadecimal pairs, "%%" and "%0".
        {"#1BE", {}, "1B 45"_x},
        {"#1b*c%fA%A0G", {{'A', 12}}, "1B 2A 63 31 32 47"_x},
        {"#1B*c%fA%A0G", {{'A', 12}}, "1B 2A 63 31 32 47"_x},
        {"#4Z", {}, "40"_x},
        {"#1B%%B", {}, "1B 25 42"_x},
        {"#1B&n%fD1+%A0W%0", {{'D', 4}}, "1B 26 6E 35 57 00"_x},
        {"#1B&u%fA%A0D", {{'A', 600}}, "\x1B&u600D"_t},
        // Decimal.
        {"%fA%A3", {{'A', 5}}, "005"_t},
        {"%fA%A3", {{'A', 1234}}, "1234"_t},
        {"%fA%A4", {{'A', -5}}, "00-5"_t},
        {"%fA%A0", {{'A', -5}}, "-5"_t},
        {"x%fA%A8%fA%A9y", {{'A', 5}}, "xy"_t},
        {"%fA%A0", {{'A', -2147483647}}, "-2147483648"_t}, // the nearest single-precision real
        // Fixed point.
        {"%f1.5%F2", {}, "1.50"_t},
        {"%f1.5%F0", {}, "1."_t},
        {"%f1.5%F7", {}, "1.5000"_t},
        {"%f0 1.25-%F4", {}, "-1.2500"_t},
        {"%f0 0.5-%F4", {}, "-0.5000"_t},
        {"%f2.54%F2", {}, "2.53"_t},
        {"%fA%F1", {{'A', 1234567}}, "1234567.0"_t},
        {"%f12000 25 2/A+25/i25*/%F2", {{'A', 100}}, "120.00"_t},
        {"PW%fA24/1 1000/+%F3", {{'A', 60}}, "PW2.500"_t},
        {"SC0,%f1016A/1 10000/+%F6,0,-%f1016B/1 10000/+%F6,2",
         {{'A', 600}, {'B', 600}},
         "SC0,1.6934,0,-1.6934,2"_t},
        {"SC0,%f1016A/1 10000/+%F6,0,-%f1016B/1 10000/+%F6,2",
         {{'A', 300}, {'B', 300}},
         "SC0,3.3867,0,-3.3867,2"_t},
        {"#1B*c%fA720*C+1-C/%A0x%fB720*D+1-D/%A0Y",
         {{'A', 4800}, {'B', 6400}, {'C', 600}, {'D', 600}},
         "\x1B*c5760x7680Y"_t},
        {"%f25 2/A+25/i25*100/%F2", {{'A', 1012}}, "10.00"_t},
        {"%f25 2/A+25/i25*100/%F2", {{'A', 1013}}, "10.25"_t},
        // Operators, literals and what the engine makes of missing operands.
        {"%f0.46 100*%A0", {}, "46"_t},
        {"%f7 2-%A0 %f7 2*%A0 %f7 2>%A0 %f7 2<%A0 %f7 7=%A0 %f0!%A0 %f3!%A0",
         {},
         "5 14 1 0 1 1 0"_t},
        {"%f0 2.5-i%A0", {}, "-2"_t},
        {"%f5 0/%A0,%fA 0/%F2", {{'A', 3}}, "0,0.00"_t},
        {"%f+%A0,%f%A0,%f-%A0", {}, "0,0,0"_t},
        {"%f99999 99999*99999*99999*%A0", {}, "0"_t}, // beyond 32 bits
        // GL/2 encoded numbers.
        {"%fA%G0", {{'A', 0}}, "BF"_x},
        {"%fA%G0", {{'A', 100}}, "47 C2"_x},
        {"%fA%G0", {{'A', -1}}, "C2"_x},
        {"%fA%G0", {{'A', 200}}, "4F C5"_x},
        {"%fA%G0", {{'A', -200}}, "50 C5"_x},
        {"%fA%G0", {{'A', 700}}, "77 D4"_x},
        {"%f0.5%G1", {}, "C1"_x},
        // Binary.
        {"%fA%I2", {{'A', 0x1234}}, "12 34"_x},
        {"%fA%I4", {{'A', 0x1234}}, "00 00 12 34"_x},
        {"%fA%I0%fA%I5", {{'A', 0x1234}}, "00 00 12 34"_x},
        {"%fE%H1", {{'E', 0x1234}}, "34"_x},
        {"%fA%X2%fA%X0%fA%X9", {{'A', 0x1234}}, "34 12 34 12 00 00"_x},
        // The direct form.
        {"%A%A3,%123%A0,%-7%A0,%C%I1", {{'A', 5}, {'C', 0x41}}, "005,123,-7,A"_t},
        // Conditionals.
        {"%iA%s[then%ethen-not]%Eend", {{'A', 1}}, "[thenend"_t},
        {"%iA%s[then%eelse]%Eend", {{'A', 0}}, "else]end"_t},
        {"%iA%A0|%iB%sb%eB%E|%ec%E.", {{'A', 0}, {'B', 1}}, "0c."_t},
        // Without its own "%e" a false conditional skips to the next one at its level.
        {"%iA%s%iB%s%%e%Eyes%eno%E", {{'A', 1}, {'B', 0}}, "no"_t},
        {"%iA%s%%e%eno%%%E!", {{'A', 0}}, "no%!"_t},
        {"%iA%sx%E%Ey%ez", {{'A', 0}}, "z"_t}, // an "%E" at the outer level is passed over
    };
    // Encoded numbers carry the sign in the lowest bit, then go out in base 64 with the low digit
    // first. For 100 the value is 200 = 8 + 3 * 64: 63 + 8 is 47 hex, and the last digit is marked
    // by its higher base, 191 + 3 = C2 hex.
    for (const Case& c : cases) {
        // A fresh start for each case, so that no slot value set by the case before can satisfy
        // this one.
        pclTemplateInit(&context);
        for (const Slot& s : c.slots) {
            context.slots[pclSlot(s.letter)] = s.value;
        }
        EXPECT_EQ(hexString(render(c.text)), hexString(c.bytes)) << c.text;
    }
}

TEST_F(PclTemplateTest, SevenBitEncodedNumbers) {
    // Seven-bit mode uses base 32, with 95 as the base of the last digit: 200 = 8 + 6 * 32 gives
    // 47 and 65 hex. The smallest 32-bit integer becomes 2^32 + 1, which needs more than 32 bits
    // and takes seven digits.
    pclTemplateSetSevenBit(&context, 1);
    setSlots({{'A', 100}});
    EXPECT_EQ(hexString(render("%fA%G0")), "47 65");
    setSlots({{'A', -2147483647 - 1}});
    EXPECT_EQ(hexString(render("%fA%G0")), "40 3F 3F 3F 3F 3F 63");
}

TEST_F(PclTemplateTest, ASecondRunStartsAgainWithTheNewSlots) {
    setSlots({{'A', 1}});
    EXPECT_EQ(render("x%fA%A0"), "x1"_t);
    setSlots({{'A', 22}});
    EXPECT_EQ(render("x%fA%A0"), "x22"_t);
    // An operand left behind by each run would pile up over the many runs of one template.
    EXPECT_EQ(context.stackDepth, 0);
}

// Texts that break the language end without reading past their end (checked under the
// sanitizers) and write what came before the break.
TEST_F(PclTemplateTest, MalformedTextsEndAtTheirEnd) {
    // 101 operands in one expression strain the evaluation stack; the conversion must still find a
    // 7 on top.
    const std::string manySlots = "%f" + std::string(101, 'A') + "%A0";
    setSlots({{'A', 7}});
    const std::pair<std::string, std::string> cases[] = {
        {"x#1", "x"},
        {"x#", "x"},
        {"x%", "x"},
        {"x%fA%", "x"},
        {"x%fA%A", "x"},
        {"x%fA", "x"},
        {"x%A%A", "x"},
        {"x%7", "x"},
        {manySlots, "7"},
        {"%iA%s%i0%sa", ""},
        {"%i0%sa%iA", ""},
        {"%i0%sab%", ""},
        {"%iA%sa%e", "a"},
        {"%f1.2.3%F2", "1.23"},
        {"%f123456789.123456789%A0", "123456792"},
        {"%f1.00000000000000000000000000000000000000000000000001%A0", "1"},
    };
    for (const auto& [text, expected] : cases) {
        // An exact-size copy on the heap, so that a read past its NUL is caught.
        std::vector<char> exact(text.begin(), text.end());
        exact.push_back('\0');
        EXPECT_EQ(render(exact.data()), textBytes(expected)) << text;
    }
}

TEST_F(PclTemplateTest, MemoryModeStopsAtTheCapacity) {
    std::array<std::uint8_t, 8> area{};
    context.templatePosition = "0123456789";
    // The first four bytes are kept and the area beyond them is untouched, while the count goes on
    // to 10, the size the text needs.
    EXPECT_EQ(pclTemplateRender(&context, std::span(area).first(4)), std::nullopt);
    EXPECT_EQ(hexString({area.begin(), area.end()}), "30 31 32 33 00 00 00 00");
    EXPECT_EQ(context.byteCount, 10);
    EXPECT_EQ(pclTemplateRender(&context, std::span(area).first(0)), std::nullopt);
    context.templatePosition = "01234567";
    // Output that fills the area exactly is a success.
    EXPECT_EQ(pclTemplateRender(&context, area), 8);
}

TEST_F(PclTemplateTest, BufferModeFlushesAFullBufferBeforeTheNextByte) {
    TestOutputStream stream(16);
    context.outputBuffer = stream.context;
    context.templatePosition = "#1B*p%fA%A0x%fB%A0Y";
    std::vector<std::uint8_t> expected;
    // The runs write 10 to 12 bytes each, 229 in all, so commands straddle the 16-byte buffer at
    // changing places. It fills 14 times and 5 bytes remain.
    for (std::int32_t i = 0; i < 20; ++i) {
        setSlots({{'A', 1000 + i}, {'B', -i}});
        const std::string one =
            "\x1B*p" + std::to_string(1000 + i) + "x" + std::to_string(-i) + "Y";
        EXPECT_EQ(pclTemplateRun(&context), one.size());
        expected.insert(expected.end(), one.begin(), one.end());
    }
    ASSERT_FALSE(stream.client.flushes.empty());
    for (const StreamFlushRecord& flush : stream.client.flushes) {
        EXPECT_EQ(flush.bytes.size(), 16u); // only full buffers before the final flush
    }
    EXPECT_EQ(stream.bytes(), expected);
    EXPECT_EQ(stream.context->total, expected.size());
}

TEST_F(PclTemplateTest, BufferModeDropsBytesWhileTheBufferHoldsAnError) {
    TestOutputStream stream(16);
    context.outputBuffer = stream.context;
    context.templatePosition = "ab";
    pclTemplateRun(&context);
    recordOutputError(stream.context, kOutputErrorFlushFailed);
    context.templatePosition = "0123456789012345678901234";
    // The returned count is what the template produced, not what the buffer took: 25 here, though
    // the total stays at the 2 bytes written before the error.
    EXPECT_EQ(pclTemplateRun(&context), 25);
    EXPECT_EQ(stream.context->total, 2u);
    EXPECT_EQ(stream.bytes(), "ab"_t);

    // Without a buffer the run still counts its bytes but writes them nowhere.
    context.outputBuffer = nullptr;
    EXPECT_EQ(pclTemplateRun(&context), 25);
}

TEST(PclTemplateInitTest, AllocatesWhenGivenNoRecord) {
    // Given null, the init call allocates the record and the caller must delete it.
    PclTemplateContext* context = pclTemplateInit(nullptr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->templatePosition, nullptr);
    EXPECT_EQ(context->sevenBit, 0);
    for (std::int32_t slot : context->slots) {
        EXPECT_EQ(slot, 0);
    }
    // A record without a text is valid to run and writes nothing.
    EXPECT_EQ(pclTemplateRun(context), 0);
    delete context;
}

} // namespace
