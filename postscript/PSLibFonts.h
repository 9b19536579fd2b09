// The font writers of the PostScript library that the writer does not call: glyph data framed
// for insertion into a downloaded font, a Type 0 font over four Type 42 subfonts, the symbol-set
// encoding vectors, a reencoded and a rotated font, a font removal and a download comment; and
// the definition and call of a brush and a pen procedure. The procedures that the glyph, Type 0,
// reencode and rotated-font writers call are the printer's: no procedure set of the writer
// defines them.
//
// Font names are written as one name token each (psLibNameToken). Every writer puts its text
// together first and writes it whole, so that a buffer without a client takes all of it or
// none; each answers 0, the failed flush's status, or kPSLibFormatError for a real that could
// not be converted (the conversion-error line stands in its place).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "postscript/PSLibContext.h"

// "%****begin Gylph " count, CR LF "1 " glyph " /" name " FindGlyphIDAddress" CR LF "<", the
// numbers each with its blank; the glyph's bytes follow with psLibWriteHexContinued from
// column 0.
std::uint16_t psLibBeginGlyph(PSLibContext* context, std::string_view name, std::uint32_t glyph,
                              std::uint32_t byteCount);
// ">" CR LF " /" name " InsertGlyphIntoFont" CR LF, the glyph, the code's low byte and its
// high byte as numbers, " /" name " InsertGlyphIDIntoFont" CR LF; the column restarts.
std::uint16_t psLibInsertGlyph(PSLibContext* context, std::string_view name, std::uint32_t glyph,
                               std::uint16_t code);

// The Type 0 font dictionary up to its "/sfnts" array, opened with "[<" for the hexadecimal
// tables that follow (from column 0); its encoding is the vector of the symbol set.
std::uint16_t psLibWriteType0FontHeader(PSLibContext* context, std::string_view name,
                                        std::uint8_t subFontType, std::uint16_t paintType,
                                        const std::array<float, 6>& matrix,
                                        const std::array<float, 4>& boundingBox,
                                        std::uint16_t symbolSet);
// Closes the tables with ">", a string of each size plus one, "] def", and
// "/GlyphTableArraySizes" with sizes[0] to sizes[last]; the column restarts.
std::uint16_t psLibWriteGlyphTableSizes(PSLibContext* context, const std::uint32_t* sizes,
                                        std::uint16_t last);
// Ends the Type 0 dictionary, adds the four subfonts name00 to name03 and defines the font
// with them as its FDepVector.
std::uint16_t psLibEndType0FontHeader(PSLibContext* context, std::string_view name);

// "/SymbolEncoding" and the three-digit number, CR LF, "[" the 256 glyph names "]def" CR LF:
// 180 code page 1254, 293 code page 1250, 620 (and 295, 296, 310 under its name) code page
// 1257, each with .notdef at 80; 629 code page 1252 with .notdef at A0. 621 is an empty vector,
// 1, 2, 306, 579, 584, 590, 596, 616, 619 and 628 write nothing, and any other number writes
// the empty vector "/SymbolEncoding000".
std::uint16_t psLibWriteSymbolEncoding(PSLibContext* context, std::uint16_t symbolSet);
// "SymbolEncoding" and the three-digit encoding, "/_" name "/" name " reencode" CR LF, then the
// reencoded font "/_" name selected with psLibDefineFont.
std::uint16_t psLibReencodeFont(PSLibContext* context, std::string_view name,
                                std::uint16_t encoding, float size, float slant, float b,
                                float xScale, float yScale, float angle);
// "[ " A b slant B " neg 0 0 ] " (A and B of psLibFontScale), the rotation by -angle
// concatenated with it when the angle is not 0, then " /" name " MF" CR LF.
std::uint16_t psLibMakeRotatedFont(PSLibContext* context, std::string_view name, float size,
                                   float slant, float b, float xScale, float yScale, float angle);
// "%****Remove Font /" name CR LF " /" name " undefinefont " CR LF.
std::uint16_t psLibRemoveFont(PSLibContext* context, std::string_view name);
// "%****Download font char: " and the code as number, CR LF.
std::uint16_t psLibWriteCharComment(PSLibContext* context, std::uint16_t code);

// "/brush { ", " brush ", "/Pen { ", "Pen ", "} def ": a procedure's body goes between its
// definition and psLibEndDefinition.
std::uint16_t psLibBeginBrushDefinition(PSLibContext* context);
std::uint16_t psLibCallBrush(PSLibContext* context);
std::uint16_t psLibBeginPenDefinition(PSLibContext* context);
std::uint16_t psLibCallPen(PSLibContext* context);
std::uint16_t psLibEndDefinition(PSLibContext* context);
