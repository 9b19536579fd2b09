/*
 * Writes PCL XL operators to an output stream, with separate public functions for the operand
 * types and attribute sets an operator accepts. The stream is postfix: a value goes out, then the
 * attribute id that names it, and after the last attribute the operator that consumes the list.
 * Public functions mostly fix a coordinate type, an id and an operator code, and hand the work to
 * file-local helpers that pick the value encoder by overload. No state is kept between calls, so
 * the nesting of sessions, pages, fonts and images, and the embedded data an operator announces,
 * rest with the caller.
 */
#include "pclxl/XLOperators.h"

#include "pclxl/XLEncode.h"
#include "pclxl/XLProtocol.h"

#include <algorithm>

namespace {

using outputdetail::real32Attr;
using outputdetail::sint16Attr;
using outputdetail::ubyteAttr;
using outputdetail::uint16Attr;
using outputdetail::uint32Attr;

// The count travels with the bytes, so names, comments and keys sent this way need no terminating
// zero. The id has to follow at once, since an attribute id applies to the value written just
// before it.
void ubyteArrayAttr(OutputStreamContext* c, const std::uint8_t* values, std::uint32_t count,
                    std::uint16_t id) {
    xlUByteArray(c, values, count);
    xlAttribute(c, id);
}

// XY pairs and boxes in the data type of their coordinates.
void xyValue(OutputStreamContext* c, std::int16_t x, std::int16_t y) {
    xlSInt16XY(c, x, y);
}
void xyValue(OutputStreamContext* c, std::uint16_t x, std::uint16_t y) {
    xlUInt16XY(c, x, y);
}
void xyValue(OutputStreamContext* c, std::int32_t x, std::int32_t y) {
    xlSInt32XY(c, x, y);
}
// The uint32 pair serves ellipse sizes and 32-bit pattern destinations; positions come as sint32.
// boxValue has no such overload, so a box of uint32 coordinates does not compile: the conversions
// to its other types are equally good and the call is ambiguous.
void xyValue(OutputStreamContext* c, std::uint32_t x, std::uint32_t y) {
    xlUInt32XY(c, x, y);
}
void xyValue(OutputStreamContext* c, float x, float y) {
    xlReal32XY(c, x, y);
}

// Corners pass through in the order given. Nothing here swaps them when x1 exceeds x2, so the
// caller decides which corner comes first.
void boxValue(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2) {
    xlSInt16Box(c, x1, y1, x2, y2);
}
void boxValue(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
              std::uint16_t y2) {
    xlUInt16Box(c, x1, y1, x2, y2);
}
void boxValue(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2) {
    xlSInt32Box(c, x1, y1, x2, y2);
}
void boxValue(OutputStreamContext* c, float x1, float y1, float x2, float y2) {
    xlReal32Box(c, x1, y1, x2, y2);
}

// T is deduced from x and y alike, so a mixed pair fails to compile instead of being converted,
// and the exact type selects the xyValue overload. Overloads must stand above this template: one
// added below would not be found by its unqualified call.
template <typename T> void xyAttr(OutputStreamContext* c, T x, T y, std::uint16_t id) {
    xyValue(c, x, y);
    xlAttribute(c, id);
}

// Two corners make one value of four coordinates followed by one id, not two points with an id
// each.
template <typename T>
void boxAttr(OutputStreamContext* c, T x1, T y1, T x2, T y2, std::uint16_t id) {
    boxValue(c, x1, y1, x2, y2);
    xlAttribute(c, id);
}

// Fixes the order text, vector, raster for the colour treatment, halftone, neutral axis and
// adaptive halftoning operators. No operator is written, so a caller can still append an attribute
// before closing the list, as the halftone form with an origin does.
void objectAttrs(OutputStreamContext* c, std::uint16_t text, std::uint16_t vector,
                 std::uint16_t raster) {
    ubyteAttr(c, text, kXLAttrTextObjects);
    ubyteAttr(c, vector, kXLAttrVectorObjects);
    ubyteAttr(c, raster, kXLAttrRasterObjects);
}

// Closes the attribute list. Other attributes must already be out when this is called, and none
// can be added afterwards, because the operator has then consumed the list; xlSetCursorMeasure and
// the dither origin functions depend on this order.
template <typename T>
void xyOperator(OutputStreamContext* c, T x, T y, std::uint16_t id, std::uint16_t op) {
    xyAttr(c, x, y, id);
    xlOperator(c, op);
}

// For operators whose whole operand is a bounding box, which is why the id is fixed while the
// operator stays a parameter.
template <typename T>
void boxOperator(OutputStreamContext* c, T x1, T y1, T x2, T y2, std::uint16_t op) {
    boxAttr(c, x1, y1, x2, y2, kXLAttrBoundingBox);
    xlOperator(c, op);
}

// Chord, ChordPath, Pie, PiePath and the first part of ArcPath.
template <typename T>
void boxStartEnd(OutputStreamContext* c, T x1, T y1, T x2, T y2, T startX, T startY, T endX,
                 T endY) {
    // Three attributes go out without an operator, which lets arcPath add its direction before
    // closing the list.
    boxAttr(c, x1, y1, x2, y2, kXLAttrBoundingBox);
    xyAttr(c, startX, startY, kXLAttrStartPoint);
    xyAttr(c, endX, endY, kXLAttrEndPoint);
}

// Chord, ChordPath, Pie and PiePath take exactly these three attributes and differ in the operator
// code alone. ArcPath cannot come through here, because its direction would then arrive after the
// operator.
template <typename T>
void boxStartEndOperator(OutputStreamContext* c, T x1, T y1, T x2, T y2, T startX, T startY, T endX,
                         T endY, std::uint16_t op) {
    boxStartEnd(c, x1, y1, x2, y2, startX, startY, endX, endY);
    xlOperator(c, op);
}

// The direction is written whatever its value, so a reader's default for it never comes into play.
template <typename T>
void arcPath(OutputStreamContext* c, T x1, T y1, T x2, T y2, T startX, T startY, T endX, T endY,
             std::uint16_t direction) {
    boxStartEnd(c, x1, y1, x2, y2, startX, startY, endX, endY);
    ubyteAttr(c, direction, kXLAttrArcDirection);
    xlOperator(c, kXLOpArcPath);
}

// E is separate from T because the ellipse is a size and the box a position: the S16 forms send a
// sint16 box together with a uint16 ellipse. With one shared type those calls would not compile.
template <typename T, typename E>
void roundRectangle(OutputStreamContext* c, T x1, T y1, T x2, T y2, E ellipseX, E ellipseY,
                    std::uint16_t op) {
    boxAttr(c, x1, y1, x2, y2, kXLAttrBoundingBox);
    xyAttr(c, ellipseX, ellipseY, kXLAttrEllipseDimension);
    xlOperator(c, op);
}

// No start point is passed, since the curve begins at the current cursor. Both control points and
// the end point go out under ids of their own, so the reader tells them apart by id.
template <typename T>
void bezier(OutputStreamContext* c, T c1x, T c1y, T c2x, T c2y, T endX, T endY, std::uint16_t op) {
    xyAttr(c, c1x, c1y, kXLAttrControlPoint1);
    xyAttr(c, c2x, c2y, kXLAttrControlPoint2);
    xyAttr(c, endX, endY, kXLAttrEndPoint);
    xlOperator(c, op);
}

// Announces points without writing them: the count and the point type go out, then the operator.
// The caller has to send the points right after as embedded data, the way BlockWriter sends image
// rows with xlEmbeddedBytes; otherwise the bytes of the next operator would be taken for that
// data. One call can announce at most 65535 points.
void pointsData(OutputStreamContext* c, std::uint16_t numberOfPoints, std::uint16_t pointType,
                std::uint16_t op) {
    uint16Attr(c, numberOfPoints, kXLAttrNumberOfPoints);
    ubyteAttr(c, pointType, kXLAttrPointType);
    xlOperator(c, op);
}

// Paint sources shared by SetBrushSource and SetPenSource.
void sourceGray(OutputStreamContext* c, float grayLevel, std::uint16_t op) {
    // The level keeps the same attribute id in this form and in the byte form below; the data type
    // of the value is what tells the reader which scale is meant.
    real32Attr(c, grayLevel, kXLAttrGrayLevel);
    xlOperator(c, op);
}
void sourceGrayByte(OutputStreamContext* c, std::uint16_t grayLevel, std::uint16_t op) {
    ubyteAttr(c, grayLevel, kXLAttrGrayLevel);
    xlOperator(c, op);
}
// The id is a parameter because brush and pen name this attribute differently, NullBrush for one
// and NullPen for the other. The remaining paint sources use the same ids for both.
void sourceNull(OutputStreamContext* c, std::uint16_t value, std::uint16_t id, std::uint16_t op) {
    ubyteAttr(c, value, id);
    xlOperator(c, op);
}
void sourcePattern(OutputStreamContext* c, std::int16_t patternId, std::uint16_t op) {
    sint16Attr(c, patternId, kXLAttrPatternSelectID);
    xlOperator(c, op);
}
// Same operand as sourcePattern with a uint16 size pair in front. Leaving the size out and sending
// a size of zero are different things in the stream, hence two functions instead of a special
// value.
void sourcePatternScaled(OutputStreamContext* c, std::uint16_t width, std::uint16_t height,
                         std::int16_t patternId, std::uint16_t op) {
    xyAttr(c, width, height, kXLAttrNewDestinationSize);
    sint16Attr(c, patternId, kXLAttrPatternSelectID);
    xlOperator(c, op);
}
// The three components form one array value under a single id, not three attributes. They are
// passed on as given, with no clamping to a range.
void sourceRGB(OutputStreamContext* c, float red, float green, float blue, std::uint16_t op) {
    const float rgb[3] = {red, green, blue};
    xlReal32Array(c, rgb, 3);
    xlAttribute(c, kXLAttrRGBColor);
    xlOperator(c, op);
}
void sourceRGBBytes(OutputStreamContext* c, std::uint16_t red, std::uint16_t green,
                    std::uint16_t blue, std::uint16_t op) {
    // Components arrive as uint16 and go through the same narrowing encoder as byte spacing.
    // spacingAttr checks for 0 to 255 before using it; here that range is the caller's duty.
    const std::uint16_t rgb[3] = {red, green, blue};
    xlUByteArrayFrom16(c, rgb, 3);
    xlAttribute(c, kXLAttrRGBColor);
    xlOperator(c, op);
}
// count is the length of the colour in bytes, for example 3 for RGB at eight bits per component.
// It has to suit both depth and the colour space set earlier, and nothing here compares them.
void sourcePrimary(OutputStreamContext* c, std::uint16_t depth, const std::uint8_t* primary,
                   std::uint32_t count, std::uint16_t op) {
    ubyteAttr(c, depth, kXLAttrPrimaryDepth);
    ubyteArrayAttr(c, primary, count, kXLAttrPrimaryArray);
    xlOperator(c, op);
}

// The element type of the text picks the overload, so the templates below serve both character
// widths without a branch. Both use the same attribute id, and the data type of the array tells
// the reader the width.
void textData(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count) {
    ubyteArrayAttr(c, text, count, kXLAttrTextData);
}
// count is in characters, not bytes: three 16-bit codes pass 3 and make 6 bytes of text.
void textData(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count) {
    xlUInt16Array(c, text, count);
    xlAttribute(c, kXLAttrTextData);
}

// Single-axis spacing: bytes when every value fits in one, else sint16.
void spacingAttr(OutputStreamContext* c, const std::int16_t* spacing, std::uint32_t count,
                 std::uint16_t id) {
    // {0, 12, 255} goes out as bytes, while {12, -1} or {12, 256} needs sint16 for the whole
    // array, as an array has one element type. The null test comes first so that all_of never
    // walks a null pointer; a null array takes the sint16 branch. An empty array that is not null
    // counts as bytes, because all_of is true for no elements.
    const bool bytes = spacing != nullptr && std::all_of(spacing, spacing + count,
                                                         [](auto v) { return v >= 0 && v <= 255; });
    if (bytes) {
        // A signed element may be read through its unsigned type.
        xlUByteArrayFrom16(c, reinterpret_cast<const std::uint16_t*>(spacing), count);
    } else {
        xlSInt16Array(c, spacing, count);
    }
    xlAttribute(c, id);
}

// The id decides the axis, and the operator decides between painting the text and adding it to the
// path. Character count and spacing count are separate parameters that are not compared here, so
// the caller must keep them consistent.
template <typename Ch>
void textSpaced(OutputStreamContext* c, const Ch* text, std::uint32_t count,
                const std::int16_t* spacing, std::uint32_t spacingCount, std::uint16_t id,
                std::uint16_t op) {
    textData(c, text, count);
    spacingAttr(c, spacing, spacingCount, id);
    xlOperator(c, op);
}

// Spacing along both axes goes out as sint16 even when the values would fit in bytes; the choice
// made by spacingAttr applies to single-axis text alone. Each array is followed by its own id
// before the next array starts, because an id always binds to the latest value.
template <typename Ch>
void textSpacedXY(OutputStreamContext* c, const Ch* text, std::uint32_t count,
                  const std::int16_t* xSpacing, std::uint32_t xCount, const std::int16_t* ySpacing,
                  std::uint32_t yCount, std::uint16_t op) {
    textData(c, text, count);
    xlSInt16Array(c, xSpacing, xCount);
    xlAttribute(c, kXLAttrXSpacingData);
    xlSInt16Array(c, ySpacing, yCount);
    xlAttribute(c, kXLAttrYSpacingData);
    xlOperator(c, op);
}

// Width and height share T, so both go out as uint16 or both as uint32. The destination size is
// not part of the header, since its type can differ from that of the source size.
template <typename T>
void imageHeader(OutputStreamContext* c, std::uint16_t colorMapping, std::uint16_t colorDepth,
                 T sourceWidth, T sourceHeight) {
    ubyteAttr(c, colorMapping, kXLAttrColorMapping);
    ubyteAttr(c, colorDepth, kXLAttrColorDepth);
    // Testing the size is enough because the callers pass uint16 or uint32 and nothing else. if
    // constexpr discards the other branch in each instantiation, so a 32-bit width is never handed
    // to uint16Attr, where it could be cut.
    if constexpr (sizeof(T) == 2) {
        uint16Attr(c, sourceWidth, kXLAttrSourceWidth);
        uint16Attr(c, sourceHeight, kXLAttrSourceHeight);
    } else {
        uint32Attr(c, sourceWidth, kXLAttrSourceWidth);
        uint32Attr(c, sourceHeight, kXLAttrSourceHeight);
    }
}

// Describes one block of lines. Start lines count from 0 and continue where the previous block
// ended: a block of 3 lines followed by one of 5 gives (0, 3) and (3, 5). The operator is left to
// the caller, because ReadImage and ReadRastPattern share these attributes and xlReadImagePad adds
// one more.
template <typename T>
void readBlock(OutputStreamContext* c, T startLine, T blockHeight, std::uint16_t compressMode) {
    if constexpr (sizeof(T) == 2) {
        uint16Attr(c, startLine, kXLAttrStartLine);
        uint16Attr(c, blockHeight, kXLAttrBlockHeight);
    } else {
        uint32Attr(c, startLine, kXLAttrStartLine);
        uint32Attr(c, blockHeight, kXLAttrBlockHeight);
    }
    ubyteAttr(c, compressMode, kXLAttrCompressMode);
}

} // namespace

// Session and page.

void xlBeginSession(OutputStreamContext* c, std::uint16_t unitsX, std::uint16_t unitsY,
                    std::uint16_t measure) {
    // The pair says how many user units make up one measure: 600 by 600 with the inch as measure
    // gives units of 1/600 inch. The coordinates of the pages that follow are read on this scale,
    // so a wrong pair resizes everything drawn in the session.
    xyAttr(c, unitsX, unitsY, kXLAttrUnitsPerMeasure);
    ubyteAttr(c, measure, kXLAttrMeasure);
    xlOperator(c, kXLOpBeginSession);
}

// Adds the error reporting choice to the same operator. xlBeginSession omits the attribute, which
// leaves the choice to the reader's default.
void xlBeginSessionErrorReport(OutputStreamContext* c, std::uint16_t unitsX, std::uint16_t unitsY,
                               std::uint16_t measure, std::uint16_t errorReport) {
    xyAttr(c, unitsX, unitsY, kXLAttrUnitsPerMeasure);
    ubyteAttr(c, measure, kXLAttrMeasure);
    ubyteAttr(c, errorReport, kXLAttrErrorReport);
    xlOperator(c, kXLOpBeginSession);
}

// Belongs after the last page has been ended; neither this function nor xlBeginSession tracks
// whether a page or session is open.
void xlEndSession(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndSession);
}

// mediaSize is an enumerated paper size here, not a measurement; a free size goes through the
// custom forms below. No media source is named, so the choice of tray stays with the printer.
void xlBeginPage(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t mediaSize) {
    ubyteAttr(c, orientation, kXLAttrOrientation);
    ubyteAttr(c, mediaSize, kXLAttrMediaSize);
    xlOperator(c, kXLOpBeginPage);
}

void xlBeginPageSource(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t mediaSize,
                       std::uint16_t mediaSource) {
    ubyteAttr(c, orientation, kXLAttrOrientation);
    ubyteAttr(c, mediaSize, kXLAttrMediaSize);
    ubyteAttr(c, mediaSource, kXLAttrMediaSource);
    xlOperator(c, kXLOpBeginPage);
}

// The media type is a byte string with an explicit length, unlike the size and source, which are
// enumerated bytes.
void xlBeginPageTypeSource(OutputStreamContext* c, std::uint16_t orientation,
                           std::uint16_t mediaSize, const std::uint8_t* mediaType,
                           std::uint32_t mediaTypeLength, std::uint16_t mediaSource) {
    ubyteAttr(c, orientation, kXLAttrOrientation);
    ubyteAttr(c, mediaSize, kXLAttrMediaSize);
    ubyteArrayAttr(c, mediaType, mediaTypeLength, kXLAttrMediaType);
    ubyteAttr(c, mediaSource, kXLAttrMediaSource);
    xlOperator(c, kXLOpBeginPage);
}

namespace {

// Stops before the operator so that a media type and source can still be added. Width and height
// are whole numbers in the given units, so 8.5 inches has to be expressed in a finer unit, for
// example as 2159 tenths of a millimetre.
void customPageSize(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t width,
                    std::uint16_t height, std::uint16_t units) {
    ubyteAttr(c, orientation, kXLAttrOrientation);
    xyAttr(c, width, height, kXLAttrCustomMediaSize);
    ubyteAttr(c, units, kXLAttrCustomMediaSizeUnits);
}

} // namespace

// The custom size takes the place of the MediaSize attribute; none of the custom forms sends both.
void xlBeginPageCustom(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t width,
                       std::uint16_t height, std::uint16_t units) {
    customPageSize(c, orientation, width, height, units);
    xlOperator(c, kXLOpBeginPage);
}

void xlBeginPageCustomSource(OutputStreamContext* c, std::uint16_t orientation, std::uint16_t width,
                             std::uint16_t height, std::uint16_t units, std::uint16_t mediaSource) {
    customPageSize(c, orientation, width, height, units);
    ubyteAttr(c, mediaSource, kXLAttrMediaSource);
    xlOperator(c, kXLOpBeginPage);
}

void xlBeginPageCustomTypeSource(OutputStreamContext* c, std::uint16_t orientation,
                                 std::uint16_t width, std::uint16_t height, std::uint16_t units,
                                 const std::uint8_t* mediaType, std::uint32_t mediaTypeLength,
                                 std::uint16_t mediaSource) {
    customPageSize(c, orientation, width, height, units);
    ubyteArrayAttr(c, mediaType, mediaTypeLength, kXLAttrMediaType);
    ubyteAttr(c, mediaSource, kXLAttrMediaSource);
    xlOperator(c, kXLOpBeginPage);
}

// The copy count is left out, so the reader's default applies. The forms below state it, or the
// media source, under the same operator.
void xlEndPage(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndPage);
}

void xlEndPageCopies(OutputStreamContext* c, std::uint16_t copies) {
    uint16Attr(c, copies, kXLAttrPageCopies);
    xlOperator(c, kXLOpEndPage);
}

void xlEndPageCopiesSource(OutputStreamContext* c, std::uint16_t copies,
                           std::uint16_t mediaSource) {
    uint16Attr(c, copies, kXLAttrPageCopies);
    ubyteAttr(c, mediaSource, kXLAttrMediaSource);
    xlOperator(c, kXLOpEndPage);
}

void xlEndPageSource(OutputStreamContext* c, std::uint16_t mediaSource) {
    ubyteAttr(c, mediaSource, kXLAttrMediaSource);
    xlOperator(c, kXLOpEndPage);
}

// Comments, data sources and queries.

void xlComment(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t length) {
    ubyteArrayAttr(c, text, length, kXLAttrCommentData);
    xlOperator(c, kXLOpComment);
}

// Carries the same attribute as xlComment, so the operator code is the sole difference between the
// two in the stream.
void xlEchoComment(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t length) {
    ubyteArrayAttr(c, text, length, kXLAttrCommentData);
    xlOperator(c, kXLOpEchoComment);
}

// Opens the source that embedded data is read from. It has to come before the operators that need
// such data, such as those for images, fonts and streams, and xlCloseDataSource after the last of
// them.
void xlOpenDataSource(OutputStreamContext* c, std::uint16_t sourceType) {
    ubyteAttr(c, sourceType, kXLAttrSourceType);
    xlOperator(c, kXLOpOpenDataSource);
}

// dataOrg states the byte order of the data in the source. It has to agree with how the caller
// lays out multi-byte values in the bytes it embeds.
void xlOpenDataSourceOrg(OutputStreamContext* c, std::uint16_t sourceType, std::uint16_t dataOrg) {
    ubyteAttr(c, sourceType, kXLAttrSourceType);
    ubyteAttr(c, dataOrg, kXLAttrDataOrg);
    xlOperator(c, kXLOpOpenDataSource);
}

void xlCloseDataSource(OutputStreamContext* c) {
    xlOperator(c, kXLOpCloseDataSource);
}

void xlQuery(OutputStreamContext* c, const std::uint8_t* key, std::uint32_t length) {
    ubyteArrayAttr(c, key, length, kXLAttrQueryKey);
    xlOperator(c, kXLOpQuery);
}

// Fonts and characters.

void xlBeginFontHeader(OutputStreamContext* c, const std::uint8_t* fontName,
                       std::uint32_t nameLength, std::uint16_t fontFormat) {
    // Starts a sequence: this call with name and format, then one or more xlReadFontHeader calls,
    // each followed by its bytes, then xlEndFontHeader. The name given here is the handle for
    // later calls.
    ubyteArrayAttr(c, fontName, nameLength, kXLAttrFontName);
    ubyteAttr(c, fontFormat, kXLAttrFontFormat);
    xlOperator(c, kXLOpBeginFontHeader);
}

// headerLength is the size of this one chunk, and the bytes themselves are not written here. As a
// uint16 it ends at 65535, so a longer header has to be split: 100000 bytes could go as 65535 and
// 34465.
void xlReadFontHeader(OutputStreamContext* c, std::uint16_t headerLength) {
    uint16Attr(c, headerLength, kXLAttrFontHeaderLength);
    xlOperator(c, kXLOpReadFontHeader);
}

void xlEndFontHeader(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndFontHeader);
}

// Selects the downloaded font by the name its header was sent under. Characters follow as
// xlReadChar calls until xlEndChar, so one begin can cover many glyphs of the same font.
void xlBeginChar(OutputStreamContext* c, const std::uint8_t* fontName, std::uint32_t nameLength) {
    ubyteArrayAttr(c, fontName, nameLength, kXLAttrFontName);
    xlOperator(c, kXLOpBeginChar);
}

// The code is 16 bits wide but the size is a uint32, so unlike a font header chunk a single glyph
// may exceed 64 KiB. The glyph data has to follow the operator as embedded bytes.
void xlReadChar(OutputStreamContext* c, std::uint16_t charCode, std::uint32_t charDataSize) {
    uint16Attr(c, charCode, kXLAttrCharCode);
    uint32Attr(c, charDataSize, kXLAttrCharDataSize);
    xlOperator(c, kXLOpReadChar);
}

void xlEndChar(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndChar);
}

// The name must be the same bytes, with the same length, as given to xlBeginFontHeader. Text that
// still needs the font has to be sent before this call.
void xlRemoveFont(OutputStreamContext* c, const std::uint8_t* fontName, std::uint32_t nameLength) {
    ubyteArrayAttr(c, fontName, nameLength, kXLAttrFontName);
    xlOperator(c, kXLOpRemoveFont);
}

void xlSetCharAttributes(OutputStreamContext* c, std::uint16_t writingMode) {
    ubyteAttr(c, writingMode, kXLAttrWritingMode);
    xlOperator(c, kXLOpSetCharAttributes);
}

// Colour treatment and streams.

void xlSetColorTreatment(OutputStreamContext* c, std::uint16_t treatment) {
    // One value covers all object types; the form below sends three values under the same operator
    // instead.
    ubyteAttr(c, treatment, kXLAttrColorTreatment);
    xlOperator(c, kXLOpSetColorTreatment);
}

void xlSetColorTreatmentObjects(OutputStreamContext* c, std::uint16_t text, std::uint16_t vector,
                                std::uint16_t raster) {
    objectAttrs(c, text, vector, raster);
    xlOperator(c, kXLOpSetColorTreatment);
}

// Streams follow the pattern of fonts: begin with a name, read the data in chunks, end. What is
// sent in between is stored by the reader under that name and takes effect only when xlExecStream
// runs it.
void xlBeginStream(OutputStreamContext* c, const std::uint8_t* name, std::uint32_t nameLength) {
    ubyteArrayAttr(c, name, nameLength, kXLAttrStreamName);
    xlOperator(c, kXLOpBeginStream);
}

// Covers just the bytes embedded right after this operator, not the whole stream, so each chunk
// needs its own call. The length is a uint32, which permits chunks above 64 KiB.
void xlReadStream(OutputStreamContext* c, std::uint32_t dataLength) {
    uint32Attr(c, dataLength, kXLAttrStreamDataLength);
    xlOperator(c, kXLOpReadStream);
}

void xlEndStream(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndStream);
}

// Runs a stream that has been completed with xlEndStream, found by the bytes of its name. It can
// be run repeatedly until xlRemoveStream drops it.
void xlExecStream(OutputStreamContext* c, const std::uint8_t* name, std::uint32_t nameLength) {
    ubyteArrayAttr(c, name, nameLength, kXLAttrStreamName);
    xlOperator(c, kXLOpExecStream);
}

void xlRemoveStream(OutputStreamContext* c, const std::uint8_t* name, std::uint32_t nameLength) {
    ubyteArrayAttr(c, name, nameLength, kXLAttrStreamName);
    xlOperator(c, kXLOpRemoveStream);
}

// Graphics state.

void xlPopGS(OutputStreamContext* c) {
    // Restores the state saved by the latest xlPushGS. No depth is counted on this side, so
    // callers must balance the two themselves; an extra pop goes into the stream unnoticed.
    xlOperator(c, kXLOpPopGS);
}
void xlPushGS(OutputStreamContext* c) {
    xlOperator(c, kXLOpPushGS);
}

// Takes the current path as the new clip, so the path has to be built first. Any earlier clip is
// dropped, whereas xlSetClipIntersect keeps just the area common to the old clip and the path.
void xlSetClipReplace(OutputStreamContext* c, std::uint16_t clipRegion) {
    ubyteAttr(c, clipRegion, kXLAttrClipRegion);
    xlOperator(c, kXLOpSetClipReplace);
}

void xlSetClipIntersect(OutputStreamContext* c, std::uint16_t clipRegion) {
    ubyteAttr(c, clipRegion, kXLAttrClipRegion);
    xlOperator(c, kXLOpSetClipIntersect);
}

// The brush functions here and the pen functions after them call the same source helpers with
// different operator codes. A new kind of paint source belongs in one helper with two wrappers, so
// that fills and outlines keep accepting the same operands.
void xlSetBrushSourceGray(OutputStreamContext* c, float grayLevel) {
    sourceGray(c, grayLevel, kXLOpSetBrushSource);
}
void xlSetBrushSourceGrayByte(OutputStreamContext* c, std::uint16_t grayLevel) {
    sourceGrayByte(c, grayLevel, kXLOpSetBrushSource);
}
void xlSetBrushSourceNull(OutputStreamContext* c, std::uint16_t value) {
    sourceNull(c, value, kXLAttrNullBrush, kXLOpSetBrushSource);
}
// patternId refers to a pattern defined earlier: the number xlBeginRastPattern sent as
// PatternDefineID goes out here as PatternSelectID. Both are sint16, so an id survives the round
// trip unchanged.
void xlSetBrushSourcePattern(OutputStreamContext* c, std::int16_t patternId) {
    sourcePattern(c, patternId, kXLOpSetBrushSource);
}
void xlSetBrushSourcePatternScaled(OutputStreamContext* c, std::uint16_t width,
                                   std::uint16_t height, std::int16_t patternId) {
    sourcePatternScaled(c, width, height, patternId, kXLOpSetBrushSource);
}
void xlSetBrushSourceRGB(OutputStreamContext* c, float red, float green, float blue) {
    sourceRGB(c, red, green, blue, kXLOpSetBrushSource);
}
void xlSetBrushSourceRGBBytes(OutputStreamContext* c, std::uint16_t red, std::uint16_t green,
                              std::uint16_t blue) {
    sourceRGBBytes(c, red, green, blue, kXLOpSetBrushSource);
}
void xlSetBrushSourcePrimary(OutputStreamContext* c, std::uint16_t depth,
                             const std::uint8_t* primary, std::uint32_t count) {
    sourcePrimary(c, depth, primary, count, kXLOpSetBrushSource);
}

void xlSetPenSourceGray(OutputStreamContext* c, float grayLevel) {
    sourceGray(c, grayLevel, kXLOpSetPenSource);
}
void xlSetPenSourceGrayByte(OutputStreamContext* c, std::uint16_t grayLevel) {
    sourceGrayByte(c, grayLevel, kXLOpSetPenSource);
}
void xlSetPenSourceNull(OutputStreamContext* c, std::uint16_t value) {
    sourceNull(c, value, kXLAttrNullPen, kXLOpSetPenSource);
}
void xlSetPenSourcePattern(OutputStreamContext* c, std::int16_t patternId) {
    sourcePattern(c, patternId, kXLOpSetPenSource);
}
void xlSetPenSourcePatternScaled(OutputStreamContext* c, std::uint16_t width, std::uint16_t height,
                                 std::int16_t patternId) {
    sourcePatternScaled(c, width, height, patternId, kXLOpSetPenSource);
}
void xlSetPenSourceRGB(OutputStreamContext* c, float red, float green, float blue) {
    sourceRGB(c, red, green, blue, kXLOpSetPenSource);
}
void xlSetPenSourceRGBBytes(OutputStreamContext* c, std::uint16_t red, std::uint16_t green,
                            std::uint16_t blue) {
    sourceRGBBytes(c, red, green, blue, kXLOpSetPenSource);
}
void xlSetPenSourcePrimary(OutputStreamContext* c, std::uint16_t depth, const std::uint8_t* primary,
                           std::uint32_t count) {
    sourcePrimary(c, depth, primary, count, kXLOpSetPenSource);
}

// Integer and real angles share attribute and operator. The S16 form holds whole degrees, so an
// angle of 12.5 needs the R32 form.
void xlSetCharAngleS16(OutputStreamContext* c, std::int16_t angle) {
    sint16Attr(c, angle, kXLAttrCharAngle);
    xlOperator(c, kXLOpSetCharAngle);
}
void xlSetCharAngleR32(OutputStreamContext* c, float angle) {
    real32Attr(c, angle, kXLAttrCharAngle);
    xlOperator(c, kXLOpSetCharAngle);
}
// Scale factors are sent as reals, because a factor such as 0.5 would be lost in an integer pair.
void xlSetCharScale(OutputStreamContext* c, float x, float y) {
    xyOperator(c, x, y, kXLAttrCharScale, kXLOpSetCharScale);
}
void xlSetCharShearS16(OutputStreamContext* c, std::int16_t x, std::int16_t y) {
    xyOperator(c, x, y, kXLAttrCharShear, kXLOpSetCharShear);
}
void xlSetCharShearR32(OutputStreamContext* c, float x, float y) {
    xyOperator(c, x, y, kXLAttrCharShear, kXLOpSetCharShear);
}
void xlSetCharBoldValue(OutputStreamContext* c, float boldValue) {
    real32Attr(c, boldValue, kXLAttrCharBoldValue);
    xlOperator(c, kXLOpSetCharBoldValue);
}
// The modes form an array, so several can be given with one operator; count is the number of
// entries.
void xlSetCharSubMode(OutputStreamContext* c, const std::uint8_t* modes, std::uint32_t count) {
    ubyteArrayAttr(c, modes, count, kXLAttrCharSubModeArray);
    xlOperator(c, kXLOpSetCharSubMode);
}

namespace {

// Cannot use boxOperator, because the clip region has to go out between the box and the operator.
// The rectangle is an operand of its own, so unlike xlSetClipReplace this needs no path.
template <typename T>
void clipRectangle(OutputStreamContext* c, T x1, T y1, T x2, T y2, std::uint16_t clipRegion) {
    boxAttr(c, x1, y1, x2, y2, kXLAttrBoundingBox);
    ubyteAttr(c, clipRegion, kXLAttrClipRegion);
    xlOperator(c, kXLOpSetClipRectangle);
}

} // namespace

// In this and the other families of S16, U16, S32 and R32 functions the parameter types fix T, and
// with it the data type in the stream. Choose by range: a corner at 40000 fits the other three
// forms but would become -25536 in S16.
void xlSetClipRectangleS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1,
                           std::int16_t x2, std::int16_t y2, std::uint16_t clipRegion) {
    clipRectangle(c, x1, y1, x2, y2, clipRegion);
}
void xlSetClipRectangleU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                           std::uint16_t x2, std::uint16_t y2, std::uint16_t clipRegion) {
    clipRectangle(c, x1, y1, x2, y2, clipRegion);
}
void xlSetClipRectangleS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, std::uint16_t clipRegion) {
    clipRectangle(c, x1, y1, x2, y2, clipRegion);
}
void xlSetClipRectangleR32(OutputStreamContext* c, float x1, float y1, float x2, float y2,
                           std::uint16_t clipRegion) {
    clipRectangle(c, x1, y1, x2, y2, clipRegion);
}

void xlSetClipToPage(OutputStreamContext* c) {
    xlOperator(c, kXLOpSetClipToPage);
}

void xlSetClipMode(OutputStreamContext* c, std::uint16_t clipMode) {
    ubyteAttr(c, clipMode, kXLAttrClipMode);
    xlOperator(c, kXLOpSetClipMode);
}

// Works in the opposite direction to xlSetClipReplace: the outline of the clip becomes the current
// path, replacing what was built before.
void xlSetPathToClip(OutputStreamContext* c) {
    xlOperator(c, kXLOpSetPathToClip);
}

// Later brush and pen sources are interpreted in this space, so it has to be set before them; an
// RGB source sent under a gray space does not match.
void xlSetColorSpace(OutputStreamContext* c, std::uint16_t colorSpace) {
    ubyteAttr(c, colorSpace, kXLAttrColorSpace);
    xlOperator(c, kXLOpSetColorSpace);
}

// paletteLength is in bytes and covers the entries together: 16 RGB entries at eight bits per
// component make 48. Palette and space go out under one operator, so there is no moment when a
// palette from another space is in force.
void xlSetColorSpacePalette(OutputStreamContext* c, std::uint16_t colorSpace,
                            std::uint16_t paletteDepth, const std::uint8_t* paletteData,
                            std::uint32_t paletteLength) {
    ubyteAttr(c, colorSpace, kXLAttrColorSpace);
    ubyteAttr(c, paletteDepth, kXLAttrPaletteDepth);
    ubyteArrayAttr(c, paletteData, paletteLength, kXLAttrPaletteData);
    xlOperator(c, kXLOpSetColorSpace);
}

// None of the arrays has a length parameter. The caller must supply at least 6, 2, 6 and 6 floats
// in parameter order, 20 in all, because those counts are fixed below.
void xlSetColorSpaceColorimetric(OutputStreamContext* c, std::uint16_t colorimetricColorSpace,
                                 const float* xyChromaticities, const float* whiteReferencePoint,
                                 const float* crgbMinMax, const float* gammaGain) {
    ubyteAttr(c, colorimetricColorSpace, kXLAttrColorimetricColorSpace);
    // Six values are three x, y pairs, one for each primary; the white point that follows is a
    // single pair, hence its count of 2.
    xlReal32Array(c, xyChromaticities, 6);
    xlAttribute(c, kXLAttrXYChromaticities);
    xlReal32Array(c, whiteReferencePoint, 2);
    xlAttribute(c, kXLAttrWhiteReferencePoint);
    xlReal32Array(c, crgbMinMax, 6);
    xlAttribute(c, kXLAttrCRGBMinMax);
    xlReal32Array(c, gammaGain, 6);
    xlAttribute(c, kXLAttrGammaGain);
    xlOperator(c, kXLOpSetColorSpace);
}

// The parameter names repeat the ids the values go out under, 0x16 to 0x1C. The first is a ubyte
// and the other six are real32, so the position in the call decides both id and data type.
// Exchanging two of the floats would compile without complaint.
void xlSetColorSpaceRanges(OutputStreamContext* c, std::uint16_t value16, float value17,
                           float value18, float value19, float value1A, float value1B,
                           float value1C) {
    ubyteAttr(c, value16, 0x16);
    real32Attr(c, value17, 0x17);
    real32Attr(c, value18, 0x18);
    real32Attr(c, value19, 0x19);
    real32Attr(c, value1A, 0x1A);
    real32Attr(c, value1B, 0x1B);
    real32Attr(c, value1C, 0x1C);
    xlOperator(c, kXLOpSetColorSpace);
}

// An absolute position in user units. It starts no line by itself; it is the point from which a
// following line, curve or text run sets out.
void xlSetCursorS16(OutputStreamContext* c, std::int16_t x, std::int16_t y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursor);
}
void xlSetCursorU16(OutputStreamContext* c, std::uint16_t x, std::uint16_t y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursor);
}
void xlSetCursorS32(OutputStreamContext* c, std::int32_t x, std::int32_t y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursor);
}
void xlSetCursorR32(OutputStreamContext* c, float x, float y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursor);
}

// Sends a measure and its units in place of a Point, under the same SetCursor operator. The units
// are floats here, while xlBeginSession sends that attribute as a uint16 pair.
void xlSetCursorMeasure(OutputStreamContext* c, std::uint16_t measure, float unitsX, float unitsY) {
    ubyteAttr(c, measure, kXLAttrMeasure);
    xyOperator(c, unitsX, unitsY, kXLAttrUnitsPerMeasure, kXLOpSetCursor);
}

// The relative forms use the same Point attribute as the absolute ones; the operator alone makes
// it an offset from the current cursor.
void xlSetCursorRelS16(OutputStreamContext* c, std::int16_t x, std::int16_t y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursorRel);
}
// An unsigned offset cannot point backwards: a step of -5 would arrive here as 65531, so such
// moves need one of the signed forms.
void xlSetCursorRelU16(OutputStreamContext* c, std::uint16_t x, std::uint16_t y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursorRel);
}
void xlSetCursorRelS32(OutputStreamContext* c, std::int32_t x, std::int32_t y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursorRel);
}
void xlSetCursorRelR32(OutputStreamContext* c, float x, float y) {
    xyOperator(c, x, y, kXLAttrPoint, kXLOpSetCursorRel);
}

// Selects a matrix the device already has, so no size, depth or data goes out, in contrast to the
// dither forms below.
void xlSetHalftoneMethodDevice(OutputStreamContext* c, std::uint16_t deviceMatrix) {
    ubyteAttr(c, deviceMatrix, kXLAttrDeviceMatrix);
    xlOperator(c, kXLOpSetHalftoneMethod);
}

namespace {

// Describes a matrix supplied by the caller, whose cells are not written here and have to follow
// the operator as embedded data. For 16 by 16 cells of one byte that is 256 bytes. Stopping before
// the operator leaves room for the origin.
void ditherMatrix(OutputStreamContext* c, std::uint16_t sizeX, std::uint16_t sizeY,
                  std::uint16_t depth, std::uint16_t dataType) {
    xyAttr(c, sizeX, sizeY, kXLAttrDitherMatrixSize);
    ubyteAttr(c, depth, kXLAttrDitherMatrixDepth);
    ubyteAttr(c, dataType, kXLAttrDitherMatrixDataType);
}

} // namespace

void xlSetHalftoneMethodDither(OutputStreamContext* c, std::uint16_t sizeX, std::uint16_t sizeY,
                               std::uint16_t depth, std::uint16_t dataType) {
    ditherMatrix(c, sizeX, sizeY, depth, dataType);
    xlOperator(c, kXLOpSetHalftoneMethod);
}

// The origin stands before dataType in the parameter list but goes out after it. The six numbers
// are all uint16, so the compiler does not catch arguments in the wrong order.
void xlSetHalftoneMethodDitherOrigin(OutputStreamContext* c, std::uint16_t sizeX,
                                     std::uint16_t sizeY, std::uint16_t depth,
                                     std::uint16_t originX, std::uint16_t originY,
                                     std::uint16_t dataType) {
    ditherMatrix(c, sizeX, sizeY, depth, dataType);
    xyOperator(c, originX, originY, kXLAttrDitherOrigin, kXLOpSetHalftoneMethod);
}

void xlSetHalftoneMethodObjects(OutputStreamContext* c, std::uint16_t text, std::uint16_t vector,
                                std::uint16_t raster) {
    objectAttrs(c, text, vector, raster);
    xlOperator(c, kXLOpSetHalftoneMethod);
}

// Chooses a halftone per object type instead of a matrix. The origin can still be given, and goes
// last because xyOperator also writes the operator.
void xlSetHalftoneMethodObjectsOrigin(OutputStreamContext* c, std::uint16_t text,
                                      std::uint16_t vector, std::uint16_t raster,
                                      std::uint16_t originX, std::uint16_t originY) {
    objectAttrs(c, text, vector, raster);
    xyOperator(c, originX, originY, kXLAttrDitherOrigin, kXLOpSetHalftoneMethod);
}

void xlSetFillMode(OutputStreamContext* c, std::uint16_t fillMode) {
    ubyteAttr(c, fillMode, kXLAttrFillMode);
    xlOperator(c, kXLOpSetFillMode);
}

// The name, a real32 size and the symbol set go out together, since one SetFont replaces the whole
// selection. To change the size alone, a caller still repeats the name and symbol set.
void xlSetFont(OutputStreamContext* c, const std::uint8_t* fontName, std::uint32_t nameLength,
               float charSize, std::uint16_t symbolSet) {
    ubyteArrayAttr(c, fontName, nameLength, kXLAttrFontName);
    real32Attr(c, charSize, kXLAttrCharSize);
    uint16Attr(c, symbolSet, kXLAttrSymbolSet);
    xlOperator(c, kXLOpSetFont);
}

// Uses a different operand for the same operator: a PCL selection string stands in for name, size
// and symbol set, none of which is sent.
void xlSetFontPCL(OutputStreamContext* c, const std::uint8_t* selection, std::uint32_t length) {
    ubyteArrayAttr(c, selection, length, kXLAttrPCLSelectFont);
    xlOperator(c, kXLOpSetFont);
}

// The array alternates drawn and skipped lengths in user units: {30, 10} draws 30 and leaves a gap
// of 10, over and over. count is the number of lengths, not of bytes.
void xlSetLineDash(OutputStreamContext* c, const std::uint16_t* style, std::uint32_t count) {
    xlUInt16Array(c, style, count);
    xlAttribute(c, kXLAttrLineDashStyle);
    xlOperator(c, kXLOpSetLineDash);
}

// The offset tells how far into the pattern a line begins. With {30, 10} and an offset of 30 it
// starts with the gap.
void xlSetLineDashOffset(OutputStreamContext* c, const std::uint16_t* style, std::uint32_t count,
                         std::uint16_t offset) {
    xlUInt16Array(c, style, count);
    xlAttribute(c, kXLAttrLineDashStyle);
    uint16Attr(c, offset, kXLAttrDashOffset);
    xlOperator(c, kXLOpSetLineDash);
}

// Ends dashing. A SolidLine attribute goes out instead of a style array, so the earlier dash
// pattern need not be known.
void xlSetLineDashSolid(OutputStreamContext* c, std::uint16_t solidLine) {
    ubyteAttr(c, solidLine, kXLAttrSolidLine);
    xlOperator(c, kXLOpSetLineDash);
}

void xlSetLineCap(OutputStreamContext* c, std::uint16_t capStyle) {
    ubyteAttr(c, capStyle, kXLAttrLineCapStyle);
    xlOperator(c, kXLOpSetLineCap);
}

void xlSetLineJoin(OutputStreamContext* c, std::uint16_t joinStyle) {
    ubyteAttr(c, joinStyle, kXLAttrLineJoinStyle);
    xlOperator(c, kXLOpSetLineJoin);
}

void xlSetMiterLimitU16(OutputStreamContext* c, std::uint16_t miterLength) {
    uint16Attr(c, miterLength, kXLAttrMiterLength);
    xlOperator(c, kXLOpSetMiterLimit);
}

// Needed for limits with a fraction, such as 1.5; a whole number can use the U16 form under the
// same id.
void xlSetMiterLimitR32(OutputStreamContext* c, float miterLength) {
    real32Attr(c, miterLength, kXLAttrMiterLength);
    xlOperator(c, kXLOpSetMiterLimit);
}

// Brings back the page's initial coordinate matrix and with it undoes the origin, rotation and
// scale set by the functions below.
void xlSetPageDefaultCTM(OutputStreamContext* c) {
    xlOperator(c, kXLOpSetPageDefaultCTM);
}

// Origin, rotation and scale each modify the matrix left by the call before, so their order
// matters: moving the origin and then rotating places a page differently from rotating first.
void xlSetPageOriginS16(OutputStreamContext* c, std::int16_t x, std::int16_t y) {
    xyOperator(c, x, y, kXLAttrPageOrigin, kXLOpSetPageOrigin);
}
void xlSetPageOriginU16(OutputStreamContext* c, std::uint16_t x, std::uint16_t y) {
    xyOperator(c, x, y, kXLAttrPageOrigin, kXLOpSetPageOrigin);
}
void xlSetPageOriginS32(OutputStreamContext* c, std::int32_t x, std::int32_t y) {
    xyOperator(c, x, y, kXLAttrPageOrigin, kXLOpSetPageOrigin);
}
void xlSetPageOriginR32(OutputStreamContext* c, float x, float y) {
    xyOperator(c, x, y, kXLAttrPageOrigin, kXLOpSetPageOrigin);
}

void xlSetPageRotationS16(OutputStreamContext* c, std::int16_t angle) {
    sint16Attr(c, angle, kXLAttrPageAngle);
    xlOperator(c, kXLOpSetPageRotation);
}

void xlSetPageRotationR32(OutputStreamContext* c, float angle) {
    real32Attr(c, angle, kXLAttrPageAngle);
    xlOperator(c, kXLOpSetPageRotation);
}

// Changes the size of a user unit from here on: after a scale of 2, 2 a line of 100 units prints
// twice as long as before. What was already drawn keeps its size.
void xlSetPageScale(OutputStreamContext* c, float x, float y) {
    xyOperator(c, x, y, kXLAttrPageScale, kXLOpSetPageScale);
}

// Shares the TxMode id with xlSetSourceTxMode; the operator decides whether the mode applies to
// the pattern or to the source.
void xlSetPatternTxMode(OutputStreamContext* c, std::uint16_t txMode) {
    ubyteAttr(c, txMode, kXLAttrTxMode);
    xlOperator(c, kXLOpSetPatternTxMode);
}

void xlSetSourceTxMode(OutputStreamContext* c, std::uint16_t txMode) {
    ubyteAttr(c, txMode, kXLAttrTxMode);
    xlOperator(c, kXLOpSetSourceTxMode);
}

// A width is a length and not a position, so the integer form is unsigned. Fractions of a unit go
// through the R32 form.
void xlSetPenWidthU16(OutputStreamContext* c, std::uint16_t penWidth) {
    uint16Attr(c, penWidth, kXLAttrPenWidth);
    xlOperator(c, kXLOpSetPenWidth);
}

void xlSetPenWidthR32(OutputStreamContext* c, float penWidth) {
    real32Attr(c, penWidth, kXLAttrPenWidth);
    xlOperator(c, kXLOpSetPenWidth);
}

// A ternary raster operation combines source, paint and destination bits. Three inputs have 8
// combinations and therefore 256 possible operations, which is why a byte is enough.
void xlSetROP(OutputStreamContext* c, std::uint16_t rop3) {
    ubyteAttr(c, rop3, kXLAttrROP3);
    xlOperator(c, kXLOpSetROP);
}

void xlSetNeutralAxisObjects(OutputStreamContext* c, std::uint16_t text, std::uint16_t vector,
                             std::uint16_t raster) {
    objectAttrs(c, text, vector, raster);
    xlOperator(c, kXLOpSetNeutralAxis);
}

// Names the text objects and leaves the other two types out of the list. Calling the three single
// forms in turn writes three operators, where xlSetNeutralAxisObjects writes one.
void xlSetNeutralAxisText(OutputStreamContext* c, std::uint16_t value) {
    ubyteAttr(c, value, kXLAttrTextObjects);
    xlOperator(c, kXLOpSetNeutralAxis);
}

void xlSetNeutralAxisVector(OutputStreamContext* c, std::uint16_t value) {
    ubyteAttr(c, value, kXLAttrVectorObjects);
    xlOperator(c, kXLOpSetNeutralAxis);
}

void xlSetNeutralAxisRaster(OutputStreamContext* c, std::uint16_t value) {
    ubyteAttr(c, value, kXLAttrRasterObjects);
    xlOperator(c, kXLOpSetNeutralAxis);
}

// AllObjectTypes is an attribute of its own, not a shorthand that is expanded here into the text,
// vector and raster attributes.
void xlSetNeutralAxisAll(OutputStreamContext* c, std::uint16_t value) {
    ubyteAttr(c, value, kXLAttrAllObjectTypes);
    xlOperator(c, kXLOpSetNeutralAxis);
}

void xlSetColorTrapping(OutputStreamContext* c, std::uint16_t allObjectTypes) {
    ubyteAttr(c, allObjectTypes, kXLAttrAllObjectTypes);
    xlOperator(c, kXLOpSetColorTrapping);
}

// Object types can be given different settings in one operator this way; the form below applies a
// single value to them together.
void xlSetAdaptiveHalftoningObjects(OutputStreamContext* c, std::uint16_t text,
                                    std::uint16_t vector, std::uint16_t raster) {
    objectAttrs(c, text, vector, raster);
    xlOperator(c, kXLOpSetAdaptiveHalftoning);
}

void xlSetAdaptiveHalftoningAll(OutputStreamContext* c, std::uint16_t allObjectTypes) {
    ubyteAttr(c, allObjectTypes, kXLAttrAllObjectTypes);
    xlOperator(c, kXLOpSetAdaptiveHalftoning);
}

// Paths and shapes.

void xlCloseSubPath(OutputStreamContext* c) {
    xlOperator(c, kXLOpCloseSubPath);
}
// The path lives in the reader and outlasts other operators, so without this call new segments
// would be added to whatever was built before.
void xlNewPath(OutputStreamContext* c) {
    xlOperator(c, kXLOpNewPath);
}
// Painting uses the pen and brush in force at this point, not those set while the path was being
// built. Set the sources before this call.
void xlPaintPath(OutputStreamContext* c) {
    xlOperator(c, kXLOpPaintPath);
}

// Appends to the current path and paints nothing itself. The eight coordinates have one type, so
// if a single one needs 32 bits or a fraction the whole call has to move to S32 or R32.
void xlArcPathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                  std::int16_t endY, std::uint16_t direction) {
    arcPath(c, x1, y1, x2, y2, startX, startY, endX, endY, direction);
}
void xlArcPathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                  std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
                  std::uint16_t endY, std::uint16_t direction) {
    arcPath(c, x1, y1, x2, y2, startX, startY, endX, endY, direction);
}
void xlArcPathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                  std::int32_t endY, std::uint16_t direction) {
    arcPath(c, x1, y1, x2, y2, startX, startY, endX, endY, direction);
}
void xlArcPathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                  float startY, float endX, float endY, std::uint16_t direction) {
    arcPath(c, x1, y1, x2, y2, startX, startY, endX, endY, direction);
}

// Chord paints at once, while the ChordPath forms append the same outline to the current path for
// later painting or clipping. Both send identical attributes, so a caller can switch between them
// without converting coordinates.
void xlChordS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                std::int16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChord);
}
void xlChordU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
                std::uint16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChord);
}
void xlChordS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                std::int32_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChord);
}
void xlChordR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                float startY, float endX, float endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChord);
}
void xlChordPathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                    std::int16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChordPath);
}
void xlChordPathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                    std::uint16_t y2, std::uint16_t startX, std::uint16_t startY,
                    std::uint16_t endX, std::uint16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChordPath);
}
void xlChordPathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                    std::int32_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChordPath);
}
void xlChordPathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                    float startY, float endX, float endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpChordPath);
}
// A pie is closed through the centre of the ellipse, a chord by a straight line between the ends
// of the arc. That difference rests entirely in the operator code, as the operands are the same.
void xlPieS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
              std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
              std::int16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPie);
}
void xlPieU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
              std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
              std::uint16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPie);
}
void xlPieS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
              std::int32_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPie);
}
void xlPieR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
              float startY, float endX, float endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPie);
}
// As with chords, this outline waits in the path until it is painted, which lets several slices be
// filled by one PaintPath.
void xlPiePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2, std::int16_t startX, std::int16_t startY, std::int16_t endX,
                  std::int16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPiePath);
}
void xlPiePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                  std::uint16_t y2, std::uint16_t startX, std::uint16_t startY, std::uint16_t endX,
                  std::uint16_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPiePath);
}
void xlPiePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                  std::int32_t endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPiePath);
}
void xlPiePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2, float startX,
                  float startY, float endX, float endY) {
    boxStartEndOperator(c, x1, y1, x2, y2, startX, startY, endX, endY, kXLOpPiePath);
}

// The box alone defines the ellipse, so a square box gives a circle: corners 100, 100 and 300, 300
// make one of radius 100 around 200, 200.
void xlEllipseS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipse);
}
void xlEllipseU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                  std::uint16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipse);
}
void xlEllipseS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipse);
}
void xlEllipseR32(OutputStreamContext* c, float x1, float y1, float x2, float y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipse);
}
// Adds the outline to the current path, so an ellipse can be combined with other shapes, for
// example as the border of a clip.
void xlEllipsePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                      std::int16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipsePath);
}
void xlEllipsePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                      std::uint16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipsePath);
}
void xlEllipsePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipsePath);
}
void xlEllipsePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpEllipsePath);
}
// x2 and y2 are the opposite corner, not a width and height: a rectangle 50 wide and 20 high at
// 100, 100 is passed as 100, 100, 150, 120.
void xlRectangleS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectangle);
}
void xlRectangleU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                    std::uint16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectangle);
}
void xlRectangleS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectangle);
}
void xlRectangleR32(OutputStreamContext* c, float x1, float y1, float x2, float y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectangle);
}
// Differs from xlSetClipRectangleS16 in that the box becomes part of the path; it clips only once
// xlSetClipReplace or xlSetClipIntersect uses that path.
void xlRectanglePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                        std::int16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectanglePath);
}
void xlRectanglePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                        std::uint16_t x2, std::uint16_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectanglePath);
}
void xlRectanglePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectanglePath);
}
void xlRectanglePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2) {
    boxOperator(c, x1, y1, x2, y2, kXLOpRectanglePath);
}

void xlRoundRectangleS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                         std::int16_t y2, std::uint16_t ellipseX, std::uint16_t ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectangle);
}
void xlRoundRectangleU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                         std::uint16_t x2, std::uint16_t y2, std::uint16_t ellipseX,
                         std::uint16_t ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectangle);
}
// The ellipse goes out through the uint32 overload while the box is sint32; the S32 path form
// below sends both as sint32. A change of parameter type here changes the data type in the stream.
void xlRoundRectangleS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                         std::int32_t y2, std::uint32_t ellipseX, std::uint32_t ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectangle);
}
void xlRoundRectangleR32(OutputStreamContext* c, float x1, float y1, float x2, float y2,
                         float ellipseX, float ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectangle);
}
void xlRoundRectanglePathS16(OutputStreamContext* c, std::int16_t x1, std::int16_t y1,
                             std::int16_t x2, std::int16_t y2, std::uint16_t ellipseX,
                             std::uint16_t ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectanglePath);
}
void xlRoundRectanglePathU16(OutputStreamContext* c, std::uint16_t x1, std::uint16_t y1,
                             std::uint16_t x2, std::uint16_t y2, std::uint16_t ellipseX,
                             std::uint16_t ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectanglePath);
}
void xlRoundRectanglePathS32(OutputStreamContext* c, std::int32_t x1, std::int32_t y1,
                             std::int32_t x2, std::int32_t y2, std::int32_t ellipseX,
                             std::int32_t ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectanglePath);
}
void xlRoundRectanglePathR32(OutputStreamContext* c, float x1, float y1, float x2, float y2,
                             float ellipseX, float ellipseY) {
    roundRectangle(c, x1, y1, x2, y2, ellipseX, ellipseY, kXLOpRoundRectanglePath);
}

// Starts at the cursor and leaves it at the end point, so curves chain: each further call supplies
// three points, not four.
void xlBezierPathS16(OutputStreamContext* c, std::int16_t c1x, std::int16_t c1y, std::int16_t c2x,
                     std::int16_t c2y, std::int16_t endX, std::int16_t endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierPath);
}
void xlBezierPathU16(OutputStreamContext* c, std::uint16_t c1x, std::uint16_t c1y,
                     std::uint16_t c2x, std::uint16_t c2y, std::uint16_t endX, std::uint16_t endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierPath);
}
void xlBezierPathS32(OutputStreamContext* c, std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                     std::int32_t c2y, std::int32_t endX, std::int32_t endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierPath);
}
void xlBezierPathR32(OutputStreamContext* c, float c1x, float c1y, float c2x, float c2y, float endX,
                     float endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierPath);
}
// Sends the same three attributes as the absolute form, and the operator code makes the reader
// take them relative to the current position. Mixing up the two operators gives a valid stream
// with a misplaced curve.
void xlBezierRelPathS16(OutputStreamContext* c, std::int16_t c1x, std::int16_t c1y,
                        std::int16_t c2x, std::int16_t c2y, std::int16_t endX, std::int16_t endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierRelPath);
}
void xlBezierRelPathU16(OutputStreamContext* c, std::uint16_t c1x, std::uint16_t c1y,
                        std::uint16_t c2x, std::uint16_t c2y, std::uint16_t endX,
                        std::uint16_t endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierRelPath);
}
void xlBezierRelPathS32(OutputStreamContext* c, std::int32_t c1x, std::int32_t c1y,
                        std::int32_t c2x, std::int32_t c2y, std::int32_t endX, std::int32_t endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierRelPath);
}
void xlBezierRelPathR32(OutputStreamContext* c, float c1x, float c1y, float c2x, float c2y,
                        float endX, float endY) {
    bezier(c, c1x, c1y, c2x, c2y, endX, endY, kXLOpBezierRelPath);
}
// A curve takes three points after its start, so the count is a multiple of 3: two joined curves
// pass 6. pointType has to match the coordinates the caller embeds afterwards.
void xlBezierPathData(OutputStreamContext* c, std::uint16_t numberOfPoints,
                      std::uint16_t pointType) {
    pointsData(c, numberOfPoints, pointType, kXLOpBezierPath);
}
void xlBezierRelPathData(OutputStreamContext* c, std::uint16_t numberOfPoints,
                         std::uint16_t pointType) {
    pointsData(c, numberOfPoints, pointType, kXLOpBezierRelPath);
}

// Adds one segment from the cursor to the end point, where the next one begins. For long polylines
// xlLinePathData needs a single operator for many points instead of one per segment.
void xlLinePathS16(OutputStreamContext* c, std::int16_t endX, std::int16_t endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLinePath);
}
void xlLinePathU16(OutputStreamContext* c, std::uint16_t endX, std::uint16_t endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLinePath);
}
void xlLinePathS32(OutputStreamContext* c, std::int32_t endX, std::int32_t endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLinePath);
}
void xlLinePathR32(OutputStreamContext* c, float endX, float endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLinePath);
}
// The end point is an offset: with the cursor at 100, 100, a call with 20, -5 ends at 120, 95.
// Each call moves the cursor, so rounding errors in the offsets add up along a path.
void xlLineRelPathS16(OutputStreamContext* c, std::int16_t endX, std::int16_t endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLineRelPath);
}
void xlLineRelPathU16(OutputStreamContext* c, std::uint16_t endX, std::uint16_t endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLineRelPath);
}
void xlLineRelPathS32(OutputStreamContext* c, std::int32_t endX, std::int32_t endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLineRelPath);
}
void xlLineRelPathR32(OutputStreamContext* c, float endX, float endY) {
    xyOperator(c, endX, endY, kXLAttrEndPoint, kXLOpLineRelPath);
}
void xlLinePathData(OutputStreamContext* c, std::uint16_t numberOfPoints, std::uint16_t pointType) {
    pointsData(c, numberOfPoints, pointType, kXLOpLinePath);
}
// Short offsets can use a one-byte point type, which makes relative point data more compact than
// absolute positions. The points follow as embedded data, as for xlLinePathData.
void xlLineRelPathData(OutputStreamContext* c, std::uint16_t numberOfPoints,
                       std::uint16_t pointType) {
    pointsData(c, numberOfPoints, pointType, kXLOpLineRelPath);
}

// Text.

void xlText(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count) {
    // Text is placed at the current cursor in the current font, so both have to be set beforehand.
    textData(c, text, count);
    xlOperator(c, kXLOpText);
}
// Adds the character outlines to the current path instead of painting them, which allows text to
// be outlined or used as a clip.
void xlTextPath(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count) {
    textData(c, text, count);
    xlOperator(c, kXLOpTextPath);
}
// The 16 refers to the width of a character code. The operator is the same as for 8-bit text, and
// the reader learns the width from the array type that textData chooses.
void xlText16(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count) {
    textData(c, text, count);
    xlOperator(c, kXLOpText);
}
void xlTextPath16(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count) {
    textData(c, text, count);
    xlOperator(c, kXLOpTextPath);
}
// Spacing is passed as int16 in either case; spacingAttr decides what reaches the stream, so
// callers need not look for a shorter form themselves.
void xlTextX(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
             const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrXSpacingData, kXLOpText);
}
// Leaves the X array out of the list, so the spacing given here concerns the vertical axis alone.
void xlTextY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
             const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrYSpacingData, kXLOpText);
}
void xlTextPathX(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
                 const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrXSpacingData, kXLOpTextPath);
}
void xlTextPathY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
                 const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrYSpacingData, kXLOpTextPath);
}
// Character width and spacing width are independent: 16-bit text can still carry byte spacing,
// when the values permit it.
void xlText16X(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
               const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrXSpacingData, kXLOpText);
}
void xlText16Y(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
               const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrYSpacingData, kXLOpText);
}
void xlTextPath16X(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                   const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrXSpacingData, kXLOpTextPath);
}
void xlTextPath16Y(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                   const std::int16_t* spacing, std::uint32_t spacingCount) {
    textSpaced(c, text, count, spacing, spacingCount, kXLAttrYSpacingData, kXLOpTextPath);
}
// Two sint16 arrays go out with the text. A run that advances along one axis is shorter in the
// stream through the single-axis forms, which can fall back to bytes.
void xlTextXY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
              const std::int16_t* xSpacing, std::uint32_t xCount, const std::int16_t* ySpacing,
              std::uint32_t yCount) {
    textSpacedXY(c, text, count, xSpacing, xCount, ySpacing, yCount, kXLOpText);
}
void xlText16XY(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                const std::int16_t* xSpacing, std::uint32_t xCount, const std::int16_t* ySpacing,
                std::uint32_t yCount) {
    textSpacedXY(c, text, count, xSpacing, xCount, ySpacing, yCount, kXLOpText);
}
void xlTextPathXY(OutputStreamContext* c, const std::uint8_t* text, std::uint32_t count,
                  const std::int16_t* xSpacing, std::uint32_t xCount, const std::int16_t* ySpacing,
                  std::uint32_t yCount) {
    textSpacedXY(c, text, count, xSpacing, xCount, ySpacing, yCount, kXLOpTextPath);
}
void xlTextPath16XY(OutputStreamContext* c, const std::uint16_t* text, std::uint32_t count,
                    const std::int16_t* xSpacing, std::uint32_t xCount,
                    const std::int16_t* ySpacing, std::uint32_t yCount) {
    textSpacedXY(c, text, count, xSpacing, xCount, ySpacing, yCount, kXLOpTextPath);
}

// Images and raster patterns.

void xlBeginImage(OutputStreamContext* c, std::uint16_t colorMapping, std::uint16_t colorDepth,
                  std::uint16_t sourceWidth, std::uint16_t sourceHeight,
                  std::uint16_t destinationWidth, std::uint16_t destinationHeight) {
    // Opens an image whose rows xlSendImageBlocks can then deliver, before xlEndImage closes it.
    // The source size is in pixels and the destination in user units, and the image is stretched
    // to fit: 300 pixels over 600 units gives 2 units to a pixel.
    imageHeader(c, colorMapping, colorDepth, sourceWidth, sourceHeight);
    xyOperator(c, destinationWidth, destinationHeight, kXLAttrDestinationSize, kXLOpBeginImage);
}

// Widens the source size alone, for images with a side above 65535 pixels; the destination pair
// stays uint16 as in xlBeginImage.
void xlBeginImageU32(OutputStreamContext* c, std::uint16_t colorMapping, std::uint16_t colorDepth,
                     std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                     std::uint16_t destinationWidth, std::uint16_t destinationHeight) {
    imageHeader(c, colorMapping, colorDepth, sourceWidth, sourceHeight);
    xyOperator(c, destinationWidth, destinationHeight, kXLAttrDestinationSize, kXLOpBeginImage);
}

// Must be followed at once by the embedded bytes of the lines it names, as BlockWriter::send does.
// compressMode describes those bytes, so it has to match how the pipeline packed the rows.
void xlReadImage(OutputStreamContext* c, std::uint16_t startLine, std::uint16_t blockHeight,
                 std::uint16_t compressMode) {
    readBlock(c, startLine, blockHeight, compressMode);
    xlOperator(c, kXLOpReadImage);
}

void xlReadImageU32(OutputStreamContext* c, std::uint32_t startLine, std::uint32_t blockHeight,
                    std::uint16_t compressMode) {
    readBlock(c, startLine, blockHeight, compressMode);
    xlOperator(c, kXLOpReadImage);
}

// Names the multiple to which each row is padded: with 4, a row of 10 bytes takes up 12. The two
// forms above omit it and leave the reader's default. Start line and height are 32 bits wide here
// even for small images.
void xlReadImagePad(OutputStreamContext* c, std::uint32_t startLine, std::uint32_t blockHeight,
                    std::uint16_t compressMode, std::uint16_t padBytesMultiple) {
    readBlock(c, startLine, blockHeight, compressMode);
    ubyteAttr(c, padBytesMultiple, kXLAttrPadBytesMultiple);
    xlOperator(c, kXLOpReadImage);
}

void xlEndImage(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndImage);
}

// The id sent here as PatternDefineID is what the brush and pen pattern sources select later.
// persistence says how long the definition stays available, so it limits where those sources may
// still use it.
void xlBeginRastPattern(OutputStreamContext* c, std::uint16_t colorMapping,
                        std::uint16_t colorDepth, std::uint16_t sourceWidth,
                        std::uint16_t sourceHeight, std::uint16_t destinationWidth,
                        std::uint16_t destinationHeight, std::int16_t patternId,
                        std::uint16_t persistence) {
    imageHeader(c, colorMapping, colorDepth, sourceWidth, sourceHeight);
    xyAttr(c, destinationWidth, destinationHeight, kXLAttrDestinationSize);
    sint16Attr(c, patternId, kXLAttrPatternDefineID);
    ubyteAttr(c, persistence, kXLAttrPatternPersistence);
    xlOperator(c, kXLOpBeginRastPattern);
}

// Both sizes widen to uint32 here, unlike xlBeginImageU32, which widens the source alone. No
// persistence attribute is written, so the reader's default lifetime applies.
void xlBeginRastPatternU32(OutputStreamContext* c, std::uint16_t colorMapping,
                           std::uint16_t colorDepth, std::uint32_t sourceWidth,
                           std::uint32_t sourceHeight, std::uint32_t destinationWidth,
                           std::uint32_t destinationHeight, std::int16_t patternId) {
    imageHeader(c, colorMapping, colorDepth, sourceWidth, sourceHeight);
    xyAttr(c, destinationWidth, destinationHeight, kXLAttrDestinationSize);
    sint16Attr(c, patternId, kXLAttrPatternDefineID);
    xlOperator(c, kXLOpBeginRastPattern);
}

// The parameter list is identical to that of xlReadImage, which lets BlockWriter::send choose
// between the two with one conditional expression. Changing the signature of one alone would stop
// that from compiling.
void xlReadRastPattern(OutputStreamContext* c, std::uint16_t startLine, std::uint16_t blockHeight,
                       std::uint16_t compressMode) {
    readBlock(c, startLine, blockHeight, compressMode);
    xlOperator(c, kXLOpReadRastPattern);
}

void xlReadRastPatternU32(OutputStreamContext* c, std::uint32_t startLine,
                          std::uint32_t blockHeight, std::uint16_t compressMode) {
    readBlock(c, startLine, blockHeight, compressMode);
    xlOperator(c, kXLOpReadRastPattern);
}

void xlEndRastPattern(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndRastPattern);
}
void xlBeginScan(OutputStreamContext* c) {
    xlOperator(c, kXLOpBeginScan);
}
void xlEndScan(OutputStreamContext* c) {
    xlOperator(c, kXLOpEndScan);
}

// Here the operator comes first, because the bytes are not an attribute value but embedded data,
// which is read after the operator. No attribute states their length, so count reaches the reader
// solely through what xlEmbeddedBytes writes.
void xlPassThrough(OutputStreamContext* c, const std::uint8_t* bytes, std::uint32_t count) {
    xlOperator(c, kXLOpPassThrough);
    xlEmbeddedBytes(c, bytes, count);
}
