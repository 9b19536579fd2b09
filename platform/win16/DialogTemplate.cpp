#include "platform/win16/DialogTemplate.h"

#include "platform/win16/MulDiv.h"

namespace platform {

namespace {

// Reads the stored form front to back; any read past the end fails the whole parse.
class TemplateReader {
public:
    TemplateReader(const BYTE* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool byte(BYTE& out) {
        if (at_ + 1 > size_) {
            return false;
        }
        out = bytes_[at_++];
        return true;
    }

    bool word(WORD& out) {
        if (at_ + 2 > size_) {
            return false;
        }
        out = WORD(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }

    bool signedWord(INT16& out) {
        WORD value = 0;
        if (!word(value)) {
            return false;
        }
        out = INT16(value);
        return true;
    }

    bool doubleWord(DWORD& out) {
        WORD low = 0;
        WORD high = 0;
        if (!word(low) || !word(high)) {
            return false;
        }
        out = DWORD(low) | DWORD(high) << 16;
        return true;
    }

    bool text(std::string& out) {
        out.clear();
        for (;;) {
            BYTE c = 0;
            if (!byte(c)) {
                return false;
            }
            if (c == 0) {
                return true;
            }
            out.push_back(char(c));
        }
    }

    bool name(TemplateName& out) {
        out = TemplateName();
        if (at_ < size_ && bytes_[at_] == 0xFF) {
            ++at_;
            out.byId = true;
            return word(out.id);
        }
        return text(out.text);
    }

    bool bytes(std::size_t count, std::vector<BYTE>& out) {
        if (count > size_ - at_) {
            return false;
        }
        out.assign(bytes_ + at_, bytes_ + at_ + count);
        at_ += count;
        return true;
    }

    bool itemClass(std::string& out) {
        if (at_ < size_ && (bytes_[at_] & 0x80) != 0) {
            out = predefinedClassName(bytes_[at_++]);
            return !out.empty();
        }
        return text(out);
    }

private:
    const BYTE* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool readItem(TemplateReader& in, DialogItemTemplate& item) {
    BYTE extraCount = 0;
    return in.signedWord(item.x) && in.signedWord(item.y) && in.signedWord(item.cx) &&
           in.signedWord(item.cy) && in.word(item.id) && in.doubleWord(item.style) &&
           in.itemClass(item.className) && in.name(item.text) && in.byte(extraCount) &&
           in.bytes(extraCount, item.extra);
}

} // namespace

DWORD GetDialogBaseUnits() {
    return DWORD(kDialogBaseUnitX) | DWORD(kDialogBaseUnitY) << 16;
}

INT16 dialogUnitsToPixelsX(INT16 units) {
    return INT16(MulDiv(units, kDialogBaseUnitX, 4));
}

INT16 dialogUnitsToPixelsY(INT16 units) {
    return INT16(MulDiv(units, kDialogBaseUnitY, 8));
}

std::string predefinedClassName(BYTE code) {
    switch (code) {
    case kButtonClass:
        return "BUTTON";
    case kEditClass:
        return "EDIT";
    case kStaticClass:
        return "STATIC";
    case kListBoxClass:
        return "LISTBOX";
    case kScrollBarClass:
        return "SCROLLBAR";
    case kComboBoxClass:
        return "COMBOBOX";
    default:
        return {};
    }
}

std::optional<DialogTemplate> parseDialogTemplate(const BYTE* bytes, std::size_t size) {
    if (bytes == nullptr) {
        return std::nullopt;
    }
    TemplateReader in(bytes, size);
    DialogTemplate dialog;
    BYTE count = 0;
    if (!in.doubleWord(dialog.style) || !in.byte(count) || !in.signedWord(dialog.x) ||
        !in.signedWord(dialog.y) || !in.signedWord(dialog.cx) || !in.signedWord(dialog.cy) ||
        !in.name(dialog.menu) || !in.text(dialog.className) || !in.text(dialog.caption)) {
        return std::nullopt;
    }
    if ((dialog.style & DS_SETFONT) != 0 &&
        (!in.word(dialog.pointSize) || !in.text(dialog.faceName))) {
        return std::nullopt;
    }
    dialog.items.resize(count);
    for (DialogItemTemplate& item : dialog.items) {
        if (!readItem(in, item)) {
            return std::nullopt;
        }
    }
    return dialog;
}

} // namespace platform
