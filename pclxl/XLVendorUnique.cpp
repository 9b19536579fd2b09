/*
 * Writes vendor-unique operators, each opened by a tagged extension number, followed by the
 * attributes of that form and closed by the VendorUnique operator. Most entry points fix the
 * extension number and the attribute tags themselves, while the table form looks the number up and
 * lets a level decide which of its arguments are sent. The forms that can reject their arguments
 * here do so before the first write, so a refused call leaves no partial operator in the stream.
 */
#include "pclxl/XLVendorUnique.h"

#include "pclxl/XLEncode.h"
#include "pclxl/XLProtocol.h"

namespace {

using outputdetail::ubyteAttr;
using outputdetail::uint16Attr;
using outputdetail::uint32Attr;

// A lower level generally selects more attributes; xlVendorUniqueTable holds the thresholds.
struct VendorExtension {
    std::uint16_t number;
    std::uint8_t level;
};

// The position in this table is the caller's index, so entries cannot be reordered: index 0 is
// 0x301B, and 0x3001 sits at index 4.
constexpr VendorExtension kVendorTable[kXLVendorTableSize] = {
    {0x301B, 5}, {0x301C, 5}, {0x301D, 5}, {0x301E, 5}, {0x3001, 4}, {0x3002, 4},
    {0x3003, 4}, {0x3004, 4}, {0x3005, 4}, {0x3006, 4}, {0x3007, 4}, {0x3008, 4},
    {0x3009, 3}, {0x300A, 2}, {0x300B, 3}, {0x300C, 1}, {0x300D, 2}, {0x300E, 1},
    {0x300F, 1}, {0x3010, 3}, {0x3011, 3}, {0x3012, 3}, {0x3013, 3}, {0x3014, 3},
    {0x3015, 3}, {0x3016, 3}, {0x3017, 3}, {0x3018, 3}, {0x3019, 3}, {0x301A, 5}};

// For number 0x1001 the value is 0x71781001. The tag is widened to 32 bits before the shift.
void extension(OutputStreamContext* c, std::uint16_t number) {
    uint32Attr(c, std::uint32_t{kXLVendorTag} << 16 | number, kXLAttrVUExtension);
}

void byteAndWord(OutputStreamContext* c, std::uint16_t number, std::uint16_t byteValue,
                 std::uint16_t value) {
    extension(c, number);
    ubyteAttr(c, byteValue, 0x93);
    uint16Attr(c, value, 0x94);
    xlOperator(c, kXLOpVendorUnique);
}

} // namespace

void xlVendorUnique1001(OutputStreamContext* c, std::uint16_t byteValue, std::uint16_t value) {
    byteAndWord(c, 0x1001, byteValue, value);
}

void xlVendorUnique1002(OutputStreamContext* c, std::uint16_t byteValue, std::uint16_t value) {
    byteAndWord(c, 0x1002, byteValue, value);
}

void xlVendorUnique1003(OutputStreamContext* c, std::uint16_t byteValue, std::uint16_t value,
                        std::uint32_t length, const std::uint8_t* data) {
    // Checked before the extension goes out, because the length attribute and operator would
    // otherwise announce data that never follows.
    if (!outputdetail::runArgumentsValid(c, data, length)) {
        return;
    }
    extension(c, 0x1003);
    ubyteAttr(c, byteValue, 0x94);
    uint16Attr(c, value, 0x93);
    uint32Attr(c, length, kXLAttrVUDataLength);
    xlOperator(c, kXLOpVendorUnique);
    // These bytes are found only through the length sent above, so exactly that many must follow
    // the operator.
    outputBufferWrite(c, data, length);
}

void xlVendorUnique1004(OutputStreamContext* c, std::uint16_t first, std::uint16_t second,
                        std::uint16_t third) {
    extension(c, 0x1004);
    ubyteAttr(c, first, 0x93);
    ubyteAttr(c, second, 0x94);
    ubyteAttr(c, third, 0x95);
    xlOperator(c, kXLOpVendorUnique);
}

void xlVendorUnique2001(OutputStreamContext* c, std::uint16_t first, std::uint16_t second) {
    extension(c, 0x2001);
    ubyteAttr(c, first, 0x93);
    ubyteAttr(c, second, 0x94);
    xlOperator(c, kXLOpVendorUnique);
}

void xlVendorUnique2002(OutputStreamContext* c, std::uint16_t byteValue) {
    xlVendorUniqueByte(c, 0x2002, byteValue);
}

void xlVendorUniqueByte(OutputStreamContext* c, std::uint16_t number, std::uint16_t byteValue) {
    extension(c, number);
    ubyteAttr(c, byteValue, 0x93);
    xlOperator(c, kXLOpVendorUnique);
}

void xlVendorUniquePlain(OutputStreamContext* c, std::uint16_t number) {
    extension(c, number);
    xlOperator(c, kXLOpVendorUnique);
}

void xlVendorUnique2005(OutputStreamContext* c, const std::uint8_t* trayName,
                        std::uint32_t length) {
    extension(c, 0x2005);
    // The array value goes out before the attribute that names it.
    xlUByteArray(c, trayName, length);
    xlAttribute(c, kXLAttrMediaSource);
    xlOperator(c, kXLOpVendorUnique);
}

void xlVendorUniqueTable(OutputStreamContext* c, std::uint16_t index, std::uint16_t value93,
                         std::uint16_t value94, std::uint16_t value95, std::uint16_t value96,
                         std::uint32_t value97, std::uint16_t value98, float value99, float value9A,
                         std::uint16_t value9B) {
    if (index >= kXLVendorTableSize) {
        recordOutputError(c, kOutputErrorBadArgument);
        return;
    }
    const VendorExtension& entry = kVendorTable[index];
    extension(c, entry.number);
    // Level 5 sends the extension number alone and level 4 adds 0x97. Level 3 adds 0x96 down to
    // 0x93, so index 12 (0x3009) sends five attributes after its number.
    if (entry.level < 5) {
        uint32Attr(c, value97, 0x97);
    }
    if (entry.level < 4) {
        uint16Attr(c, value96, 0x96);
        uint16Attr(c, value95, 0x95);
        uint16Attr(c, value94, 0x94);
        uint16Attr(c, value93, 0x93);
    }
    if (entry.level < 3) {
        ubyteAttr(c, value98, 0x98);
    }
    // Levels 1 and 2 both carry 0x98, then part ways: level 1 ends with the two reals, level 2
    // with 0x9B. This makes the last test an equality and not another threshold.
    if (entry.level < 2) {
        outputdetail::real32Attr(c, value9A, 0x9A);
        outputdetail::real32Attr(c, value99, 0x99);
    }
    if (entry.level == 2) {
        uint16Attr(c, value9B, 0x9B);
    }
    xlOperator(c, kXLOpVendorUnique);
}
