/*
 * Sends bitmap characters as Type 3 fonts, each as a line of numbers followed by its rows in
 * hexadecimal. downloadType3Chars sends the characters of a text that the font's download state
 * lacks, with the high byte of the code as the subfont. visitDownloadFace sends all 256 codes of a
 * bitmap face as subfont 0, or passes a TrueType face on as Type 42. Both bitmap paths write
 * through writeType3Char once the font's header is out, and book the bytes on the download state.
 * The state's name leads to the font number, and fontDefinitions_ keeps a header from going out
 * twice.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "command/GDownloadFace.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GDataBlock.h"
#include "fonts/GGlyphBox.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSType3ProcSet.h"

namespace {

void writeText(PSLibContext* library, const std::string& text) {
    psLibWriteBytes(library, reinterpret_cast<const std::uint8_t*>(text.data()),
                    static_cast<std::uint32_t>(text.size()));
}

std::string format(const char* pattern, auto... values) {
    char line[256];
    const int length = std::snprintf(line, sizeof line, pattern, values...);
    return std::string(
        line, length > 0 ? std::min<std::size_t>(std::size_t(length), sizeof line - 1) : 0);
}

void appendNumber(std::string& out, std::int32_t value) {
    char digits[12];
    char* end = digits + sizeof digits;
    char* at = end;
    // Negating as unsigned also works for -2147483648, whose magnitude does not fit an int32. Its
    // ten digits and the sign take 11 of the 12 characters.
    std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--at = '-';
    }
    out.append(at, end);
}

// Two digits for each byte from a table of all 256 pairs; answers the end.
char* hexDigits(char* to, const std::uint8_t* bytes, std::uint32_t count) {
    // The table is built at compile time: byte 0x2F finds its pair at index 94. The caller
    // provides two characters for every byte, and no zero is written at the end.
    static constexpr auto kPairs = [] {
        constexpr char kDigits[] = "0123456789ABCDEF";
        std::array<char, 512> pairs{};
        for (std::size_t i = 0; i < 256; ++i) {
            pairs[2 * i] = kDigits[i >> 4];
            pairs[2 * i + 1] = kDigits[i & 15];
        }
        return pairs;
    }();
    for (std::uint32_t i = 0; i < count; ++i, to += 2) {
        std::memcpy(to, &kPairs[2 * std::size_t(bytes[i])], 2);
    }
    return to;
}

} // namespace

// Appends after what out already holds and puts in no line breaks.
void GPostScript::hexEncode(std::string& out, const std::uint8_t* bytes, std::uint32_t count) {
    const std::size_t at = out.size();
    out.resize(at + std::size_t(count) * 2);
    hexDigits(out.data() + at, bytes, count);
}

std::uint32_t GPostScript::sendType3ProcSet() {
    const std::string_view text = psType3ProcSet();
    psLibWriteBytes(library_, reinterpret_cast<const std::uint8_t*>(text.data()),
                    static_cast<std::uint32_t>(text.size()));
    return static_cast<std::uint32_t>(text.size());
}

// Sends the header of a subfont once. Font 3, subfont 1 and height 50 give 3 1 50 50 DefineNewFont
// /F003001 /DDL003001 t3mF.
void GPostScript::defineType3Font(GFont& font, std::uint16_t subfont) {
    GPSDLState* state = GPSDLState::of(font);
    if (state == nullptr) {
        return;
    }
    std::uint32_t procSet = 0;
    if (!fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType3)) {
        procSet = sendType3ProcSet();
        fontDefinitions_.markProcSetSent(GPSFontDefinitions::ProcSet::kType3);
    }
    const std::int32_t n = fontNumber(state->name());
    if (fontDefinitions_.isSubfontDefined(n, subfont)) {
        return;
    }
    fontDefinitions_.markSubfontDefined(n, subfont);
    const int h = font.height();
    const std::string header =
        format("%d %d %d %d DefineNewFont /F%03d%03d /DDL%03d%03d t3mF \r\n\r\n", n, int(subfont),
               h, h, n, int(subfont), n, int(subfont));
    writeText(library_, header);
    // The procedure set is charged to the font whose header goes out in the same call; procSet is
    // 0 when it was sent before.
    state->addDownloadedBytes(2 * (std::uint32_t(header.size()) + procSet));
    stampUse(*state);
}

std::uint32_t GPostScript::writeType3Char(const char* procedure, std::int32_t fontNumber,
                                          std::uint16_t code, const GGlyphBox& box,
                                          const std::uint8_t* bitmap, std::uint32_t bytes,
                                          std::uint16_t subfont, bool dataOnly) {
    const std::int32_t w = box.width;
    const std::int32_t h = box.height;
    // Rows in the bitmap are padded to 32 bits, but only the bytes that hold pixels are sent: a
    // width of 33 has a stride of 8 and sends 5 bytes a row.
    const std::uint32_t stride = w > 0 ? (std::uint32_t((w - 1) >> 5) + 1) * 4 : 0;
    // Fewer bytes than h full rows count as no data, so the row loop does not run past the length
    // given.
    const bool hasData = bitmap != nullptr && w > 0 && h > 0 && bytes >= stride * std::uint32_t(h);
    // A character without data says 0 by 0: the procedure set reads as many bytes as the
    // numbers give, and would otherwise take the following lines as the glyph.
    // Built by hand into one buffer kept for the job: this line goes out for every character.
    std::string& line = type3Line_;
    line.assign(1, '[');
    for (const std::int32_t value :
         {fontNumber, std::int32_t(code), std::int32_t(box.advance), 0, std::int32_t(box.originX),
          -std::int32_t(box.originY), hasData ? w : 0, hasData ? h : 0, std::int32_t(subfont)}) {
        if (line.size() > 1) {
            line += ' ';
        }
        appendNumber(line, value);
    }
    line += "] ";
    line += procedure;
    line += hasData ? "\r\n" : " \r\n\r\n";
    // The last CR LF stays out of the count in both cases: it is subtracted here when there is no
    // data, and otherwise only the rows are added. With dataOnly the line is still written but not
    // counted.
    std::uint32_t counted = dataOnly ? 0 : std::uint32_t(line.size()) - (hasData ? 0 : 2);
    if (!hasData) {
        writeText(library_, line);
        return counted;
    }
    const std::uint32_t rowBytes = std::uint32_t(w + 7) >> 3;
    const std::size_t head = line.size();
    const std::uint32_t rows = std::uint32_t(h) * (rowBytes * 2 + 2);
    // A glyph 33 wide and 2 high takes 2 * (10 + 2) = 24 characters; the 2 more in the resize are
    // for the blank line after it.
    line.resize(head + rows + 2);
    char* to = line.data() + head;
    for (std::int32_t row = 0; row < h; ++row) {
        to = hexDigits(to, bitmap + std::size_t(row) * stride, rowBytes);
        *to++ = '\r';
        *to++ = '\n';
    }
    to[0] = '\r';
    to[1] = '\n';
    counted += rows;
    writeText(library_, line);
    return counted;
}

void GPostScript::downloadType3Chars(GBitmapFont& font, const GTextString& text,
                                     const GTextString& download) {
    GPSDLState* state = GPSDLState::of(font);
    if (state == nullptr) {
        return;
    }
    const std::uint16_t length = std::min(text.length(), download.length());
    std::uint16_t missing = 0;
    for (std::uint16_t i = 0; i < length; ++i) {
        // Nothing is marked in this pass, so a new code that occurs twice counts twice, and
        // missing can be more than the number sent.
        missing += state->isCharacterDownloaded(download.codeAt(i)) ? 0 : 1;
    }
    if (missing == 0) {
        return;
    }
    if (std::uint32_t(state->characterCount()) + missing >
        static_cast<std::uint16_t>(state->characterCapacity())) {
        // Has to come before the sending loop, which asks the state again for each character and
        // so works from what is left after the release.
        state->release();
    }
    const std::int16_t h = font.height();
    // Estimates one bit a pixel for a square of the font's height: a height of 50 gives 50 * 6 =
    // 300 bytes, and 4 missing characters need 1200.
    const auto perChar = static_cast<std::int16_t>(h * static_cast<std::int16_t>(h / 8));
    makeRoom(static_cast<std::uint16_t>(static_cast<std::int16_t>(missing * perChar)));
    const std::int32_t n = fontNumber(state->name());
    std::uint32_t written = 0;
    // A subfont's header goes out once per job: asked again only when the subfont changes.
    std::int32_t defined = -1;
    for (std::uint16_t i = 0; i < length; ++i) {
        const std::uint16_t code = download.codeAt(i);
        const std::uint16_t subfont = code >> 8;
        if (subfont != defined) {
            // Stands before the test for a downloaded character, so the header does not depend on
            // whether the subfont's first character is new.
            defineType3Font(font, subfont);
            defined = subfont;
        }
        if (state->isCharacterDownloaded(code)) {
            continue;
        }
        state->addCharacterCount(1);
        GGlyphBox box;
        std::unique_ptr<GDataBlock> bitmap;
        // The glyph is looked up by the text's code but sent under the download code, split into
        // low byte and subfont.
        const std::uint32_t bytes = font.glyphBitmap(text.codeAt(i), 0, box, bitmap);
        const std::uint8_t* data =
            bitmap != nullptr && bitmap->length() >= bytes ? bitmap->data() : nullptr;
        written += writeType3Char("AddImg", n, code & 0xFF, box, data, bytes, subfont, false);
        state->addDownloadedCharacter(code);
    }
    state->addDownloadedBytes(written);
}

// Answers the font's download state, first replacing one that is absent, no longer in use or not
// found by GPSDLState::of. The result is not null, and the font keeps the new state.
GPSDLState* GPostScript::downloadFaceState(GFont& font, std::int16_t kind) {
    GDLState* held = font.downloadState();
    GPSDLState* state = GPSDLState::of(font);
    if (held == nullptr || !held->isInUse() || state == nullptr) {
        delete font.takeDownloadState();
        state = new GPSDLState(this);
        // The name has to be set before fontNumber is asked for it below. Cache number 12 and the
        // face name Serif give 12TTSerif.
        state->setName(std::to_string(font.cacheNumber()) + "TT" +
                       (font.faceName() != nullptr ? *font.faceName() : std::string()));
        state->setType(kind);
        state->setEncoding(static_cast<ETextEncoding>(downloadEncodingFor(font.encoding())));
        font.setDownloadState(state);
        if (!fontDefinitions_.hasSubfontTable()) {
            fontDefinitions_.createSubfontTable();
        }
    }
    holdDownloadFaceNumber(fontNumber(state->name()));
    return state;
}

std::uint16_t GPostScript::visitDownloadFace(GDownloadFace& command) {
    if (command.font() != nullptr && (command.font()->fontType() & GFont::kTrueTypeFont) != 0) {
        if (auto* trueType = dynamic_cast<GTTFont*>(command.font())) {
            downloadFaceState(*trueType, kType42Font);
            defineType42Font(*trueType, 0, true);
        }
        return takeStatus();
    }
    auto* font = dynamic_cast<GBitmapFont*>(command.font());
    if (font == nullptr || (font->fontType() & GFont::kBitmapFont) == 0) {
        return takeStatus();
    }
    GPSDLState* state = downloadFaceState(*font, GDLStateImp::kDownloadedBitmapFont);
    std::uint32_t procSet = 0;
    // An application that supplies the whole PostScript sends the procedure sets itself.
    if (!fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType3) &&
        applicationMode_ == 0) {
        procSet = sendType3ProcSet();
        fontDefinitions_.markProcSetSent(GPSFontDefinitions::ProcSet::kType3);
    }
    const std::int32_t n = fontNumber(state->name());
    if (!fontDefinitions_.isSubfontDefined(n, 0)) {
        // defineType3Font would send the procedure set whatever applicationMode_ says, so the
        // header is written here in the same form, with subfont 0.
        fontDefinitions_.markSubfontDefined(n, 0);
        const int h = font->height();
        const std::string header =
            format("%d 0 %d %d DefineNewFont /F%03d000 /DDL%03d000 t3mF \r\n\r\n", n, h, h, n, n);
        writeText(library_, header);
        state->addDownloadedBytes(2 * (std::uint32_t(header.size()) + procSet));
        stampUse(*state);
    }
    // Asks for space for all 256, because the loop counts every code, with or without a bitmap.
    if (std::uint32_t(state->characterCount()) + 256 >
        static_cast<std::uint16_t>(state->characterCapacity())) {
        state->release();
    }
    const bool unicode = font->encoding() == kUnicodeEncoding;
    std::uint32_t written = 0;
    for (std::uint16_t i = 0; i < 256; ++i) {
        // The loop runs over code page 1252 bytes: 0x80, the euro sign, is asked for as U+20AC,
        // while the line sent still carries 128.
        const std::uint16_t asked = unicode ? codePage1252ToUnicode(std::uint8_t(i)) : i;
        state->addCharacterCount(1);
        GGlyphBox box;
        std::unique_ptr<GDataBlock> bitmap;
        const std::uint32_t bytes = font->glyphBitmap(asked, 0, box, bitmap);
        const std::uint8_t* data =
            bitmap != nullptr && bitmap->length() >= bytes ? bitmap->data() : nullptr;
        // Only the rows are counted here, so a character without data adds 0.
        written += writeType3Char("AddImgStd", n, i, box, data, bytes, 0, true);
    }
    state->addDownloadedBytes(written);
    return takeStatus();
}
