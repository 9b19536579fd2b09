// The row encoders over scripted rows: golden bytes of each form, the row size and maxRowBytes
// rules, and round trips of random and adversarial rows through the shared decoders, each
// within maxRowBytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "raster/compress/GAdaptiveCompress.h"
#include "raster/compress/GDeltaRowCompress.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordingRowStage.h"
#include "tests/support/RowDecoders.h"
#include "tests/support/ScriptedRowSource.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// 8-bit rows of the first row's size, one image row per scripted use.
ScriptedRowSource sourceOf(const std::vector<ScriptedRow>& rows) {
    // Three uses of one row, one use of one, then two uses of two give 3 + 1 + 4 = 8 image rows.
    // The width is the first row's byte count, as the depth is 8 bits, so the list must not be
    // empty and its rows should share one size.
    std::int16_t height = 0;
    for (const ScriptedRow& row : rows) {
        height = static_cast<std::int16_t>(height + row.repeatCount * row.rowsPerUse);
    }
    return ScriptedRowSource(rows, std::int16_t(rows.at(0).bytes.size()), height, 8);
}

// Starts the encoder over the source and pulls every row; the rows as the encoder left them.
std::vector<RecordedRow> encode(GBitmapCompress& encoder, ScriptedRowSource& source) {
    // The stage below has to be set before start, which takes the row size from it.
    encoder.setNext(&source);
    EXPECT_EQ(encoder.start(), 1);
    RecordingRowStage recorder(&encoder);
    recorder.pullAll();
    return recorder.rows;
}

Bytes encodeOne(GBitmapCompress& encoder, const Bytes& row) {
    ScriptedRowSource source = sourceOf({{row}});
    return encode(encoder, source).at(0).bytes;
}

Bytes repeated(std::size_t n, std::uint8_t value) {
    return Bytes(n, value);
}

Bytes counting(std::size_t n, std::uint8_t first = 1) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

// Takes the left side by value, so the copy can be extended and returned without touching the
// caller's bytes.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PackBitsCase {
    const char* name;
    Bytes row;
    std::uint16_t padMultiple;
    std::uint16_t invert;
    Bytes expected;
};

TEST(GRLECompress, EncodesTheRunsOfTheRowAndItsPad) {
    const Bytes distinct128 = counting(128, 0);
    // A control byte up to 7F is followed by that number plus one literal bytes; one from 81 up
    // repeats the next byte 257 minus it times, so FF means 2 and FE means 3. A pair after a
    // literal stays in it, as splitting saves nothing (4 bytes either way), but a triple is split
    // off: 4 bytes instead of 5. Runs stop at 128, so 130 zeros become 128 and 2. Three pad zeros
    // give FE 00, and inversion does not reach them.
    const std::vector<PackBitsCase> cases = {
        {"one byte", hexBytes("41"), 1, 0, hexBytes("00 41")},
        {"two equal", hexBytes("41 41"), 1, 0, hexBytes("FF 41")},
        {"two different", hexBytes("41 42"), 1, 0, hexBytes("01 41 42")},
        {"repeat then one", hexBytes("41 41 42"), 1, 0, hexBytes("FF 41 00 42")},
        {"pair inside a literal", hexBytes("41 42 42"), 1, 0, hexBytes("02 41 42 42")},
        {"triple out of a literal", hexBytes("41 42 42 42"), 1, 0, hexBytes("00 41 FE 42")},
        {"repeat of 4", hexBytes("41 41 41 41 42"), 1, 0, hexBytes("FD 41 00 42")},
        {"130 zeros", repeated(130, 0), 1, 0, hexBytes("81 00 FF 00")},
        {"129 equal", repeated(129, 0x5A), 1, 0, hexBytes("81 5A 00 5A")},
        {"128 distinct", distinct128, 1, 0, hexBytes("7F") + distinct128},
        {"129 distinct", counting(129, 0), 1, 0, hexBytes("7F") + distinct128 + hexBytes("00 80")},
        {"padded to 4", hexBytes("01 02 03 04 05"), 4, 0, hexBytes("04 01 02 03 04 05 FE 00")},
        {"inverted, pad not", hexBytes("01 02 03 04 05"), 4, 1,
         hexBytes("04 FE FD FC FB FA FE 00")},
        {"pad multiple 0 as 1", hexBytes("01 02 03 04 05"), 0, 0, hexBytes("04 01 02 03 04 05")},
    };
    for (const PackBitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        GRLECompress encoder(c.padMultiple, c.invert);
        EXPECT_EQ(hexString(encodeOne(encoder, c.row)), hexString(c.expected));
    }
}

TEST(GRLECompress, MaxRowBytesFollowsTheRowAndPad) {
    struct Case {
        std::size_t rowBytes;
        std::uint16_t padMultiple;
        std::uint16_t expected;
    };
    // For 5 bytes padded to 4 the bound is met exactly: one control byte, five literals and two
    // bytes for the pad run make 8. Elsewhere it may leave slack: 128 distinct bytes encode to
    // 129, under a bound of 130.
    for (const Case& c : {Case{5, 4, 8}, Case{5, 1, 6}, Case{8, 4, 9}, Case{127, 1, 128},
                          Case{128, 1, 130}, Case{638, 4, 646}, Case{5, 200, 202}}) {
        GRLECompress encoder(c.padMultiple, 0);
        ScriptedRowSource source = sourceOf({{Bytes(c.rowBytes)}});
        encoder.setNext(&source);
        ASSERT_EQ(encoder.start(), 1);
        // The bound is known right after start, before a row is pulled, so a caller can size its
        // buffer from it.
        EXPECT_EQ(encoder.maxRowBytes(), c.expected) << c.rowBytes << " pad " << c.padMultiple;
    }
}

TEST(RowEncoders, RowSizeComesFromTheBoxAndDepth) {
    struct Case {
        std::int16_t width;
        std::uint8_t depth;
        std::uint16_t rowBytes;
        std::uint16_t padBytes;
    };
    // Width times depth is rounded up to whole bytes: 13 bits and 12 bits both take 2 bytes, and 5
    // pixels of 24 bits take 15. The pad then fills up to a multiple of four, 2 for a 2-byte row
    // and 1 for 15. A width of 0 is valid and gives neither row bytes nor pad.
    for (const Case& c : {Case{13, 1, 2, 2}, Case{16, 1, 2, 2}, Case{5, 24, 15, 1},
                          Case{3, 4, 2, 2}, Case{0, 8, 0, 0}}) {
        ScriptedRowSource source({}, c.width, 1, c.depth, 64);
        GRLECompress encoder(4, 0);
        encoder.setNext(&source);
        ASSERT_EQ(encoder.start(), 1);
        EXPECT_EQ(encoder.rowBytes(), c.rowBytes) << c.width << " x " << int(c.depth);
        EXPECT_EQ(encoder.padBytes(), c.padBytes) << c.width << " x " << int(c.depth);
    }
}

TEST(RowEncoders, RefuseToStartWithoutRowsTheyCanBound) {
    GRLECompress rle(4, 0);
    GDeltaRowCompress delta(4, 0, 1);
    GAdaptiveCompress adaptive(4, 0);
    GNoCompress none(4, 0);
    for (GBitmapCompress* encoder : std::vector<GBitmapCompress*>{&rle, &delta, &adaptive, &none}) {
        EXPECT_EQ(encoder->start(), 0) << "no stage below";
        EXPECT_EQ(encoder->ready(), 0);
    }
    // A negative width, and rows whose bound passes 16 bits.
    ScriptedRowSource inverted({}, -100, 1, 8, 64);
    // 32700 pixels of 16 bits are 65400 bytes, which still fit 16 bits. The worst case does not:
    // one PackBits control byte per 128 literals adds 511, giving 65911, past 65535.
    ScriptedRowSource wide({}, 32700, 1, 16, 64);
    for (ScriptedRowSource* source : {&inverted, &wide}) {
        // GNoCompress is left out here, as its bound is the row plus the pad multiple, and 65404
        // would still fit for the wide source. The same encoder objects are started again with
        // each source, so a refused start must leave maxRowBytes at 0.
        for (GBitmapCompress* encoder : std::vector<GBitmapCompress*>{&rle, &delta, &adaptive}) {
            encoder->setNext(source);
            EXPECT_EQ(encoder->start(), 0);
            EXPECT_EQ(encoder->maxRowBytes(), 0);
        }
    }
}

TEST(RowEncoders, PassOnTheStageBelowsMissingRowAndRefuseShortBuffers) {
    GRLECompress rle(4, 0);
    GDeltaRowCompress delta(4, 0, 1);
    GAdaptiveCompress adaptive(4, 0);
    GNoCompress none(4, 0);
    for (GBitmapCompress* encoder : std::vector<GBitmapCompress*>{&rle, &delta, &adaptive, &none}) {
        // The script is empty although the box promises 8 rows, so the first pull already finds no
        // row.
        ScriptedRowSource source({}, 8, 1, 8, 8);
        encoder->setNext(&source);
        ASSERT_EQ(encoder->start(), 1);
        Bytes buffer(encoder->maxRowBytes(), 0xEE);
        // The sevens are there to be overwritten: a count left alone would otherwise pass for a
        // cleared one.
        std::uint16_t rowIndex = 0, byteCount = 7;
        std::uint8_t repeatCount = 7, rowsPerUse = 7;
        EXPECT_EQ(encoder->nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse),
                  GBitmapStrategy::kRowDone);
        EXPECT_EQ(byteCount, 0);
        EXPECT_EQ(buffer, Bytes(buffer.size(), 0xEE)) << "nothing written";
        // One byte below maxRowBytes is refused even though no row is waiting. The two outcomes
        // both report 0 bytes and differ in the status: kRowDone when the rows have run out,
        // kCallAgain when the buffer is too short.
        Bytes shortBuffer(encoder->maxRowBytes() - 1u);
        EXPECT_EQ(encoder->nextRow(shortBuffer, rowIndex, byteCount, repeatCount, rowsPerUse),
                  GBitmapStrategy::kCallAgain);
        EXPECT_EQ(byteCount, 0);
    }
}

TEST(GNoCompress, InvertsInPlaceAndAppendsZeroPad) {
    struct Case {
        std::uint16_t padMultiple;
        std::uint16_t invert;
        const char* expected;
    };
    // The pad is appended after inversion, so its zeros stay zero. A multiple of 5 adds nothing to
    // a 5-byte row, and 0 counts as 1.
    for (const Case& c :
         {Case{4, 0, "01 02 03 04 05 00 00 00"}, Case{4, 1, "FE FD FC FB FA 00 00 00"},
          Case{1, 0, "01 02 03 04 05"}, Case{5, 0, "01 02 03 04 05"}, Case{0, 0, "01 02 03 04 05"},
          Case{2, 1, "FE FD FC FB FA 00"}}) {
        GNoCompress encoder(c.padMultiple, c.invert);
        ScriptedRowSource source = sourceOf({{hexBytes("01 02 03 04 05")}});
        const std::vector<RecordedRow> rows = encode(encoder, source);
        EXPECT_EQ(hexString(rows.at(0).bytes), c.expected) << c.padMultiple;
        // The bound adds the whole multiple rather than the pad in use: at a multiple of 4 the row
        // is 8 bytes long but the bound is 9.
        EXPECT_EQ(encoder.maxRowBytes(), 5 + std::max<std::uint16_t>(c.padMultiple, 1));
    }
}

TEST(GDeltaRowCompress, EncodesChangesAgainstTheSeedRow) {
    Bytes row40(40);
    row40[0] = 1;
    row40[1] = 2;
    row40[35] = 9;
    Bytes at31(300), at30(300), at286(300);
    at31[31] = 7;
    at30[30] = 7;
    at286[286] = 0x55;
    const Bytes twenty = counting(20);
    struct Case {
        const char* name;
        Bytes row;
        std::uint16_t sizePrefix;
        Bytes expected;
    };
    // The top three bits of a command hold the number of changed bytes less one, the low five the
    // offset from the position reached so far. In the 40-byte row, 20 sends two bytes at offset 0;
    // then 1F 02 sends one at 31 + 2 = 33 past position 2, which is index 35. An offset of 31
    // needs a further byte even when that is 0, and FF asks for another: 31 + 255 + 0 = 286.
    // Twenty changes split into 8, 8 and 4.
    const std::vector<Case> cases = {
        {"the 40-byte row", row40, 1, hexBytes("06 00 20 01 02 1F 02 09")},
        {"offset 31", at31, 0, hexBytes("1F 00 07")},
        {"offset 30", at30, 0, hexBytes("1E 07")},
        {"offset 286", at286, 0, hexBytes("1F FF 00 55")},
        {"20 changed bytes", twenty, 0,
         hexBytes("E0 01 02 03 04 05 06 07 08 E0 09 0A 0B 0C 0D 0E 0F 10 60 11 12 13 14")},
        {"unchanged, no prefix", Bytes(8), 0, Bytes{}},
        {"unchanged, prefix", Bytes(8), 1, hexBytes("00 00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GDeltaRowCompress encoder(4, 0, c.sizePrefix);
        EXPECT_EQ(hexString(encodeOne(encoder, c.row)), hexString(c.expected));
    }
}

TEST(GDeltaRowCompress, SeedRowFollowsEveryRowSent) {
    GDeltaRowCompress encoder(4, 0, 1);
    const Bytes changed = hexBytes("00 FF 00 00 00 00 00 01");
    // The last row sets index 7 back to zero. That byte must be sent, as the comparison is with
    // the row before and not with zero. A repeated row shrinks to its empty prefix.
    ScriptedRowSource source =
        sourceOf({{Bytes(8)}, {changed}, {changed}, {hexBytes("00 FF 00 00 00 00 00 00")}});
    const std::vector<RecordedRow> rows = encode(encoder, source);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(hexString(rows[0].bytes), "00 00");
    EXPECT_EQ(hexString(rows[1].bytes), "04 00 01 FF 05 01");
    EXPECT_EQ(hexString(rows[2].bytes), "00 00");
    EXPECT_EQ(hexString(rows[3].bytes), "02 00 07 00");
    // Eight data bytes, one command byte and the two-byte length prefix.
    EXPECT_EQ(encoder.maxRowBytes(), 8 + 1 + 2);
}

TEST(GDeltaRowCompress, ComparesRawBytesAndSendsThemInverted) {
    GDeltaRowCompress encoder(1, 1, 0);
    // With inversion the zero row on the receiving side corresponds to raw FF bytes. All four
    // bytes of the first row therefore count as changed, zeros included. In the second just the
    // last byte changes, and F0 goes out as 0F at offset 3.
    ScriptedRowSource source = sourceOf({{hexBytes("00 00 0F 00")}, {hexBytes("00 00 0F F0")}});
    const std::vector<RecordedRow> rows = encode(encoder, source);
    EXPECT_EQ(hexString(rows[0].bytes), "60 FF FF F0 FF") << "against the printer's zero row";
    EXPECT_EQ(hexString(rows[1].bytes), "03 0F");
}

TEST(GAdaptiveCompress, ChoosesTheBlockModePerRow) {
    struct Case {
        const char* name;
        std::vector<ScriptedRow> rows;
        std::vector<const char*> expected;
    };
    // Each block opens with a mode byte and a length with the high byte first, the opposite order
    // to the delta row prefix. Here 00 carries plain bytes, 02 PackBits and 03 a delta row. A zero
    // row right after start goes out as FB 00, six copies, although it equals the seed, while a
    // row repeated later becomes an empty 03 block. In the last case 62 skips two bytes and sends
    // four.
    const std::vector<Case> cases = {
        {"zero row after start", {{Bytes(6)}}, {"02 00 02 FB 00"}},
        {"two bytes after start", {{hexBytes("01 02")}}, {"03 00 03 20 01 02"}},
        {"distinct row, then again",
         {{counting(6)}, {counting(6)}},
         {"00 00 06 01 02 03 04 05 06", "03 00 00"}},
        {"equal counts choose delta row",
         {{Bytes(6)}, {hexBytes("00 00 01 01 02 03")}},
         {"02 00 02 FB 00", "03 00 05 62 01 01 02 03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAdaptiveCompress encoder(1, 0);
        ScriptedRowSource source = sourceOf(c.rows);
        const std::vector<RecordedRow> rows = encode(encoder, source);
        ASSERT_EQ(rows.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(hexString(rows[i].bytes), c.expected[i]) << "row " << i;
        }
    }
}

TEST(GAdaptiveCompress, FoldsRepeatedRowsIntoADuplicateBlock) {
    GAdaptiveCompress encoder(1, 0);
    ScriptedRow twice{Bytes(6), 2, 2};
    // The first row is used three times with one image row per use. Its block is followed by 05 00
    // 02, two duplicates, and the counts change from 3 times 1 to 1 times 3, so their product is
    // kept. Counts of 2 and 2 pass through as they are.
    ScriptedRowSource source = sourceOf({{Bytes(6), 3, 1}, {Bytes(6), 1, 1}, twice});
    const std::vector<RecordedRow> rows = encode(encoder, source);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(hexString(rows[0].bytes), "02 00 02 FB 00 05 00 02");
    EXPECT_EQ(rows[0].rowsPerUse, 3);
    EXPECT_EQ(rows[0].repeatCount, 1);
    EXPECT_EQ(hexString(rows[1].bytes), "03 00 00") << "repeatCount 1: no duplicate block";
    EXPECT_EQ(hexString(rows[2].bytes), "03 00 00") << "rowsPerUse above 1: none either";
    EXPECT_EQ(rows[2].repeatCount, 2);
    EXPECT_EQ(rows[2].rowsPerUse, 2);
}

TEST(GAdaptiveCompress, ResetSeedRowStartsOverAndPadsUnencodedRows) {
    GAdaptiveCompress encoder(4, 0);
    ScriptedRowSource source = sourceOf({{counting(6)}, {counting(6)}});
    encoder.setNext(&source);
    ASSERT_EQ(encoder.start(), 1);
    EXPECT_EQ(encoder.maxRowBytes(), 6 + 6 + 3) << "a = 1 + 2 for the pad, b = 1";
    Bytes buffer(encoder.maxRowBytes());
    std::uint16_t rowIndex, byteCount;
    std::uint8_t repeatCount, rowsPerUse;
    encoder.nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
    EXPECT_EQ(hexString(Bytes(buffer.begin(), buffer.begin() + byteCount)),
              "00 00 08 01 02 03 04 05 06 00 00");
    // Without the reset the second, identical row would shrink to the three bytes 03 00 00. With
    // it the row comes out at the full 11 bytes again: three of header, six of data and two of
    // pad.
    encoder.resetSeedRow();
    encoder.nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
    EXPECT_EQ(byteCount, 11) << "the seed row is zero again and its matches not counted";
}

// Rows that exercise every run boundary: random bytes, runs of any length, equal pairs and
// triples near the 128-byte limits.
Bytes adversarialRow(std::mt19937& random, std::size_t n) {
    // Appends stretches of five kinds until the row has n bytes, cutting the last one short. Kind
    // 0 repeats one value up to 300 times, past two full runs. Kind 2 is made of equal pairs. Kind
    // 3 counts up and puts a small value at its 126th byte, close to the literal limit. The
    // default mixes two values into many short runs.
    Bytes row;
    while (row.size() < n) {
        const unsigned kind = random() % 5;
        const std::size_t length = kind == 0 ? 1 + random() % 300 : 1 + random() % 140;
        const auto value = static_cast<std::uint8_t>(random() % 4);
        // Drawing straight from the engine with % keeps the rows the same with each standard
        // library, which the library's distributions would not promise.
        for (std::size_t i = 0; i < length && row.size() < n; ++i) {
            switch (kind) {
            case 0:
                row.push_back(value);
                break;
            case 1:
                row.push_back(static_cast<std::uint8_t>(random()));
                break;
            case 2:
                row.push_back(static_cast<std::uint8_t>(i / 2));
                break;
            case 3:
                row.push_back(static_cast<std::uint8_t>(i % 126 == 125 ? value : i));
                break;
            default:
                row.push_back(static_cast<std::uint8_t>(random() % 2));
            }
        }
    }
    return row;
}

TEST(GRLECompress, MatchesTheStateMachineAndDecodesWithinMaxRowBytes) {
    std::mt19937 random(1234);
    // Short rows of many widths, and rows across the encoder's 4096-byte scan windows.
    std::vector<std::size_t> widths;
    // The step is 1 up to a width of 16 and then grows with the width, so small rows are covered
    // densely and larger ones sparsely.
    for (std::size_t n = 1; n < 700; n += 1 + n / 16) {
        widths.push_back(n);
    }
    widths.insert(widths.end(), {3903, 3904, 4095, 4096, 4097, 4300, 8193});
    // A multiple of 200 makes the pad longer than one run can hold: a 1-byte row gets 199 zeros,
    // which need two runs.
    for (const std::uint16_t padMultiple : {1, 2, 4, 7, 200}) {
        for (const std::size_t n : widths) {
            for (const std::uint16_t invert : {0, 1}) {
                const Bytes row = adversarialRow(random, n);
                GRLECompress encoder(padMultiple, invert);
                const Bytes encoded = encodeOne(encoder, row);
                // Rebuilds what the encoder is meant to compress: the row inverted if asked, then
                // zero pad that is not inverted. The output is held against a reference encoder
                // byte for byte and is also decoded, so a mistake shared by both encoders would
                // still show.
                Bytes input = row;
                for (std::uint8_t& b : input) {
                    b = invert != 0 ? static_cast<std::uint8_t>(~b) : b;
                }
                input.resize(n + encoder.padBytes(), 0);
                ASSERT_EQ(encoded, packBitsByStates(input)) << n << " pad " << padMultiple;
                ASSERT_LE(encoded.size(), encoder.maxRowBytes());
                EXPECT_EQ(decodePackBits(encoded), input);
            }
        }
    }
}

TEST(GRLECompress, RepeatedRowsGetTheRunsOfTheirOwnBytes) {
    std::mt19937 random(77);
    for (const std::uint16_t invert : {0, 1}) {
        const Bytes a = adversarialRow(random, 301), b = adversarialRow(random, 301);
        Bytes c = a;
        c[300] ^= 1; // differs from a in its last byte only
        // The script mixes repeats, a return to an earlier row and a near repeat. An encoder that
        // reused its last result has to compare the whole row: c matches a for 300 bytes and
        // differs in the last one, right before the pad.
        const std::vector<ScriptedRow> script = {{a}, {a}, {b}, {a}, {c}, {c}, {a}};
        GRLECompress encoder(4, invert);
        ScriptedRowSource source = sourceOf(script);
        const std::vector<RecordedRow> rows = encode(encoder, source);
        ASSERT_EQ(rows.size(), script.size());
        for (std::size_t i = 0; i < script.size(); ++i) {
            Bytes input = script[i].bytes;
            for (std::uint8_t& byte : input) {
                byte = invert != 0 ? static_cast<std::uint8_t>(~byte) : byte;
            }
            // 301 bytes padded to a multiple of four.
            input.resize(304, 0);
            EXPECT_EQ(rows[i].bytes, packBitsByStates(input)) << "row " << i;
        }
    }
}

// A run of rows that change a little, a lot or not at all from one to the next.
std::vector<ScriptedRow> imageRows(std::mt19937& random, std::size_t n, std::size_t count) {
    std::vector<ScriptedRow> rows;
    Bytes row = adversarialRow(random, n);
    for (std::size_t i = 0; i < count; ++i) {
        switch (random() % 4) {
        case 0:
            row = adversarialRow(random, n);
            break;
        case 1:
            // The limit is drawn again on each pass, so the number of changes is at least 1 and at
            // most 12, with small counts the more likely. Changing this loop also shifts the
            // random sequence behind the later rows.
            for (unsigned k = 0; k < 1 + random() % 12; ++k) {
                row[random() % n] = static_cast<std::uint8_t>(random());
            }
            break;
        case 2:
            row.assign(n, static_cast<std::uint8_t>(random() % 2 * 255));
            break;
        default:
            break;
        }
        // One image row per use with a count of 1 to 3 is the form GAdaptiveCompress folds into
        // duplicate blocks.
        rows.push_back({row, static_cast<std::uint8_t>(1 + random() % 3), 1});
    }
    return rows;
}

// Rows whose changes against the previous one fall at every word and command boundary:
// changed runs of 1 to 70 bytes, unchanged gaps of 0 to 600 bytes (offsets past 31 and 286),
// and the row's last bytes.
Bytes changedRow(std::mt19937& random, const Bytes& previous) {
    Bytes row = previous;
    // About a third of the rows have their first change at byte 0, where the first command has no
    // offset to state.
    std::size_t at = random() % 3 == 0 ? 0 : random() % 40;
    while (at < row.size()) {
        const std::size_t length = random() % 4 == 0 ? 1 + random() % 70 : 1 + random() % 9;
        for (std::size_t k = at; k < std::min(row.size(), at + length); ++k) {
            // Adds 1 to 255 modulo 256, so the new value differs from the old one and the byte is
            // certain to count as changed.
            row[k] = static_cast<std::uint8_t>(row[k] + 1 + random() % 255);
        }
        // A gap of 0 joins two changed stretches into one longer run; a long gap forces offset
        // bytes after the command.
        at += length + (random() % 5 == 0 ? random() % 600 : random() % 40);
    }
    return row;
}

TEST(GDeltaRowCompress, MatchesTheByteLoopOverRandomAndAdversarialRows) {
    std::mt19937 random(4321);
    for (const std::size_t n : {1u, 7u, 8u, 9u, 63u, 64u, 65u, 127u, 128u, 200u, 638u, 1500u}) {
        for (const std::uint16_t invert : {0, 1}) {
            std::vector<ScriptedRow> script;
            // Starts from the raw form of the zero seed, which is FF when the output is inverted,
            // so the first row too differs from the seed in just some places.
            Bytes row(n, invert != 0 ? 0xFF : 0);
            for (int i = 0; i < 24; ++i) {
                // Each sixth row is unrelated to the one before; the others are small edits of it.
                row = i % 6 == 5 ? adversarialRow(random, n) : changedRow(random, row);
                script.push_back({row});
            }
            GDeltaRowCompress encoder(4, invert, 1);
            ScriptedRowSource source = sourceOf(script);
            const std::vector<RecordedRow> rows = encode(encoder, source);
            // Lives across the whole loop, as each row is encoded against the one before it. The
            // reference has to meet the rows in the order the encoder did.
            Bytes seed(n, invert != 0 ? 0xFF : 0);
            for (std::size_t i = 0; i < script.size(); ++i) {
                const Bytes expected = deltaRowByBytes(script[i].bytes, seed, invert != 0);
                // The length prefix has its low byte first: 300 becomes 2C 01. The wider rows are
                // needed to bring the second byte into play.
                const Bytes prefix = {static_cast<std::uint8_t>(expected.size()),
                                      static_cast<std::uint8_t>(expected.size() >> 8)};
                ASSERT_EQ(rows[i].bytes, prefix + expected) << n << " row " << i;
                ASSERT_LE(rows[i].bytes.size(), encoder.maxRowBytes());
            }
        }
    }
}

TEST(RowEncoders, DeltaAndAdaptiveRowsDecodeToTheImageWithinMaxRowBytes) {
    std::mt19937 random(99);
    for (const std::uint16_t padMultiple : {1, 4, 9}) {
        for (std::size_t n = 1; n < 600; n += 1 + n / 8) {
            // Inversion and the length prefix are both derived from n, by divisibility by 3 and by
            // oddness, so the widths run through the four combinations without further loops.
            const std::uint16_t invert = n % 3 == 0;
            const std::vector<ScriptedRow> script = imageRows(random, n, 12);
            auto sent = [&](std::size_t i) {
                Bytes row = script[i].bytes;
                for (std::uint8_t& b : row) {
                    b = invert != 0 ? static_cast<std::uint8_t>(~b) : b;
                }
                return row;
            };

            GDeltaRowCompress delta(padMultiple, invert, n % 2);
            ScriptedRowSource deltaSource = sourceOf(script);
            const std::vector<RecordedRow> deltaRows = encode(delta, deltaSource);
            // Holds the received image, which is already inverted where asked, so it starts at 0
            // in both cases, unlike the raw seed in the test above. Each decoded row is applied on
            // top of it, so an error in one row would also show in the rows after it.
            Bytes seed(n, 0);
            for (std::size_t i = 0; i < script.size(); ++i) {
                ASSERT_LE(deltaRows[i].bytes.size(), delta.maxRowBytes());
                ASSERT_TRUE(n % 2 != 0 ? applyPrefixedDeltaRow(deltaRows[i].bytes, seed)
                                       : applyDeltaRow(deltaRows[i].bytes, seed));
                ASSERT_EQ(seed, sent(i)) << n << " row " << i;
            }

            GAdaptiveCompress adaptive(padMultiple, invert);
            ScriptedRowSource adaptiveSource = sourceOf(script);
            const std::vector<RecordedRow> adaptiveRows = encode(adaptive, adaptiveSource);
            // Adaptive rows carry their pad, so the decoder works at the padded width and the
            // expected row is extended with zeros. Delta rows are compared at n bytes, without
            // pad.
            AdaptiveDecoder decoder(n + adaptive.padBytes());
            for (std::size_t i = 0; i < script.size(); ++i) {
                ASSERT_LE(adaptiveRows[i].bytes.size(), adaptive.maxRowBytes());
                const auto decoded = decoder.decode(adaptiveRows[i].bytes);
                ASSERT_TRUE(decoded.has_value()) << n << " row " << i;
                Bytes expected = sent(i);
                expected.resize(n + adaptive.padBytes(), 0);
                // One pull may decode to several rows: the block itself and those its duplicate
                // block adds. Their number must match the scripted repeat count, and each must
                // equal the same row.
                ASSERT_EQ(decoded->size(), script[i].repeatCount);
                for (const Bytes& row : *decoded) {
                    ASSERT_EQ(row, expected) << n << " row " << i;
                }
            }
        }
    }
}

} // namespace
