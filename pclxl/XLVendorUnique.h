// The printer family's vendor-unique extension operators. Every form writes VUExtension as a
// uint32 (the vendor tag "qx" in the high 16 bits, the extension number in the low 16), then its
// own attributes in its own order, and ends with VendorUnique.
#pragma once

#include "language/OutputBuffer.h"

#include <cstdint>

// The two letters 'q' 'x', the first in the high byte.
inline constexpr std::uint16_t kXLVendorTag = 0x7178;
// Entries of the table form, indexed 0 to 29.
inline constexpr std::uint16_t kXLVendorTableSize = 30;

// Extension 0x1001 or 0x1002: the byte with 0x93, the 16-bit value with 0x94.
void xlVendorUnique1001(OutputStreamContext* c, std::uint16_t byteValue, std::uint16_t value);
void xlVendorUnique1002(OutputStreamContext* c, std::uint16_t byteValue, std::uint16_t value);
// Extension 0x1003: the byte with 0x94, the 16-bit value with 0x93, the length with
// VUDataLength; after the operator the data bytes follow untagged, with no length element.
void xlVendorUnique1003(OutputStreamContext* c, std::uint16_t byteValue, std::uint16_t value,
                        std::uint32_t length, const std::uint8_t* data);
// Extension 0x1004: the three bytes with 0x93, 0x94 and 0x95.
void xlVendorUnique1004(OutputStreamContext* c, std::uint16_t first, std::uint16_t second,
                        std::uint16_t third);
// Extension 0x2001: the two bytes with 0x93 and 0x94.
void xlVendorUnique2001(OutputStreamContext* c, std::uint16_t first, std::uint16_t second);
// Extension 0x2002: the byte with 0x93.
void xlVendorUnique2002(OutputStreamContext* c, std::uint16_t byteValue);
// Any extension with one byte, with 0x93 (the colour map 0x1001 and halftone 0x1002 of the
// graphics state go out so).
void xlVendorUniqueByte(OutputStreamContext* c, std::uint16_t number, std::uint16_t byteValue);
// An extension without further attributes (the halftone selections 0x2008 and 0x2009).
void xlVendorUniquePlain(OutputStreamContext* c, std::uint16_t number);
// Extension 0x2005, the large-capacity tray: its name as a ubyte array with MediaSource.
void xlVendorUnique2005(OutputStreamContext* c, const std::uint8_t* trayName, std::uint32_t length);
// The table form: the entry's extension number, and the attributes its level selects. An index
// outside the table records kOutputErrorBadArgument and writes nothing.
void xlVendorUniqueTable(OutputStreamContext* c, std::uint16_t index, std::uint16_t value93,
                         std::uint16_t value94, std::uint16_t value95, std::uint16_t value96,
                         std::uint32_t value97, std::uint16_t value98, float value99, float value9A,
                         std::uint16_t value9B);
