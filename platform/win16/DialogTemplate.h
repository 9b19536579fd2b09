// Dialog templates in their 16-bit stored form: a header (style 32-bit, item count 8-bit, x, y,
// cx, cy 16-bit in dialog units; menu, class and caption as zero-ended texts, the menu also as
// 0xFF and a 16-bit id; with DS_SETFONT a 16-bit point size and a face name), then each item
// (x, y, cx, cy, id 16-bit; style 32-bit; class as one byte of 0x80 and above for a predefined
// class or a zero-ended name; text as a zero-ended text or 0xFF and a 16-bit id; an 8-bit count
// of extra bytes and those bytes). Every value is little-endian.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr DWORD DS_SETFONT = 0x00000040;

// Predefined control classes of an item's class byte.
inline constexpr BYTE kButtonClass = 0x80;
inline constexpr BYTE kEditClass = 0x81;
inline constexpr BYTE kStaticClass = 0x82;
inline constexpr BYTE kListBoxClass = 0x83;
inline constexpr BYTE kScrollBarClass = 0x84;
inline constexpr BYTE kComboBoxClass = 0x85;

// A text field that may instead hold a 16-bit id (0xFF and the id).
struct TemplateName {
    std::string text;
    WORD id = 0;
    bool byId = false;
    friend bool operator==(const TemplateName&, const TemplateName&) = default;
};

struct DialogItemTemplate {
    INT16 x = 0;
    INT16 y = 0;
    INT16 cx = 0;
    INT16 cy = 0;
    WORD id = 0;
    DWORD style = 0;
    std::string className; // the predefined classes by their names ("BUTTON", "EDIT", ...)
    TemplateName text;
    std::vector<BYTE> extra;
};

struct DialogTemplate {
    DWORD style = 0;
    INT16 x = 0;
    INT16 y = 0;
    INT16 cx = 0;
    INT16 cy = 0;
    TemplateName menu;
    std::string className;
    std::string caption;
    WORD pointSize = 0; // with DS_SETFONT only
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

// The base units of the stand-in's dialog font: a dialog unit is a quarter of 6 pixels across
// and an eighth of 13 pixels down. GetDialogBaseUnits answers them as x low, y high; the two
// conversions round as MulDiv does.
inline constexpr INT16 kDialogBaseUnitX = 6;
inline constexpr INT16 kDialogBaseUnitY = 13;
DWORD GetDialogBaseUnits();
INT16 dialogUnitsToPixelsX(INT16 units);
INT16 dialogUnitsToPixelsY(INT16 units);

// The name of a predefined class byte, empty for a byte that names none.
std::string predefinedClassName(BYTE code);

// Parses a template of `size` bytes; nothing when a field or text runs past the end, an item
// count is not matched by its items, or a class byte names no predefined class. Bytes after the
// last item are not read.
std::optional<DialogTemplate> parseDialogTemplate(const BYTE* bytes, std::size_t size);

} // namespace platform
