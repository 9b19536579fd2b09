/*
 * Assembles the PostScript text that downloads, reencodes, rotates and removes fonts, and that
 * frames brush and pen procedures. Text with variable parts is collected in a Text object and sent
 * with a single write, while fixed text goes out directly. A Type 0 font needs its calls in order:
 * the header leaves a dictionary and a hexadecimal string open, the table sizes close the string,
 * and the end function closes the dictionary and defines the font. Glyph data is likewise enclosed
 * by psLibBeginGlyph and psLibInsertGlyph. Writers next to hexadecimal data reset hexColumn in the
 * context, which psLibWriteHexContinued carries on from.
 */
#include "postscript/PSLibFonts.h"

#include <string>

#include "postscript/PSEncodingVectors.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibText.h"
#include "postscript/PSLibTokens.h"

namespace {

// A writer's whole text, written at once.
class Text {
public:
    Text& operator<<(std::string_view text) {
        text_ += text;
        return *this;
    }
    // Signed decimal and a blank, as psLibWriteNumber writes it.
    Text& number(std::int64_t value) { return decimal(value) << " "; }
    // The 64-bit parameter holds a full unsigned 32-bit glyph number or size without turning it
    // negative.
    Text& decimal(std::int64_t value) {
        text_ += std::to_string(value);
        return *this;
    }
    // At least three digits, as "%03d" gives them.
    Text& threeDigits(std::uint16_t value) {
        // 7 becomes 007, 180 stays as it is, and a longer number is not cut.
        const std::string digits = std::to_string(value);
        text_.append(digits.size() < 3 ? 3 - digits.size() : 0, '0');
        return *this << digits;
    }
    Text& real(float value) {
        // The conversion stands left of the && so that it runs even after an earlier failure; the
        // other way round, later reals would be missing from the text.
        converted_ = psLibAppendReal(text_, value) && converted_;
        return *this;
    }
    Text& name(std::string_view name) { return *this << psLibNameToken(name); }
    std::uint16_t write(PSLibContext* context) const {
        // The text is sent even if a real failed to convert. A write failure takes precedence over
        // the conversion error in the answer.
        if (const std::uint16_t status = psLibWriteString(context, text_)) {
            return status;
        }
        return converted_ ? kPSLibOk : kPSLibFormatError;
    }

private:
    std::string text_;
    bool converted_ = true;
};

// The name of the font reencoded from the named one.
std::string reencodedName(std::string_view name) {
    return "_" + std::string(name);
}

// The name of subfont 00 to 03 of a Type 0 font.
std::string subfontName(std::string_view name, std::string_view number) {
    return std::string(name) + std::string(number);
}

constexpr std::string_view kSubfonts[] = {"00", "01", "02", "03"};

// Builds one complete definition. The name at notdefCode is replaced before the lines are made, so
// that code selects no glyph of its own.
std::string symbolEncoding(std::string_view number, std::uint16_t entry, std::uint8_t notdefCode) {
    PSGlyphNames names = psEncodingGlyphNames(entry);
    names[notdefCode] = ".notdef";
    return "/SymbolEncoding" + std::string(number) + "\r\n[" + psGlyphNameLines(names) + "]def\r\n";
}

// The text of a symbol set's vector; empty for the sets that write nothing.
std::string_view symbolEncodingText(std::uint16_t symbolSet) {
    // The four vectors are built together on the first call, whatever set it asks for, and live
    // until the program ends. The returned view may therefore point into them; a local string
    // would leave it dangling.
    static const std::string turkish = symbolEncoding("180", kPSEncodingTurkish, 0x80);
    static const std::string centralEuropean =
        symbolEncoding("293", kPSEncodingCentralEuropean, 0x80);
    static const std::string baltic = symbolEncoding("620", kPSEncodingBaltic, 0x80);
    static const std::string western = symbolEncoding("629", kPSEncodingWestern, 0xA0);
    switch (symbolSet) {
    // The numbers follow from the labels: the figure times 32 plus the letter's place in the
    // alphabet. 5T is 5 * 32 + 20 = 180, and 19U is 19 * 32 + 21 = 629.
    case 180: // 5T
        return turkish;
    case 293: // 9E
        return centralEuropean;
    case 620: // 19L
    case 295:
    case 296:
    case 310:
        return baltic;
    case 629: // 19U
        return western;
    case 621: // 19M
        return "/SymbolEncoding621 [] def\r\n";
    case 1:
    case 2:
    case 306:
    case 579:
    case 584:
    case 590:
    case 596:
    case 616:
    case 619:
    case 628:
        return {};
    default:
        return "/SymbolEncoding000 [] def\r\n";
    }
}

} // namespace

std::uint16_t psLibBeginGlyph(PSLibContext* context, std::string_view name, std::uint32_t glyph,
                              std::uint32_t byteCount) {
    // The digits after the opening < start a fresh line count. The string stays open until
    // psLibInsertGlyph writes its >.
    context->hexColumn = 0;
    Text text;
    text << "%****begin Gylph ";
    text.number(byteCount) << "\r\n1 ";
    text.number(glyph) << " /";
    text.name(name) << " FindGlyphIDAddress\r\n<";
    return text.write(context);
}

std::uint16_t psLibInsertGlyph(PSLibContext* context, std::string_view name, std::uint32_t glyph,
                               std::uint16_t code) {
    context->hexColumn = 0;
    Text text;
    text << ">\r\n /";
    text.name(name) << " InsertGlyphIntoFont\r\n";
    // The code is split into low byte, then high byte: 0x0141 gives 65 1.
    text.number(glyph).number(code % 256).number(code / 256) << " /";
    text.name(name) << " InsertGlyphIDIntoFont\r\n";
    return text.write(context);
}

std::uint16_t psLibWriteType0FontHeader(PSLibContext* context, std::string_view name,
                                        std::uint8_t subFontType, std::uint16_t paintType,
                                        const std::array<float, 6>& matrix,
                                        const std::array<float, 4>& boundingBox,
                                        std::uint16_t symbolSet) {
    // The second /name, after the comment line, stays on the stack as the key under which
    // psLibEndType0FontHeader stores the dictionary opened here.
    context->hexColumn = 0;
    Text text;
    text << "\r\n%****begin font header /";
    text.name(name) << "\r\n/";
    text.name(name) << "\r\n25 dict begin\r\n/FontName /";
    text.name(name) << " def\r\n/PaintType ";
    text.decimal(paintType) << " def\r\n/FMapType 2 def\r\n/FontType 0 def\r\n/SubFontType ";
    text.decimal(subFontType) << " def\r\n/FontMatrix [";
    for (const float value : matrix) {
        text.real(value);
    }
    text << "] def\r\n/FontBBox[";
    for (const float value : boundingBox) {
        text.real(value);
    }
    // The vector's name has no slash, so the printer looks it up at once; the encoding has to be
    // defined before this header.
    text << "] def\r\n/Type0Encoding SymbolEncoding";
    text.threeDigits(symbolSet) << " def\r\n/GlyphID 0 def\r\n";
    for (const std::string_view subfont : kSubfonts) {
        text << "(" << subfont << ") AddCharStringsForSubFont\r\n";
    }
    text << "/sfnts\r\n[<";
    return text.write(context);
}

std::uint16_t psLibWriteGlyphTableSizes(PSLibContext* context, const std::uint32_t* sizes,
                                        std::uint16_t last) {
    context->hexColumn = 0;
    Text text;
    text << ">\r\n ";
    // last is an index, not a count, so sizes needs last + 1 entries and one is always written.
    // The counter is wider than last because a 16-bit one could never pass 65535. Sizes 100 and 36
    // with last 1 give strings of 101 and 37 bytes, then the list 100 36.
    for (std::uint32_t k = 0; k <= last; ++k) {
        text.decimal(sizes[k]) << " 1 add string ";
    }
    text << " ] def\r\n/GlyphTableArraySizes [";
    for (std::uint32_t k = 0; k <= last; ++k) {
        text.decimal(sizes[k]) << " ";
    }
    text << "] def\r\n";
    return text.write(context);
}

std::uint16_t psLibEndType0FontHeader(PSLibContext* context, std::string_view name) {
    Text text;
    // currentdict is pushed before end removes the dictionary, so def can bind it to the key left
    // by the header. The bare font names below rely on that binding.
    text << "currentdict\r\nend def\r\n%****End type 0 header font Header \r\n"
            "%****Add type 42 fonts to type 0 font \r\n";
    for (const std::string_view subfont : kSubfonts) {
        text << "(" << subfont << ") ";
        text.name(name) << " /";
        text.name(subfontName(name, subfont)) << " AddedType42fontToType0font\r\n";
    }
    text << "%****End adding type 42 fonts type 0 Header \r\n/";
    // /name stays on the stack as the key for definefont, while the bare name fetches the
    // dictionary for begin.
    text.name(name) << " ";
    text.name(name) << " begin\r\n/Encoding [0 1 2 3] def\r\n/FDepVector [\r\n";
    for (const std::string_view subfont : kSubfonts) {
        // The blanks only align the list; the last entry also carries the bracket that closes
        // FDepVector. findfont runs while the array is built, so the four subfonts must be defined
        // by then.
        text << (subfont == kSubfonts[0] ? "   /" : " /");
        text.name(subfontName(name, subfont))
            << (subfont == kSubfonts[3] ? " findfont ]\r\n" : " findfont\r\n");
    }
    text << " def\r\ncurrentdict definefont pop end\r\n%****End Type 0 font Header \r\n";
    return text.write(context);
}

std::uint16_t psLibWriteSymbolEncoding(PSLibContext* context, std::uint16_t symbolSet) {
    return psLibWriteString(context, symbolEncodingText(symbolSet));
}

std::uint16_t psLibReencodeFont(PSLibContext* context, std::string_view name,
                                std::uint16_t encoding, float size, float slant, float b,
                                float xScale, float yScale, float angle) {
    // The underscore is added before the name is made a token, and the same token serves
    // definition and selection, so both name the same font.
    const std::string reencoded = psLibNameToken(reencodedName(name));
    Text text;
    text << "SymbolEncoding";
    text.threeDigits(encoding) << "/" << reencoded << "/";
    text.name(name) << " reencode\r\n";
    // If the reencode line fails, the font is not selected, since it may not exist in the printer.
    if (const std::uint16_t status = text.write(context)) {
        return status;
    }
    return psLibDefineFont(context, "/" + reencoded, size, slant, b, xScale, yScale, angle);
}

std::uint16_t psLibMakeRotatedFont(PSLibContext* context, std::string_view name, float size,
                                   float slant, float b, float xScale, float yScale, float angle) {
    const PSLibFontScale scale = psLibFontScale(size, xScale, yScale);
    Text text;
    text << "[ ";
    // b is written before slant, the reverse of the parameter order. The printer negates the
    // fourth element through neg.
    text.real(scale.x).real(b).real(slant).real(scale.y) << " neg 0 0 ] ";
    // rotate and concatmatrix fill the zero matrices given to them, so the rotation changes the
    // font matrix and not the page's. At angle 0 the step is left out.
    if (angle != 0) {
        text.real(angle) << " neg [0 0 0 0 0 0] rotate  [0 0 0 0 0 0] concatmatrix ";
    }
    text << " /";
    text.name(name) << " MF\r\n";
    return text.write(context);
}

std::uint16_t psLibRemoveFont(PSLibContext* context, std::string_view name) {
    Text text;
    text << "%****Remove Font /";
    // CR LF ends the comment; without it undefinefont would be part of the comment and never run.
    text.name(name) << "\r\n /";
    text.name(name) << " undefinefont \r\n";
    return text.write(context);
}

std::uint16_t psLibWriteCharComment(PSLibContext* context, std::uint16_t code) {
    Text text;
    text << "%****Download font char: ";
    text.number(code) << "\r\n";
    return text.write(context);
}

std::uint16_t psLibBeginBrushDefinition(PSLibContext* context) {
    return psLibWriteString(context, "/brush { ");
}

std::uint16_t psLibCallBrush(PSLibContext* context) {
    return psLibWriteString(context, " brush ");
}

std::uint16_t psLibBeginPenDefinition(PSLibContext* context) {
    // PostScript names are case-sensitive, so the capital P must match the one in psLibCallPen,
    // just as brush is lower case in both places.
    return psLibWriteString(context, "/Pen { ");
}

std::uint16_t psLibCallPen(PSLibContext* context) {
    // There is no leading blank, unlike psLibCallBrush, so the output before it must already end
    // its last token.
    return psLibWriteString(context, "Pen ");
}

std::uint16_t psLibEndDefinition(PSLibContext* context) {
    // Closes either definition; nothing records which one is open, so each begin needs exactly one
    // end.
    return psLibWriteString(context, "} def ");
}
