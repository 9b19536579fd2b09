// The identification lines: the text hash, the operating-system text, UTF-8 names, the usage
// record, accounting and template lines for a fixed clock, and the job-storage modes.
#include <gtest/gtest.h>

#include <string>

#include "fonts/TextEncoding.h"
#include "foundation/OSVersion.h"
#include "job/PJLIdentityLines.h"
#include "tests/job/PJLTestSupport.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/TestDriver.h"

namespace {
using Write = void (PJLIdentityLines::*)();

// The encoding is fixed to Central European, which decides how the job-storage tests convert bytes
// such as 0xE9. A null driver means that no port is known.
PJLIdentityLines::Job jobOf(std::string name, std::string secondTitle = "",
                            const GDriver* driver = nullptr) {
    return {std::move(name), std::move(secondTitle), driver, kCentralEuropeanEncoding};
}

// Runs one writer on a fresh header and returns the text. It takes over the set: the counted
// pointer releases it on return, so a caller must build a new set for each call and not touch the
// old pointer afterwards.
std::string written(GState* set, Write write, PJLIdentityLines::Job job = jobOf("Report")) {
    GCountedSmrtPtr<GState> document(set);
    std::string header;
    PJLIdentityLines lines(header, *document, std::move(job));
    (lines.*write)();
    return header;
}
} // namespace

TEST(PJLIdentityLines, HashAndOSText) {
    // 0xBB3D is the well-known check value of CRC-16/ARC for these nine digits. That CRC starts
    // from 0, so the 0xFFFF expected for empty text is a case of its own and not what the plain
    // calculation gives.
    EXPECT_EQ(PJLIdentityLines::textHash("123456789"), 0xBB3D);
    EXPECT_EQ(PJLIdentityLines::textHash(""), 0xFFFF);
    // Only the first 99 bytes count.
    EXPECT_EQ(PJLIdentityLines::textHash(std::string(99, 'a') + "b"),
              PJLIdentityLines::textHash(std::string(99, 'a') + "c"));
    struct Case {
        OSVersion record;
        const char* text;
    };
    // Each version packs the major number in the high half and the minor in the low half:
    // 0x0004005A is 4 and 90, written 4.90. The two records that start with 5 are told apart by
    // their versions alone. The all-zero record has a space before (n/a), while the unknown 7 has
    // none.
    const Case cases[] = {
        {{5, 0x0004000A, 0x00070000}, "OS Info:Win9x;4.10;7.0;"},
        {{5, 0x0004005A, 0x00080000}, "OS Info:WinMe;4.90;8.0;"},
        {{9, 0x00050000, 0x00050032}, "OS Info:WinNT;5.0;5.50;"},
        {{0, 0, 0}, "OS Info: (n/a);0.0;0.0;"},
        {{7, 0x00030001, 0}, "OS Info:(n/a);3.1;0.0;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PJLIdentityLines::osInfoText(c.record), c.text);
    }
}

TEST(PJLIdentityLines, Utf8Names) {
    // Never used by name; it is kept alive for the conversions below.
    FontServicesDouble fonts;
    EXPECT_EQ(PJLIdentityLines::toUtf8("Ab\xE9\x8A", 5), "Ab\xC3\xA9\xC5\xA0");
    EXPECT_EQ(PJLIdentityLines::toUtf8("Ab\xE9\x8A", 4), "Ab\xC3\xA9\xC5\xA0");
    // Twenty letters are cut to sixteen.
    EXPECT_EQ(PJLIdentityLines::toUtf8("abcdefghijklmnopqrst", 5), "abcdefghijklmnop");
    // The limit counts characters before conversion: byte 0x80 is the euro sign, three bytes in
    // UTF-8, so 16 characters give 48 bytes.
    EXPECT_EQ(PJLIdentityLines::toUtf8(std::string(20, '\x80'), 5).size(), 48u);
    EXPECT_EQ(PJLIdentityLines::toUtf8("\x82\xA0", 17), "\xE3\x81\x82");
    EXPECT_EQ(PJLIdentityLines::toUtf8("", 5), "");
    EXPECT_EQ(PJLIdentityLines::toUtf8("Ab", 0), "") << "an encoding without code page";
}

// Sixteen characters, not bytes: a two-byte character counts once and is never cut in half.
TEST(PJLIdentityLines, Utf8NamesOfTwoByteCharacters) {
    FontServicesDouble fonts;
    std::string twenty, sixteenUtf8;
    for (int i = 0; i < 20; ++i) {
        twenty += "\x82\xA0";
        if (i < 16) {
            sixteenUtf8 += "\xE3\x81\x82";
        }
    }
    EXPECT_EQ(PJLIdentityLines::toUtf8(twenty, kJapaneseEncoding), sixteenUtf8);
    // The single-byte letter uses one of the sixteen places, leaving room for 15 two-byte
    // characters, or 45 bytes of UTF-8.
    EXPECT_EQ(PJLIdentityLines::toUtf8("a" + twenty, kJapaneseEncoding),
              "a" + sixteenUtf8.substr(0, 15 * 3));
    EXPECT_EQ(PJLIdentityLines::toUtf8("ab\x82", kJapaneseEncoding), "ab")
        << "a lead byte without its trail";
}

TEST(PJLIdentityLines, CommentsUsageAccountingAndTemplatesForAFixedClock) {
    // Must come before the first writer call, since the writers take the clock and system record
    // from the current factory.
    PJLServicesScope scope;
    EXPECT_EQ(written(documentSetOf({}, {{956, "Model 7200 \"x\""}, {1008, "App\r\n"}}),
                      &PJLIdentityLines::writeCommentLines),
              "@PJL COMMENT \"Model 7200 ~x~\"\r\n"
              "@PJL COMMENT \"OS Info:Win9x;4.10;7.10;\"\r\n"
              "@PJL COMMENT \"App~~\"\r\n");
    // With 1007 set, its text is written in place of the generated OS Info line.
    EXPECT_EQ(written(documentSetOf({}, {{1007, "NT\""}}), &PJLIdentityLines::writeCommentLines),
              "@PJL COMMENT \"NT~\"\r\n");
    // JobAcct4 is the local time, 09:05:07, not the UTC hour of 8. No JobAcct2 line is expected,
    // and the later numbers do not move up to fill the gap.
    EXPECT_EQ(written(documentSetOf({}, {{975, "Bo\"b"}, {999, "WG"}, {1131, "K"}}),
                      &PJLIdentityLines::writeJobAccounting),
              "@PJL SET JOBATTR=\"JobAcct1=Bo~b\"\r\n"
              "@PJL SET JOBATTR=\"JobAcct3=WG\"\r\n"
              "@PJL SET JOBATTR=\"JobAcct4=20261221090507\"\r\n"
              "@PJL SET JOBATTR=\"JobAcct5=K\"\r\n");

    TestDriver file("Office", "Model", "file:");
    TestDriver lpt2("Office", "Model", "LPT2:");
    // Setting 1021 switches the record on by being present, even at 0. The call to written() below
    // releases this set.
    GState* usage = documentSetOf({{1021, 0}, {253, 1}, {279, 1}, {266, 2}, {269, 100}},
                                  {{956, "Model 7200"}, {1000, ""}, {1022, "app.exe"}});
    // The ffff is the hash of the empty text in 1000. An empty text is hashed, but a missing one
    // leaves its field blank, as the next records show.
    const std::string appHash = "@PJL USAGE=ZORB,ffff,";
    std::string record = written(usage, &PJLIdentityLines::writeUsage, jobOf("R", "", &file));
    char hash[8];
    // The set holds "app.exe" but the expected hash is that of "APP.EXE", so the name is put in
    // upper case before hashing.
    std::snprintf(hash, sizeof hash, "%02x", PJLIdentityLines::textHash("APP.EXE"));
    EXPECT_EQ(record, appHash + hash + ",12,02,04\r\n");
    EXPECT_EQ(
        written(documentSetOf({{1021, 0}}), &PJLIdentityLines::writeUsage, jobOf("R", "", &lpt2)),
        "@PJL USAGE=,,,00,02,02\r\n");
    // Without a driver the last field stays blank; the file port gave 04 and LPT2 gave 02.
    EXPECT_EQ(written(documentSetOf({{1021, 0}, {270, 1}}), &PJLIdentityLines::writeUsage),
              "@PJL USAGE=,,,01,02,\r\n");
    EXPECT_EQ(written(documentSetOf({}), &PJLIdentityLines::writeUsage), "");

    // Items come out last first; the leading text is dropped. Bias -60 gives "-01:00".
    const auto templates = [](std::int16_t bias, PJLServices& services) {
        // Only the bias changes between calls; the clock times stay the same, so any difference in
        // the output comes from the zone text.
        services.bias = bias;
        return written(documentSetOf({}, {{596, "lead@T=#H:#MN #H@Z=#G@D=#D.#MO.#Y #S"}}),
                       &PJLIdentityLines::writeJobAttributes);
    };
    // Only the first #H of an item is replaced, so the second stays as it stands in the T line.
    // #MN gives the minutes and #MO the month.
    EXPECT_EQ(templates(-60, scope.services),
              setLines({"D=21.12.2026 07", "Z=-01:00", "T=09:05 #H"}));
    EXPECT_NE(templates(60, scope.services).find("\n@PJL SET Z=+01:00\r\n"), std::string::npos);
    // Zero takes the minus sign, so only a bias above 0 gives a plus.
    EXPECT_NE(templates(0, scope.services).find("\n@PJL SET Z=-00:00\r\n"), std::string::npos);
    // The flag stays false for the rest of the test. Templates then write nothing at all, while
    // accounting below drops just its time line and keeps the user.
    scope.services.clockWorks = false;
    EXPECT_EQ(templates(0, scope.services), "");
    EXPECT_EQ(written(documentSetOf({}, {{975, "u"}}), &PJLIdentityLines::writeJobAccounting),
              "@PJL SET JOBATTR=\"JobAcct1=u\"\r\n");
}

TEST(PJLIdentityLines, JobStorage) {
    FontServicesDouble fonts;
    // Twenty characters with the quote in nineteenth place, so the cut at sixteen removes it and
    // no tilde shows up in the expected name.
    const std::string twenty = "abcdefghijklmnopqr\"s";
    struct Case {
        ValueSettings values;
        TextSettings texts;
        std::string lines;
    };
    // Setting 287 picks the hold mode, and 5 writes HOLD=OFF and nothing more. In the other hold
    // modes the job name comes from 282 and is empty without it, rather than falling back to
    // "Report". The user is 440, or 975 when 1034 is 0, and "?" if there is none. Mode 3 adds the
    // private type and key only with 290 at 1, while mode 4 writes them without it, even for an
    // empty key.
    const Case cases[] = {
        {{}, {}, setLines({"JOBNAME=\"Report\""})},
        {{{1027, 1}},
         {{975, twenty}},
         setLines({"STRINGCODESET=UTF8", "USERNAME=\"abcdefghijklmnop\"", "JOBNAME=\"Report\""})},
        {{{287, 1}},
         {},
         setLines({"HOLD=ON", "HOLDTYPE=PUBLIC", "USERNAME=\"?\"", "JOBNAME=\"\""})},
        {{{287, 2}, {1034, 0}},
         {{975, "Bo\"b"}, {440, "Ann"}},
         setLines({"HOLD=PROOF", "USERNAME=\"Bo~b\"", "JOBNAME=\"\""})},
        {{{287, 3}, {290, 1}},
         {{440, "Ann"}, {282, "Plans"}, {284, "1\"2"}},
         setLines({"HOLD=STORE", "HOLDTYPE=PRIVATE", "HOLDKEY=\"1~2\"", "USERNAME=\"Ann\"",
                   "JOBNAME=\"Plans\""})},
        {{{287, 3}}, {}, setLines({"HOLD=STORE", "USERNAME=\"?\"", "JOBNAME=\"\""})},
        {{{287, 4}},
         {},
         setLines(
             {"HOLD=ON", "HOLDTYPE=PRIVATE", "HOLDKEY=\"\"", "USERNAME=\"?\"", "JOBNAME=\"\""})},
        {{{287, 5}}, {{440, "Ann"}}, setLines({"HOLD=OFF"})},
        // The UTF-8 user name is sanitised after its conversion.
        {{{287, 2}, {1034, 0}, {1027, 1}},
         {{975, "a\"\xE9"}},
         setLines({"STRINGCODESET=UTF8", "HOLD=PROOF", "USERNAME=\"a~\xC3\xA9\"", "JOBNAME=\"\""})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(documentSetOf(c.values, c.texts), &PJLIdentityLines::writeJobStorage),
                  c.lines)
            << c.lines;
    }
    // The second title wins when 1035 is 0, and cannot leave its quotes.
    EXPECT_EQ(written(documentSetOf({{287, 2}, {1035, 0}}, {{282, "Plans"}}),
                      &PJLIdentityLines::writeJobStorage,
                      jobOf("Report", "t\"\r\n@PJL SET HOLD=OFF")),
              setLines({"HOLD=PROOF", "USERNAME=\"?\"", "JOBNAME=\"t~~~@PJL SET HOLD=OFF\""}));
    // An empty document name gives no JOBNAME line.
    EXPECT_EQ(written(documentSetOf({}), &PJLIdentityLines::writeJobStorage, jobOf("")), "");
}
