/*
 * Keeps a catalogue of font faces, loads their TrueType files and has FreeType turn glyphs into
 * outlines, advances and one-bit bitmaps. The catalogue is built on first use from environment
 * variables, and a font file is loaded when a lookup first meets its entry. realiseLogicalFont
 * picks an entry and an em size for a LOGFONT; the glyph and table calls then go to the chosen
 * EngineFontFile. That object owns the file bytes and one FreeType face whose charmap, size and
 * transform persist between calls, so the methods set what they depend on. Catalogue and disk
 * cache are shared by the whole process.
 */
#include "platform/win16/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <new>
#include <set>

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/CompanionModules.h"

namespace platform {
namespace {

// The two version words fromBytes accepts. A file that starts otherwise, such as an OpenType font
// with CFF outlines ("OTTO"), is refused.
constexpr std::uint32_t kVersionOne = 0x00010000;
constexpr std::uint32_t kVersionTrue = 0x74727565; // "true"
constexpr std::size_t kDirectoryEntry = 16;
// In bytes. With its terminating null such a name fills the 32-byte name field of a LOGFONT.
constexpr std::size_t kMaxFaceName = 31;
constexpr BYTE kFixedPitch = 1;
constexpr BYTE kFamilyModern = 0x30;
// Has to be a face the catalogue supplies, as addDefaults does: a fixed-pitch request whose own
// face is not found ends here, and without an entry it gets no font at all.
constexpr const char* kDefaultFixedFace = "DejaVu Sans Mono";
constexpr std::int32_t kDefaultCellHeight = 16; // a 12-point font on a 96-dpi screen
constexpr double kMaxGlyphBits = 128.0 * 1024 * 1024;

// TrueType files store numbers high byte first: the bytes 08 00 give 2048. Neither reader checks
// bounds, so the caller must know that the bytes are there.
std::uint16_t be16(const BYTE* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t be32(const BYTE* p) {
    return std::uint32_t{be16(p)} << 16 | be16(p + 2);
}
// The tag as the engine passes it: the characters in memory order.
DWORD tagFromFile(const BYTE* p) {
    // The first character lands in the lowest byte, so "head" becomes 0x64616568. Table tags from
    // the file and tags from callers must both have this form, because find compares them as plain
    // numbers.
    return p[0] | p[1] << 8 | p[2] << 16 | DWORD{p[3]} << 24;
}

// Output for the Windows side is low byte first whatever the host's order: 0x1234 is stored as 34
// 12.
void put16(BYTE* p, std::uint16_t value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}
void put32(BYTE* p, std::uint32_t value) {
    put16(p, static_cast<std::uint16_t>(value));
    put16(p + 2, static_cast<std::uint16_t>(value >> 16));
}
// A 26.6 coordinate as a 16.16 FIXED.
std::uint32_t fixed(FT_Pos value) {
    // Going from 6 to 16 fraction bits is a factor of 2^10: one pixel, 64, becomes 65536. Negative
    // values wrap to two's complement, so -64 gives 0xFFFF0000.
    return static_cast<std::uint32_t>(value * 1024);
}

// One FreeType instance for the process, made on the first call. A failed start is remembered as
// null and not tried again; openFace then reports each face as failed.
FT_Library library() {
    static FT_Library instance = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return instance;
}

// The native outline of FreeType's outline: for each contour a polygon header and its line
// and quadratic spline records (implied on-curve points left implicit, the closing line
// implied).
class NativeWriter {
public:
    // With a null buffer nothing is stored but the length is still counted, which is how a caller
    // learns the size it needs. A buffer that is too small gets just the fields that fit, and
    // overflow() turns true.
    explicit NativeWriter(BYTE* buffer, DWORD size) : buffer_(buffer), size_(size) {}
    // Contours are given by their last point index, so each starts one past the end of the one
    // before. An index that runs backwards or past the points stops the writing with false, before
    // contour reads outside the arrays.
    bool write(const FT_Outline& outline) {
        int first = 0;
        for (int c = 0; c < outline.n_contours; ++c) {
            const int last = outline.contours[c];
            if (last < first || last >= outline.n_points) {
                return false;
            }
            contour(outline, first, last);
            first = last + 1;
        }
        return true;
    }
    DWORD length() const { return at_; }
    bool overflow() const { return overflow_; }

private:
    struct Point {
        FT_Pos x;
        FT_Pos y;
        bool on;
    };
    // Writes one polygon. A triangle of three on-curve points takes 36 bytes: a 16-byte header
    // holding the first point, then one line record of 4 + 2 * 8 bytes, the third side being
    // implied.
    void contour(const FT_Outline& outline, int first, int last) {
        std::vector<Point> points;
        for (int i = first; i <= last; ++i) {
            points.push_back({outline.points[i].x, outline.points[i].y,
                              (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON)});
        }
        // Start on an on-curve point; a contour of only control points starts between two.
        auto start =
            std::find_if(points.begin(), points.end(), [](const Point& p) { return p.on; });
        Point origin;
        if (start == points.end()) {
            // The modulo lets a contour of a single control point pair with itself instead of
            // reading past the end.
            origin = {(points[0].x + points[1 % points.size()].x) / 2,
                      (points[0].y + points[1 % points.size()].y) / 2, true};
            // The midpoint goes between the two points it was made from, so that after the
            // rotation point 0 comes last and the order round the contour is kept. Four control
            // points P0 to P3 become M, P1, P2, P3, P0.
            points.insert(points.begin() + 1, origin);
            start = points.begin() + 1;
        }
        std::rotate(points.begin(), start, points.end());
        origin = points[0];
        // Repeating the start at the end closes the contour, and it guarantees that a run of
        // control points meets an on-curve point before the vector ends.
        points.push_back(origin);
        // The header's place is kept because its first field, the byte length of the whole
        // polygon, is known after the last record has been written.
        const DWORD header = at_;
        reserve(16);
        emit32(header + 4, 24);
        emit32(header + 8, fixed(origin.x));
        emit32(header + 12, fixed(origin.y));
        // Point 0 is already in the header, so records start with point 1. Each turn takes the
        // longest run of one kind and makes it a single record.
        std::size_t i = 1;
        while (i < points.size()) {
            const bool curve = !points[i].on;
            std::vector<Point> run;
            if (curve) {
                while (i < points.size() && !points[i].on) {
                    run.push_back(points[i++]);
                }
                // A spline record ends with the on-curve point it runs to. For a curve that closes
                // the contour this is the repeated start, which therefore stays in the record.
                run.push_back(points[i++]);
            } else {
                while (i < points.size() && points[i].on) {
                    run.push_back(points[i++]);
                }
                // The closing line back to the start is implied.
                if (i == points.size()) {
                    run.pop_back();
                }
            }
            // Left empty when the closing line was the run's one point, as in a contour of a
            // single on-curve point; a record without points must not be written.
            if (run.empty()) {
                continue;
            }
            const DWORD record = at_;
            reserve(4 + 8 * static_cast<DWORD>(run.size()));
            emit16(record, curve ? 2 : 1);
            emit16(record + 2, static_cast<std::uint16_t>(run.size()));
            for (std::size_t p = 0; p < run.size(); ++p) {
                emit32(record + 4 + 8 * static_cast<DWORD>(p), fixed(run[p].x));
                emit32(record + 8 + 8 * static_cast<DWORD>(p), fixed(run[p].y));
            }
        }
        emit32(header, at_ - header);
    }
    // Advances the position even past the end of the buffer, so length() stays the full size
    // needed. It has to come before the emit calls for the same bytes, which take absolute offsets
    // and do not move the position.
    void reserve(DWORD count) {
        at_ += count;
        overflow_ = overflow_ || at_ > size_;
    }
    void emit16(DWORD at, std::uint16_t value) {
        if (buffer_ != nullptr && at + 2 <= size_) {
            put16(buffer_ + at, value);
        }
    }
    void emit32(DWORD at, std::uint32_t value) {
        if (buffer_ != nullptr && at + 4 <= size_) {
            put32(buffer_ + at, value);
        }
    }

    BYTE* buffer_;
    DWORD size_;
    DWORD at_ = 0;
    bool overflow_ = false;
};

// Everything the catalogue knows: the entries in search order, and what was noticed while the
// catalogue file was read. It is replaced as a whole on a reset.
struct CatalogueState {
    struct Item {
        FontCatalogueEntry entry;
        std::shared_ptr<EngineFontFile> file;
        // Tells an entry not looked at yet from one whose file failed: both have a null file, but
        // the second is not loaded again.
        bool tried = false;
        std::size_t line = 0; // its line in the catalogue file; 0 for the others
    };
    std::list<Item> items; // stable addresses for the entries handed out
    // What reading the catalogue file found (see FontCatalogueReport).
    std::string file;
    // A non-empty fault means the catalogue file gave no entries, so the defaults are used for all
    // faces.
    std::string fault;
    std::vector<std::pair<std::size_t, std::string>> lineWarnings;
    std::string folder;
    // True once at least one default entry points into the folder; it stays false when the
    // catalogue file names all the default faces.
    bool folderUsed = false;
};

// Folds just the letters A to Z, independent of the locale. Other bytes, accented letters among
// them, must match exactly.
bool sameFace(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// One line of a catalogue file: "face;weight;italic;path", the weight 1 to 1000, italic 0 or
// 1, the path the rest of the line (relative to the file's folder). False for any other line.
bool catalogueLine(const std::string& line, const std::string& folder, FontCatalogueEntry& entry) {
    // Positions of the first three semicolons; a later one belongs to the path. In
    // "Arial;700;0;fonts/a.ttf" they are 5, 9 and 11, so the weight is the 3 characters from 6 and
    // the path starts at 12.
    std::size_t fields[3];
    std::size_t at = 0;
    for (std::size_t& end : fields) {
        end = line.find(';', at);
        if (end == std::string::npos) {
            return false;
        }
        at = end + 1;
    }
    const std::string face = line.substr(0, fields[0]);
    const std::string weight = line.substr(fields[0] + 1, fields[1] - fields[0] - 1);
    const std::string italic = line.substr(fields[1] + 1, fields[2] - fields[1] - 1);
    std::string path = line.substr(fields[2] + 1);
    // Up to four characters, all digits, is what lets std::stoi below run without throwing or
    // overflowing; the numeric range is tested after it.
    if (face.empty() || face.size() > kMaxFaceName || weight.empty() || weight.size() > 4 ||
        !std::all_of(weight.begin(), weight.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        (italic != "0" && italic != "1") || path.empty()) {
        return false;
    }
    const int value = std::stoi(weight);
    if (value < 1 || value > 1000) {
        return false;
    }
    if (path[0] != '/') {
        path = folder + "/" + path;
    }
    entry = {face, static_cast<std::uint16_t>(value), italic == "1", path, {}};
    return true;
}

// Where a catalogue message points: the variable, the line and the file.
std::string catalogueLinePlace(std::size_t line, const std::string& file) {
    return "PD_FONT_CATALOGUE: line " + std::to_string(line) + " of " + file + ": ";
}

// The entries of the catalogue file that PD_FONT_CATALOGUE names, in its order; lines that are
// empty or begin with "#" are skipped, and each other line that does not parse is a warning. A
// file that cannot be read, or passes a limit, is a fault and gives no entries.
void readCatalogueFile(CatalogueState& state) {
    const char* name = std::getenv("PD_FONT_CATALOGUE");
    if (name == nullptr || *name == '\0') {
        return;
    }
    const std::string file = name;
    const std::size_t slash = file.rfind('/');
    // A bare file name means the current directory. For a file in the root the folder is empty,
    // and joining it with "/" still gives an absolute path.
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        state.fault = "PD_FONT_CATALOGUE: cannot read " + file + " (" + std::strerror(errno) + ")";
        return;
    }
    state.file = file;
    // Entries and warnings are gathered aside and moved into the state at the end, so a limit
    // passed on a late line leaves no half-read catalogue behind.
    std::list<CatalogueState::Item> read;
    std::vector<std::pair<std::size_t, std::string>> warnings;
    std::streambuf& bytes = *in.rdbuf();
    std::string line;
    for (std::size_t number = 1;; ++number) {
        line.clear();
        int c = 0;
        while ((c = bytes.sbumpc()) != std::char_traits<char>::eof() && c != '\n') {
            // Tested before the byte is stored, so an endless line cannot grow the buffer beyond
            // the limit. A carriage return at the end counts towards it.
            if (line.size() == kMaxCatalogueLine) {
                state.fault = catalogueLinePlace(number, file) + "longer than " +
                              std::to_string(kMaxCatalogueLine) + " bytes";
                return;
            }
            line.push_back(static_cast<char>(c));
        }
        // End of file ends the loop only when no bytes came before it, so a last line without a
        // newline is still read; the next turn then stops here.
        if (c == std::char_traits<char>::eof() && line.empty()) {
            break;
        }
        // Comes after the end-of-file test, so a file of exactly the permitted number of lines
        // passes. Empty lines and comments count as well.
        if (number > kMaxCatalogueLines) {
            state.fault = catalogueLinePlace(number, file) + "a catalogue holds at most " +
                          std::to_string(kMaxCatalogueLines) + " lines";
            return;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        FontCatalogueEntry entry;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (catalogueLine(line, folder, entry)) {
            read.push_back({std::move(entry), {}, false, number});
        } else {
            warnings.emplace_back(number, catalogueLinePlace(number, file) +
                                              "not face;weight;italic;path (a face of at most " +
                                              std::to_string(kMaxFaceName) +
                                              " bytes, weight 1 to 1000, italic 0 or 1)");
        }
    }
    state.items.splice(state.items.end(), read);
    state.lineWarnings = std::move(warnings);
}

// The catalogue file's entries, then the default entries of the faces it does not name.
void addDefaults(CatalogueState& state) {
    readCatalogueFile(state);
    // Fixes the boundary before any default is added. Searching the whole list instead would let
    // the regular "DejaVu Sans" entry just added suppress the bold one.
    const std::size_t named = state.items.size();
    const auto namedInFile = [&](const char* face) {
        return std::any_of(
            state.items.begin(), std::next(state.items.begin(), named),
            [&](const CatalogueState::Item& item) { return sameFace(item.entry.face, face); });
    };
    const char* folder = std::getenv("PD_FONT_DIRECTORY");
    const std::string dir = folder != nullptr ? folder : "/usr/share/fonts/truetype/dejavu";
    state.folder = dir;
    const struct {
        const char* file;
        const char* family;
        const char* alias;
        std::uint16_t weight;
    } files[] = {
        {"DejaVuSans.ttf", "DejaVu Sans", "Arial", 400},
        {"DejaVuSans-Bold.ttf", "DejaVu Sans", "Arial", 700},
        {"DejaVuSansMono.ttf", "DejaVu Sans Mono", "Courier New", 400},
        {"DejaVuSansMono-Bold.ttf", "DejaVu Sans Mono", "Courier New", 700},
        {"DejaVuSerif.ttf", "DejaVu Serif", "Times New Roman", 400},
        {"DejaVuSerif-Bold.ttf", "DejaVu Serif", "Times New Roman", 700},
    };
    // The real family names go in first and then the same files under the Windows names, so each
    // file can appear twice; fileAt makes both entries share one loaded copy.
    for (const char* name : {"family", "alias"}) {
        for (const auto& f : files) {
            const bool alias = std::strcmp(name, "alias") == 0;
            const char* face = alias ? f.alias : f.family;
            if (!namedInFile(face)) {
                state.items.push_back(
                    {{face, f.weight, false, dir + "/" + f.file, {}, false, alias}, {}, false, 0});
                state.folderUsed = true;
            }
        }
    }
}

// The environment is read on the first call; later changes to the variables count from the next
// resetFontCatalogue.
CatalogueState& catalogue() {
    static CatalogueState state = [] {
        CatalogueState made;
        addDefaults(made);
        return made;
    }();
    return state;
}

// The whole file in one sized read; empty when it cannot be opened or read whole.
// Files read from disk, kept across catalogue resets (their bytes never change).
std::shared_ptr<EngineFontFile> fileAt(const std::string& path) {
    // A failed load is stored too, as null, so each path is read at most once in the life of the
    // process.
    static std::map<std::string, std::shared_ptr<EngineFontFile>> files;
    auto found = files.find(path);
    if (found == files.end()) {
        found = files.emplace(path, EngineFontFile::loadFile(path)).first;
    }
    return found->second;
}

// Loads the entry's font on first demand and gives null for an unusable one. Bytes carried by the
// entry take precedence over its path. Code that reads item.file directly must have called this
// first.
std::shared_ptr<EngineFontFile> fileOf(CatalogueState::Item& item) {
    if (!item.tried) {
        item.tried = true;
        item.file = item.entry.bytes.empty() ? fileAt(item.entry.path)
                                             : EngineFontFile::load(item.entry.bytes);
        // A file cut short would realise, then draw no glyph: the entry is not used.
        if (item.file != nullptr && !item.file->complete()) {
            item.file = nullptr;
        }
    }
    return item.file;
}

// The usable entry of the face that best fits the italic state and weight.
CatalogueState::Item* bestOf(const std::string& face, bool italic, std::uint16_t weight) {
    // A first pass finds out whether the face has a usable entry in the italic state asked for,
    // upright included. If so the other state is ruled out; if not, weight alone decides, so an
    // italic request can get an upright font.
    CatalogueState::Item* best = nullptr;
    bool haveItalic = false;
    for (auto& item : catalogue().items) {
        if (sameFace(item.entry.face, face) && item.entry.italic == italic && fileOf(item)) {
            haveItalic = true;
        }
    }
    auto distance = [weight](std::uint16_t w) { return std::abs(int{w} - int{weight}); };
    for (auto& item : catalogue().items) {
        if (!sameFace(item.entry.face, face) || (haveItalic && item.entry.italic != italic) ||
            !fileOf(item)) {
            continue;
        }
        const std::uint16_t w = item.entry.weight;
        // The nearest weight wins and a tie goes to the lighter one: for 550, entries of 400 and
        // 700 are both 150 away and 400 is taken. Between equal weights the earlier entry stays,
        // which lets a registered font override the rest.
        if (best == nullptr || distance(w) < distance(best->entry.weight) ||
            (distance(w) == distance(best->entry.weight) && w < best->entry.weight)) {
            best = &item;
        }
    }
    return best;
}

// The Windows code page of a character set, 0 for none.
WORD codePageOf(BYTE charSet) {
    switch (charSet) {
    case 0:
    case 1:
        return 1252;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

} // namespace

// Turns a character code of a Windows character set into the number used to look up a glyph. On
// false, character is left untouched.
bool characterOfCode(BYTE charSet, UINT16 code, std::uint32_t& character) {
    if (charSet == SYMBOL_CHARSET) {
        // Symbol fonts keep their glyphs at 0xF000 to 0xF0FF, so code 0x41 becomes 0xF041; a high
        // byte in the code is dropped.
        character = 0xF000u + (code & 0xFF);
        return true;
    }
    // Double-byte text has its lead byte first: 0x82A0 is converted as 82 A0. A code below 256 is
    // passed as its low byte alone, since a leading zero would count as a character of its own.
    const BYTE bytes[2] = {static_cast<BYTE>(code >> 8), static_cast<BYTE>(code)};
    const bool oneByte = code < 256;
    WORD unit = 0;
    if (DeviceService3(codePageOf(charSet), 0, oneByte ? bytes + 1 : bytes, oneByte ? 1 : 2, &unit,
                       1) != 1) {
        return false;
    }
    character = unit;
    return true;
}

// Copies the bytes, so the caller's vector may change or go away afterwards.
std::shared_ptr<EngineFontFile> EngineFontFile::load(const std::vector<BYTE>& bytes) {
    std::unique_ptr<BYTE[]> own(new BYTE[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), own.get());
    return fromBytes(std::move(own), bytes.size());
}

std::shared_ptr<EngineFontFile> EngineFontFile::loadFile(const std::string& path) {
    // Opened at its end so that tellg gives the length. An empty file, a failed open and a failed
    // seek all end in null, as do a short read and a lack of memory.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (length <= 0 || !in.seekg(0)) {
        return nullptr;
    }
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[static_cast<std::size_t>(length)]);
    if (bytes == nullptr || !in.read(reinterpret_cast<char*>(bytes.get()), length)) {
        return nullptr;
    }
    return fromBytes(std::move(bytes), static_cast<std::size_t>(length));
}

// Takes ownership of the bytes and checks the header and table directory before an object is made.
// The directory must fit whole: 10 tables need 12 + 160 = 172 bytes.
std::shared_ptr<EngineFontFile> EngineFontFile::fromBytes(std::unique_ptr<BYTE[]> bytes,
                                                          std::size_t size) {
    if (size < 12) {
        return nullptr;
    }
    const std::uint32_t version = be32(bytes.get());
    if (version != kVersionOne && version != kVersionTrue) {
        return nullptr;
    }
    const std::size_t count = be16(bytes.get() + 4);
    if (12 + kDirectoryEntry * count > size) {
        return nullptr;
    }
    std::shared_ptr<EngineFontFile> file(new EngineFontFile(std::move(bytes), size));
    const BYTE* data = file->bytes_.get();
    for (std::size_t i = 0; i < count; ++i) {
        const BYTE* entry = data + 12 + kDirectoryEntry * i;
        // Held in 64 bits so that the sum of two large 32-bit values cannot wrap round and pass
        // the bounds test.
        const std::uint64_t offset = be32(entry + 8);
        const std::uint64_t length = be32(entry + 12);
        // An entry outside the file is an absent table.
        if (offset + length <= file->size_) {
            file->tables_.push_back({tagFromFile(entry), static_cast<std::uint32_t>(offset),
                                     static_cast<std::uint32_t>(length)});
        } else {
            // The object is still returned and its other tables stay readable, but fileOf and
            // drawable turn an incomplete file down.
            file->complete_ = false;
        }
    }
    BYTE word[4] = {};
    if (file->fontData(tagFromFile(reinterpret_cast<const BYTE*>("head")), 18, word, 2) == 2) {
        file->unitsPerEm_ = be16(word);
    }
    // The cell height in font units is the Windows ascent plus descent from "OS/2", both unsigned.
    // Failing that, the signed pair in "hhea" is used; its descent is normally negative, hence the
    // absolute values: 1900 and -483 give 2383.
    if (file->fontData(tagFromFile(reinterpret_cast<const BYTE*>("OS/2")), 74, word, 4) == 4) {
        file->cellUnits_ = std::uint32_t{be16(word)} + be16(word + 2);
    } else if (file->fontData(tagFromFile(reinterpret_cast<const BYTE*>("hhea")), 4, word, 4) ==
               4) {
        file->cellUnits_ =
            static_cast<std::uint32_t>(std::abs(int{static_cast<std::int16_t>(be16(word))}) +
                                       std::abs(int{static_cast<std::int16_t>(be16(word + 2))}));
    }
    return file;
}

// FreeType reads straight from bytes_, so the face has to go first. It does, because the members
// are destroyed after this body has run.
EngineFontFile::~EngineFontFile() {
    if (face_ != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(face_));
    }
}

const EngineFontFile::Table* EngineFontFile::find(DWORD tag) const {
    for (const Table& table : tables_) {
        if (table.tag == tag) {
            return &table;
        }
    }
    return nullptr;
}

// Reads from one table, or from the whole file when tag is 0. A null buffer with a count of 0 asks
// for the length; otherwise the answer is the number of bytes available up to count, which is 0 at
// the exact end and kGdiError beyond it.
DWORD EngineFontFile::fontData(DWORD tag, DWORD offset, BYTE* buffer, DWORD count) const {
    std::uint32_t start = 0;
    auto length = static_cast<std::uint32_t>(size_);
    if (tag != 0) {
        const Table* table = find(tag);
        if (table == nullptr) {
            return kGdiError;
        }
        start = table->offset;
        length = table->length;
    }
    if (buffer == nullptr && count == 0) {
        return length;
    }
    if (offset > length) {
        return kGdiError;
    }
    // The test above keeps this subtraction from going below zero. A table of 54 bytes read at 50
    // for 10 bytes yields 4.
    const DWORD copied = std::min<DWORD>(count, length - offset);
    if (buffer != nullptr && copied != 0) {
        std::memcpy(buffer, bytes_.get() + start + offset, copied);
    }
    return copied;
}

// Opens the face on first need and remembers a failure, so a bad file is parsed once. FreeType
// keeps a pointer to bytes_, not a copy, so the buffer must stay in place for as long as the face
// exists.
bool EngineFontFile::openFace() {
    if (face_ == nullptr && !faceFailed_) {
        FT_Face face = nullptr;
        faceFailed_ =
            library() == nullptr ||
            FT_New_Memory_Face(library(), bytes_.get(), static_cast<FT_Long>(size_), 0, &face) != 0;
        face_ = faceFailed_ ? nullptr : face;
    }
    return face_ != nullptr;
}

bool EngineFontFile::drawable() {
    return complete() && openFace();
}

// Needs an open face. Selecting a charmap changes the face, so the choice is made anew on each
// call; 0 means that the font has no glyph for the character.
unsigned EngineFontFile::glyphOf(std::uint32_t character) {
    auto face = static_cast<FT_Face>(face_);
    // Characters of the 0xF000 page are the symbol subtable's.
    const bool symbol = character >= 0xF000 && character <= 0xF0FF;
    FT_UInt glyph =
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 ? FT_Get_Char_Index(face, character) : 0;
    if (glyph == 0 && symbol && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0) {
        glyph = FT_Get_Char_Index(face, character);
    }
    return glyph;
}

// The advance comes in unscaled font units, so the size left on the face by an earlier call does
// not matter. A character without a glyph is a failure here, while outline and glyphBitmap go on
// with glyph 0.
bool EngineFontFile::glyphAdvance(std::uint32_t character, std::uint32_t& units) {
    if (!openFace()) {
        return false;
    }
    const FT_UInt glyph = glyphOf(character);
    FT_Fixed advance = 0;
    if (glyph == 0 ||
        FT_Get_Advance(static_cast<FT_Face>(face_), glyph, FT_LOAD_NO_SCALE, &advance) != 0) {
        return false;
    }
    units = static_cast<std::uint32_t>(advance);
    return true;
}

DWORD EngineFontFile::outline(std::uint32_t glyphOrCharacter, bool byIndex, std::int32_t emSize,
                              GLYPHMETRICS& metrics, DWORD size, BYTE* buffer) {
    if (emSize <= 0 || !openFace()) {
        return kGdiError;
    }
    auto face = static_cast<FT_Face>(face_);
    const FT_UInt glyph = byIndex ? glyphOrCharacter : glyphOf(glyphOrCharacter);
    if (byIndex && glyph >= static_cast<FT_UInt>(face->num_glyphs)) {
        return kGdiError;
    }
    // glyphBitmap may have left a turn or slant on the face, which would distort this outline.
    FT_Set_Transform(face, nullptr, nullptr);
    // At 72 dots per inch a point is a pixel, so emSize is the em in pixels, given in 26.6 form.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(emSize) * 64, 72, 72) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return kGdiError;
    }
    const FT_Outline& source = face->glyph->outline;
    FT_BBox box{};
    FT_Outline_Get_CBox(&source, &box);
    auto floor64 = [](FT_Pos v) { return static_cast<std::int32_t>(std::floor(v / 64.0)); };
    auto ceil64 = [](FT_Pos v) { return static_cast<std::int32_t>(std::ceil(v / 64.0)); };
    // The box is widened to whole pixels before subtracting: from -10 to 650 in 26.6 units becomes
    // -1 to 11, a width of 12 with the origin at -1.
    metrics.gmBlackBoxX = static_cast<UINT16>(ceil64(box.xMax) - floor64(box.xMin));
    metrics.gmBlackBoxY = static_cast<UINT16>(ceil64(box.yMax) - floor64(box.yMin));
    metrics.gmptGlyphOriginX = static_cast<INT16>(floor64(box.xMin));
    metrics.gmptGlyphOriginY = static_cast<INT16>(ceil64(box.yMax));
    // Adding half a pixel rounds to the nearest: 608, or 9.5 pixels, gives 10, and 607 gives 9.
    metrics.gmCellIncX = static_cast<INT16>((face->glyph->advance.x + 32) >> 6);
    metrics.gmCellIncY = 0;
    NativeWriter writer(buffer, buffer != nullptr ? size : 0);
    if (!writer.write(source)) {
        return kGdiError;
    }
    if (buffer == nullptr) {
        return writer.length();
    }
    // The metrics are already filled in when a buffer proves too small; the outline itself is then
    // incomplete and must not be used.
    return writer.overflow() ? kGdiError : writer.length();
}

// Returns true with an advance but no bits when there is nothing to draw: draw is false, the glyph
// is blank like a space, or it is too large. False means that the glyph could not be loaded or
// rendered, or that an argument was out of range.
bool EngineFontFile::glyphBitmap(std::uint32_t character, std::int32_t emSize, double widthScale,
                                 bool draw, MonoGlyph& glyph, double angle, double slant) {
    glyph = MonoGlyph{};
    if (emSize <= 0 || !std::isfinite(widthScale) || widthScale <= 0 || !openFace()) {
        return false;
    }
    auto face = static_cast<FT_Face>(face_);
    // widthScale stretches the horizontal size alone; the height stays at emSize. The result must
    // lie above 0 and at or below 32767 pixels.
    const auto width = static_cast<FT_F26Dot6>(std::lround(emSize * 64.0 * widthScale));
    if (width <= 0 || width > 0x7FFF * 64 || !std::isfinite(angle)) {
        return false;
    }
    // The face keeps the transform: every load sets its own (none when upright and unturned).
    // The turn applies after the slant: (x, y) -> turn (x + slant * y, y).
    if (angle == 0.0 && slant == 0.0) {
        FT_Set_Transform(face, nullptr, nullptr);
    } else {
        const double radians = angle * 3.14159265358979323846 / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        const auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); };
        // Row by row the product of turn and slant. With angle 0 and slant 0.25 it is 1, 0.25, 0,
        // 1, which moves a point 100 above the baseline 25 to the right; a positive angle turns
        // counterclockwise.
        FT_Matrix turn{fixed(c), fixed(c * slant - s), fixed(s), fixed(s * slant + c)};
        FT_Set_Transform(face, &turn, nullptr);
    }
    if (FT_Set_Char_Size(face, width, static_cast<FT_F26Dot6>(emSize) * 64, 72, 72) != 0 ||
        FT_Load_Glyph(face, glyphOf(character), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        return false;
    }
    // FreeType applies the transform to the advance as well, so for turned text this is its
    // horizontal part, about 0 at 90 degrees.
    glyph.advance = static_cast<std::int32_t>((face->glyph->advance.x + 32) >> 6);
    if (!draw || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
        face->glyph->outline.n_points == 0) {
        return true;
    }
    // A glyph beyond 16 MB of bits is left undrawn.
    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Worked out in floating point, which cannot overflow here, with two pixels added each way for
    // rounding at the edges. The test has to precede the rendering, which allocates the bitmap.
    const double area =
        (double(box.xMax - box.xMin) / 64 + 2) * (double(box.yMax - box.yMin) / 64 + 2);
    if (area > kMaxGlyphBits) {
        return true;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<std::int32_t>(bitmap.width);
    glyph.rows = static_cast<std::int32_t>(bitmap.rows);
    glyph.pitch = pitch;
    // The rows are copied because the bitmap belongs to the face's glyph slot, which the next load
    // overwrites.
    glyph.bits.resize(static_cast<std::size_t>(pitch) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // A negative pitch runs the rows bottom up.
        const unsigned from = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
        std::memcpy(glyph.bits.data() + std::size_t{row} * pitch,
                    bitmap.buffer + std::size_t{from} * pitch, static_cast<std::size_t>(pitch));
    }
    return true;
}

// Puts the font ahead of the others, so the latest registration wins among equal matches. The name
// is cut to the length a LOGFONT can ask for; the file is not looked at until a lookup needs it.
void registerCatalogueFont(FontCatalogueEntry entry) {
    if (entry.face.size() > kMaxFaceName) {
        entry.face.resize(kMaxFaceName);
    }
    catalogue().items.push_front({std::move(entry), {}, false, 0});
}

// Drops registered fonts and reads the environment and the catalogue file again. Entry pointers
// handed out earlier, including those in an EngineFont, become invalid. Font files already read
// from disk stay cached.
void resetFontCatalogue() {
    CatalogueState& state = catalogue();
    state = CatalogueState{};
    addDefaults(state);
}

// An empty face asks for all usable entries, which loads every file not tried so far. The pointers
// hold until the catalogue is reset.
std::vector<const FontCatalogueEntry*> catalogueFonts(const std::string& face) {
    std::vector<const FontCatalogueEntry*> found;
    for (auto& item : catalogue().items) {
        if ((face.empty() || sameFace(item.entry.face, face)) && fileOf(item)) {
            found.push_back(&item.entry);
        }
    }
    return found;
}

// Stricter than catalogueFonts: FreeType must also be able to open the file, and an empty face
// matches nothing.
std::vector<const FontCatalogueEntry*> drawableFonts(const std::string& face) {
    std::vector<const FontCatalogueEntry*> found;
    for (auto& item : catalogue().items) {
        if (!face.empty() && sameFace(item.entry.face, face) && fileOf(item) &&
            item.file->drawable()) {
            found.push_back(&item.entry);
        }
    }
    return found;
}

// Tries every entry, so a call loads and opens all fonts not tried before. The stored line
// warnings are copied, which keeps repeated calls from adding to them.
FontCatalogueReport fontCatalogueReport() {
    CatalogueState& state = catalogue();
    FontCatalogueReport report{state.fault, {}, state.folder, state.folderUsed, 0};
    std::vector<std::pair<std::size_t, std::string>> warnings = state.lineWarnings;
    std::set<std::string> folderFiles;
    for (auto& item : state.items) {
        const bool drawn = fileOf(item) && item.file->drawable();
        if (item.line == 0) {
            if (drawn && item.entry.bytes.empty()) {
                // A set of paths, since a family and its Windows alias share a file: the twelve
                // default entries count as six fonts at most.
                folderFiles.insert(item.entry.path);
            }
            continue;
        }
        if (drawn) {
            continue;
        }
        std::error_code error;
        const bool isFile = std::filesystem::is_regular_file(item.entry.path, error);
        warnings.emplace_back(item.line, catalogueLinePlace(item.line, state.file) +
                                             item.entry.path +
                                             (error    ? " cannot be read (" + error.message() + ")"
                                              : isFile ? " is no TrueType font, or one cut short"
                                                       : " is not a file"));
    }
    report.folderFonts = folderFiles.size();
    // Lines that did not parse and lines whose font failed were collected separately; sorting by
    // line number restores the order of the file.
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [line, warning] : warnings) {
        report.warnings.push_back(std::move(warning));
    }
    return report;
}

bool isStandInFace(const std::string& face) {
    const std::vector<const FontCatalogueEntry*> entries = catalogueFonts(face);
    return !entries.empty() && std::all_of(entries.begin(), entries.end(),
                                           [](const FontCatalogueEntry* e) { return e->standIn; });
}

// Chooses the font for a LOGFONT in its 16-bit layout, read byte by byte, low byte first. The
// result has no entry or file when the data is too short or no usable font is found, so callers
// must test for that.
EngineFont realiseLogicalFont(const BYTE* logicalFont, std::size_t size) {
    EngineFont font;
    if (logicalFont == nullptr || size < kLogFontSize) {
        return font;
    }
    const char* name = reinterpret_cast<const char*>(logicalFont + kFaceNameOffset);
    // The length is bounded because a name that fills the field may lack its terminating null.
    std::string face(name, strnlen(name, kFaceNameSize));
    if (!face.empty() && face[0] == '@') {
        // A leading "@" asks for the vertical form of a face; the catalogue lists faces without
        // it.
        face.erase(0, 1);
    }
    const auto height = static_cast<std::int16_t>(logicalFont[0] | logicalFont[1] << 8);
    std::uint16_t weight = static_cast<std::uint16_t>(logicalFont[8] | logicalFont[9] << 8);
    weight = weight == 0 ? 400 : weight;
    const bool italic = logicalFont[10] != 0;
    const BYTE pitchAndFamily = logicalFont[17];
    CatalogueState::Item* item = face.empty() ? nullptr : bestOf(face, italic, weight);
    if (item == nullptr) {
        // Without a match by name, either a fixed pitch or the modern family is enough to choose
        // the fixed-width default.
        const bool fixedPitch =
            (pitchAndFamily & 3) == kFixedPitch || (pitchAndFamily & 0xF0) == kFamilyModern;
        item = bestOf(fixedPitch ? kDefaultFixedFace : kDefaultFontFace, italic, weight);
    }
    if (item == nullptr) {
        return font;
    }
    font.entry = &item->entry;
    font.file = item->file;
    if (height < 0) {
        // A negative height is the em size itself, -16 giving 16. It is widened before the sign
        // changes, so -32768 also fits.
        font.emSize = -std::int32_t{height};
    } else {
        const std::int32_t cell = height > 0 ? height : kDefaultCellHeight;
        const std::uint32_t units = font.file->cellUnits();
        // A positive height is the whole cell and is scaled down to the em: a cell of 16 with 2048
        // units per em and 2384 cell units gives 13.7, rounded to 14. Without cell metrics the
        // cell height stands for the em.
        font.emSize = units != 0 ? static_cast<std::int32_t>(
                                       std::lround(double(cell) * font.file->unitsPerEm() / units))
                                 : cell;
    }
    return font;
}

} // namespace platform
