/*
 * Turns drawing requests into short calls of the job's procedure set, operands written ahead of
 * the name that takes them. Most emitters chain a temporary Call, which passes each item on at
 * once and keeps the first failure as the emitter's result. Image and pattern emitters share two
 * helpers for their headers, while the data itself goes through the data block functions. State
 * passes between calls in the context: psLibSetDataLength stores the length that a later block
 * header writes, and psLibSetRop stores the code that psLibRopNeedsMask tests.
 */
#include "postscript/PSLibEmitters.h"

#include <optional>

#include "postscript/PSLibData.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibTokens.h"

namespace {

// One call: operands and names in order, each followed by a blank, the last name by CR LF.
// Writing stops at the first failure, which end() answers.
class Call {
public:
    explicit Call(PSLibContext* context) : context_(context) {}

    // Each write tests status_ first, so after a failure the rest of the chain still runs but adds
    // nothing. Items written before the failure are not taken back.
    Call& n(std::int32_t value) {
        if (status_ == kPSLibOk) {
            status_ = psLibWriteInt(context_, value);
        }
        return *this;
    }
    Call& real(float value) {
        if (status_ == kPSLibOk) {
            status_ = psLibWriteRealCompact(context_, value);
        }
        return *this;
    }
    // x goes before y. Both pass through n, so a failure on x also suppresses y.
    Call& point(PSLibPoint p) { return n(p.x).n(p.y); }
    Call& box(const PSLibBox& b) { return n(b.left).n(b.top).n(b.right).n(b.bottom); }
    // For a name inside the call; the closing name goes through end, which can also break the
    // line. psLibOperatorName packs at most four characters, so AQ becomes 0x5141 and a fifth
    // character would be lost.
    Call& name(std::string_view text) {
        if (status_ == kPSLibOk) {
            status_ = psLibWriteName(context_, psLibOperatorName(text));
        }
        return *this;
    }
    Call& hex(const std::uint8_t* bytes, std::uint32_t count) {
        if (status_ == kPSLibOk) {
            status_ = psLibWriteHexBytes(context_, bytes, count);
        }
        return *this;
    }
    // values must hold at least count entries; the length is not checked here.
    Call& ints(const std::int16_t* values, std::uint16_t count) {
        if (status_ == kPSLibOk) {
            status_ = psLibWriteIntArray(context_, values, count);
        }
        return *this;
    }
    // For a call that finishes with operands instead of a name, as in psLibScanLine.
    std::uint16_t done() const { return status_; }
    // With lineBreak false the name is written without CR LF, for data whose opening brings its
    // own line end.
    std::uint16_t end(std::string_view text, bool lineBreak = true) {
        if (status_ == kPSLibOk) {
            status_ = psLibWriteOperator(context_, psLibOperatorName(text), lineBreak);
        }
        return status_;
    }

private:
    PSLibContext* context_;
    std::uint16_t status_ = kPSLibOk;
};

// Colour components and raster codes arrive in 16 bits but are written as 0 to 255. The high byte
// is dropped, not scaled or clamped: 0x0180 gives 128.
std::int32_t lowByte(std::uint16_t value) {
    return value & 0xFF;
}

// The data encoding the procedure set decodes: 0 binary, 1 hexadecimal, 2 ASCII85.
std::int32_t decoder(const PSLibContext* context) {
    // binaryMode wins over ascii85, the same precedence the data block functions use. The mode
    // must therefore not change between a block header and its data, or the announced decoder
    // would not fit the bytes.
    return context->binaryMode ? 0 : context->ascii85 ? 2 : 1;
}

// mapping "h" depth "i", for a pattern its transparency "m", the source size "j" "k", the
// destination size "g", then the call's name.
std::uint16_t imageHeader(PSLibContext* context, std::int16_t mapping, std::int16_t depth,
                          std::optional<std::int16_t> transparent, std::int16_t sourceWidth,
                          std::int16_t sourceHeight, std::int16_t destWidth,
                          std::int16_t destHeight, std::string_view name) {
    // Mapping 0, depth 8, source 640 by 480, destination 320 by 240 and the name AP give: 0 h 8 i
    // 640 j 480 k 320 240 g AP.
    Call call(context);
    call.n(mapping).name("h").n(depth).name("i");
    // Presence is carried by the optional, not by a reserved number, so a transparency of 0 is
    // still written, as 0 m.
    if (transparent) {
        call.n(*transparent).name("m");
    }
    return call.n(sourceWidth)
        .name("j")
        .n(sourceHeight)
        .name("k")
        .n(destWidth)
        .n(destHeight)
        .name("g")
        .end(name);
}

// start height compression decoder, the header's name, then the data length and "l".
std::uint16_t blockHeader(PSLibContext* context, std::int16_t startLine, std::int16_t blockHeight,
                          std::int16_t compression, std::string_view header, bool lineBreak) {
    return Call(context)
        .n(startLine)
        .n(blockHeight)
        .n(compression)
        .n(decoder(context))
        .name(header)
        .n(static_cast<std::int32_t>(context->dataLength))
        .end("l", lineBreak);
}

} // namespace

std::uint16_t psLibArc(PSLibContext* context, const PSLibBox& box, PSLibPoint start, PSLibPoint end,
                       std::int16_t direction) {
    // Direction 1, start 5 0, end 0 5 and box 0 0 10 10 give: 1 a 5 0 0 5 0 0 10 10 b A.
    return Call(context).n(direction).name("a").point(start).point(end).box(box).name("b").end("A");
}

std::uint16_t psLibChord(PSLibContext* context, const PSLibBox& box, PSLibPoint first,
                         PSLibPoint second) {
    return Call(context).point(first).point(second).box(box).name("b").end("C");
}

std::uint16_t psLibPie(PSLibContext* context, const PSLibBox& box, PSLibPoint first,
                       PSLibPoint second) {
    // The operands are those of psLibChord in the same order; only the closing name tells the two
    // shapes apart.
    return Call(context).point(first).point(second).box(box).name("b").end("AA");
}

std::uint16_t psLibEllipse(PSLibContext* context, const PSLibBox& box) {
    return Call(context).box(box).name("b").end("D");
}

std::uint16_t psLibRoundRectangle(PSLibContext* context, const PSLibBox& box, std::int16_t width,
                                  std::int16_t height) {
    return Call(context).box(box).name("b").n(width).n(height).name("d").end("AB");
}

std::uint16_t psLibRectangle(PSLibContext* context, PSLibPoint corner, PSLibPoint opposite,
                             bool paint) {
    // The size comes first, then the corner: corner 10 20 and opposite 110 70 give 100 50 10 20 B.
    // The subtraction is done in int, so even -32768 to 32767 yields 65535 without overflow. An
    // opposite point with smaller coordinates gives a negative size.
    return Call(context)
        .n(opposite.x - corner.x)
        .n(opposite.y - corner.y)
        .point(corner)
        .end(paint ? "B" : "BP");
}

std::uint16_t psLibMoveTo(PSLibContext* context, PSLibPoint point) {
    return Call(context).point(point).end("Q");
}

std::uint16_t psLibPolyLine(PSLibContext* context, std::int16_t count) {
    // Only the count is written here; the caller writes the coordinates afterwards.
    return Call(context).n(count).name("c").end("M");
}

std::uint16_t psLibPolyBezier(PSLibContext* context, std::int16_t count) {
    return Call(context).n(count).name("c").end("BZ");
}

std::uint16_t psLibNewPath(PSLibContext* context) {
    return Call(context).end("O");
}
std::uint16_t psLibClosePath(PSLibContext* context) {
    return Call(context).end("N");
}
std::uint16_t psLibPaintPath(PSLibContext* context) {
    return Call(context).end("P");
}

std::uint16_t psLibScanLine(PSLibContext* context, std::int16_t y, std::int16_t x,
                            std::int16_t runCount) {
    // The operator comes before its operands here, so the call is a named object: it keeps the
    // status of end for the numbers after it, and done returns the result without adding a name.
    // Parameters arrive as y, x but are written x first: y 7, x 3 and 2 runs give S, a new line,
    // then 3 7 2.
    Call call(context);
    call.end("S");
    return call.n(x).n(y).n(runCount).done();
}

std::uint16_t psLibEndScanLines(PSLibContext* context) {
    // Name 0 packs no characters, so no procedure name is sent.
    return psLibWriteOperator(context, 0);
}

std::uint16_t psLibSetFillMode(PSLibContext* context, std::int16_t mode) {
    return Call(context).n(mode).end("T");
}

std::uint16_t psLibSetClipMode(PSLibContext* context, std::int16_t mode) {
    return Call(context).n(mode).end("U");
}

std::uint16_t psLibClipRectangle(PSLibContext* context, PSLibPoint corner, PSLibPoint opposite,
                                 std::int16_t region) {
    // The region goes ahead under its own name e, then size and corner as in psLibRectangle:
    // region 1, corner 0 0 and opposite 50 40 give 1 e 50 40 0 0 CB.
    return Call(context)
        .n(region)
        .name("e")
        .n(opposite.x - corner.x)
        .n(opposite.y - corner.y)
        .point(corner)
        .end("CB");
}

std::uint16_t psLibClipPath(PSLibContext* context, std::int16_t region) {
    return Call(context).n(region).name("e").end("AG");
}

std::uint16_t psLibInitClip(PSLibContext* context) {
    return Call(context).end("Y");
}

std::uint16_t psLibSetLineCap(PSLibContext* context, std::int16_t cap) {
    return Call(context).n(cap).end("AH");
}

std::uint16_t psLibSetLineJoin(PSLibContext* context, std::int16_t join) {
    return Call(context).n(join).end("AI");
}

std::uint16_t psLibSetMiterLimit(PSLibContext* context, std::int16_t limit) {
    return Call(context).n(limit).end("AJ");
}

std::uint16_t psLibSetLineWidth(PSLibContext* context, std::int16_t width) {
    return Call(context).n(width).end("V");
}

std::uint16_t psLibSetDash(PSLibContext* context, const std::int16_t* lengths,
                           std::uint16_t count) {
    return Call(context).ints(lengths, count).end("W");
}

std::uint16_t psLibTranslate(PSLibContext* context, std::int16_t x, std::int16_t y) {
    return Call(context).n(x).n(y).end("AE");
}

std::uint16_t psLibRotate(PSLibContext* context, float angle) {
    return Call(context).real(angle).end("AD");
}

std::uint16_t psLibScale(PSLibContext* context, float sx, float sy) {
    return Call(context).real(sx).real(sy).end("AC");
}

std::uint16_t psLibSetColorSpace(PSLibContext* context, std::int16_t rgb) {
    return Call(context).n(rgb).end("AK");
}

std::uint16_t psLibSetBrushGray(PSLibContext* context, std::uint16_t gray) {
    // Only the low byte counts, so 0xFFFF and 0x00FF both give 255 F.
    return Call(context).n(lowByte(gray)).end("F");
}

std::uint16_t psLibSetPenGray(PSLibContext* context, std::uint16_t gray) {
    return Call(context).n(lowByte(gray)).end("J");
}

std::uint16_t psLibSetBrushRgb(PSLibContext* context, std::uint16_t red, std::uint16_t green,
                               std::uint16_t blue) {
    // Each component is reduced on its own, in the order red, green, blue: 0x0100, 0x0080 and
    // 0x00FF give 0 128 255 H.
    return Call(context).n(lowByte(red)).n(lowByte(green)).n(lowByte(blue)).end("H");
}

std::uint16_t psLibSetPenRgb(PSLibContext* context, std::uint16_t red, std::uint16_t green,
                             std::uint16_t blue) {
    return Call(context).n(lowByte(red)).n(lowByte(green)).n(lowByte(blue)).end("L");
}

std::uint16_t psLibSetNullBrush(PSLibContext* context) {
    return Call(context).end("E");
}
std::uint16_t psLibSetNullPen(PSLibContext* context) {
    return Call(context).end("I");
}

std::uint16_t psLibSetPatternBrush(PSLibContext* context, std::int16_t) {
    return Call(context).end("G");
}

std::uint16_t psLibSetPatternPen(PSLibContext* context, std::int16_t kind) {
    return Call(context).n(kind).end("K");
}

std::uint16_t psLibSetPalette(PSLibContext* context, std::int16_t rgb, std::int16_t depth,
                              const std::uint8_t* palette, std::uint32_t count) {
    // count is a number of palette bytes, not of entries: the six bytes 00 00 00 FF FF FF are
    // written as the single string <000000FFFFFF>.
    return Call(context).n(rgb).n(depth).hex(palette, count).end("AL");
}

std::uint16_t psLibBeginImage(PSLibContext* context, std::int16_t mapping, std::int16_t depth,
                              std::int16_t sourceWidth, std::int16_t sourceHeight,
                              std::int16_t destWidth, std::int16_t destHeight) {
    return imageHeader(context, mapping, depth, std::nullopt, sourceWidth, sourceHeight, destWidth,
                       destHeight, "AP");
}

std::uint16_t psLibBeginPatternImage(PSLibContext* context, std::int16_t mapping,
                                     std::int16_t depth, std::int16_t sourceWidth,
                                     std::int16_t sourceHeight, std::int16_t destWidth,
                                     std::int16_t destHeight, std::int16_t transparent) {
    // transparent is the last parameter but is written third, between the depth and the source
    // size.
    return imageHeader(context, mapping, depth, transparent, sourceWidth, sourceHeight, destWidth,
                       destHeight, "AM");
}

std::uint16_t psLibImageBlock(PSLibContext* context, std::int16_t startLine,
                              std::int16_t blockHeight, std::int16_t compression) {
    // In binary mode the data block opens with nothing, so the line has to be ended here. The
    // ASCII85 and hexadecimal openings start with their own CR LF, and a second one is left out.
    return blockHeader(context, startLine, blockHeight, compression, "AQ", context->binaryMode);
}

std::uint16_t psLibPatternBlock(PSLibContext* context, std::int16_t startLine,
                                std::int16_t blockHeight, std::int16_t compression) {
    return blockHeader(context, startLine, blockHeight, compression, "AN", false);
}

void psLibSetDataLength(PSLibContext* context, std::uint32_t length) {
    // Writes nothing. The value stays in the context for the block headers that follow, and
    // nothing here resets it after use, so a block of another size needs a new call.
    context->dataLength = length;
}

std::uint16_t psLibEndImage(PSLibContext* context) {
    return Call(context).end("AR");
}
std::uint16_t psLibNoOp(PSLibContext* context) {
    return Call(context).end("AO");
}

std::uint16_t psLibGSave(PSLibContext* context) {
    // Written as plain text because this is an operator of the PostScript language itself, not a
    // packed name of the procedure set.
    return psLibWriteString(context, "gsave\r\n");
}

std::uint16_t psLibGRestore(PSLibContext* context) {
    return psLibWriteString(context, "grestore\r\n");
}

std::uint16_t psLibSetRop(PSLibContext* context, std::uint16_t rop) {
    // Stored before the write and whatever its result, so psLibRopNeedsMask answers for the new
    // code even after a failed write.
    context->currentRop = rop;
    return Call(context).n(lowByte(rop)).end("R3");
}

bool psLibRopNeedsMask(const PSLibContext* context) {
    // Tests the code last stored in the context, by its low byte alone: 0x01B8 matches like 0xB8.
    switch (context->currentRop & 0xFF) {
    case 0x22:
    case 0x88:
    case 0xB8:
    case 0xBA:
    case 0xE2:
        return true;
    default:
        return false;
    }
}

std::uint16_t psLibSetTransparency(PSLibContext* context, std::int16_t value) {
    return Call(context).n(value).end("Z");
}
