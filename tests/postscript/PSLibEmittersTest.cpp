/*
 * Drives the library's drawing, state and image emitters one at a time and compares the exact
 * PostScript bytes that reach a recording client. The fixture gives each test one context and one
 * client: an emitter writes into the context's buffer, output() flushes it, and client.clear()
 * drops what was recorded so that the next call is judged alone. The context is not reset between
 * the cases of a test, so its state carries from one call to the next. The last test takes the
 * client away to see the failure returned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "postscript/PSLibEmitters.h"
#include "tests/postscript/PSLibFixture.h"

using PSLibEmittersTest = PSLibFixture;

TEST_F(PSLibEmittersTest, EachEmitterWritesItsCall) {
    const PSLibBox box{1, 2, 3, 4};
    // The negative entry shows that dash lengths are written signed.
    const std::int16_t dash[] = {3, -2};
    // 0x00 and 0xAB show that a byte keeps both digits and that letters are upper case, giving
    // <00AB>.
    const std::uint8_t palette[] = {0x00, 0xAB};
    struct Case {
        std::function<std::uint16_t(PSLibContext*)> emit;
        std::string text;
    };
    // Operands stand before the operator name, except for the scan line, whose numbers follow S
    // with 8 ahead of 7. Gray and colour components keep their low byte, so 0x1280 writes 128 and
    // 0x3FF writes 255; the ROP does the same, 0x01B8 giving 184. Whole reals print without
    // decimals, others with four and no leading zero, as in -.2500. The end of the scan lines
    // starts with a NUL, so its expected string needs the explicit length 3.
    const Case cases[] = {
        {[&](PSLibContext* c) {
             return psLibArc(c, box, {5, 6}, {7, 8}, 1);
         },
         "1 a 5 6 7 8 1 2 3 4 b A\r\n"},
        {[&](PSLibContext* c) {
             return psLibChord(c, box, {5, 6}, {7, 8});
         },
         "5 6 7 8 1 2 3 4 b C\r\n"},
        {[&](PSLibContext* c) {
             return psLibPie(c, box, {5, 6}, {7, 8});
         },
         "5 6 7 8 1 2 3 4 b AA\r\n"},
        {[&](PSLibContext* c) { return psLibEllipse(c, box); }, "1 2 3 4 b D\r\n"},
        {[&](PSLibContext* c) { return psLibRoundRectangle(c, box, 9, -10); },
         "1 2 3 4 b 9 -10 d AB\r\n"},
        {[](PSLibContext* c) {
             // The size is the second corner minus the first, 600 - 100 = 500 by 400 - 100 = 300,
             // followed by the first corner. The flag chooses between B and BP.
             return psLibRectangle(c, {100, 100}, {600, 400}, true);
         },
         "500 300 100 100 B\r\n"},
        {[](PSLibContext* c) {
             // A second corner left of the first gives the width 5 - 10 = -5, which is written as
             // it is and not normalised.
             return psLibRectangle(c, {10, 20}, {5, 25}, false);
         },
         "-5 5 10 20 BP\r\n"},
        {[](PSLibContext* c) {
             return psLibMoveTo(c, {-3, 4});
         },
         "-3 4 Q\r\n"},
        {[](PSLibContext* c) { return psLibPolyLine(c, 3); }, "3 c M\r\n"},
        {[](PSLibContext* c) { return psLibPolyBezier(c, 6); }, "6 c BZ\r\n"},
        {[](PSLibContext* c) { return psLibNewPath(c); }, "O\r\n"},
        {[](PSLibContext* c) { return psLibClosePath(c); }, "N\r\n"},
        {[](PSLibContext* c) { return psLibPaintPath(c); }, "P\r\n"},
        {[](PSLibContext* c) { return psLibScanLine(c, 7, 8, 2); }, "S\r\n8 7 2 "},
        {[](PSLibContext* c) { return psLibEndScanLines(c); }, std::string("\0\r\n", 3)},
        {[](PSLibContext* c) { return psLibSetFillMode(c, 1); }, "1 T\r\n"},
        {[](PSLibContext* c) { return psLibSetClipMode(c, 0); }, "0 U\r\n"},
        {[](PSLibContext* c) {
             // The mode goes first, then the size 11 - 1 = 10 by 22 - 2 = 20, then the corner.
             return psLibClipRectangle(c, {1, 2}, {11, 22}, 1);
         },
         "1 e 10 20 1 2 CB\r\n"},
        {[](PSLibContext* c) { return psLibClipPath(c, 0); }, "0 e AG\r\n"},
        {[](PSLibContext* c) { return psLibInitClip(c); }, "Y\r\n"},
        {[](PSLibContext* c) { return psLibSetLineCap(c, 2); }, "2 AH\r\n"},
        {[](PSLibContext* c) { return psLibSetLineJoin(c, 3); }, "3 AI\r\n"},
        {[](PSLibContext* c) { return psLibSetMiterLimit(c, 10); }, "10 AJ\r\n"},
        {[](PSLibContext* c) { return psLibSetLineWidth(c, 5); }, "5 V\r\n"},
        {[&](PSLibContext* c) { return psLibSetDash(c, dash, 2); }, "[3 -2 ]W\r\n"},
        {[](PSLibContext* c) { return psLibSetDash(c, nullptr, 0); }, "[]W\r\n"},
        {[](PSLibContext* c) { return psLibTranslate(c, 612, 0); }, "612 0 AE\r\n"},
        {[](PSLibContext* c) { return psLibRotate(c, 90.0f); }, "90 AD\r\n"},
        {[](PSLibContext* c) { return psLibScale(c, 1.5f, -0.25f); }, "1.5000 -.2500 AC\r\n"},
        {[](PSLibContext* c) { return psLibSetColorSpace(c, 1); }, "1 AK\r\n"},
        {[](PSLibContext* c) { return psLibSetBrushGray(c, 0x1280); }, "128 F\r\n"},
        {[](PSLibContext* c) { return psLibSetPenGray(c, 255); }, "255 J\r\n"},
        {[](PSLibContext* c) { return psLibSetBrushRgb(c, 0x101, 2, 3); }, "1 2 3 H\r\n"},
        {[](PSLibContext* c) { return psLibSetPenRgb(c, 4, 5, 0x3FF); }, "4 5 255 L\r\n"},
        {[](PSLibContext* c) { return psLibSetNullBrush(c); }, "E\r\n"},
        {[](PSLibContext* c) { return psLibSetNullPen(c); }, "I\r\n"},
        {[](PSLibContext* c) { return psLibSetPatternBrush(c, 3); }, "G\r\n"},
        {[](PSLibContext* c) { return psLibSetPatternPen(c, 3); }, "3 K\r\n"},
        {[&](PSLibContext* c) { return psLibSetPalette(c, 0, 1, palette, 2); }, "0 1 <00AB>AL\r\n"},
        {[](PSLibContext* c) { return psLibBeginImage(c, 0, 8, 16, 4, 32, 8); },
         "0 h 8 i 16 j 4 k 32 8 g AP\r\n"},
        {[](PSLibContext* c) { return psLibBeginPatternImage(c, 0, 1, 8, 8, 16, 16, 1); },
         "0 h 1 i 1 m 8 j 8 k 16 16 g AM\r\n"},
        {[](PSLibContext* c) { return psLibEndImage(c); }, "AR\r\n"},
        {[](PSLibContext* c) { return psLibNoOp(c); }, "AO\r\n"},
        {[](PSLibContext* c) { return psLibSetRop(c, 0x01B8); }, "184 R3\r\n"},
        {[](PSLibContext* c) { return psLibSetTransparency(c, 1); }, "1 Z\r\n"},
    };
    for (const Case& c : cases) {
        client.clear();
        EXPECT_EQ(c.emit(&context), kPSLibOk);
        EXPECT_EQ(output(), c.text);
    }
}

TEST_F(PSLibEmittersTest, DataBlockHeadersFollowTheEncoding) {
    struct Case {
        bool binary;
        bool ascii85;
        std::string image;
        std::string pattern;
    };
    // The fourth number tells the encoding: 0 for binary, 2 for ASCII85, 1 for hexadecimal. The
    // first row sets both flags, so it also shows that binary mode wins over ASCII85.
    const Case cases[] = {
        {true, true, "0 4 1 0 AQ 96 l\r\n", "0 4 1 0 AN 96 l "},
        {false, true, "0 4 1 2 AQ 96 l ", "0 4 1 2 AN 96 l "},
        {false, false, "0 4 1 1 AQ 96 l ", "0 4 1 1 AN 96 l "},
    };
    for (const Case& c : cases) {
        client.clear();
        context.binaryMode = c.binary;
        context.ascii85 = c.ascii85;
        // Set once for both headers: the length must still be 96 when the pattern block is written
        // after the image block.
        psLibSetDataLength(&context, 96);
        psLibImageBlock(&context, 0, 4, 1);
        EXPECT_EQ(output(), c.image);
        client.clear();
        psLibPatternBlock(&context, 0, 4, 1);
        EXPECT_EQ(output(), c.pattern);
    }
}

TEST_F(PSLibEmittersTest, TheMaskTestLooksAtTheRopsLowByte) {
    // 0x01B8 and 0x7722 need a mask because their low bytes are 0xB8 and 0x22.
    for (const std::uint16_t rop : {0x22, 0x88, 0xB8, 0xBA, 0xE2, 0x01B8, 0x7722}) {
        psLibSetRop(&context, rop);
        EXPECT_TRUE(psLibRopNeedsMask(&context)) << rop;
        // The context keeps all 16 bits, although the written operand has only the low byte.
        EXPECT_EQ(context.currentRop, rop);
    }
    // 0xB800 has the matching byte only in its high half, and 0x23 is one off 0x22, so neither
    // counts.
    for (const std::uint16_t rop : {0xCC, 0xAA, 0x00, 0xB800, 0x23}) {
        psLibSetRop(&context, rop);
        EXPECT_FALSE(psLibRopNeedsMask(&context)) << rop;
    }
}

TEST_F(PSLibEmittersTest, AWriteFailureIsAnswered) {
    // The missing client alone would not fail these calls: while the buffer has room, a short text
    // is stored and answered with kPSLibOk.
    context.client = nullptr;
    context.bufferUsed = context.bufferSize; // full, and no client to empty it
    EXPECT_EQ(psLibRectangle(&context, {0, 0}, {1, 1}, true), kPSLibNoClient);
    EXPECT_EQ(psLibClipRectangle(&context, {0, 0}, {1, 1}, 0), kPSLibNoClient);
    EXPECT_EQ(psLibScanLine(&context, 0, 0, 1), kPSLibNoClient);
}
