// Small dialog templates written out in the 16-bit stored form, for the dialog manager's tests.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct TemplateControl {
    WORD id;
    BYTE classByte; // 0: the class name below
    DWORD style;    // beside WS_CHILD | WS_VISIBLE
    std::string text;
    INT16 x = 0;
    INT16 y = 0;
    INT16 cx = 40;
    INT16 cy = 12;
    std::string className = {};
};

inline void putWord(std::vector<BYTE>& out, WORD value) {
    out.push_back(BYTE(value & 0xFF));
    out.push_back(BYTE(value >> 8));
}

inline void putText(std::vector<BYTE>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// A popup dialog of 200 x 100 dialog units at (10, 10), no font.
inline std::vector<BYTE> templateBytes(const std::string& caption,
                                       const std::vector<TemplateControl>& controls) {
    std::vector<BYTE> out;
    const DWORD style = 0x80C00000; // WS_POPUP | WS_CAPTION
    putWord(out, WORD(style & 0xFFFF));
    putWord(out, WORD(style >> 16));
    out.push_back(BYTE(controls.size()));
    for (WORD value : {10, 10, 200, 100}) {
        putWord(out, value);
    }
    putText(out, "");
    putText(out, "");
    putText(out, caption);
    for (const TemplateControl& c : controls) {
        for (INT16 value : {c.x, c.y, c.cx, c.cy}) {
            putWord(out, WORD(value));
        }
        putWord(out, c.id);
        const DWORD itemStyle = c.style | 0x50000000;
        putWord(out, WORD(itemStyle & 0xFFFF));
        putWord(out, WORD(itemStyle >> 16));
        if (c.classByte != 0) {
            out.push_back(c.classByte);
        } else {
            putText(out, c.className);
        }
        putText(out, c.text);
        out.push_back(0);
    }
    return out;
}
