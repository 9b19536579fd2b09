// The strict PCL 5 reader of tests/support, which the writer's tests rely on.
#include "tests/support/Pcl5Reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pcl5/PclTemplate.h"

namespace {

// The length comes from the string_view, so a job may contain zero bytes if the caller's string
// carries its own length, as the s literals do. A plain literal would stop at the first zero byte.
Pcl5Job read(std::string_view text) {
    return readPcl5({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

using namespace std::string_literals;

// The job goes from PJL to PCL, through GL/2 and back, and ends with another PJL line. Each part
// of a combined sequence becomes an item of its own with its letter in upper case, so ESC&l1o2A
// reads as &lO and &lA.
TEST(Pcl5ReaderTest, ReadsAJobWithPjlAndGl2) {
    // ESC and E stand in separate literals because "\x1BE" would be read as one longer escape. The
    // s suffix keeps the zero byte in the data of *b4W.
    const std::string job = "\x1B%-12345X@PJL JOB NAME=\"t\"\r\n@PJL ENTER LANGUAGE=PCL\r\n"
                            "\x1B"
                            "E\x1B&l1o2A\x1B*t600R\x1B*p100x-20.5YHello\r\n\x0C"
                            "\x1B%0BIN;SP1;PD100,200PU;LBAbc\x03"
                            "DT*;LBx;y*PE<=\x47\xC2\xC2;\x1B%0A"
                            "\x1B*b1vZ2m4W\x1B\x0C\x00W\x1B&p3XxyzText\x0C\x1B"
                            "E"
                            "\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X"s;
    const Pcl5Job result = read(job);
    ASSERT_TRUE(result.ok()) << result.error << " at " << result.errorOffset;
    EXPECT_TRUE(result.pjlHeader);
    // Only the form feeds after Hello and after Text count; the 0x0C within the four data bytes of
    // *bW is data.
    EXPECT_EQ(result.formFeeds, 2);
    EXPECT_EQ(result.names(),
              "E &lO &lA *tR *pX *pY %B IN SP PD PU LB DT LB PE %A *bV *bM *bW &pX E");
    std::vector<std::string> pjl;
    std::vector<std::string> texts;
    const Pcl5Item* pe = nullptr;
    for (const Pcl5Item& item : result.items) {
        if (item.kind == Pcl5Item::Kind::Pjl) {
            pjl.push_back(item.name);
        } else if (item.kind == Pcl5Item::Kind::Text) {
            // Text items hold neither the line end after Hello nor the xyz of ESC&p3X, which stays
            // with its command as data.
            texts.emplace_back(item.data.begin(), item.data.end());
        } else if (item.name == "LB") {
            // A label comes without its terminator. After DT* that is the asterisk, so the
            // semicolon belongs to the label x;y.
            texts.push_back(item.value);
        } else if (item.name == "PE") {
            pe = &item;
        } else if (item.name == "*bW") {
            EXPECT_EQ(item.data, (std::vector<std::uint8_t>{0x1B, 0x0C, 0x00, 'W'}));
        } else if (item.name == "*bV") {
            EXPECT_EQ(std::string(item.data.begin(), item.data.end()), "Z");
        } else if (item.name == "&pX") {
            EXPECT_EQ(std::string(item.data.begin(), item.data.end()), "xyz");
        } else if (item.name == "*pY") {
            EXPECT_EQ(item.value, "-20.5");
        }
    }
    EXPECT_EQ(pjl, (std::vector<std::string>{"@PJL JOB NAME=\"t\"", "@PJL ENTER LANGUAGE=PCL",
                                             "@PJL EOJ"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Hello", "Abc", "x;y", "Text"}));
    ASSERT_NE(pe, nullptr);
    EXPECT_EQ(pe->value, "<=nn");
    // The digits are base 64, lowest first: 0x47 is 71 - 63 = 8, and 0xC2, which ends a number, is
    // 194 - 191 = 3, together 8 + 3 * 64 = 200. The lowest bit is the sign, so 200 means 100 and
    // the lone 3 means -1.
    EXPECT_EQ(pe->numbers, (std::vector<std::int64_t>{100, -1}));
}

// The first trouble met is the one reported: PM2 or PU- without a return to PCL fails on its own
// error, not on the missing return. PA1,,2 is refused for its mnemonic, while PU1,,2 gets as far
// as the empty parameter. 0x7F is one past 126, the highest PE digit that does not end a number.
TEST(Pcl5ReaderTest, RefusesWhatItCannotAccountFor) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1B*b5WABCD", "the data of *bW runs past the end of the job"},
        {"\x1B%0BPE\x47;\x1B%0A", "a PE number cut before its final byte"},
        {"\x1B%0BPE\x47", "a PE number cut before its final byte"},
        {"\x1B%0BPE\x7F\xC2;\x1B%0A", "a byte that is no PE number"},
        {"\x1B", "ESC at the end of the job"},
        {"\x1B\x01", "ESC followed by a byte that starts no command"},
        {"\x1B&l1", "an escape sequence without its terminator"},
        {"\x1B&l1\x01", "a value field without a terminator character"},
        {"\x1B*b-1W", "a data command without a plain byte count: *bW -1"},
        {"\x1B*b1.5W", "a data command without a plain byte count: *bW 1.5"},
        {"\x1B%0B1,2;\x1B%0A", "a GL/2 byte that starts no mnemonic"},
        {"\x1B%0BPD1\"\x1B%0A", "a byte that is no GL/2 parameter in PD"},
        {"\x1B%0BLBabc", "a label without its terminator"},
        {"\x1B%0BIN;", "the job ends inside GL/2 without a return to PCL"},
        {"\x1B%-12345X@PJL ENTER LANGUAGE=PCL", "a @PJL line without its line feed"},
        {"\x1B%-12345XPCL", "a byte after the universal exit that starts no @PJL line"},
        {"\x1B%0BPM0;\x1B%0A", "polygon mode is still open at the return to PCL"},
        {"\x1B%0BPM0PM0", "PM0 inside polygon mode"},
        {"\x1B%0BPM2", "PM2 outside polygon mode"},
        {"\x1B%0BPM1", "PM1 outside polygon mode"},
        {"\x1B%0BXX1", "an unknown GL/2 mnemonic XX"},
        {"\x1B%0BPW1.2.3", "an incomplete number in PW1.2.3"},
        {"\x1B%0BPA1,,2", "an unknown GL/2 mnemonic PA"},
        {"\x1B%0BPU1,,2", "an incomplete number in PU1,,2"},
        {"\x1B%0BPU-", "an incomplete number in PU-"},
        {"\x1B%0BPU1,", "an incomplete number in PU1,"},
    };
    for (const auto& [job, error] : cases) {
        EXPECT_EQ(read(job).error, error) << job;
    }
}

// The encoded numbers the template engine writes read back as the values it was given.
TEST(Pcl5ReaderTest, DecodesTheEnginesEncodedNumbers) {
    PclTemplateContext context;
    pclTemplateInit(&context);
    // A number is doubled to make room for its sign bit, so 31 becomes 62 and fits one base-64
    // digit, while 32 becomes 64 and needs two. The last value becomes 2^31 + 1, more than a
    // signed 32-bit integer holds.
    const std::int32_t values[] = {0, 1, -1, 31, 32, -63, 64, 4095, -4096, 1 << 20, -(1 << 30)};
    for (std::uint16_t sevenBit : {0, 1}) {
        pclTemplateSetSevenBit(&context, sevenBit);
        // The flag 7 tells the reader that the digits are base 32. It has to agree with the mode
        // just set in the engine, or the bytes would read back as other numbers.
        std::string job = "\x1B%0BPE"s + (sevenBit ? "7" : "");
        std::vector<std::int64_t> expected;
        for (std::int32_t v : values) {
            // Room enough for the longest number here: 2^31 + 1 takes seven base-32 digits.
            std::array<std::uint8_t, 16> area{};
            context.slots[pclSlot('A')] = v;
            context.templatePosition = "%fA%G0";
            const auto count = pclTemplateRender(&context, area);
            ASSERT_TRUE(count);
            // Only the counted bytes belong to the number; the rest of the area is zero fill,
            // which is no PE digit.
            job.append(area.begin(), area.begin() + *count);
            expected.push_back(v);
        }
        job += ";\x1B%0A";
        const Pcl5Job result = read(job);
        ASSERT_TRUE(result.ok()) << result.error;
        // The three items are the entry into GL/2, one PE with all the numbers, and the return to
        // PCL, so index 1 is the PE.
        ASSERT_EQ(result.items.size(), 3u);
        EXPECT_EQ(result.items[1].numbers, expected);
    }
}

} // namespace
