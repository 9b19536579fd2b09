// The font engine of our own graphics interface: a catalogue of TrueType files (from disk or
// memory), the choice of a file for a logical font, table reads out of the file and glyph
// outlines in the engine's native form, drawn with FreeType. Font files are outside data:
// the table directory is checked once per file and every read stays inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win16/Win16Types.h"

namespace platform {

// Bytes returned for an error by the engine's data calls.
inline constexpr DWORD kGdiError = 0xFFFFFFFF;
inline constexpr UINT16 GGO_NATIVE = 2;
inline constexpr UINT16 GGO_GLYPH_INDEX = 0x80;
inline constexpr BYTE SYMBOL_CHARSET = 2;

// Glyph metrics of an outline: control box size, its top-left (y up) and the advance.
struct GLYPHMETRICS {
    UINT16 gmBlackBoxX = 0;
    UINT16 gmBlackBoxY = 0;
    INT16 gmptGlyphOriginX = 0;
    INT16 gmptGlyphOriginY = 0;
    INT16 gmCellIncX = 0;
    INT16 gmCellIncY = 0;
};

// A glyph drawn in one bit per pixel: its box from the pen position (left, and top above the
// baseline), the rows of pitch bytes, and the advance in whole pixels.
struct MonoGlyph {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::int32_t pitch = 0;
    std::int32_t advance = 0;
    std::vector<BYTE> bits;
};

// The Unicode character that a code of text in the character set stands for, as the engine
// maps it: SYMBOL_CHARSET to 0xF000 + code, else through the character set's code page.
// False when the code page has no character for it.
bool characterOfCode(BYTE charSet, UINT16 code, std::uint32_t& character);

// One font file: its bytes and its table directory.
class EngineFontFile {
public:
    // Null for bytes that are no sfnt of version 0x00010000 or "true", or whose directory
    // runs past them.
    static std::shared_ptr<EngineFontFile> load(const std::vector<BYTE>& bytes);
    // The file at the path read whole, with one sized read into memory that is not first
    // zeroed; null as for load, or when the file cannot be read.
    static std::shared_ptr<EngineFontFile> loadFile(const std::string& path);
    ~EngineFontFile();

    // Table reads as GetFontData answers them (tag as the engine passes it, 0 the whole file).
    DWORD fontData(DWORD tag, DWORD offset, BYTE* buffer, DWORD count) const;
    std::uint16_t unitsPerEm() const { return unitsPerEm_; }
    // The cell height in font units: usWinAscent + usWinDescent ("hhea" without "OS/2").
    std::uint32_t cellUnits() const { return cellUnits_; }
    // The native outline of a glyph (or of a Unicode character) at the em size in device
    // units: its size without a buffer, else the bytes written; kGdiError on failure.
    DWORD outline(std::uint32_t glyphOrCharacter, bool byIndex, std::int32_t emSize,
                  GLYPHMETRICS& metrics, DWORD size, BYTE* buffer);
    // A character's glyph as one-bit rows (most significant bit first, rows top down) at the
    // em size in pixels, its width stretched by the scale; only the advance without drawing or
    // when the glyph would take more than 16 MB; slanted right by the slant (x gained per unit
    // of height above the baseline), then turned counter-clockwise by the angle in degrees.
    // False when the file has no outlines or FreeType fails.
    bool glyphBitmap(std::uint32_t character, std::int32_t emSize, double widthScale, bool draw,
                     MonoGlyph& glyph, double angle = 0.0, double slant = 0.0);
    // The advance in font units of a character's glyph; false when the file has none for it.
    bool glyphAdvance(std::uint32_t character, std::uint32_t& units);
    // True when every table the directory lists lies inside the file: one cut short loads,
    // but draws no glyph, and the catalogue does not use it.
    bool complete() const { return complete_; }
    // Complete, and FreeType opens it.
    bool drawable();

private:
    struct Table {
        DWORD tag;
        std::uint32_t offset;
        std::uint32_t length;
    };
    EngineFontFile(std::unique_ptr<BYTE[]> bytes, std::size_t size)
        : bytes_(std::move(bytes)), size_(size) {}
    static std::shared_ptr<EngineFontFile> fromBytes(std::unique_ptr<BYTE[]> bytes,
                                                     std::size_t size);
    const Table* find(DWORD tag) const;
    bool openFace();
    // The glyph index of a Unicode character (the 0xF000 page also through the symbol map).
    unsigned glyphOf(std::uint32_t character);

    std::unique_ptr<BYTE[]> bytes_;
    std::size_t size_ = 0;
    std::vector<Table> tables_;
    std::uint16_t unitsPerEm_ = 0;
    std::uint32_t cellUnits_ = 0;
    bool complete_ = true; // no table of the directory runs past the bytes
    void* face_ = nullptr; // the FreeType face, made on the first outline
    bool faceFailed_ = false;
};

// An entry of the catalogue; the file is read from the path when no bytes are given.
struct FontCatalogueEntry {
    std::string face; // up to 31 bytes
    std::uint16_t weight = 400;
    bool italic = false;
    std::string path;
    std::vector<BYTE> bytes;
    // A raster font: the engine draws it from the file, but lists it as a raster font and
    // hands no table of it out.
    bool raster = false;
    // A default entry that serves a face from the file of another (DejaVu Sans as Arial): the
    // face's name with that file's widths.
    bool standIn = false;
    // The character set the font is listed with.
    BYTE charSet = 0;
};

// A logical font realised: the entry chosen, its file and the em size asked.
struct EngineFont {
    const FontCatalogueEntry* entry = nullptr;
    std::shared_ptr<EngineFontFile> file;
    std::int32_t emSize = 0;
};

// The face that a logical font without a usable face of its own realises.
inline constexpr const char* kDefaultFontFace = "DejaVu Sans";

// Limits of the catalogue file: a longer line or more lines make the whole file unusable (a file
// without line ends, such as a device, is not read on without end).
inline constexpr std::size_t kMaxCatalogueLine = 8192;
inline constexpr std::size_t kMaxCatalogueLines = 4096;

// What the catalogue file and the font folder give, for a host to tell its user: the fault
// that made the whole catalogue file unusable (empty when none; its entries are then left out),
// one warning for each line of the file that gives no drawable font, and the font folder of the
// default entries with the number of its files that can be drawn.
struct FontCatalogueReport {
    std::string fault;
    std::vector<std::string> warnings;
    std::string folder;
    bool folderUsed = false; // a face the catalogue file does not name is served from it
    std::size_t folderFonts = 0;
};
FontCatalogueReport fontCatalogueReport();
// The entries of the face (none for an empty name) whose file can be drawn.
std::vector<const FontCatalogueEntry*> drawableFonts(const std::string& face);

// Adds an entry ahead of those there (tests register their own fonts).
void registerCatalogueFont(FontCatalogueEntry entry);
// Back to the default catalogue: the entries of the catalogue file that PD_FONT_CATALOGUE
// names (lines "face;weight;italic;path", a relative path from the file's folder), then DejaVu
// Sans, Sans Mono and Serif, regular and bold, under their own names and as Arial, Courier New
// and Times New Roman, from PD_FONT_DIRECTORY or the system's fonts-dejavu-core folder; a face
// the file names has only the file's entries.
void resetFontCatalogue();
// The entries of the face (of every face for an empty name) whose file loads, in order.
std::vector<const FontCatalogueEntry*> catalogueFonts(const std::string& face);
// Whether the face is served, and only by stand-ins: its characters have the widths of
// another face, not its own.
bool isStandInFace(const std::string& face);
// The font a logical font (kLogFontSize bytes) realises; its height in the units given
// (pixels or logical units) chooses the em size. No file when no entry's file loads.
EngineFont realiseLogicalFont(const BYTE* logicalFont, std::size_t size);

} // namespace platform
