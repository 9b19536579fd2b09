/*
 * Draws a window and its visible children into a bitmap from the state their records keep, and
 * answers the pixels or writes them as a PNG. renderWindow makes the bitmap and a fallback font;
 * drawWindow goes down the tree, parent before children, with one painter per window that chooses
 * the drawing by control kind. One palette of pens and brushes serves the whole picture. Meanwhile
 * each window's surface points into the bitmap, and the former surfaces must be back before the
 * bitmap is deleted.
 */
#include "platform/win16/DialogRenderer.h"

#include "platform/win16/Controls.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/PngWriter.h"
#include "platform/win16/WindowTable.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The dialog font: 8 points at 96 dpi (an em of 11 pixels), the east European character set.
constexpr INT16 kFontHeight = -11;
constexpr BYTE kEastEuropeCharSet = 238;
constexpr int kCheckBoxSize = 13;
constexpr int kRadioSize = 12;
constexpr int kComboButtonWidth = 16;
constexpr int kScrollButtonSize = 16;
constexpr DWORD kStaticAlignMask = 0x3;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr COLORREF kScrollTrack = RGB(0xE0, 0xE0, 0xE0);

} // namespace

// Fills the logical font byte by byte, low byte first: the height -11 becomes F5 FF, the weight
// 400 becomes 90 01. The array starts zeroed, so a face name shorter than its field needs no
// terminator of its own. The caller deletes the font.
HFONT makeDialogFont() {
    std::array<BYTE, kLogFontSize> logical{};
    logical[0] = BYTE(kFontHeight & 0xFF);
    logical[1] = BYTE((kFontHeight >> 8) & 0xFF);
    logical[8] = 400 & 0xFF;
    logical[9] = 400 >> 8;
    logical[13] = kEastEuropeCharSet;
    const std::string face = kDefaultFontFace;
    std::copy(face.begin(), face.end(), logical.begin() + kFaceNameOffset);
    return CreateFontIndirect(logical.data(), logical.size());
}

namespace {

// A text with its mnemonic: the characters shown and the index of the one underlined (-1: none).
struct Label {
    std::string shown;
    int underlined = -1;
};

// Drops a marking ampersand and turns a doubled one into a plain one; only the first mnemonic
// counts. "Save &As" shows as "Save As" with index 5, "R&&D" as "R&D" with none. An ampersand at
// the very end is shown.
Label parseLabel(const std::string& text) {
    Label label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && label.underlined < 0) {
                label.underlined = int(label.shown.size());
            }
        }
        label.shown += text[i];
    }
    return label;
}

int textWidth(HDC dc, const std::string& text) {
    return WORD(GetTextExtent(dc, text.data(), INT16(text.size())) & 0xFFFF);
}

int textHeight(HDC dc) {
    return WORD(GetTextExtent(dc, "X", 1) >> 16);
}

// The pens and brushes of one picture, made once per colour and deleted at its end.
class Palette {
public:
    // drawWindow has released the contexts it painted on before the palette ends, so these objects
    // are no longer in use there.
    ~Palette() {
        for (const auto& [color, pen] : pens_) {
            DeleteObject(pen);
        }
        for (const auto& [color, brush] : brushes_) {
            DeleteObject(brush);
        }
    }
    HPEN pen(COLORREF color) {
        auto [at, made] = pens_.try_emplace(color, 0);
        if (made) {
            at->second = CreatePen(PS_SOLID, 1, color);
        }
        return at->second;
    }
    HBRUSH brush(COLORREF color) {
        auto [at, made] = brushes_.try_emplace(color, 0);
        if (made) {
            at->second = CreateSolidBrush(color);
        }
        return at->second;
    }

private:
    std::map<COLORREF, HPEN> pens_;
    std::map<COLORREF, HBRUSH> brushes_;
};

// Draws one window on its own context: the client area is 0, 0, width, height.
class ControlPainter {
public:
    // The window must stay live while the painter is used, as record_ refers to its record. The
    // transparent mode lets text keep the fill beneath it, such as the highlight of a selected
    // item.
    ControlPainter(HWND window, HDC dc, Palette& palette)
        : window_(window), dc_(dc), palette_(palette), record_(*liveWindow(window)),
          enabled_(IsWindowEnabled(window) != 0) {
        GetClientRect(window, &client_);
        SetBkMode(dc_, TRANSPARENT);
    }

    void paint() {
        switch (controlKind(window_)) {
        case ControlKind::PushButton:
            pushButton();
            break;
        case ControlKind::CheckBox:
            checkBox();
            break;
        case ControlKind::RadioButton:
            radioButton();
            break;
        case ControlKind::GroupBox:
            groupBox();
            break;
        case ControlKind::OwnerDrawn:
            // Passing the context keeps the parent's drawing in the picture; with 0 it would go to
            // the screen's.
            drawOwnerDrawnControl(window_, dc_);
            break;
        case ControlKind::Static:
            staticText();
            break;
        case ControlKind::Edit:
            sunken(client_, fieldColor());
            label(3, (client_.bottom - textHeight(dc_)) / 2, record_.text, false);
            break;
        case ControlKind::ListBox:
            listBox();
            break;
        case ControlKind::DropDownList:
        case ControlKind::ComboEdit:
            comboBox();
            break;
        case ControlKind::UpDown:
            upDown();
            break;
        case ControlKind::ScrollBar:
            scrollBar();
            break;
        case ControlKind::Other:
            fill(client_, GetSysColor(COLOR_BTNFACE));
            break;
        }
    }

private:
    void fill(const RECT& r, COLORREF color) { FillRect(dc_, &r, palette_.brush(color)); }

    // LineTo leaves out its end point, so a line from 3 to 5 colours 3 and 4. Callers pass an end
    // one past the last pixel.
    void line(int x0, int y0, int x1, int y1, COLORREF color) {
        SelectObject(dc_, palette_.pen(color));
        MoveTo(dc_, INT16(x0), INT16(y0));
        LineTo(dc_, INT16(x1), INT16(y1));
    }

    // Two colours of a frame: the top and left edges, then the bottom and right ones.
    void frame(const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
        // The strokes join without gaps because each begins at the corner the one before left out.
        // In a box 10 wide and high the top edge colours x 0 to 8 and the right edge takes x 9.
        // The last stroke also recolours the lower left corner.
        line(r.left, r.bottom - 1, r.left, r.top, topLeft);
        line(r.left, r.top, r.right - 1, r.top, topLeft);
        line(r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
        line(r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, bottomRight);
    }

    static RECT inset(const RECT& r, int by) {
        return RECT{INT16(r.left + by), INT16(r.top + by), INT16(r.right - by),
                    INT16(r.bottom - by)};
    }

    // The fill covers the whole box, so it must come before the two frames, which make an edge two
    // pixels thick.
    void raised(const RECT& r) {
        fill(r, GetSysColor(COLOR_BTNFACE));
        frame(r, GetSysColor(COLOR_BTNHIGHLIGHT), 0);
        frame(inset(r, 1), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
    }

    void sunken(const RECT& r, COLORREF inside) {
        fill(r, inside);
        frame(r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        frame(inset(r, 1), 0, GetSysColor(COLOR_BTNFACE));
    }

    // The inside of a field: white, the face when disabled.
    COLORREF fieldColor() const { return GetSysColor(enabled_ ? COLOR_WINDOW : COLOR_BTNFACE); }
    COLORREF textColor() const { return GetSysColor(enabled_ ? COLOR_BTNTEXT : COLOR_GRAYTEXT); }

    // The text at x, y (its cell's top), its mnemonic underlined; its box.
    RECT label(int x, int y, const std::string& text, bool mnemonic, COLORREF color = 0xFFFFFFFF) {
        const Label shown = mnemonic ? parseLabel(text) : Label{text, -1};
        // RGB leaves the top byte 0, so 0xFFFFFFFF is no real colour and can stand for the
        // window's own text colour.
        const COLORREF used = color == 0xFFFFFFFF ? textColor() : color;
        SetTextColor(dc_, used);
        TextOut(dc_, INT16(x), INT16(y), shown.shown.data(), INT16(shown.shown.size()));
        const int height = textHeight(dc_);
        if (shown.underlined >= 0) {
            const int from =
                x + textWidth(dc_, shown.shown.substr(0, std::size_t(shown.underlined)));
            const int width = textWidth(dc_, shown.shown.substr(std::size_t(shown.underlined), 1));
            line(from, y + height - 2, from + width, y + height - 2, used);
        }
        return RECT{INT16(x), INT16(y), INT16(x + textWidth(dc_, shown.shown)), INT16(y + height)};
    }

    void focus(const RECT& around) {
        if (GetFocus() == window_) {
            const RECT r = inset(around, -1);
            DrawFocusRect(dc_, &r);
        }
    }

    void pushButton() {
        RECT r = client_;
        if ((record_.style & kButtonKindMask) == BS_DEFPUSHBUTTON) {
            frame(r, 0, 0);
            r = inset(r, 1);
        }
        raised(r);
        if ((record_.control.buttonState & BST_PUSHED) != 0) {
            frame(r, 0, 0);
        }
        // Parsed here just to measure what will show; label gets the raw text and parses it again.
        // Centring uses the whole client area, so the extra frame of a default button does not
        // shift the text.
        const Label shown = parseLabel(record_.text);
        const int x = (client_.right - textWidth(dc_, shown.shown)) / 2;
        const int y = (client_.bottom - textHeight(dc_)) / 2;
        const RECT box = label(x, y, record_.text, true);
        focus(box);
    }

    void checkBox() {
        const int top = (client_.bottom - kCheckBoxSize) / 2;
        const RECT box{0, INT16(top), INT16(kCheckBoxSize), INT16(top + kCheckBoxSize)};
        sunken(box, fieldColor());
        if (record_.control.check != BST_UNCHECKED) {
            // Black needs a box both checked and enabled; a third state or a disabled box gets its
            // tick in the shadow colour.
            const COLORREF mark =
                record_.control.check == BST_CHECKED && enabled_ ? 0 : GetSysColor(COLOR_BTNSHADOW);
            // A tick: down from the left, then up to the right, three pixels thick.
            for (int thick = 0; thick < 3; ++thick) {
                // The strokes meet at x 5 without overlapping, as end points are left out: the
                // first colours x 3 and 4, the second 5 to 9, leaving 3 of the 13 columns free on
                // either side.
                line(3, top + 5 + thick, 5, top + 7 + thick, mark);
                line(5, top + 7 + thick, 10, top + 2 + thick, mark);
            }
        }
        textBeside(kCheckBoxSize + 4);
    }

    // Decides each pixel by its squared distance from the centre at 5.5, 5.5: up to 36 lies in the
    // button, above 20.25 in its ring, and up to 4 in the dot of a checked one. A corner pixel is
    // at 60.5 and is skipped. The dot becomes a 4 by 4 square without corners, since an offset of
    // 1.5, 1.5 gives 4.5.
    void radioButton() {
        const int top = (client_.bottom - kRadioSize) / 2;
        const double centre = (kRadioSize - 1) / 2.0;
        for (int y = 0; y < kRadioSize; ++y) {
            for (int x = 0; x < kRadioSize; ++x) {
                const double dx = x - centre;
                const double dy = y - centre;
                const double distance = dx * dx + dy * dy;
                const double outer = centre + 0.5;
                if (distance > outer * outer) {
                    continue;
                }
                COLORREF color = fieldColor();
                if (distance > (outer - 1.5) * (outer - 1.5)) {
                    color = dx + dy < 0 ? GetSysColor(COLOR_BTNSHADOW)
                                        : GetSysColor(COLOR_BTNHIGHLIGHT);
                }
                if (record_.control.check == BST_CHECKED && distance <= 4.0) {
                    color = textColor();
                }
                line(x, top + y, x + 1, top + y, color);
            }
        }
        textBeside(kRadioSize + 4);
    }

    // The text of a check box or radio button, in as many lines as its width asks, centred
    // on its height.
    void textBeside(int x) {
        const std::vector<Label> lines = wrap(parseLabel(record_.text), client_.right - x);
        const int height = textHeight(dc_);
        // The lines are centred as one block: two lines of 13 in a height of 30 start at 2.
        int y = (client_.bottom - height * int(lines.size())) / 2;
        RECT around{INT16(x), INT16(y), INT16(x), INT16(y)};
        for (const Label& line : lines) {
            const RECT box = drawLabel(x, y, line);
            around.right = std::max(around.right, box.right);
            around.bottom = box.bottom;
            y += height;
        }
        focus(around);
    }

    void groupBox() {
        const int height = textHeight(dc_);
        const RECT r{0, INT16(height / 2), client_.right, client_.bottom};
        const RECT shadow{r.left, r.top, INT16(r.right - 1), INT16(r.bottom - 1)};
        const RECT light{INT16(r.left + 1), INT16(r.top + 1), r.right, r.bottom};
        // The light frame lies one pixel right of and below the shadow one. It is drawn first so
        // that the shadow wins where they cross, which gives the look of a groove.
        frame(light, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT));
        frame(shadow, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        if (!record_.text.empty()) {
            const Label shown = parseLabel(record_.text);
            // Wipes the frame behind the caption, from 2 pixels before the text, which starts at
            // 8, to 2 after its end.
            fill(RECT{6, 0, INT16(10 + textWidth(dc_, shown.shown)), INT16(height)},
                 GetSysColor(COLOR_BTNFACE));
            label(8, 0, record_.text, true);
        }
    }

    // The label's words in lines no wider than the width (a word wider than a line stands alone
    // on it, cut at the edge), a line also ending at a line feed, each with its part of the
    // mnemonic.
    std::vector<Label> wrap(const Label& whole, int width) {
        std::vector<Label> lines;
        std::size_t start = 0;
        while (start < whole.shown.size()) {
            const std::size_t limit = std::min(whole.shown.find('\n', start), whole.shown.size());
            std::size_t end = limit;
            while (end > start && textWidth(dc_, whole.shown.substr(start, end - start)) > width) {
                // Searching from end - 1 steps back a word at a time, since end itself stands on
                // the blank found last. With room for "Print to" only, "Print to file" goes from
                // 13 to 8. A blank at or before start means that not even the first word fits.
                const std::size_t blank = whole.shown.rfind(' ', end - 1);
                end = blank == std::string::npos || blank <= start ? start : blank;
            }
            if (end == start) {
                // Takes the too wide word whole, up to the next blank or the end of the line. When
                // start stands on a line feed, end stays there and an empty line results.
                end = std::min(whole.shown.find(' ', start), limit);
            }
            Label line{whole.shown.substr(start, end - start), -1};
            if (whole.underlined >= int(start) && whole.underlined < int(end)) {
                line.underlined = whole.underlined - int(start);
            }
            lines.push_back(std::move(line));
            // After an empty line, stepping over the line feed or the blanks below is what moves
            // start on; without it the loop would not end. Blanks at a break are dropped, so the
            // next line begins with a word.
            start = end < whole.shown.size() && whole.shown[end] == '\n' ? end + 1 : end;
            while (start < whole.shown.size() && whole.shown[start] == ' ') {
                ++start;
            }
        }
        return lines;
    }

    // A label already parsed, its mnemonic underlined; its box.
    RECT drawLabel(int x, int y, const Label& part) {
        // Puts the ampersands back, since label parses its text again: "R&D" with index 0 becomes
        // "&R&&D". Undoubled, the plain one would vanish.
        std::string text;
        for (std::size_t i = 0; i < part.shown.size(); ++i) {
            if (int(i) == part.underlined) {
                text += '&';
            }
            text += part.shown[i] == '&' ? std::string("&&") : std::string(1, part.shown[i]);
        }
        return label(x, y, text, true);
    }

    // Words wrapped to the width, each line aligned as the style says.
    void staticText() {
        const int height = textHeight(dc_);
        int y = 0;
        for (const Label& line : wrap(parseLabel(record_.text), client_.right)) {
            const int width = textWidth(dc_, line.shown);
            const DWORD align = record_.style & kStaticAlignMask;
            const int x = align == SS_CENTER  ? (client_.right - width) / 2
                          : align == SS_RIGHT ? client_.right - width
                                              : 0;
            drawLabel(x, y, line);
            y += height;
        }
    }

    void listBox() {
        sunken(client_, fieldColor());
        if ((record_.style & LBS_OWNERDRAWFIXED) != 0) {
            ownerDrawnItems(2);
        } else {
            listItems(2, client_.bottom - 2);
        }
    }

    // An owner-drawn list asks its parent for the item height (the text's when it does not
    // answer), then to draw each item that starts above the bottom. The items lie inside the
    // frame, their rectangles from the inside's top left corner as the list's own are.
    void ownerDrawnItems(int inset) {
        const HWND parent = GetParent(window_);
        const UINT id = UINT(GetDlgCtrlID(window_));
        const int width = client_.right - 2 * inset;
        const int bottom = client_.bottom - 2 * inset;
        // The question already carries the text's height, so a parent that leaves the field alone
        // has in effect answered with that.
        std::array<BYTE, kMeasureItemSize> question = measureItemBytes(
            MeasureItem{ODT_LISTBOX, id, 0, UINT(width), UINT(textHeight(dc_)), 0});
        int height = textHeight(dc_);
        {
            ScopedFarReference reference(question.data(), kMeasureItemKind, question.size());
            SendMessage(parent, WM_MEASUREITEM, WORD(id), reference.lParam());
            // Read while the far reference still exists. A height of 0 would put every item at 0,
            // where none reaches the bottom and all are drawn on one spot; hence at least 1.
            height = std::max<int>(1, measureItemOf(reference.lParam())->itemHeight);
        }
        // SetViewportOrg answers the former origin, x in the low word and y in the high one, and
        // this first call is made just to learn it. An origin of 40, 30 then moves to 42, 32 until
        // the last call puts it back.
        const DWORD origin = SetViewportOrg(dc_, 0, 0);
        const INT16 originX = INT16(origin & 0xFFFF);
        const INT16 originY = INT16(origin >> 16);
        SetViewportOrg(dc_, INT16(originX + inset), INT16(originY + inset));
        const auto& items = record_.control.items;
        // With items 20 high and a bottom of 50, those at 0, 20 and 40 are drawn, the last with a
        // rectangle only 10 high.
        for (std::size_t i = 0; i < items.size() && int(i) * height < bottom; ++i) {
            const int y = int(i) * height;
            DrawItem item;
            item.controlType = ODT_LISTBOX;
            item.controlId = id;
            item.itemId = UINT(i);
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = int(i) == record_.control.selection ? ODS_SELECTED : 0;
            item.item = window_;
            item.dc = dc_;
            item.rectangle = RECT{0, INT16(y), INT16(width), INT16(std::min(y + height, bottom))};
            item.itemData = items[i].data;
            std::array<BYTE, kDrawItemSize> bytes = drawItemBytes(item);
            ScopedFarReference reference(bytes.data(), kDrawItemKind, bytes.size());
            SendMessage(parent, WM_DRAWITEM, WORD(id), reference.lParam());
        }
        SetViewportOrg(dc_, originX, originY);
    }

    // The items from the top down to the bottom, the selection highlighted.
    void listItems(int top, int bottom) {
        const int height = textHeight(dc_);
        const auto& items = record_.control.items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const int y = top + int(i) * height;
            if (y >= bottom) {
                break;
            }
            COLORREF color = textColor();
            if (int(i) == record_.control.selection) {
                fill(RECT{2, INT16(y), INT16(client_.right - 2), INT16(y + height)},
                     GetSysColor(COLOR_HIGHLIGHT));
                color = GetSysColor(COLOR_HIGHLIGHTTEXT);
            }
            label(3, y, items[i].text, false, color);
        }
    }

    void comboBox() {
        // The field is 8 pixels higher than the text but never higher than the window; a dropped
        // list takes its room from the same client area.
        const int height = std::min<int>(client_.bottom, textHeight(dc_) + 8);
        const RECT field{0, 0, client_.right, INT16(height)};
        sunken(field, fieldColor());
        const RECT button{INT16(client_.right - 2 - kComboButtonWidth), 2, INT16(client_.right - 2),
                          INT16(height - 2)};
        raised(button);
        arrow(button, false, true);
        const auto& items = record_.control.items;
        const INT16 selection = record_.control.selection;
        // The kind with an edit field shows its own text, the other its selected item. The range
        // test turns a selection of -1 into an empty field.
        const std::string text = controlKind(window_) == ControlKind::ComboEdit ? record_.text
                                 : selection >= 0 && std::size_t(selection) < items.size()
                                     ? items[std::size_t(selection)].text
                                     : std::string();
        label(4, (height - textHeight(dc_)) / 2, text, false);
        if (record_.control.dropped) {
            // The dropped list below the field, as high as its items within the window.
            const int bottom =
                std::min<int>(client_.bottom, height + 2 + int(items.size()) * textHeight(dc_) + 2);
            // With text 13 high the field is 21, and three items put the list's bottom at 21 + 2 +
            // 39 + 2 = 64, unless the window ends sooner.
            const RECT list{0, INT16(height), client_.right, INT16(bottom)};
            fill(list, fieldColor());
            frame(list, textColor(), textColor());
            listItems(height + 2, bottom - 2);
        }
    }

    // A small black triangle in the box, pointing up or down (or left or right).
    void arrow(const RECT& box, bool horizontal, bool forward) {
        const COLORREF color = textColor();
        const int cx = (box.left + box.right) / 2;
        const int cy = (box.top + box.bottom) / 2;
        // Four strokes of 7, 5, 3 and 1 pixels, the widest first. Forward, the offset runs from -1
        // to 2, so the point lies down or right; otherwise it runs from 2 to -1 and the triangle
        // is turned round.
        for (int step = 0; step < 4; ++step) {
            const int at = forward ? step - 1 : 2 - step;
            if (horizontal) {
                line(cx + at, cy - (3 - step), cx + at, cy + (3 - step) + 1, color);
            } else {
                line(cx - (3 - step), cy + at, cx + (3 - step) + 1, cy + at, color);
            }
        }
    }

    // Of an odd height such as 11 the first half takes 5 pixels and the second 6. The first points
    // up or left, the second down or right.
    void upDown() {
        const bool horizontal = (record_.style & UDS_HORZ) != 0;
        RECT first = client_;
        RECT second = client_;
        if (horizontal) {
            first.right = INT16(client_.right / 2);
            second.left = first.right;
        } else {
            first.bottom = INT16(client_.bottom / 2);
            second.top = first.bottom;
        }
        raised(first);
        raised(second);
        arrow(first, horizontal, false);
        arrow(second, horizontal, true);
    }

    void scrollBar() {
        const bool vertical = (record_.style & SBS_VERT) != 0;
        fill(client_, kScrollTrack);
        const int length = vertical ? client_.bottom : client_.right;
        const int button = std::min(kScrollButtonSize, length / 2);
        auto box = [&](int from, int to) {
            return vertical ? RECT{0, INT16(from), client_.right, INT16(to)}
                            : RECT{INT16(from), 0, INT16(to), client_.bottom};
        };
        const RECT before = box(0, button);
        const RECT after = box(length - button, length);
        raised(before);
        raised(after);
        arrow(before, !vertical, false);
        arrow(after, !vertical, true);
        const ControlState& state = record_.control;
        const int range = state.scrollMaximum - state.scrollMinimum;
        const int track = length - 3 * button;
        // An empty range would divide by zero, and a bar too short leaves the thumb no way to go;
        // neither shows one.
        if (range > 0 && track > 0) {
            // The track leaves out both buttons and the thumb, which is as long as a button. For a
            // length of 116 and a range of 0 to 100, position 50 gives 16 + 68 * 50 / 100 = 50,
            // and position 100 gives 84, where the thumb ends against the far button.
            const int at = button + track * (state.scrollPosition - state.scrollMinimum) / range;
            raised(box(at, at + button));
        }
    }

    HWND window_;
    HDC dc_;
    Palette& palette_;
    const WindowRecord& record_;
    bool enabled_;
    RECT client_;
};

// The surfaces the windows had before the picture was theirs, put back once it is drawn.
using SurfacesBefore = std::vector<std::pair<HWND, WindowSurface>>;

// The point is the window's corner in the bitmap, and children add their own place to it: one at
// 10, 20 in a window at 100, 50 is drawn from 110, 70. Surfaces are saved for renderWindow to put
// back and not restored here, because a parent may still have to draw for its children.
void drawWindow(HWND window, HBITMAP bitmap, POINT at, HFONT font, Palette& palette,
                SurfacesBefore& before) {
    // What the window's owner draws through GetDC while it is drawn lands in the picture.
    before.emplace_back(window, windowSurface(window));
    setWindowSurface(window, WindowSurface{bitmap, at});
    const HDC dc = windowDC(window, bitmap, at.x, at.y);
    const HANDLE16 own = liveWindow(window)->font;
    SelectObject(dc, own != 0 ? own : font);
    ControlPainter(window, dc, palette).paint();
    ReleaseDC(window, dc);
    // A dropped combo box lies over the controls below it: drawn last.
    std::vector<HWND> children = childWindows(window);
    // The partition is stable, so the children that are not dropped keep their order among
    // themselves.
    std::stable_partition(children.begin(), children.end(),
                          [](HWND child) { return !liveWindow(child)->control.dropped; });
    for (const HWND child : children) {
        const WindowRecord* record = liveWindow(child);
        // A hidden child is left out with everything below it. The window the picture was asked
        // for is not tested, so it is drawn even when hidden.
        if ((record->style & WS_VISIBLE) == 0) {
            continue;
        }
        drawWindow(child, bitmap,
                   POINT{INT16(at.x + record->rectangle.left), INT16(at.y + record->rectangle.top)},
                   font, palette, before);
    }
}

} // namespace

// Answers an empty raster when the window is not live or no bitmap can be made.
Raster renderWindow(HWND window) {
    RECT client;
    if (liveWindow(window) == nullptr) {
        return {};
    }
    GetClientRect(window, &client);
    const HDC memory = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(memory, client.right, client.bottom);
    Raster picture;
    if (bitmap != 0) {
        SelectObject(memory, bitmap);
        const HFONT font = makeDialogFont();
        {
            Palette palette;
            SurfacesBefore before;
            drawWindow(window, bitmap, POINT{0, 0}, font, palette, before);
            for (auto it = before.rbegin(); it != before.rend(); ++it) {
                setWindowSurface(it->first, it->second);
            }
        }
        DeleteObject(font);
        // Copied out before the bitmap is deleted, so that the answer does not depend on it.
        picture = *bitmapRaster(bitmap);
        DeleteObject(bitmap);
    }
    // A memory context passes through DeleteDC unrecorded, so taking a picture adds nothing to the
    // device context log.
    DeleteDC(memory);
    return picture;
}

// A window that is not live reaches writePng as an empty raster; the answer is writePng's own.
bool renderWindowToPng(HWND window, const std::string& path) {
    return writePng(path, renderWindow(window));
}

} // namespace platform
