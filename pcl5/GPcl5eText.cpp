// Text through PCL fonts: a run's font found on the printer (a resident font of the device font
// lists, or a soft font sent before or now), selected with the fewest commands the remembered
// font state allows, and its characters written one by one after cursor moves, as one run, or
// as GL/2 labels when rotated or partly clipped. Also the driver's questions whether a printer
// font can stand in for a requested one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GTTFont.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "fonts/TrueTypeTables.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"
#include "pcl5/GP5CompactMapper.h"
#include "pcl5/GP5DLState.h"
#include "pcl5/GPcl5e.h"
#include "pcl5/PclGeometry.h"

namespace {

constexpr std::int16_t kUnicode = 16;
constexpr std::int16_t kNotPrintable = 128;
// These values are separate bits because fontResourceQuery and fontResourceCheck return them
// combined: a download answer can be 0x30, a resident match 0x8 or 0x48. kNotPrintable is returned
// alone. kUnicode is an encoding, not one of these bits, although it has the same value as
// kTrueTypeDownload.
constexpr std::int16_t kTrueTypeDownload = 0x10;
constexpr std::int16_t kBitmapDownload = 0x20;
constexpr std::int16_t kNotAsked = 0x4;
constexpr std::int16_t kResidentMatch = 0x8;
constexpr std::int16_t kMassStorageMatch = 0x40;
constexpr std::uint16_t kDiskStorage = 2;
// Heights are given in hundredths of a point.
constexpr double kHeightUnits = 7200.0;
// The height as points to the quarter point: (A / 25 + 1/2) truncated x 25 / 100.
constexpr const char* kHeightValue = "%f25 2/A+25/i25*100/%F2";

// Types 4 to 7 count here, so kDiskStorage, which is 2, does not. A disk font therefore gets its
// own selection commands in deviceSelection but none of the relaxed rules that deviceFontMatches
// keeps for mass storage.
bool isMassStorage(const GDeviceFontDescription& device) {
    return device.storageType() >= 4 && device.storageType() <= 7;
}

// Encoding 16, Unicode, lies just below this range and so is not refused by the tests that use it
// when largeFont_ is 0.
bool isWideEncoding(std::int16_t encoding) {
    return encoding >= 17 && encoding <= 23;
}

std::int16_t matchFlags(const GDeviceFontDescription& device) {
    return static_cast<std::int16_t>(kResidentMatch |
                                     (isMassStorage(device) ? kMassStorageMatch : 0));
}

// The list search hands its search key over as an untyped pointer. It must point to a
// GFontSignature, which is only read here, so the const that findDeviceFont casts away is
// restored.
int acceptsFont(const GDeviceFontDescription* device, void* font) {
    return device != nullptr &&
           GPcl5e::deviceFontMatches(*device, *static_cast<const GFontSignature*>(font));
}

// The first description of the lists, in order, that can stand in for the font.
const GDeviceFontDescription* findDeviceFont(GDeviceFontListComposite* lists,
                                             const GFontSignature& font,
                                             const GDeviceFontList** from) {
    if (lists == nullptr) {
        return nullptr;
    }
    // The iterator stands before the first member, so advance() comes before each current(). A
    // member that is not a GDeviceFontList fails the cast and is passed over, and the search goes
    // on with the next one.
    for (auto members = lists->createIterator(); members != nullptr && members->advance();) {
        const auto* list = dynamic_cast<const GDeviceFontList*>(members->current());
        const GDeviceFontDescription* found = nullptr;
        if (list != nullptr &&
            list->findFirst(acceptsFont, const_cast<GFontSignature*>(&font), found)) {
            // The list is reported only with a match; otherwise the caller's pointer keeps the
            // value it had. fontResourceQuery relies on both arriving together when it asks the
            // list for missing codes.
            if (from != nullptr) {
                *from = list;
            }
            return found;
        }
    }
    return nullptr;
}

// The result is null both for a font without a state and for one whose state is of another class,
// so callers test one pointer for both cases.
GP5DLState* p5StateOf(const GFont& font) {
    return dynamic_cast<GP5DLState*>(font.downloadState());
}

std::int32_t truncated(double value) {
    // Converting a double outside the 32-bit range, or a NaN, is undefined in C++, so such values
    // become 0, as do the two limits themselves. Other values lose their fraction toward zero:
    // -2.7 gives -2.
    if (!std::isfinite(value) || value <= std::numeric_limits<std::int32_t>::min() ||
        value >= std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

void replaceFirst(std::string& text, const char* placeholder, const char* value) {
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, std::char_traits<char>::length(placeholder), value);
    }
}

// A font whose header could have gone (its required tables are there) but did not: one too
// large for the header command. Its text goes glyph by glyph.
bool trueTypeTooLarge(GFont& font, const GP5DLState& state) {
    // Text through this font is left to textOutput when the answer is true. A character capacity
    // of 0 is what marks a state whose font header did not go out.
    auto* trueType = dynamic_cast<GTTFont*>(&font);
    if (trueType == nullptr || state.type() != GDLStateImp::kDownloadedTrueTypeFont ||
        state.characterCapacity() != 0) {
        return false;
    }
    for (std::uint8_t index :
         {truetype::kHead, truetype::kHhea, truetype::kHmtx, truetype::kMaxp}) {
        // One missing table is enough to explain why no header went out, so the size is not the
        // cause and the run stays on the ordinary soft font path.
        if (trueType->cachedTableLength(index) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// Each axis has its own array length, which may be shorter than the count. With a count of 5, an x
// length of 5 and a y length of 0, each y advance reads as 0 and the text runs level.
std::int16_t GPcl5e::advanceAt(const GTextEscapements* escapements, std::uint16_t index, bool x) {
    if (escapements == nullptr || index >= escapements->count()) {
        return 0;
    }
    if (x) {
        return index < escapements->xLength() ? escapements->xAdvances()[index] : 0;
    }
    return index < escapements->yLength() ? escapements->yAdvances()[index] : 0;
}

// A resident font's selection: the template (for a disk font the size command and the three
// name commands, each followed by the stored name, which goes out raw), its symbol set and the
// font's angle, scales and writing direction as the font's kind allows.
struct GPcl5e::DeviceSelection {
    // The text also serves as the font's identity: it is stored in fonts_.labelFontName and
    // compared on the next selection. For a disk font it is used for that alone, since
    // runSelection sends the commands and names separately.
    std::string text;
    bool disk = false;
    std::uint16_t symbolSet = 0;
    double escapement = 0.0;
    float xScale = 1.0f;
    float yScale = 1.0f;
    std::int16_t vertical = 0;
};

namespace {

constexpr const char* kDiskSize = "#1B(s%f12000 25 2/A+25/i25*/%F2h%f25 2/A+25/i25*100/%F2V";
// The byte count in each command is D + 1: the length of the stored name plus the one byte that
// stands before it. A name of 10 bytes is announced as 11, and a wrong count would make the
// printer read commands as name or name as commands.
constexpr const char* kDiskNames[3] = {"#1B&n%fD1+%A0W%0", "#1B&n%fD1+%A0W#01",
                                       "#1B&n%fD1+%A0W#02"};

// Reads only the font and its description and sends nothing, so callers can compare the result
// with the remembered state before they decide what to emit.
GPcl5e::DeviceSelection deviceSelection(const GFont& font, const GDeviceFontDescription& device,
                                        std::int16_t encoding) {
    GPcl5e::DeviceSelection selection;
    const std::string& stored = device.selectionString();
    selection.disk = device.storageType() == kDiskStorage;
    if (selection.disk) {
        selection.text = kDiskSize;
        for (const char* command : kDiskNames) {
            selection.text += command;
            selection.text += stored;
        }
    } else {
        selection.text = stored;
        replaceFirst(selection.text, "#HEIGHT", kHeightValue);
        // Width and pitch are 12000 divided by the height rounded to 25 units. With slot A at
        // 1200, #HEIGHT becomes 12.00 and either of these becomes 12000 / 1200 = 10.00.
        replaceFirst(selection.text, "#WIDTH", "%f12000 25 2/A+25/i25*/%F2");
        replaceFirst(selection.text, "#PITCH", "%f12000 25 2/A+25/i25*/%F2");
    }
    // A Unicode run asks for the symbol set of encoding 4; other encodings ask for their own.
    selection.symbolSet = GPrintingLanguage::symbolSetFor(encoding == kUnicode ? 4 : encoding);
    // A description of any other scalable type keeps the defaults: no rotation, scales of 1 and no
    // vertical writing. Its selection therefore takes the unrotated PCL path in selectDeviceFont.
    if (device.scalableType() == 1) {
        selection.escapement = font.escapement().degrees();
        selection.xScale = font.xScale();
        selection.yScale = font.yScale();
        selection.vertical = font.vertical() == 1 ? -1 : 0;
    }
    return selection;
}

} // namespace

// What writing one run needs of its font and state.
struct GPcl5e::TextRun {
    GP5DLState& state;
    GFont& font;
    const GDeviceFontDescription* device;
    std::int16_t encoding;
    double escapement;
    std::int16_t type;
    bool wide;
};

// The tests run from general to particular. Weight, italic and face must be equal, the encoding
// must be listed unless a mass storage font is asked for Unicode, and a font that cannot scale
// must also fit in size.
bool GPcl5e::deviceFontMatches(const GDeviceFontDescription& device, const GFontSignature& font) {
    const bool massStorage = isMassStorage(device);
    if (font.encoding == kUnicode && !massStorage) {
        return false;
    }
    if (device.weight() != font.weight ||
        device.italic() != static_cast<std::uint16_t>(font.italic) ||
        device.faceName() != font.faceName) {
        return false;
    }
    if (!(massStorage && font.encoding == kUnicode) &&
        !device.encodings().contains(static_cast<ETextEncoding>(font.encoding))) {
        return false;
    }
    // A scalable description fits any height and scale. A fixed one needs both scales at 1 and,
    // outside mass storage, the exact height: a description of height 50 does not serve a font of
    // height 51.
    return device.scalableType() != 0 ||
           ((massStorage || device.height() == static_cast<std::uint16_t>(font.height)) &&
            font.xScale == 1.0f && font.yScale == 1.0f);
}

// Returns null, leaving the font untouched, when bit 1 of the render flags is set or no
// description fits; textDownloadState then goes on to a download. On success the font holds the
// new state.
GP5DLState* GPcl5e::matchDeviceFont(GFont& font) {
    const GFontSignature* signature = font.description();
    const GFontTransform* transform = font.transformRecord();
    if (signature == nullptr || transform == nullptr || (transform->renderFlags & 1) != 0) {
        return nullptr;
    }
    const GDeviceFontDescription* device = findDeviceFont(deviceFontList(), *signature, nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    auto* state = new GP5DLState(this);
    state->setType(GDLStateImp::kResidentFont);
    state->p5Body().setResidentDescription(*device);
    // The accounting is in blocks of 256 characters, plus one more once there are over 255.
    // Characters 32 to 255 make 224 and count 1 block; 32 to 1000 make 969 and count 4 + 1, or
    // 5120 bytes when the budget flag is 0.
    const std::int32_t n = std::int32_t(font.lastChar()) - std::int32_t(font.firstChar()) + 1;
    const std::uint32_t wide = n > 255 ? 1 : 0;
    const std::uint32_t blocks = wide != 0 ? std::uint32_t(n + 255) / 256 : 1;
    state->addDownloadedBytes((blocks + wide + std::uint32_t(memoryBudget().flag())) * 1024);
    font.setDownloadState(state);
    // The pool gets a clone, not the font's own state, so each has an object of its own. The clone
    // is made last so that it carries the type, the description and the byte count already set.
    if (GDLStatePool* pool = downloadStatePool()) {
        pool->addState(*signature, *transform, state->clone());
    }
    return state;
}

// The sources are tried from cheapest to dearest: the state the font holds, one in the pool, a
// resident font, and at last a download. The result can still be null, which the caller must test.
GP5DLState* GPcl5e::textDownloadState(GFont& font, std::int16_t encoding) {
    GDLState* held = font.downloadState();
    // A state no longer valid, or another writer's, goes.
    if (held != nullptr && (!held->isInUse() || p5StateOf(font) == nullptr)) {
        // The font gives up its pointer before the object is deleted, so it is not left with a
        // dangling state and the searches below start from none.
        delete font.takeDownloadState();
    }
    GP5DLState* state = p5StateOf(font);
    if (state == nullptr && downloadStatePool() != nullptr) {
        downloadStatePool()->findState(font);
        state = p5StateOf(font);
    }
    // A run in encoding 1 is never matched to a resident font; without a held or pooled state it
    // goes straight to a download.
    if (state == nullptr && encoding != 1) {
        state = matchDeviceFont(font);
    }
    if (state == nullptr) {
        state = downloadFont(font, downloadEncodingFor(encoding));
    }
    return state;
}

// Runs are handled in a fixed order: find or create the printer font's state, convert the text to
// that font's encoding, send missing characters, select the font, then write. Each exit returns
// takeStatus() or the result of textOutput.
std::uint16_t GPcl5e::visitTextStringGraphic(GTextStringGraphic& run) {
    GFont* font = run.font();
    const GTextString* text = run.textString();
    if (font == nullptr || text == nullptr || font->description() == nullptr ||
        font->transformRecord() == nullptr || (text->codeWidth() != 1 && text->codeWidth() != 2)) {
        return takeStatus();
    }
    // Without large font support, characters above 255 (unless render flag 2 is set) and a bold or
    // italic the font itself lacks cannot go through a printer font. With it,
    // selectTrueTypeSoftFont simulates the missing style.
    if (largeFont_ == 0 && ((font->lastChar() > 255 && (font->renderFlags() & 2) == 0) ||
                            font->weight() < font->requestedWeight() ||
                            (font->requestedItalic() != 0 && font->italic() == 0))) {
        return textOutput(run);
    }
    const std::int16_t encoding = text->encoding();
    GP5DLState* state = textDownloadState(*font, encoding);
    if (state == nullptr) {
        return takeStatus();
    }
    if (state->p5Body().splitFont() != 0 || trueTypeTooLarge(*font, *state)) {
        return textOutput(run);
    }
    const GFontSignature description = *font->description();
    // The mode has to be set before sentIn runs, because the conversion is done through this same
    // mapper.
    if (auto* mapper = dynamic_cast<GP5CompactMapper*>(codeMapper())) {
        mapper->setMode(largeFont_ != 0 ? 1 : 0);
    }
    // Holds the converted text for the rest of the method, since sentIn returns a reference into
    // it. Whether it is filled also tells writeTextRun if the codes changed, so sentIn must be
    // called before "!converted" is read.
    std::optional<GTextString> converted;
    const auto sentIn = [&](std::int16_t target) -> const GTextString& {
        if (target != encoding) {
            converted.emplace(*text, static_cast<ETextEncoding>(target), codeMapper());
            return *converted;
        }
        return *text;
    };
    switch (state->type()) {
    case GDLStateImp::kResidentFont: {
        const GDeviceFontDescription* device = state->p5Body().residentDescription();
        if (device == nullptr) {
            break;
        }
        // If the device lists the run's encoding, that encoding is kept, except that encoding 3
        // gives way to a primary encoding of 53 to 55: run 3 with primary 54 is sent in 54, with
        // primary 10 in 3. An unlisted encoding falls back to the font's own.
        std::int16_t target = font->encoding();
        const std::int16_t primary = device->primaryEncoding();
        if (device->encodings().contains(static_cast<ETextEncoding>(encoding)) ||
            (encoding == kUnicode && primary == kUnicode)) {
            target = encoding == 3 && primary >= 53 && primary <= 55 ? primary : encoding;
        }
        selectDeviceFont(*font, *device, target);
        const GTextString& sent = sentIn(target);
        writeTextRun(*state, run, sent, *text, description, !converted, *font);
        break;
    }
    case GDLStateImp::kDownloadedTrueTypeFont: {
        const GTextString& sent = sentIn(state->encoding());
        // The glyphs must be in the printer before codes that name them are written, so the
        // download comes before the selection and the text.
        if (auto* trueType = dynamic_cast<GTTFont*>(font)) {
            downloadTrueTypeChars(*trueType, *text, sent);
        }
        selectTrueTypeSoftFont(*font, state->encoding());
        writeTextRun(*state, run, sent, *text, description, !converted, *font);
        stampUse(*state);
        break;
    }
    case GDLStateImp::kDownloadedBitmapFont: {
        const GTextString& sent = sentIn(state->encoding());
        const GScalePair scale = transformScale();
        // One scaled font serves both the download and the selection, so the height remembered by
        // selectBitmapSoftFont belongs to the glyphs that were sent.
        const GBitmapFontScaled scaled(font, scale.x, scale.y);
        downloadBitmapChars(scaled, *text, sent);
        selectBitmapSoftFont(scaled, state->encoding());
        writeTextRun(*state, run, sent, *text, description, !converted, *font);
        stampUse(*state);
        break;
    }
    default:
        break;
    }
    return takeStatus();
}

void GPcl5e::selectDeviceFont(const GFont& font, const GDeviceFontDescription& device,
                              std::int16_t encoding) {
    // Selecting a resident font replaces the soft font chosen by ID. Forgetting that ID makes the
    // next selectFontById send its command even for the same number.
    fonts_.selectedFontId = -1;
    const DeviceSelection selection = deviceSelection(font, device, encoding);
    const double height = font.height() * double(transformScale().y);
    // Directions are compared in whole degrees, so going from 30.2 to 30.9 only changes the
    // direction. fonts_.labelDirection still holds the previous run's value here, which is why
    // setLabelDirection comes after this test and not before.
    if (selection.text == fonts_.labelFontName && height == fonts_.fontHeight &&
        selection.symbolSet == fonts_.fontSymbolSet && selection.vertical == fonts_.verticalWord &&
        std::trunc(fonts_.labelDirection) == std::trunc(selection.escapement)) {
        setLabelDirection(selection.escapement);
        return;
    }
    fonts_.labelFontName = selection.text;
    fonts_.labelFontId = 0;
    fonts_.fontHeight = height;
    fonts_.fontSymbolSet = selection.symbolSet;
    fonts_.verticalWord = selection.vertical;
    const bool rotated = selection.escapement != 0.0;
    if (!rotated) {
        leaveGL2();
        char command[16];
        // A symbol set number is 32 times its number part plus the letter's place after "@". For
        // 277 this gives 277 / 32 = 8 and 64 + 21 = "U", sent as ESC(8U.
        const int length =
            std::snprintf(command, sizeof command, "\x1B(%u%c", unsigned(selection.symbolSet / 32),
                          char(64 + selection.symbolSet % 32));
        emitRaw(reinterpret_cast<const std::uint8_t*>(command), std::uint32_t(length));
    } else if (selection.disk) {
        leaveGL2();
        emit("\033*c999D");
    } else {
        enterGL2(0);
        emit("SD1,%fA%A0", {selection.symbolSet});
    }
    runSelection(font, device, selection, rotated);
    // The ID 999 named before the selection is now assigned to the current font, and FI999 makes
    // it the GL/2 label font. The assignment is a PCL command and FI a GL/2 one, hence the change
    // of mode between them.
    if (selection.disk && rotated) {
        leaveGL2();
        emit("\033*c6F");
        enterGL2(0);
        emit("FI999;");
    }
    setLabelDirection(selection.escapement);
}

// Stored selection strings may refer to any of these slots, so they are filled before each
// template is rendered. Slot A is in hundredths of a point: a height of 50 at a resolution of 300,
// unscaled, gives 50 x 7200 / 300 = 1200.
void GPcl5e::setSelectionSlots(const GFont& font, const GDeviceFontDescription& device,
                               const DeviceSelection& selection) {
    std::int16_t perSheet = 1;
    if (const GState* document = findStateSet(kDocumentSetId)) {
        settingValue(findSetting(document, kNUpId), kPagesPerSheetId, perSheet);
    }
    // An average width of 0 is replaced by 50. With two pages per sheet, that width puts 25 in
    // slot E.
    const std::int32_t width = font.avgWidth() != 0 ? font.avgWidth() : 50;
    // Text follows the page's transform as the drawing does: the size is the page's too.
    const double height = yResolution_ != 0 ? double(font.height()) * kHeightUnits / yResolution_ *
                                                  selection.yScale * transformScale().y
                                            : 0.0;
    templates_.slots[pclSlot('A')] = truncated(height);
    templates_.slots[pclSlot('B')] = truncated(double(xResolution_) * selection.xScale);
    templates_.slots[pclSlot('C')] = selection.escapement != 0.0 ? 1 : 0;
    templates_.slots[pclSlot('D')] = static_cast<std::int32_t>(device.selectionString().size());
    templates_.slots[pclSlot('E')] = perSheet != 0 ? width / perSheet : 0;
}

void GPcl5e::runSelection(const GFont& font, const GDeviceFontDescription& device,
                          const DeviceSelection& selection, bool gl2) {
    gl2 ? enterGL2(0) : leaveGL2();
    setSelectionSlots(font, device, selection);
    if (selection.disk) {
        // A name is counted, not interpreted: "%" or "#" in it are bytes of the name.
        emit(kDiskSize);
        for (const char* command : kDiskNames) {
            emit(command);
            emitText(device.selectionString());
        }
        return;
    }
    if (gl2) {
        // In GL/2 a PCL selection becomes the label font's definition.
        std::array<std::uint8_t, 1024> rendered{};
        // The template is read in place, so the selection's text must stay alive and unchanged
        // until the rendering is done.
        templates_.templatePosition = selection.text.c_str();
        const std::optional<std::uint16_t> length = pclTemplateRender(&templates_, rendered);
        const std::string text(reinterpret_cast<const char*>(rendered.data()), length.value_or(0));
        // A result that already holds an SD command is GL/2 and needs no translation. It falls
        // through to the plain emit below, as does a template that could not be rendered into the
        // 1024 bytes.
        if (length && text.find("SD") == std::string::npos) {
            emitText(selectionToLabelFont(text));
            return;
        }
    }
    emit(selection.text.c_str());
}

// Updates the same remembered values as selectDeviceFont but has no early return, so the selection
// goes out for each label. A font not on disk is defined through GL/2 even when unrotated, because
// the label is drawn there.
void GPcl5e::selectLabelDeviceFont(const GFont& font, const GDeviceFontDescription& device,
                                   std::int16_t encoding) {
    fonts_.selectedFontId = -1;
    const DeviceSelection selection = deviceSelection(font, device, encoding);
    fonts_.labelFontName = selection.text;
    fonts_.labelFontId = 0;
    fonts_.fontHeight = font.height() * double(transformScale().y);
    fonts_.fontSymbolSet = selection.symbolSet;
    fonts_.verticalWord = selection.vertical;
    const bool rotated = selection.escapement != 0.0;
    if (selection.disk) {
        leaveGL2();
        emit("\033*c999D");
        runSelection(font, device, selection, rotated);
        if (rotated) {
            leaveGL2();
            emit("\033*c6F");
            enterGL2(0);
            emit("FI999;");
        }
    } else {
        enterGL2(0);
        emit("SD1,%fA%A0", {selection.symbolSet});
        runSelection(font, device, selection, true);
    }
    setLabelDirection(selection.escapement);
}

// Translates PCL font characteristics into pairs of kind and value. ESC(8U followed by
// ESC(s1p12v0s3b4148T becomes SD1,277,2,1,4,12,5,0,6,3,7,4148. A selection with neither part gives
// a bare SD.
std::string GPcl5e::selectionToLabelFont(const std::string& selection) {
    std::string out = "SD";
    std::size_t at = 0;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (selection.size() >= 3 && selection[0] == '\x1B' && selection[1] == '(' &&
        isDigit(selection[2])) {
        std::size_t end = 2;
        std::int64_t number = 0;
        // The limit on the number stops a long row of digits from growing without bound.
        while (end < selection.size() && isDigit(selection[end]) && number < 100000) {
            number = number * 10 + (selection[end++] - '0');
        }
        if (end < selection.size()) {
            const auto letter = static_cast<unsigned char>(selection[end]);
            out += "1," + std::to_string(number * 32 + std::int64_t(letter) - 64) + ",";
            at = end + 1;
        }
    }
    // The search starts after the symbol set, if one was read. Only the first such sequence is
    // used.
    const std::size_t start = selection.find("\x1B(s", at);
    if (start != std::string::npos) {
        struct Part {
            std::size_t position;
            int kind;
        };
        std::vector<Part> parts;
        const std::size_t from = start + 3;
        int kind = 2;
        // The kinds follow the order of these letters: p is 2, h 3, v 4, s 5, b 6 and T 7. The
        // counter moves on for a letter that is absent too, otherwise the later ones would get the
        // wrong kind.
        for (char letter : {'p', 'h', 'v', 's', 'b', 'T'}) {
            const std::size_t found = selection.find(letter, from);
            if (found != std::string::npos) {
                parts.push_back({found, kind});
            }
            ++kind;
        }
        // The parts were found in letter order; sorting puts the parameters back in the order the
        // selection gave them.
        std::sort(parts.begin(), parts.end(),
                  [](const Part& a, const Part& b) { return a.position < b.position; });
        for (const Part& part : parts) {
            // The value stands before its letter, so the scan goes backward over digits, point and
            // signs. It stops at the start of the characteristics and so cannot run into the
            // introducing "(s".
            std::size_t first = part.position;
            while (first > from && (isDigit(selection[first - 1]) || selection[first - 1] == '.' ||
                                    selection[first - 1] == '-' || selection[first - 1] == '+')) {
                --first;
            }
            // A letter without a number before it gives no parameter.
            if (first != part.position) {
                out += std::to_string(part.kind) + "," +
                       selection.substr(first, part.position - first) + ",";
            }
        }
    }
    if (out.back() == ',') {
        out.pop_back();
    }
    return out;
}

// An unrotated run is selected in PCL and remembered; a rotated one defines a GL/2 label font and
// leaves the remembered PCL font as it was. The label direction is set last in both cases.
void GPcl5e::selectTrueTypeSoftFont(const GFont& font, std::int16_t encoding) {
    GP5DLState* state = p5StateOf(font);
    if (state == nullptr) {
        return;
    }
    const std::uint32_t id = state->fontId();
    // The soft font is scalable: the page's scale goes into its size and pitch.
    const GScalePair page = transformScale();
    const double height = font.height() * double(page.y);
    const std::uint16_t symbolSet = symbolSetFor(encoding);
    const std::int16_t vertical = font.vertical() == 1 ? -1 : 0;
    // The remembered font is the one PCL has; a rotated run selects its label font each time.
    const bool changed = fonts_.labelFontId != id || fonts_.fontHeight != height ||
                         fonts_.fontSymbolSet != symbolSet || fonts_.verticalWord != vertical;
    const bool italic = font.italic() == 0 && font.requestedItalic() != 0;
    const bool bold = font.weight() < font.requestedWeight();
    const double escapement = font.escapement().degrees();
    const std::int32_t heightValue = yResolution_ != 0
                                         ? truncated(double(font.height()) * kHeightUnits /
                                                     yResolution_ * font.yScale() * page.y)
                                         : 0;
    if (escapement == 0.0) {
        leaveGL2();
        if (changed) {
            // This name replaces the resident selection's text, so a later selectDeviceFont sees a
            // difference and sends its commands again. In the other direction, selectDeviceFont
            // sets labelFontId to 0 so that a soft font with another ID is seen as changed.
            fonts_.labelFontName = "No Font";
            fonts_.labelFontId = id;
            fonts_.fontHeight = height;
            fonts_.fontSymbolSet = symbolSet;
            fonts_.verticalWord = vertical;
            emit("\033(16A");
            // A fixed-pitch font is sized by pitch as well as height. The pitch is resolution over
            // average width: at 300 with a width of 30 and no scaling, it is 10.00 characters per
            // inch.
            if (font.fixedPitch() == 1) {
                emit("#1B(s0p%fAB/%F2h%f25 2/C+25/i25*100/%F2V",
                     {truncated(double(yResolution_) * font.xScale() / page.x), font.avgWidth(),
                      heightValue});
            } else {
                emit("#1B(s1p%f25 2/A+25/i25*100/%F2V", {heightValue});
            }
        }
        setTextPath(vertical);
        selectFontById(static_cast<std::int32_t>(id));
        // Simulated styles stay on in the printer until they are turned off. The two flags
        // remember that, so the first run without the style sends the reset once and later runs
        // send nothing.
        if (italic) {
            emit("\033(s1S");
            fonts_.italicSimulation = 1;
        } else if (fonts_.italicSimulation != 0) {
            emit("\033(s0S");
            fonts_.italicSimulation = 0;
        }
        if (bold) {
            // A requested weight above 700 is sent as stroke weight 4 and the rest as 3, so 900
            // gives 4 and 700 gives 3.
            emit(font.requestedWeight() > 700 ? "\033(s4B" : "\033(s3B");
            fonts_.boldSimulation = 1;
        } else if (fonts_.boldSimulation != 0) {
            emit("\033(s0B");
            fonts_.boldSimulation = 0;
        }
    } else {
        enterGL2(0);
        emit("SD4,%f25 2/A+25/i25*100/%F2", {heightValue});
        emit("FI%fA%A0", {static_cast<std::int32_t>(id)});
    }
    setLabelDirection(escapement);
}

// A bitmap font has its size in its glyphs, so no height or pitch is sent, just the ID. The
// remembered values are still updated, so that the next selection of another kind is compared with
// what is current.
void GPcl5e::selectBitmapSoftFont(const GBitmapFontScaled& font, std::int16_t encoding) {
    auto* state = dynamic_cast<GP5DLState*>(font.downloadState());
    if (state == nullptr) {
        return;
    }
    const std::uint32_t id = state->fontId();
    const double height = font.scaledEmHeight();
    const std::uint16_t symbolSet = symbolSetFor(encoding);
    if (fonts_.labelFontId != id || fonts_.fontHeight != height ||
        fonts_.fontSymbolSet != symbolSet) {
        fonts_.labelFontName = "No Font";
        fonts_.labelFontId = id;
        fonts_.fontHeight = height;
        fonts_.fontSymbolSet = symbolSet;
    }
    leaveGL2();
    selectFontById(static_cast<std::int32_t>(id));
}

// The remembered path also decides, in writeTextRun, which coordinate is sent with each cursor
// move.
void GPcl5e::setTextPath(std::int16_t value) {
    if (value == fonts_.textPath) {
        return;
    }
    emit("#1B&c%fA%A0T", {value});
    fonts_.textPath = value;
}

void GPcl5e::selectFontById(std::int32_t id) {
    // A negative remembered ID means that no soft font is selected, so it never counts as a match.
    if (id == fonts_.selectedFontId && fonts_.selectedFontId >= 0) {
        return;
    }
    emit("#1B(%fA%A0X", {id});
    fonts_.selectedFontId = id;
}

// Direction 0 ends in PCL mode and any other direction in GL/2. An unchanged direction sends
// nothing and leaves the mode as it is, so callers cannot take the mode for granted after the
// call.
void GPcl5e::setLabelDirection(double escapement) {
    if (escapement == fonts_.labelDirection) {
        return;
    }
    enterGL2(0);
    if (escapement == 0.0) {
        emit("DI");
        leaveGL2();
    } else {
        // The angle is cut to tenths of a degree: 45.27 becomes 452. DI depends only on the ratio
        // of its two values, so dividing both by 4 does not turn the label.
        const std::int32_t tenths = truncated(escapement * 10);
        emit("SB0");
        emit("DI%fA%A0,%fB%A0", {pclCosine(tenths) / 4, pclSine(tenths) / 4});
    }
    fonts_.labelDirection = escapement;
}

GPoint GPcl5e::transformPosition(std::int32_t x, std::int32_t y, const PageTransform& page,
                                 std::int32_t leftOffset) {
    // The value is truncated before it is clamped: 40000 becomes 32767, but one beyond 32 bits
    // becomes 0 by the rule of truncated().
    const auto clamp16 = [](double value) {
        return static_cast<std::int16_t>(std::clamp<std::int32_t>(truncated(value), -32768, 32767));
    };
    // The left offset applies to x alone. With x 1000, scale 0.5, origin 20 and offset 10, the
    // result is 510.
    return {clamp16(x * page.scaleX + page.originX - leftOffset),
            clamp16(y * page.scaleY + page.originY)};
}

// Pending text has to go out before any command that is emitted directly, or the printer would get
// the command ahead of characters written earlier.
void GPcl5e::flushPendingText() {
    pending_.flush(
        [this](const std::uint8_t* bytes, std::uint32_t count) { emitRaw(bytes, count); });
}

void GPcl5e::writeLabelBytes(const std::uint8_t* bytes, std::size_t count, bool semicolon) {
    // A code byte equal to the label terminator would end the label early: that one label
    // gets another terminator.
    std::uint8_t terminator = 3;
    const auto holds = [&](std::uint8_t value) {
        return std::find(bytes, bytes + count, value) != bytes + count;
    };
    if (holds(terminator)) {
        terminator = 4;
        // The search ends because a label holds one or two bytes, so a free value is close by:
        // bytes 3 and 4 lead to terminator 5.
        while (holds(terminator)) {
            ++terminator;
        }
        const std::uint8_t select[] = {'D', 'T', terminator, ';'};
        emitRaw(select, sizeof select);
    }
    emitRaw(reinterpret_cast<const std::uint8_t*>("LB"), 2);
    emitRaw(bytes, static_cast<std::uint32_t>(count));
    emitRaw(&terminator, 1);
    if (semicolon) {
        emitRaw(reinterpret_cast<const std::uint8_t*>(";"), 1);
    }
    // DT without a parameter restores the default terminator, 3, which later labels count on.
    if (terminator != 3) {
        emitRaw(reinterpret_cast<const std::uint8_t*>("DT;"), 3);
    }
}

// Draws one character as a GL/2 label, for rotated text and for characters the classifier puts in
// class 1. It leaves the printer in GL/2, so the caller must clear its inPcl flag afterwards.
void GPcl5e::writeCharacterLabel(const TextRun& run, std::uint16_t code, std::int32_t x,
                                 std::int32_t y) {
    flushPendingText();
    enterGL2(13);
    // selectBitmapSoftFont does not touch the label direction, so one left by an earlier rotated
    // run is cleared here; otherwise this upright character would be drawn at that angle.
    if (run.escapement == 0.0 && run.type == GDLStateImp::kDownloadedBitmapFont &&
        fonts_.labelDirection != 0.0) {
        emit("DI1,0");
        fonts_.labelDirection = 0.0;
    }
    selectPaintFor(paint_.brushPaintKind, 2);
    emit("LO21");
    if (run.type == GDLStateImp::kResidentFont && run.device != nullptr) {
        selectLabelDeviceFont(run.font, *run.device, run.encoding);
    } else {
        if (run.type == GDLStateImp::kDownloadedTrueTypeFont) {
            const std::int32_t height =
                yResolution_ != 0 ? truncated(double(run.font.height()) * kHeightUnits /
                                              yResolution_ * run.font.yScale() * transformScale().y)
                                  : 0;
            emit("SD4,%f25 2/A+25/i25*100/%F2", {height});
        }
        emit("FI%fA%A0", {static_cast<std::int32_t>(run.state.fontId())});
        emit("SS");
    }
    enterGL2(0);
    // GL/2 positions get the left margin added when printing edge to edge. The PCL path does the
    // reverse and subtracts it when not printing edge to edge.
    if (edgeToEdge_ != 0 && currentMedia() != nullptr) {
        x += currentMedia()->imageableOrigin().x;
    }
    emit("PU%fA%A0,%fB%A0", {x, y});
    std::uint8_t bytes[2];
    std::size_t count = 0;
    // In a two-byte run, a code above 255 goes out as high byte then low byte in label mode 1:
    // 0x3042 becomes 0x30, 0x42. A smaller code is one byte in mode 0, and mode 0 is restored
    // after a two-byte label.
    if (run.wide && code > 255) {
        bytes[count++] = static_cast<std::uint8_t>(code >> 8);
        emit("LM1");
    } else if (run.wide) {
        emit("LM0");
    }
    bytes[count++] = static_cast<std::uint8_t>(code);
    writeLabelBytes(bytes, count, false);
    if (run.wide && code > 255) {
        emit("LM0");
    }
}

// True when the run has x advances, no vertical movement, and ends at or before the right edge:
// from 100 with three advances of 50 it ends at 250, which fits a right edge of 250 but not 249.
bool GPcl5e::fitsOnOneLine(const GTextEscapements* escapements, const GTextString& sent,
                           std::uint16_t count, std::int32_t x, std::int32_t right, bool& control) {
    bool hasX = escapements != nullptr && escapements->xLength() != 0;
    bool anyY = false;
    std::int32_t end = x;
    for (std::uint16_t i = 0; i < count; ++i) {
        end += advanceAt(escapements, i, true);
        anyY = anyY || advanceAt(escapements, i, false) != 0;
        // The flag is only ever raised here, so the caller must start it at false. It has to cover
        // the whole run, which is why the loop does not stop early at a vertical advance.
        control = control || sent.codeAt(i) < 32;
    }
    return !anyY && hasX && end <= right;
}

void GPcl5e::writeTextRun(GP5DLState& state, const GTextStringGraphic& command,
                          const GTextString& sent, const GTextString& drawn,
                          const GFontSignature& description, bool sameText, GFont& font) {
    // Conversion can change the number of codes. The loop reads both texts at the same index, so
    // it stops at the end of the shorter one.
    const std::uint16_t count = std::min(sent.length(), drawn.length());
    if (count == 0) {
        return;
    }
    const TextRun run{state,
                      font,
                      state.p5Body().residentDescription(),
                      sent.encoding(),
                      font.escapement().degrees(),
                      state.type(),
                      sent.codeWidth() == 2};
    const PageTransform page = pageTransform();
    const TextClipBox box = textClipBox();
    const std::int32_t leftOffset =
        edgeToEdge_ != 0 || currentMedia() == nullptr ? 0 : currentMedia()->imageableOrigin().x;
    const GTextEscapements* escapements = command.escapements();
    const bool bitmap = run.type == GDLStateImp::kDownloadedBitmapFont;
    // Bitmap soft fonts never take the rotated path, whatever the font's escapement, and are
    // placed through PCL moves unless clipped.
    const bool rotated = run.escapement != 0.0 && !bitmap;
    const GPoint origin = command.position();

    // Classes are computed from the drawn text, while the bytes written come from the sent text.
    // Class 0 is written in PCL, class 1 as a label, and class 2 writes nothing but still
    // advances.
    const CharacterClassifier classifier = classifierFor(font, description);
    const std::int16_t firstClass = classifier.classify(drawn.codeAt(0), box, origin.x, origin.y);
    bool control = false;
    // The printer can space the characters itself only for a fixed-pitch, level run that starts in
    // class 0 and ends inside the box. Otherwise each character needs its own cursor move.
    const bool onePiece = command.textFlags() != 0 && description.fixedPitch == 1 &&
                          description.vertical == 0 && firstClass == 0 && !bitmap &&
                          fitsOnOneLine(escapements, sent, count, origin.x, box.right, control) &&
                          fonts_.labelDirection == 0.0;

    // The text parsing method stays in force after the run, so it is set each time. Method 38 is
    // for a two-byte run in a soft font whose codes were converted; all others go back to 0.
    if (largeFont_ != 0 && !rotated) {
        leaveGL2();
        if (!run.wide || run.type == GDLStateImp::kResidentFont || sameText) {
            emit("\033&t00P");
        } else {
            emit("\033&t38P");
        }
    }
    pending_.start();
    bool inPcl = false;
    bool moved = false;
    std::int32_t x = origin.x;
    std::int32_t y = origin.y;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t code = sent.codeAt(i);
        const std::int16_t kind =
            i == 0 ? firstClass : classifier.classify(drawn.codeAt(i), box, x, y);
        if (kind != 2 && rotated) {
            // In a rotated run, codes 0 to 3 are not drawn, yet their advance still counts.
            if (code > 3) {
                writeCharacterLabel(run, code, x, y);
                inPcl = false;
            }
        } else if (kind == 1) {
            writeCharacterLabel(run, code, x, y);
            inPcl = false;
        } else if (kind == 0) {
            const GPoint at = transformPosition(x, y, page, leftOffset);
            // A character whose position falls left of or above the page's origin is skipped, but
            // x and y still move on, so the ones after it keep their places.
            if (at.x >= 0 && at.y >= 0) {
                // This setup is done once for a stretch of PCL characters. A label in between
                // switches to GL/2 and changes the paint, so inPcl is cleared there and the setup
                // is repeated.
                if (!inPcl) {
                    leaveGL2(kPendingLogicalOperation);
                    setSourceTransparency(1);
                    selectPaintFor(paint_.brushPaintKind, 2);
                    inPcl = true;
                }
                // The first move sends both coordinates. Later ones send just the one along the
                // text path, x for path 0 and y otherwise.
                const bool alongX = fonts_.textPath == 0;
                appendCursorMove(at.x, at.y, !moved || alongX, !moved || !alongX, pending_.text,
                                 pending_.length);
                moved = true;
                if (onePiece) {
                    flushPendingText();
                    // Codes below 32 would act as controls, so the run is announced as transparent
                    // data. In a two-byte run of 65, 300 and 66 the count is 3 + 1 = 4.
                    if (control) {
                        // The count is of the bytes that follow: in a two-byte run only the
                        // codes above 255 take two.
                        std::int32_t bytes = count;
                        for (std::uint16_t j = 0; run.wide && j < count; ++j) {
                            bytes += sent.codeAt(j) > 255 ? 1 : 0;
                        }
                        emit("\033&p%fA%A0X", {bytes});
                    }
                    for (std::uint16_t j = 0; j < count; ++j) {
                        pending_.appendCode(sent.codeAt(j), false, run.wide);
                        if (pending_.overLimit()) {
                            flushPendingText();
                        }
                    }
                    flushPendingText();
                    return;
                }
                pending_.appendCode(code, true, run.wide);
                if (pending_.overLimit()) {
                    flushPendingText();
                }
            }
        }
        // The advance is added for skipped characters too. The sum is cut back to 16 bits.
        x = static_cast<std::int16_t>(x + advanceAt(escapements, i, true));
        y = static_cast<std::int16_t>(y + advanceAt(escapements, i, false));
    }
    flushPendingText();
}

// Answers for a font description rather than a font object. Both output pointers are cleared
// first, so they are null on each path that finds no device font.
std::int16_t GPcl5e::fontResourceQuery(const GFontSignature& description, std::int16_t kind,
                                       std::int16_t selector, const std::string*& missingCodes,
                                       std::int16_t requestedItalic, std::int16_t requestedWeight,
                                       const GDeviceFontDescription*& deviceFont) {
    missingCodes = nullptr;
    deviceFont = nullptr;
    if (static_cast<std::uint16_t>(requestedWeight) > description.weight ||
        (requestedItalic != 0 && description.italic == 0) ||
        (largeFont_ == 0 && isWideEncoding(description.encoding))) {
        return kNotPrintable;
    }
    if (kind < 0 || kind > 2) {
        // An unknown kind is answered before the device lists are searched, so
        // deviceFontsConsulted_ is not set by it.
        return kNotAsked;
    }
    std::int16_t result = kind == 0 ? kBitmapDownload : kTrueTypeDownload | kBitmapDownload;
    deviceFontsConsulted_ = 1;
    // The search uses the requested style, not the description's own. A description of weight 700
    // asked for at 400 looks for a device font of 400.
    GFontSignature wanted = description;
    wanted.italic = requestedItalic;
    wanted.weight = static_cast<std::uint16_t>(requestedWeight);
    const GDeviceFontList* list = nullptr;
    const GDeviceFontDescription* device = findDeviceFont(deviceFontList(), wanted, &list);
    if (device != nullptr) {
        result = matchFlags(*device);
        deviceFont = device;
        // Selector 0 looks the codes up by the device's table key, if it has one, and selector 1
        // by encoding. With any other selector missingCodes stays null.
        if (selector == 0 && device->tableKey() != 0) {
            missingCodes = list->lookupByFontKey(device->tableKey());
        } else if (selector == 1) {
            missingCodes = list->lookupByEncoding(static_cast<ETextEncoding>(description.encoding));
        }
    } else if (largeFont_ == 0 && description.lastChar > 255) {
        return kNotPrintable;
    }
    return result;
}

std::int16_t GPcl5e::fontResourceCheck(GFont& font) {
    const bool italicMissing = font.requestedItalic() != 0 && font.italic() == 0;
    const bool weightMissing = font.weight() < font.requestedWeight();
    if (largeFont_ == 0 && (isWideEncoding(font.encoding()) || weightMissing || italicMissing)) {
        return kNotPrintable;
    }
    // Rotated text goes through GL/2 labels, where selectTrueTypeSoftFont sends no simulated
    // italic or bold. A requested italic or a missing weight is therefore refused here even with
    // large font support.
    if (font.escapement().degrees() != 0.0f && (font.requestedItalic() != 0 || weightMissing)) {
        return kNotPrintable;
    }
    const std::uint16_t type = font.fontType();
    std::int16_t result = (type & GFont::kTrueTypeFont) != 0 ? kTrueTypeDownload : 0;
    // A font without the bitmap bit is answered without a search of the device lists: 0x14 if it
    // is TrueType, 0x4 if not.
    if ((type & GFont::kBitmapFont) == 0) {
        return static_cast<std::int16_t>(result | kNotAsked);
    }
    result |= kBitmapDownload;
    deviceFontsConsulted_ = 1;
    const GDeviceFontDescription* device = nullptr;
    if (const GFontSignature* own = font.description()) {
        GFontSignature wanted = *own;
        wanted.italic = font.requestedItalic();
        wanted.weight = font.requestedWeight();
        device = findDeviceFont(deviceFontList(), wanted, nullptr);
    }
    // A match replaces the download bits gathered so far instead of adding to them, so the answer
    // names the resident font alone.
    if (device != nullptr) {
        return matchFlags(*device);
    }
    if (largeFont_ == 0 && font.lastChar() > 255) {
        return kNotPrintable;
    }
    return result;
}
