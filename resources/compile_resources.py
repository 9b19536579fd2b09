#!/usr/bin/env python3
"""Compiles the driver's resource file (UTF-8 text) into C++ tables in code page 1250.

    compile_resources.py RESOURCES OUTPUT.cpp [--seeds DIR]

The resource file, one statement a line ('#' starts a comment line):

    version LANGUAGE CODEPAGE MAJOR.MINOR.PATCH.BUILD
    string ID "TEXT" [ours]
    dialog ID page|modal X Y CX CY "CAPTION" [ours]
        KIND ID X Y CX CY ["TEXT"] [hidden] [disabled] [ours]
    end
    bitmap ID [ours]
        colors RRGGBB ...
        "ROW"
    end
    cursor ID HOTX HOTY [ours]
        "ROW"
    end

Texts take \\n (byte 10), \\" and \\\\. "ours" marks a text that is our own, not the driver's.
Kinds: push, default, check, radio, group, owner, static, picture, edit, list, ownerlist, combo,
dropdown, updown, scroll. A bitmap lists up to 16 colours, then its rows top down, one hex digit
(the colour's place in the list) a pixel, every row as wide as the first; it is compiled into a
device-independent bitmap of 1 bit a pixel for two colours, else 4. A cursor's rows (at most 32
of at most 32 pixels, the rest of its 32 x 32 transparent) take '#' black, 'o' white, '.'
transparent and '~' the screen inverted; it is compiled into a cursor directory (the ID) naming
one cursor image (numbered from 1) of the hot spot, the image and the mask. A character outside code
page 1250, a string longer than 255 bytes, an id given twice or a malformed line stops the build
with the line's number.
"""

import pathlib
import re
import struct
import sys

RT_CURSOR = 1
RT_BITMAP = 2
RT_DIALOG = 5
RT_GROUP_CURSOR = 12
CURSOR_SIZE = 32
# cursor pixel: (image bit, mask bit)
CURSOR_PIXELS = {"#": (0, 0), "o": (1, 0), ".": (0, 1), "~": (1, 1)}

WS_CHILD = 0x40000000
WS_VISIBLE = 0x10000000
WS_DISABLED = 0x08000000
WS_POPUP = 0x80000000
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
WS_BORDER = 0x00800000
WS_VSCROLL = 0x00200000
WS_GROUP = 0x00020000
WS_TABSTOP = 0x00010000
DS_SETFONT = 0x40
DS_MODALFRAME = 0x80

BUTTON, EDIT, STATIC, LISTBOX, SCROLLBAR, COMBOBOX = 0x80, 0x81, 0x82, 0x83, 0x84, 0x85
UPDOWN_CLASS = "msctls_updown"

# kind: (class, style bits beside WS_CHILD | WS_VISIBLE)
KINDS = {
    "push": (BUTTON, WS_TABSTOP | 0x0),                              # BS_PUSHBUTTON
    "default": (BUTTON, WS_TABSTOP | 0x1),                           # BS_DEFPUSHBUTTON
    "check": (BUTTON, WS_TABSTOP | 0x3),                             # BS_AUTOCHECKBOX
    "radio": (BUTTON, 0x9),                                          # BS_AUTORADIOBUTTON
    "group": (BUTTON, 0x7),                                          # BS_GROUPBOX
    "owner": (BUTTON, WS_TABSTOP | 0xB),                             # BS_OWNERDRAW
    "static": (STATIC, 0x0),                                         # SS_LEFT
    "picture": (STATIC, 0x3),                                        # SS_ICON
    "edit": (EDIT, WS_TABSTOP | WS_BORDER | 0x80),                   # ES_AUTOHSCROLL
    "list": (LISTBOX, WS_TABSTOP | WS_BORDER | WS_VSCROLL | 0x1),    # LBS_NOTIFY
    "ownerlist": (LISTBOX, WS_TABSTOP | WS_BORDER | WS_VSCROLL | 0x51),  # + OWNERDRAWFIXED, HASSTRINGS
    "combo": (COMBOBOX, WS_TABSTOP | WS_VSCROLL | 0x3),              # CBS_DROPDOWNLIST
    "dropdown": (COMBOBOX, WS_TABSTOP | WS_VSCROLL | 0x42),          # CBS_DROPDOWN, CBS_AUTOHSCROLL
    "updown": (UPDOWN_CLASS, 0x26),          # UDS_SETBUDDYINT, UDS_ALIGNRIGHT, UDS_ARROWKEYS
    "scroll": (SCROLLBAR, WS_TABSTOP),                               # SBS_HORZ
}

PAGE_STYLE = WS_CHILD | WS_CAPTION | DS_SETFONT
MODAL_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
FONT_SIZE = 8
FONT_FACE = "DejaVu Sans"


class ResourceError(Exception):
    pass


def encode(text, line):
    try:
        return text.encode("cp1250")
    except UnicodeEncodeError as error:
        raise ResourceError(f"line {line}: {text[error.start]!r} is not in code page 1250")


def unescape(text, line):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text) or text[i + 1] not in 'n"\\':
                raise ResourceError(f"line {line}: unknown escape")
            out.append("\n" if text[i + 1] == "n" else text[i + 1])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def split(body, line):
    """The words of a statement; a quoted text is one word, kept as ('text', bytes)."""
    words = []
    at = 0
    while at < len(body):
        if body[at].isspace():
            at += 1
            continue
        if body[at] == '"':
            match = QUOTED.match(body, at)
            if not match:
                raise ResourceError(f"line {line}: unclosed text")
            words.append(("text", encode(unescape(match.group(1), line), line)))
            at = match.end()
            continue
        end = at
        while end < len(body) and not body[end].isspace():
            end += 1
        words.append(body[at:end])
        at = end
    return words


def number(word, line, bits=16, signed=False):
    try:
        value = int(word, 0)
    except (TypeError, ValueError):
        raise ResourceError(f"line {line}: {word!r} is not a number")
    low, high = (-(1 << (bits - 1)), (1 << (bits - 1)) - 1) if signed else (0, (1 << bits) - 1)
    if not low <= value <= high:
        raise ResourceError(f"line {line}: {value} out of range")
    return value


def fresh_id(word, line, table, kind):
    """The id of a new resource of the kind: a 16-bit number the table does not hold yet."""
    ident = number(word, line)
    if ident in table:
        raise ResourceError(f"line {line}: {kind} {ident} given twice")
    return ident


def zero_ended(data):
    return data + b"\0"


class Dialog:
    kind = "dialog"

    def __init__(self, ident, kind, rect, caption, line):
        if kind not in ("page", "modal"):
            raise ResourceError(f"line {line}: a dialog is a page or modal")
        self.ident = ident
        self.style = PAGE_STYLE if kind == "page" else MODAL_STYLE
        self.rect = rect
        self.caption = caption
        self.items = []
        self.ids = set()

    def add(self, words, line):
        kind = words[0]
        if kind not in KINDS or len(words) < 6:
            raise ResourceError(f"line {line}: unknown control {kind!r}")
        ident = number(words[1], line)
        if ident in self.ids and ident != 0xFFFF:
            raise ResourceError(f"line {line}: control {ident} given twice")
        self.ids.add(ident)
        rect = [number(w, line, signed=True) for w in words[2:6]]
        text = b""
        flags = words[6:]
        if flags and isinstance(flags[0], tuple):
            text = flags.pop(0)[1]
        control_class, style = KINDS[kind]
        style |= WS_CHILD | WS_VISIBLE
        if kind == "radio" and (not self.items or self.items[-1][0] != "radio"):
            style |= WS_GROUP | WS_TABSTOP
        for flag in flags:
            if flag == "hidden":
                style &= ~WS_VISIBLE
            elif flag == "disabled":
                style |= WS_DISABLED
            elif flag == "ours":
                pass
            else:
                raise ResourceError(f"line {line}: unknown flag {flag!r}")
        self.items.append((kind, rect, ident, style, control_class, text))

    def bytes(self, line):
        if len(self.items) > 255:
            raise ResourceError(f"line {line}: more than 255 controls")
        out = struct.pack("<IB4h", self.style, len(self.items), *self.rect)
        out += b"\0" + b"\0" + zero_ended(self.caption)
        out += struct.pack("<H", FONT_SIZE) + zero_ended(FONT_FACE.encode("ascii"))
        for _kind, rect, ident, style, control_class, text in self.items:
            out += struct.pack("<4hHI", *rect, ident, style)
            if isinstance(control_class, int):
                out += bytes([control_class])
            else:
                out += zero_ended(control_class.encode("ascii"))
            out += zero_ended(text) + b"\0"
        return out


class Bitmap:
    kind = "bitmap"

    def __init__(self, ident):
        self.ident = ident
        self.colors = None
        self.rows = []

    def add(self, words, line):
        if words[0] == "colors":
            if self.colors is not None or self.rows or not 2 <= len(words) <= 17:
                raise ResourceError(f"line {line}: colors RRGGBB ... (1 to 16), before the rows")
            if not all(isinstance(w, str) and re.fullmatch(r"[0-9A-Fa-f]{6}", w) for w in words[1:]):
                raise ResourceError(f"line {line}: a colour is RRGGBB")
            self.colors = [int(w, 16) for w in words[1:]]
            return
        if self.colors is None or len(words) != 1 or not isinstance(words[0], tuple):
            raise ResourceError(f"line {line}: a bitmap row is \"HEX DIGITS\", after the colors")
        row = words[0][1].decode("ascii", errors="replace")
        if not row or not all(c in "0123456789ABCDEFabcdef" and int(c, 16) < len(self.colors)
                              for c in row):
            raise ResourceError(f"line {line}: a pixel names no colour")
        if self.rows and len(row) != len(self.rows[0]):
            raise ResourceError(f"line {line}: rows differ in width")
        self.rows.append([int(c, 16) for c in row])

    def bytes(self, line):
        if not self.rows:
            raise ResourceError(f"line {line}: bitmap {self.ident} has no rows")
        width, height = len(self.rows[0]), len(self.rows)
        depth = 1 if len(self.colors) <= 2 else 4
        bits = packed_rows(self.rows, depth, width)
        table = b"".join(struct.pack("<BBBB", c & 0xFF, c >> 8 & 0xFF, c >> 16, 0)
                         for c in self.colors)
        return dib_header(width, height, depth, len(bits), len(self.colors)) + table + bits


def packed_rows(rows, depth, width):
    """Rows of pixel values bottom up, each a multiple of 4 bytes, most significant bit first."""
    stride = (width * depth + 31) // 32 * 4
    bits = b""
    for row in reversed(rows):
        value = 0
        for pixel in row:
            value = value << depth | pixel
        value <<= stride * 8 - len(row) * depth
        bits += value.to_bytes(stride, "big")
    return bits


def dib_header(width, height, depth, size, colors):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, depth, 0, size, 3780, 3780, colors, 0)


class Cursor:
    kind = "cursor"

    def __init__(self, ident, hot_x, hot_y, line):
        if not (0 <= hot_x < CURSOR_SIZE and 0 <= hot_y < CURSOR_SIZE):
            raise ResourceError(f"line {line}: the hot spot lies outside the cursor")
        self.ident = ident
        self.hot = (hot_x, hot_y)
        self.rows = []

    def add(self, words, line):
        if len(words) != 1 or not isinstance(words[0], tuple):
            raise ResourceError(f"line {line}: a cursor row is \"PIXELS\"")
        row = words[0][1].decode("ascii", errors="replace")
        if not row or len(row) > CURSOR_SIZE or len(self.rows) == CURSOR_SIZE or \
                any(c not in CURSOR_PIXELS for c in row):
            raise ResourceError(f"line {line}: a cursor row is up to 32 of # o . ~")
        self.rows.append(row)

    def bytes(self, line):
        """The cursor image: the hot spot, then a bitmap of twice the height."""
        if not self.rows:
            raise ResourceError(f"line {line}: cursor {self.ident} has no rows")
        rows = [row.ljust(CURSOR_SIZE, ".") for row in self.rows]
        rows += ["." * CURSOR_SIZE] * (CURSOR_SIZE - len(rows))
        image = [[CURSOR_PIXELS[c][0] for c in row] for row in rows]
        mask = [[CURSOR_PIXELS[c][1] for c in row] for row in rows]
        # The image's rows, then the mask's, each bottom up: the mask is the top half of a
        # bitmap read bottom up.
        bits = packed_rows(mask + image, 1, CURSOR_SIZE)
        return (struct.pack("<HH", *self.hot) +
                dib_header(CURSOR_SIZE, 2 * CURSOR_SIZE, 1, len(bits), 2) +
                struct.pack("<8B", 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0) + bits)

    @staticmethod
    def directory(image_id, image):
        """The cursor directory: reserved, type 2, one entry of size, planes, depth, length, id."""
        return struct.pack("<HHHHHHHIH", 0, 2, 1, CURSOR_SIZE, 2 * CURSOR_SIZE, 1, 1,
                           len(image), image_id)


def version_node(key, value, children=b""):
    """A node of the 16-bit version block: length, value length, key, value, children."""
    head = zero_ended(key.encode("ascii"))
    body = head + b"\0" * (-(4 + len(head)) % 4) + value
    body += b"\0" * (-(4 + len(body)) % 4) + children
    return struct.pack("<HH", 4 + len(body), len(value)) + body


def version_block(language, codepage, version):
    parts = [int(p) for p in version.split(".")]
    major, minor, patch, build = parts
    fixed = struct.pack(
        "<13I", 0xFEEF04BD, 0x00010000, major << 16 | minor, patch << 16 | build,
        major << 16 | minor, patch << 16 | build, 0x3F, 0,
        0x00000001,  # VOS__WINDOWS16
        3, 1,        # VFT_DRV, VFT2_DRV_PRINTER
        0, 0)
    text = version.encode("ascii") + b"\0"
    table = version_node(f"{language:04X}{codepage:04X}", b"",
                         version_node("FileVersion", text) + version_node("ProductVersion", text))
    strings = version_node("StringFileInfo", b"", table)
    translation = version_node("VarFileInfo", b"",
                               version_node("Translation", struct.pack("<HH", language, codepage)))
    return version_node("VS_VERSION_INFO", fixed, strings + translation)


def compile_file(path):
    strings = {}
    dialogs = {}
    bitmaps = {}
    cursors = {}
    version = None
    block = None  # the dialog, bitmap or cursor being read, and the table it goes into
    for line, raw in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        body = raw.strip()
        if not body or body.startswith("#"):
            continue
        words = split(body, line)
        head = words[0]
        if block is not None:
            item, table = block
            if head == "end":
                table[item.ident] = item.bytes(line)
                block = None
            else:
                item.add(words, line)
        elif head == "cursor":
            if len(words) not in (4, 5) or (len(words) == 5 and words[4] != "ours"):
                raise ResourceError(f"line {line}: cursor ID HOTX HOTY [ours]")
            ident = fresh_id(words[1], line, cursors, "cursor")
            block = (Cursor(ident, number(words[2], line), number(words[3], line), line), cursors)
        elif head == "bitmap":
            if len(words) not in (2, 3) or (len(words) == 3 and words[2] != "ours"):
                raise ResourceError(f"line {line}: bitmap ID [ours]")
            ident = fresh_id(words[1], line, bitmaps, "bitmap")
            block = (Bitmap(ident), bitmaps)
        elif head == "string":
            if len(words) not in (3, 4) or not isinstance(words[2], tuple) or \
                    (len(words) == 4 and words[3] != "ours"):
                raise ResourceError(f"line {line}: string ID \"TEXT\" [ours]")
            ident = fresh_id(words[1], line, strings, "string")
            if len(words[2][1]) > 255:
                raise ResourceError(f"line {line}: string {ident} longer than 255 bytes")
            strings[ident] = words[2][1]
        elif head == "dialog":
            if len(words) not in (8, 9) or not isinstance(words[7], tuple) or \
                    (len(words) == 9 and words[8] != "ours"):
                raise ResourceError(f"line {line}: dialog ID page|modal X Y CX CY \"CAPTION\" [ours]")
            ident = fresh_id(words[1], line, dialogs, "dialog")
            block = (Dialog(ident, words[2], [number(w, line, signed=True) for w in words[3:7]],
                            words[7][1], line), dialogs)
        elif head == "version":
            if len(words) != 4 or not re.fullmatch(r"\d+\.\d+\.\d+\.\d+", words[3]):
                raise ResourceError(f"line {line}: version LANGUAGE CODEPAGE A.B.C.D")
            version = version_block(number(words[1], line), number(words[2], line), words[3])
        else:
            raise ResourceError(f"line {line}: unknown statement {head!r}")
    if block is not None:
        raise ResourceError(f"{block[0].kind} {block[0].ident} has no end")
    if version is None:
        raise ResourceError("no version statement")
    return strings, dialogs, bitmaps, cursors, version


def literal(data):
    return '"' + "".join(
        chr(b) if 0x20 <= b < 0x7F and chr(b) not in '"\\?' else f'\\{b:03o}' for b in data) + '"'


def byte_list(data):
    lines = []
    for at in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02X}" for b in data[at:at + 16]) + ",")
    return "\n".join(lines)


def write_tables(output, strings, dialogs, bitmaps, cursors, version):
    out = ["// Generated from the driver's resource file by compile_resources.py: do not edit.",
           '#include "resources/ResourceTables.h"', "", "namespace resources {", "",
           "namespace {", ""]
    for ident, data in sorted(dialogs.items()):
        out += [f"const std::uint8_t kDialog{ident}[] = {{", byte_list(data), "};", ""]
    for ident, data in sorted(bitmaps.items()):
        out += [f"const std::uint8_t kBitmap{ident}[] = {{", byte_list(data), "};", ""]
    # Cursor images are numbered from 1 in the order of their directories' ids.
    images = {}
    for number_, (ident, data) in enumerate(sorted(cursors.items()), 1):
        images[ident] = number_
        out += [f"const std::uint8_t kCursorImage{number_}[] = {{", byte_list(data), "};", "",
                f"const std::uint8_t kCursor{ident}[] = {{",
                byte_list(Cursor.directory(number_, data)), "};", ""]
    out += ["const std::uint8_t kVersionBlock[] = {", byte_list(version), "};", ""]
    out += ["const CompiledString kStrings[] = {"]
    out += [f"    {{{ident}, {literal(data)}, {len(data)}}}," for ident, data in sorted(strings.items())]
    out += ["};", "", "const CompiledResource kResources[] = {"]
    out += [f"    {{{RT_DIALOG}, {ident}, kDialog{ident}, sizeof kDialog{ident}}},"
            for ident in sorted(dialogs)]
    out += [f"    {{{RT_BITMAP}, {ident}, kBitmap{ident}, sizeof kBitmap{ident}}},"
            for ident in sorted(bitmaps)]
    for ident in sorted(cursors):
        number_ = images[ident]
        out += [f"    {{{RT_CURSOR}, {number_}, kCursorImage{number_}, sizeof kCursorImage{number_}}},",
                f"    {{{RT_GROUP_CURSOR}, {ident}, kCursor{ident}, sizeof kCursor{ident}}},"]
    out += ["};", "", "} // namespace", "",
            "std::span<const CompiledString> compiledStrings() {", "    return kStrings;", "}", "",
            "std::span<const CompiledResource> compiledResources() {", "    return kResources;",
            "}", "", "std::span<const std::uint8_t> compiledVersionBlock() {",
            "    return kVersionBlock;", "}", "", "} // namespace resources", ""]
    text = "\n".join(out)
    target = pathlib.Path(output)
    if not target.exists() or target.read_text() != text:
        target.write_text(text)


def main(argv):
    if len(argv) not in (3, 5) or (len(argv) == 5 and argv[3] != "--seeds"):
        print(__doc__.splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        strings, dialogs, bitmaps, cursors, version = compile_file(argv[1])
    except ResourceError as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    write_tables(argv[2], strings, dialogs, bitmaps, cursors, version)
    if len(argv) == 5:
        seeds = pathlib.Path(argv[4])
        seeds.mkdir(parents=True, exist_ok=True)
        for ident, data in dialogs.items():
            (seeds / f"template-{ident}").write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
