// One-call writers for every PCL XL operator form the writers use. Each writes its attribute
// values, every value followed by its attribute identifier, in the order of its arguments, and
// the operator last; nothing follows the operator except where a writer says so. Arguments are
// not checked: the operator and attribute checks and the context's error rule apply to every
// byte.
//
// Argument conventions: ubyte values are 16-bit, of which the low byte is written; an XY pair is
// x, y; a box is x1, y1, x2, y2; an array is an element pointer and an element count. The
// families suffixed S16, U16, S32 and R32 write their pairs and boxes as sint16, uint16, sint32
// or real32 values.
#pragma once

#include "language/OutputBuffer.h"

#include <cstdint>

// Session and page.
void xlBeginSession(OutputStreamContext* c, std::uint16_t unitsX, std::uint16_t unitsY,
                    std::uint16_t measure);
// Differs from xlBeginSession by one further ubyte value, which selects how the printer reports
// errors. The units set here give meaning to each later coordinate: with 600 units to the inch, a
// length of 300 is half an inch, and a sint16 coordinate ends at 32767, about 54.6 inches from the
// origin.
void xlBeginSessionErrorReport(OutputStreamContext* c, std::uint16_t unitsX, std::uint16_t unitsY,
                               std::uint16_t measure, std::uint16_t errorReport);
// Closes what xlBeginSession or xlBeginSessionErrorReport opened. Pages have to be ended before
// this, because PCL XL nests pages inside a session.
void xlEndSession(OutputStreamContext* c);
// Starts a page on a listed medium. Page marking belongs between this and one of the xlEndPage
// forms. Both values are ubyte enumerations, so only the low byte of each reaches the stream.
void xlBeginPage(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t mediaSize);
// Adds the input tray to the plain form. The three enumerations share one C++ type, so the
// compiler accepts them in a wrong order; orientation comes first, then size, then source.
void xlBeginPageSource(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t mediaSize,
                       std::uint16_t mediaSource);
// The media type is a byte string with an explicit length, not an enumeration. The length counts
// bytes and should leave out a terminating zero, which would otherwise become part of the name.
void xlBeginPageTypeSource(OutputStreamContext* c, std::uint16_t orientation,
                           std::uint16_t mediaSize, const std::uint8_t* mediaType,
                           std::uint32_t mediaTypeLength, std::uint16_t mediaSource);
// Takes the sheet size as numbers instead of a listed medium. Width and height are whole numbers
// of the chosen unit, so the unit has to be fine enough: 8.5 by 11 inches cannot be given in whole
// inches, but in tenths of a millimetre it is 2159 by 2794.
void xlBeginPageCustom(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t width,
                       std::uint16_t height, std::uint16_t units);
// Here units is the unit of the sheet size alone. It is separate from the session's units per
// measure, which scale the drawing coordinates.
void xlBeginPageCustomSource(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t width,
                             std::uint16_t height, std::uint16_t units, std::uint16_t mediaSource);
// Combines a custom size, a type name and a source. The length belongs to mediaType and stands
// before mediaSource; both are integers, so swapping them compiles without an error.
void xlBeginPageCustomTypeSource(OutputStreamContext* c, std::uint16_t orientation,
                                 std::uint16_t width, std::uint16_t height, std::uint16_t units,
                                 const std::uint8_t* mediaType, std::uint32_t mediaTypeLength,
                                 std::uint16_t mediaSource);
// Ends the page without a copy count or a media source. Each begun page needs exactly one of the
// four xlEndPage forms.
void xlEndPage(OutputStreamContext* c);
// Asks the printer to repeat the finished page, so the page's operators are sent once whatever the
// count is.
void xlEndPageCopies(OutputStreamContext* c, std::uint16_t copies);
// The copy count precedes the media source, and both are uint16_t, so reversed arguments are not
// caught by the compiler.
void xlEndPageCopiesSource(OutputStreamContext* c, std::uint16_t copies, std::uint16_t mediaSource);
void xlEndPageSource(OutputStreamContext* c, std::uint16_t mediaSource);

// Comments, data sources and queries.
void xlComment(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t length);
// Takes its text in the same way as xlComment, as bytes with a length. The length is needed
// because the text may hold zero bytes and need not be terminated.
void xlEchoComment(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t length);
// Opens the source from which later embedded data, such as font and image bytes, is read. It
// therefore comes before the read operators and is paired with xlCloseDataSource.
void xlOpenDataSource(OutputStreamContext* c, std::uint16_t sourceType);
// Also states the data organization, which is the byte order of the data. It has to agree with the
// order in which the caller writes multi-byte values: the 16-bit value 0x0102 is the bytes 01 02
// high byte first and 02 01 low byte first.
void xlOpenDataSourceOrg(OutputStreamContext* c, std::uint16_t sourceType, std::uint16_t dataOrg);
// Closes the source opened by either xlOpenDataSource form. Operators with embedded data have to
// be complete before this.
void xlCloseDataSource(OutputStreamContext* c);
void xlQuery(OutputStreamContext* c, const std::uint8_t* key, std::uint32_t length);

// Fonts and characters. The caller writes the embedded data after the read operators.
void xlBeginFontHeader(OutputStreamContext* c, const std::uint8_t* fontName,
                       std::uint32_t nameLength, std::uint16_t fontFormat);
// Announces the size of one piece of the font header, which the caller then writes. The length is
// 16-bit, so a longer header has to be split over several calls between xlBeginFontHeader and
// xlEndFontHeader: 70000 bytes can go as 65535 and then 4465.
void xlReadFontHeader(OutputStreamContext* c, std::uint16_t headerLength);
// Completes the font definition. The pieces announced by the xlReadFontHeader calls have to be
// written in full before it.
void xlEndFontHeader(OutputStreamContext* c);
// Opens character downloads for a font that has already been defined, so the name bytes must equal
// those given to xlBeginFontHeader.
void xlBeginChar(OutputStreamContext* c, const std::uint8_t* fontName, std::uint32_t nameLength);
// Announces one character of the font named in xlBeginChar. The size is 32-bit, unlike the font
// header length, and must equal the number of embedded bytes the caller writes next; otherwise the
// reader would take data for operators or operators for data.
void xlReadChar(OutputStreamContext* c, std::uint16_t charCode, std::uint32_t charDataSize);
void xlEndChar(OutputStreamContext* c);
// Deletes a downloaded font by name. Text that still selects the font has to be written before
// this call.
void xlRemoveFont(OutputStreamContext* c, const std::uint8_t* fontName, std::uint32_t nameLength);
// The writing mode is a ubyte enumeration for horizontal or vertical text, and it affects the text
// written after it.
void xlSetCharAttributes(OutputStreamContext* c, std::uint16_t writingMode);

// Colour treatment and streams.
void xlSetColorTreatment(OutputStreamContext* c, std::uint16_t treatment);
// Gives text, vector and raster objects a treatment each, where xlSetColorTreatment has one value
// for them all. The three arguments have the same type, so their order is the only thing that
// tells them apart.
void xlSetColorTreatmentObjects(OutputStreamContext* c, std::uint16_t text, std::uint16_t vector,
                                std::uint16_t raster);
// Starts the definition of a named stream. The name is the key by which xlExecStream and
// xlRemoveStream find it later, so they must be given the same bytes and length.
void xlBeginStream(OutputStreamContext* c, const std::uint8_t* name, std::uint32_t nameLength);
// Announces dataLength bytes of the stream's body. The body is not an argument: the caller writes
// it straight after this operator, and exactly that many bytes.
void xlReadStream(OutputStreamContext* c, std::uint32_t dataLength);
void xlEndStream(OutputStreamContext* c);
// Runs a stream stored earlier under this name, so a body used repeatedly is sent only once. The
// definition must be closed by xlEndStream first.
void xlExecStream(OutputStreamContext* c, const std::uint8_t* name, std::uint32_t nameLength);
void xlRemoveStream(OutputStreamContext* c, const std::uint8_t* name, std::uint32_t nameLength);

// Graphics state.
void xlPopGS(OutputStreamContext* c);
// Saves the graphics state, including brush, pen, clip, font and page transformation, until the
// matching xlPopGS. Pushes and pops nest, so the latest push is the first to be undone.
void xlPushGS(OutputStreamContext* c);
// Makes the current path the new clip, discarding the old one. The path must be built first;
// clipRegion chooses whether its interior or its exterior remains visible.
void xlSetClipReplace(OutputStreamContext* c, std::uint16_t clipRegion);
// Combines the current path with the clip already in force, so the clip can only stay the same or
// shrink. To widen it again, use a replace form, xlSetClipToPage, or a surrounding push and pop.
void xlSetClipIntersect(OutputStreamContext* c, std::uint16_t clipRegion);

void xlSetBrushSourceGray(OutputStreamContext* c, float grayLevel);
// The level runs from 0 to 255 here, not from 0 to 1. A 1.0 meant as white would convert to 1,
// almost black; white is 255. Values above 255 lose their high byte, so 256 is written as 0.
void xlSetBrushSourceGrayByte(OutputStreamContext* c, std::uint16_t grayLevel);
// Selects no brush, so shapes are painted without a fill. A later xlSetBrushSource call of another
// form turns filling on again.
void xlSetBrushSourceNull(OutputStreamContext* c, std::uint16_t value);
// The identifier is signed and must be that of a raster pattern already defined through
// xlBeginRastPattern or xlBeginRastPatternU32.
void xlSetBrushSourcePattern(OutputStreamContext* c, std::int16_t patternId);
// The width and height replace the destination size given when the pattern was defined, so one
// definition can serve at several sizes. The size comes before the identifier.
void xlSetBrushSourcePatternScaled(OutputStreamContext* c, std::uint16_t width,
                                   std::uint16_t height, std::int16_t patternId);
// Components run from 0.0 to 1.0 and are sent as one array in the order red, green, blue. The
// current colour space must take three components, so it is set to an RGB space beforehand.
void xlSetBrushSourceRGB(OutputStreamContext* c, float red, float green, float blue);
// Components run from 0 to 255, with only the low byte of each sent. Full red is 255, 0, 0.
void xlSetBrushSourceRGBBytes(OutputStreamContext* c, std::uint16_t red, std::uint16_t green,
                              std::uint16_t blue);
// The general form for a ready-made component array. The count is the number of array elements and
// has to suit the current colour space: one for gray, three for RGB.
void xlSetBrushSourcePrimary(OutputStreamContext* c, std::uint16_t depth,
                             const std::uint8_t* primary, std::uint32_t count);
// Sets the colour of outlines and leaves the brush as it is. The range is 0.0 to 1.0, as for the
// brush.
void xlSetPenSourceGray(OutputStreamContext* c, float grayLevel);
void xlSetPenSourceGrayByte(OutputStreamContext* c, std::uint16_t grayLevel);
// Selects no pen, so shapes are painted without an outline. Setting a pen width does not bring the
// outline back; another pen source does.
void xlSetPenSourceNull(OutputStreamContext* c, std::uint16_t value);
void xlSetPenSourcePattern(OutputStreamContext* c, std::int16_t patternId);
void xlSetPenSourcePatternScaled(OutputStreamContext* c, std::uint16_t width, std::uint16_t height,
                                 std::int16_t patternId);
void xlSetPenSourceRGB(OutputStreamContext* c, float red, float green, float blue);
void xlSetPenSourceRGBBytes(OutputStreamContext* c, std::uint16_t red, std::uint16_t green,
                            std::uint16_t blue);
// The parameters have the same meaning as in xlSetBrushSourcePrimary, but the colour goes to the
// pen.
void xlSetPenSourcePrimary(OutputStreamContext* c, std::uint16_t depth, const std::uint8_t* primary,
                           std::uint32_t count);

// Whole degrees. A fraction is dropped by the conversion to std::int16_t, so 22.5 would arrive as
// 22; xlSetCharAngleR32 keeps it.
void xlSetCharAngleS16(OutputStreamContext* c, std::int16_t angle);
void xlSetCharAngleR32(OutputStreamContext* c, float angle);
// Scales characters separately in x and y on top of the font size: 2.0, 1.0 doubles the width and
// leaves the height unchanged.
void xlSetCharScale(OutputStreamContext* c, float x, float y);
void xlSetCharShearS16(OutputStreamContext* c, std::int16_t x, std::int16_t y);
void xlSetCharShearR32(OutputStreamContext* c, float x, float y);
void xlSetCharBoldValue(OutputStreamContext* c, float boldValue);
// An array of ubyte substitution modes, so several can be in force at once. The count is in
// elements, which here are bytes.
void xlSetCharSubMode(OutputStreamContext* c, const std::uint8_t* modes, std::uint32_t count);

// Clips to a box without needing a current path. clipRegion comes last and has nearly the same C++
// type as the coordinates, so a missing or shifted coordinate is the likely mistake here.
void xlSetClipRectangleS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1,
                           std::int16_t x2, std::int16_t y2, std::uint16_t clipRegion);
void xlSetClipRectangleU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                           std::uint16_t x2, std::uint16_t y2, std::uint16_t clipRegion);
void xlSetClipRectangleS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, std::uint16_t clipRegion);
void xlSetClipRectangleR32(OutputStreamContext* c, float x1, float y1, float x2, float y2,
                           std::uint16_t clipRegion);
// Takes no values, since the region is the page's own. It lifts the clips set before it.
void xlSetClipToPage(OutputStreamContext* c);
// Chooses how a path's interior is determined when it is used as a clip: nonzero winding or
// even-odd. It has to precede the clip operator it is meant for, and it does not affect filling,
// which follows xlSetFillMode.
void xlSetClipMode(OutputStreamContext* c, std::uint16_t clipMode);
// Copies in the direction opposite to xlSetClipReplace: the current clip becomes the current path,
// for example to be painted or extended.
void xlSetPathToClip(OutputStreamContext* c);

// Sets how later colour arrays are read, so it goes before the brush or pen colour that depends on
// it.
void xlSetColorSpace(OutputStreamContext* c, std::uint16_t colorSpace);
// The palette length is in bytes, not entries. With 8-bit components, an RGB palette of 16 colours
// takes 16 times 3, or 48 bytes, and a gray one takes 16.
void xlSetColorSpacePalette(OutputStreamContext* c, std::uint16_t colorSpace,
                            std::uint16_t paletteDepth, const std::uint8_t* paletteData,
                            std::uint32_t paletteLength);
// The four arrays hold 6, 2, 6 and 6 values.
void xlSetColorSpaceColorimetric(OutputStreamContext* c, std::uint16_t colorimetricColorSpace,
                                 const float* xyChromaticities, const float* whiteReferencePoint,
                                 const float* crgbMinMax, const float* gammaGain);
// Attribute 0x16 as a ubyte, then attributes 0x17 to 0x1C with one real32 each.
void xlSetColorSpaceRanges(OutputStreamContext* c, std::uint16_t value16, float value17,
                           float value18, float value19, float value1A, float value1B,
                           float value1C);

// Sets an absolute position in user units. Line, curve and text operators start from this point.
// Values outside -32768 to 32767 do not survive the conversion: 40000 becomes -25536, so larger
// pages need the S32 or R32 form.
void xlSetCursorS16(OutputStreamContext* c, std::int16_t x, std::int16_t y);
void xlSetCursorU16(OutputStreamContext* c, std::uint16_t x, std::uint16_t y);
void xlSetCursorS32(OutputStreamContext* c, std::int32_t x, std::int32_t y);
void xlSetCursorR32(OutputStreamContext* c, float x, float y);
void xlSetCursorMeasure(OutputStreamContext* c, std::uint16_t measure, float unitsX, float unitsY);
// Moves by an offset from the present cursor, so the result depends on the operators before it.
// Negative offsets move back along an axis.
void xlSetCursorRelS16(OutputStreamContext* c, std::int16_t x, std::int16_t y);
// Can only move in the positive direction of each axis. An offset of -5 would convert to 65531, so
// backward moves need the S16, S32 or R32 form.
void xlSetCursorRelU16(OutputStreamContext* c, std::uint16_t x, std::uint16_t y);
void xlSetCursorRelS32(OutputStreamContext* c, std::int32_t x, std::int32_t y);
void xlSetCursorRelR32(OutputStreamContext* c, float x, float y);

void xlSetHalftoneMethodDevice(OutputStreamContext* c, std::uint16_t deviceMatrix);
// Describes a downloaded dither matrix without carrying its cells, as there is no pointer
// argument. The size is given as cells across and down.
void xlSetHalftoneMethodDither(OutputStreamContext* c, std::uint16_t sizeX, std::uint16_t sizeY,
                               std::uint16_t depth, std::uint16_t dataType);
// Takes the origin before the data type but writes the data type before the origin.
void xlSetHalftoneMethodDitherOrigin(OutputStreamContext* c, std::uint16_t sizeX,
                                     std::uint16_t sizeY, std::uint16_t depth,
                                     std::uint16_t originX, std::uint16_t originY,
                                     std::uint16_t dataType);
// Selects a halftone for each kind of object instead of one for the whole page. The order is text,
// vector, raster, as in the other Objects forms.
void xlSetHalftoneMethodObjects(OutputStreamContext* c, std::uint16_t text, std::uint16_t vector,
                                std::uint16_t raster);
void xlSetHalftoneMethodObjectsOrigin(OutputStreamContext* c, std::uint16_t text,
                                      std::uint16_t vector, std::uint16_t raster,
                                      std::uint16_t originX, std::uint16_t originY);

// Chooses nonzero winding or even-odd for painting. With two nested subpaths drawn in the same
// direction, even-odd leaves a hole and nonzero fills it.
void xlSetFillMode(OutputStreamContext* c, std::uint16_t fillMode);
// charSize is in user units, not points: at 600 units to the inch, 12 points are 12 / 72 * 600 =
// 100. symbolSet uses the PCL number, 32 times the numeric part plus the letter's code minus 64,
// so 19U is 19 * 32 + 21 = 629.
void xlSetFont(OutputStreamContext* c, const std::uint8_t* fontName, std::uint32_t nameLength,
               float charSize, std::uint16_t symbolSet);
// Selects the font with a PCL selection string in place of a name, size and symbol set. The string
// is sent as bytes of the given length.
void xlSetFontPCL(OutputStreamContext* c, const std::uint8_t* selection, std::uint32_t length);
// The elements alternate between drawn and blank lengths in user units, so 30, 10 gives dashes of
// 30 with gaps of 10. The count is in elements, not bytes.
void xlSetLineDash(OutputStreamContext* c, const std::uint16_t* style, std::uint32_t count);
// The offset is how far into the pattern a line starts. With 30, 10 and an offset of 30, the line
// begins with the gap.
void xlSetLineDashOffset(OutputStreamContext* c, const std::uint16_t* style, std::uint32_t count,
                         std::uint16_t offset);
// Returns to unbroken lines after either dash form, without needing an array.
void xlSetLineDashSolid(OutputStreamContext* c, std::uint16_t solidLine);
void xlSetLineCap(OutputStreamContext* c, std::uint16_t capStyle);
void xlSetLineJoin(OutputStreamContext* c, std::uint16_t joinStyle);
// Limits how far a sharp mitered corner may extend, so it matters only with a mitered line join.
// Use xlSetMiterLimitR32 for fractional limits such as 2.5.
void xlSetMiterLimitU16(OutputStreamContext* c, std::uint16_t miterLength);
void xlSetMiterLimitR32(OutputStreamContext* c, float miterLength);
// Restores the page's initial coordinate system, undoing the origin, rotation and scale calls made
// since the page began.
void xlSetPageDefaultCTM(OutputStreamContext* c);
// Shifts the origin within the current coordinate system, so shifts add up: 100, 0 twice moves it
// by 200. Its place among rotation and scale calls changes the result.
void xlSetPageOriginS16(OutputStreamContext* c, std::int16_t x, std::int16_t y);
void xlSetPageOriginU16(OutputStreamContext* c, std::uint16_t x, std::uint16_t y);
void xlSetPageOriginS32(OutputStreamContext* c, std::int32_t x, std::int32_t y);
void xlSetPageOriginR32(OutputStreamContext* c, float x, float y);
// Turns the coordinate system itself, so it affects everything drawn afterwards; xlSetCharAngleS16
// turns only characters.
void xlSetPageRotationS16(OutputStreamContext* c, std::int16_t angle);
void xlSetPageRotationR32(OutputStreamContext* c, float angle);
// Multiplies the scale already in force: 2.0 followed by 2.0 gives 4.0. To set an absolute scale,
// begin from xlSetPageDefaultCTM.
void xlSetPageScale(OutputStreamContext* c, float x, float y);
void xlSetPatternTxMode(OutputStreamContext* c, std::uint16_t txMode);
void xlSetSourceTxMode(OutputStreamContext* c, std::uint16_t txMode);
// The width is in user units, so the page scale changes the printed thickness. The R32 form is
// needed for widths below one unit.
void xlSetPenWidthU16(OutputStreamContext* c, std::uint16_t penWidth);
void xlSetPenWidthR32(OutputStreamContext* c, float penWidth);
// The code is a table of eight result bits, one for each combination of pattern, source and
// destination. Pattern is 0xF0, source 0xCC and destination 0xAA, so pattern OR source is 0xF0 |
// 0xCC = 0xFC, or 252.
void xlSetROP(OutputStreamContext* c, std::uint16_t rop3);

// Sets three object kinds in one operator. The Text, Vector and Raster forms below each take the
// value for a single kind, and the All form takes one value for them all.
void xlSetNeutralAxisObjects(OutputStreamContext* c, std::uint16_t text, std::uint16_t vector,
                             std::uint16_t raster);
void xlSetNeutralAxisText(OutputStreamContext* c, std::uint16_t value);
void xlSetNeutralAxisVector(OutputStreamContext* c, std::uint16_t value);
void xlSetNeutralAxisRaster(OutputStreamContext* c, std::uint16_t value);
void xlSetNeutralAxisAll(OutputStreamContext* c, std::uint16_t value);
void xlSetColorTrapping(OutputStreamContext* c, std::uint16_t allObjectTypes);
void xlSetAdaptiveHalftoningObjects(OutputStreamContext* c, std::uint16_t text,
                                    std::uint16_t vector, std::uint16_t raster);
void xlSetAdaptiveHalftoningAll(OutputStreamContext* c, std::uint16_t allObjectTypes);

// Paths and shapes.
void xlCloseSubPath(OutputStreamContext* c);
// Empties the current path. Without it, new segments are added to those already there and would be
// painted with them.
void xlNewPath(OutputStreamContext* c);
// Fills the current path with the brush and outlines it with the pen. Both are taken as they stand
// at this call, not as they were while the path was built.
void xlPaintPath(OutputStreamContext* c);

// The box bounds the whole ellipse, not just the arc. The start and end points need not lie on the
// ellipse: the lines from its centre through them fix the two ends. Direction is needed because
// two arcs join the same ends.
void xlArcPathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                  std::int16_t endY, std::uint16_t direction);
void xlArcPathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                  std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
                  std::uint16_t endY, std::uint16_t direction);
void xlArcPathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                  std::int32_t endY, std::uint16_t direction);
void xlArcPathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                  float startY, float endX, float endY, std::uint16_t direction);

// Chord, ChordPath, Pie and PiePath: a box, a start point and an end point.
void xlChordS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                std::int16_t endY);
void xlChordU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
                std::uint16_t endY);
void xlChordS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                std::int32_t endY);
void xlChordR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                float startY, float endX, float endY);
// Adds the chord to the current path instead of painting it, so it shows only after xlPaintPath or
// when used as a clip. The same difference separates the other Path forms from their namesakes.
void xlChordPathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                    std::int16_t endY);
void xlChordPathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                    std::uint16_t y2, std::uint16_t startX, std::uint16_t startY,
                    std::uint16_t endX, std::uint16_t endY);
void xlChordPathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                    std::int32_t endY);
void xlChordPathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                    float startY, float endX, float endY);
// A pie joins both arc ends to the centre of the box, where a chord joins them directly to each
// other.
void xlPieS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
              std::int16_t endY);
void xlPieU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
              std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
              std::uint16_t endY);
void xlPieS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
              std::int32_t endY);
void xlPieR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
              float startY, float endX, float endY);
void xlPiePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                  std::int16_t endY);
void xlPiePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                  std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
                  std::uint16_t endY);
void xlPiePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                  std::int32_t endY);
void xlPiePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                  float startY, float endX, float endY);

// Ellipse, EllipsePath, Rectangle and RectanglePath: a bounding box.
void xlEllipseS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2);
void xlEllipseU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                  std::uint16_t y2);
void xlEllipseS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2);
// Equal sides give a circle, centred between the corners: the box 0, 0, 100, 50 has its centre at
// 50, 25.
void xlEllipseR32(OutputStreamContext* c, float x1, float y1, float x2, float y2);
void xlEllipsePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                      std::int16_t y2);
void xlEllipsePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                      std::uint16_t y2);
void xlEllipsePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2);
void xlEllipsePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2);
// The arguments are two corners, not a corner and a size. A rectangle at 100, 100 that is 50 wide
// and 20 high is 100, 100, 150, 120.
void xlRectangleS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2);
void xlRectangleU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                    std::uint16_t y2);
void xlRectangleS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2);
void xlRectangleR32(OutputStreamContext* c, float x1, float y1, float x2, float y2);
void xlRectanglePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                        std::int16_t y2);
void xlRectanglePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                        std::uint16_t x2, std::uint16_t y2);
void xlRectanglePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2);
void xlRectanglePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2);

// EllipseDimension: uint16 for S16 and U16, uint32 (RoundRectangle) or sint32
// (RoundRectanglePath) for S32, real32 for R32.
void xlRoundRectangleS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                         std::int16_t y2, std::uint16_t ellipseX, std::uint16_t ellipseY);
// The ellipse values are the full width and height of the corner ellipse, not radii: 20, 20 rounds
// each corner with a radius of 10.
void xlRoundRectangleU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                         std::uint16_t x2, std::uint16_t y2, std::uint16_t ellipseX,
                         std::uint16_t ellipseY);
// The dimensions are unsigned here but signed in xlRoundRectanglePathS32. A -1 would arrive as
// 4294967295 here and as -1 there, so do not share one argument type between them.
void xlRoundRectangleS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                         std::int32_t y2, std::uint32_t ellipseX, std::uint32_t ellipseY);
void xlRoundRectangleR32(OutputStreamContext* c, float x1, float y1, float x2, float y2,
                         float ellipseX, float ellipseY);
void xlRoundRectanglePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1,
                             std::int16_t x2, std::int16_t y2, std::uint16_t ellipseX,
                             std::uint16_t ellipseY);
void xlRoundRectanglePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                             std::uint16_t x2, std::uint16_t y2, std::uint16_t ellipseX,
                             std::uint16_t ellipseY);
void xlRoundRectanglePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1,
                             std::int32_t x2, std::int32_t y2, std::int32_t ellipseX,
                             std::int32_t ellipseY);
void xlRoundRectanglePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2,
                             float ellipseX, float ellipseY);

// BezierPath and BezierRelPath: two control points and an end point.
void xlBezierPathS16(OutputStreamContext* c, std::int16_t c1x, std::int16_t c1y, std::int16_t c2x,
                     std::int16_t c2y, std::int16_t endX, std::int16_t endY);
// The curve starts at the cursor, which is not an argument, so the cursor must be set or left
// there by an earlier segment. The end point then becomes the new cursor.
void xlBezierPathU16(OutputStreamContext* c, std::uint16_t c1x, std::uint16_t c1y,
                     std::uint16_t c2x, std::uint16_t c2y, std::uint16_t endX, std::uint16_t endY);
void xlBezierPathS32(OutputStreamContext* c, std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                     std::int32_t c2y, std::int32_t endX, std::int32_t endY);
void xlBezierPathR32(OutputStreamContext* c, float c1x, float c1y, float c2x, float c2y, float endX,
                     float endY);
// The three points are offsets from the curve's starting point, not from one another. From 100,
// 100, an end of 30, 0 lands on 130, 100.
void xlBezierRelPathS16(OutputStreamContext* c, std::int16_t c1x, std::int16_t c1y,
                        std::int16_t c2x, std::int16_t c2y, std::int16_t endX, std::int16_t endY);
void xlBezierRelPathU16(OutputStreamContext* c, std::uint16_t c1x, std::uint16_t c1y,
                        std::uint16_t c2x, std::uint16_t c2y, std::uint16_t endX,
                        std::uint16_t endY);
void xlBezierRelPathS32(OutputStreamContext* c, std::int32_t c1x, std::int32_t c1y,
                        std::int32_t c2x, std::int32_t c2y, std::int32_t endX, std::int32_t endY);
void xlBezierRelPathR32(OutputStreamContext* c, float c1x, float c1y, float c2x, float c2y,
                        float endX, float endY);
// The points follow the operator as embedded data, written by the caller.
void xlBezierPathData(OutputStreamContext* c, std::uint16_t numberOfPoints,
                      std::uint16_t pointType);
// Each curve uses three points, so the count is a multiple of three: two curves need 6 points,
// which is 24 bytes when each coordinate is a sint16. pointType must match the coordinate type the
// caller writes.
void xlBezierRelPathData(OutputStreamContext* c, std::uint16_t numberOfPoints,
                         std::uint16_t pointType);

// Draws from the cursor to the given end and leaves the cursor there, so successive calls form a
// connected line.
void xlLinePathS16(OutputStreamContext* c, std::int16_t endX, std::int16_t endY);
void xlLinePathU16(OutputStreamContext* c, std::uint16_t endX, std::uint16_t endY);
void xlLinePathS32(OutputStreamContext* c, std::int32_t endX, std::int32_t endY);
void xlLinePathR32(OutputStreamContext* c, float endX, float endY);
void xlLineRelPathS16(OutputStreamContext* c, std::int16_t endX, std::int16_t endY);
// The offsets are unsigned, so a segment can only run in the positive direction of each axis.
void xlLineRelPathU16(OutputStreamContext* c, std::uint16_t endX, std::uint16_t endY);
void xlLineRelPathS32(OutputStreamContext* c, std::int32_t endX, std::int32_t endY);
void xlLineRelPathR32(OutputStreamContext* c, float endX, float endY);
// The points follow the operator as embedded data, written by the caller.
void xlLinePathData(OutputStreamContext* c, std::uint16_t numberOfPoints, std::uint16_t pointType);
// Suits long polylines, since one operator covers them all. The count is 16-bit, so more than
// 65535 points must be split over several calls, each followed by its own data.
void xlLineRelPathData(OutputStreamContext* c, std::uint16_t numberOfPoints,
                       std::uint16_t pointType);

// Text. The single-axis spacing forms write the spacing as a ubyte array when every value lies
// in 0..255, else as a sint16 array; the two-axis forms always write sint16 arrays.
void xlText(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count);
// Adds the character outlines to the current path, for example to clip to text, instead of
// painting them.
void xlTextPath(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count);
// The count is in 16-bit characters, not bytes: 5 characters occupy 10 bytes of data. Use it for
// character codes above 255.
void xlText16(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count);
void xlTextPath16(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count);
// Spacing values are advances in user units along x and replace the font's own widths, so normally
// there is one for each character. The values 10, 20, 255 fit a ubyte array of 3 bytes; changing
// one to -1 or 256 makes the whole array sint16, or 6 bytes.
void xlTextX(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
             const std::int16_t* spacing, std::uint32_t spacingCount);
void xlTextY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
             const std::int16_t* spacing, std::uint32_t spacingCount);
void xlTextPathX(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
                 const std::int16_t* spacing, std::uint32_t spacingCount);
void xlTextPathY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
                 const std::int16_t* spacing, std::uint32_t spacingCount);
void xlText16X(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
               const std::int16_t* spacing, std::uint32_t spacingCount);
void xlText16Y(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
               const std::int16_t* spacing, std::uint32_t spacingCount);
void xlTextPath16X(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                   const std::int16_t* spacing, std::uint32_t spacingCount);
void xlTextPath16Y(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                   const std::int16_t* spacing, std::uint32_t spacingCount);
// Each character gets an advance on both axes, so text can follow a slope. The two arrays have
// separate counts, which should both match the number of characters.
void xlTextXY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
              const std::int16_t* xSpacing, std::uint32_t xCount, const std::int16_t* ySpacing,
              std::uint32_t yCount);
void xlText16XY(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                const std::int16_t* xSpacing, std::uint32_t xCount, const std::int16_t* ySpacing,
                std::uint32_t yCount);
void xlTextPathXY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
                  const std::int16_t* xSpacing, std::uint32_t xCount, const std::int16_t* ySpacing,
                  std::uint32_t yCount);
void xlTextPath16XY(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                    const std::int16_t* xSpacing, std::uint32_t xCount,
                    const std::int16_t* ySpacing, std::uint32_t yCount);

// Images and raster patterns. The caller writes the embedded data after the read operators.
void xlBeginImage(OutputStreamContext* c, std::uint16_t colorMapping, std::uint16_t colorDepth,
                  std::uint16_t sourceWidth, std::uint16_t sourceHeight,
                  std::uint16_t destinationWidth, std::uint16_t destinationHeight);
// Widens only the source size to 32 bits; the destination size stays 16-bit and so ends at 65535
// user units. The source is in pixels and the destination in user units, and their ratio sets the
// scaling.
void xlBeginImageU32(OutputStreamContext* c, std::uint16_t colorMapping, std::uint16_t colorDepth,
                     std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                     std::uint16_t destinationWidth, std::uint16_t destinationHeight);
// Announces a block of rows inside an open image; the compressed or plain bytes follow. Blocks run
// on from each other: 100 rows in blocks of 40 are start 0 height 40, start 40 height 40, and
// start 80 height 20.
void xlReadImage(OutputStreamContext* c, std::uint16_t startLine, std::uint16_t blockHeight,
                 std::uint16_t compressMode);
void xlReadImageU32(OutputStreamContext* c, std::uint32_t startLine, std::uint32_t blockHeight,
                    std::uint16_t compressMode);
// States the multiple to which each row's bytes are padded. A row of 10 pixels at 24 bits has 30
// bytes: a multiple of 4 pads it to 32, and a multiple of 1 leaves it at 30. The caller's rows
// must be laid out in the same way.
void xlReadImagePad(OutputStreamContext* c, std::uint32_t startLine, std::uint32_t blockHeight,
                    std::uint16_t compressMode, std::uint16_t padBytesMultiple);
// Closes the image once the rows promised by its source height have been supplied.
void xlEndImage(OutputStreamContext* c);
void xlBeginRastPattern(OutputStreamContext* c, std::uint16_t colorMapping,
                        std::uint16_t colorDepth, std::uint16_t sourceWidth,
                        std::uint16_t sourceHeight, std::uint16_t destinationWidth,
                        std::uint16_t destinationHeight, std::int16_t patternId,
                        std::uint16_t persistence);
// No PatternPersistence in this form.
void xlBeginRastPatternU32(OutputStreamContext* c, std::uint16_t colorMapping,
                           std::uint16_t colorDepth, std::uint32_t sourceWidth,
                           std::uint32_t sourceHeight, std::uint32_t destinationWidth,
                           std::uint32_t destinationHeight, std::int16_t patternId);
// Works like xlReadImage but inside a raster pattern, so it must follow one of the
// xlBeginRastPattern forms.
void xlReadRastPattern(OutputStreamContext* c, std::uint16_t startLine, std::uint16_t blockHeight,
                       std::uint16_t compressMode);
void xlReadRastPatternU32(OutputStreamContext* c, std::uint32_t startLine,
                          std::uint32_t blockHeight, std::uint16_t compressMode);
// Completes the definition. Only after this can the identifier be given to the brush or pen
// pattern writers.
void xlEndRastPattern(OutputStreamContext* c);
// Opens a run of scan lines that xlEndScan closes. It carries no attributes, and the lines
// themselves are not arguments.
void xlBeginScan(OutputStreamContext* c);
void xlEndScan(OutputStreamContext* c);

// PassThrough, then the bytes as embedded data with the four-byte length form.
void xlPassThrough(OutputStreamContext* c, const std::uint8_t* bytes, std::uint32_t count);
