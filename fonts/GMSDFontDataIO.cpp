/*
 * Reads a font data file in two stages: the header block is read whole and checked, then each
 * font's entry is read at the offset that the header's table gives. file_ and header_ are the
 * shared state, and both stages need an open file, from open or handed to the second constructor.
 * The list builder and the callback walk load the header themselves when none is held, then share
 * one loop, in which a null list selects the callback. Damaged entries are passed over singly,
 * while a read error ends the walk and keeps what was gathered so far.
 */
#include "fonts/GMSDFontDataIO.h"

#include <algorithm>
#include <new>

#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/MSDFontDataLayout.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FileSystem.h"

namespace {
using namespace msd_layout;

constexpr std::uint8_t kAttributeFlagBit = 0x01;
constexpr std::uint8_t kDimmFlagBit = 0x04;
constexpr std::uint16_t kBoldWeight = 700;
// A font whose codes include this one lists Unicode itself.
constexpr std::uint16_t kUnicodeCode = 207;

std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return kitDecodeU16(bytes.data() + at);
}
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return kitDecodeU32(bytes.data() + at);
}

// A span of the block fits it (sums in 64 bits).
bool fits(std::uint64_t at, std::uint64_t length, std::uint64_t size) {
    return at + length <= size;
}

// Only 16, 32, 48, 64 and 80 count as styles: attributes 0x25 give 32, while 0x60 gives 96, which
// is out of range and becomes 0.
std::uint16_t styleOf(std::uint8_t attributes) {
    const std::uint16_t style = attributes & 0xF0;
    return style >= 16 && style <= 80 ? style : 0;
}

// Scalable kinds 2, 3 and 4 give types 1, 2 and 5; any other kind is a fixed-size font.
std::uint16_t scalableTypeOf(std::uint8_t kind) {
    switch (kind) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 5;
    default:
        return 0;
    }
}
} // namespace

// One font as read. The record holds the fixed part followed by the codes; the two texts are read
// separately, through offsets stored in the record.
struct GMSDFontDataIO::Entry {
    std::vector<std::uint8_t> record;
    std::string faceName;
    std::string selectionString;
};

std::uint16_t GMSDFontDataIO::storageType(int slot, bool dimmFlag) {
    static constexpr std::uint16_t kFixedTypes[] = {1, 1, 2, 2, 3, 3};
    if (slot < 0 || slot >= kSlots) {
        return GDeviceFontDescription::kNoStorage;
    }
    if (slot < 6) {
        return kFixedTypes[slot];
    }
    // Slots 6 to 9 end up here, the only ones for which the flag matters: slot 3 is type 2
    // whatever the flag says.
    return dimmFlag ? GDeviceFontDescription::kFlaggedDimmStorage
                    : GDeviceFontDescription::kDimmStorage;
}

ETextEncoding GMSDFontDataIO::encodingOfCode(std::uint16_t code) {
    switch (code) {
    case 5:
        return kSymbolEncoding;
    case 6:
        return static_cast<ETextEncoding>(53);
    case 7:
        return static_cast<ETextEncoding>(55);
    case 8:
        return static_cast<ETextEncoding>(54);
    case 51:
    case 52:
    case 53:
    case 54:
    case 58:
    case 214:
        return kArabicEncoding;
    case 55:
    case 153:
    case 211:
        return kGreekEncoding;
    case 56:
    case 215:
        return kBalticEncoding;
    case 57:
    case 213:
        return kHebrewEncoding;
    case 101:
    case 102:
    case 106:
    case 107:
    case 210:
        return kWesternEncoding;
    case 103:
    case 208:
        return kCentralEuropeanEncoding;
    case 105:
    case 152:
    case 212:
        return kTurkishEncoding;
    case 108:
    case 151:
    case 209:
        return kCyrillicEncoding;
    case 201:
        return kThaiEncoding;
    case 202:
        return kJapaneseEncoding;
    case 203:
        return kGb2312Encoding;
    case 204:
        return kSimplifiedChineseEncoding;
    case 205:
        return static_cast<ETextEncoding>(21);
    case 206:
        return kTraditionalChineseEncoding;
    case kUnicodeCode:
        return kUnicodeEncoding;
    case 216:
        return kJohabEncoding;
    case 217:
        return kKoreanEncoding;
    default:
        return kUnknownEncoding;
    }
}

GMSDFontDataIO::GMSDFontDataIO(int slot, std::string fileName)
    : fileName_(std::move(fileName)), slot_(slot) {}

// fileName_ stays empty here, so a caller goes straight to load; with no name set, open would
// close this file and return null.
GMSDFontDataIO::GMSDFontDataIO(int slot, std::unique_ptr<KitBinaryFile> file)
    : file_(std::move(file)), slot_(slot) {}

GMSDFontDataIO::~GMSDFontDataIO() = default;

std::int32_t GMSDFontDataIO::deviceId() const {
    return slot_ >= 0 && slot_ < kSlots ? kDeviceIds[slot_] : 0;
}

// The id is set before anything can fail, so it is valid beside a null answer too. The file held
// before is closed first and stays closed even when the new one cannot be opened.
KitBinaryFile* GMSDFontDataIO::open(std::int32_t& id) {
    id = deviceId();
    close();
    const auto host = fileName_.empty() ? std::nullopt : platform::hostPath(fileName_);
    if (!host) {
        return nullptr;
    }
    auto file = std::make_unique<KitBinaryFile>(host->string(), KitBinaryFile::Mode::ReadOnly);
    if (!file->isOpen()) {
        return nullptr;
    }
    file_ = std::move(file);
    return file_.get();
}

// Drops only the file. header_ stays, so the stamp and the header texts still answer afterwards;
// load is what empties or replaces the block.
void GMSDFontDataIO::close() {
    file_.reset();
}

// The old block is dropped first and the new one is moved in only after every check has passed. So
// header_ is either empty or a block whose offset table and texts lie inside it, which headerText
// and readFonts rely on when they index it.
const std::uint8_t* GMSDFontDataIO::load(std::int32_t& id) {
    header_.clear();
    id = 0;
    if (file_ == nullptr) {
        return nullptr;
    }
    const std::int32_t fileSize = file_->size();
    std::uint32_t ignored = 0;
    std::uint32_t blockSize = 0;
    // A negative size is caught before the cast, which would make it huge. The first word is read
    // only to reach the block size behind it. That size is bounded below, so the fixed fields can
    // be decoded, and above by the file's size, which also limits the allocation that follows.
    if (fileSize < 0 || static_cast<std::size_t>(fileSize) <= kEmptyFileSize || !file_->seek(0) ||
        !file_->readU32(ignored) || !file_->readU32(blockSize) || blockSize < kSmallestBlock ||
        blockSize > static_cast<std::uint32_t>(fileSize)) {
        file_->clearError();
        return nullptr;
    }
    std::vector<std::uint8_t> block(blockSize);
    if (!file_->seek(0) || !file_->readBytes(block.data(), block.size())) {
        file_->clearError();
        return nullptr;
    }
    const std::uint16_t fonts = u16At(block, kFontCountAt);
    // A block of 36 bytes has room for one font, as 32 + 4 = 36; a font count of 2 would need 40
    // bytes, and the whole header is refused.
    if (!fits(kOffsetTableAt, 4u * fonts, blockSize) ||
        !fits(u32At(block, kDeviceNameAt), u16At(block, kDeviceNameLengthAt), blockSize) ||
        !fits(u32At(block, kCreatorAt), u16At(block, kCreatorLengthAt), blockSize)) {
        return nullptr;
    }
    header_ = std::move(block);
    id = deviceId();
    return header_.data();
}

std::uint32_t GMSDFontDataIO::stamp() const {
    return header_.empty() ? 0 : u32At(header_, kStampAt);
}

// The reader's own load: a subclass's load may answer a block of its own that the walk of the
// fonts cannot use.
bool GMSDFontDataIO::ensureHeader() {
    std::int32_t id = 0;
    // A block loaded earlier is used again, so repeated walks do not read the header anew.
    return file_ != nullptr && (!header_.empty() || GMSDFontDataIO::load(id) != nullptr);
}

std::string GMSDFontDataIO::headerText(std::size_t lengthAt, std::size_t offsetAt) const {
    if (header_.empty()) {
        return {};
    }
    // load checked that the text lies inside the block; it is read up to its first 0.
    const std::uint32_t at = u32At(header_, offsetAt);
    const std::uint16_t length = u16At(header_, lengthAt);
    const auto* begin = reinterpret_cast<const char*>(header_.data() + at);
    return std::string(begin, std::find(begin, begin + length, '\0'));
}

std::string GMSDFontDataIO::headerDeviceName() const {
    return headerText(kDeviceNameLengthAt, kDeviceNameAt);
}

std::string GMSDFontDataIO::headerCreator() const {
    return headerText(kCreatorLengthAt, kCreatorAt);
}

// The caller owns the list returned. A read error part way through the fonts still gives a list,
// holding the fonts before the error, because readFonts answers true in that case.
GDeviceFontList* GMSDFontDataIO::buildFontList() {
    if (!ensureHeader()) {
        return nullptr;
    }
    std::unique_ptr<GDeviceFontList> list(new (std::nothrow) GDeviceFontList(deviceId()));
    std::int32_t count = 0;
    if (list == nullptr || !readFonts(list.get(), nullptr, 0, count)) {
        return nullptr;
    }
    // stamp is virtual, so a subclass that overrides it decides which stamp the list carries.
    list->setStamp(stamp());
    return list.release();
}

std::int32_t GMSDFontDataIO::forEachFont(FontCallback callback, std::uint32_t userData) {
    std::int32_t count = 0;
    if (callback != nullptr && ensureHeader()) {
        // The null list does two things: it sends each font to the callback and keeps the
        // switched-off ones in.
        readFonts(nullptr, callback, userData, count);
    }
    return count;
}

// Skipped means that this entry is unusable but the next may be good; Failed means that the file
// could not be read, and readFonts stops there. The entry is complete only when the answer is
// Taken.
GMSDFontDataIO::Read GMSDFontDataIO::readEntry(std::uint32_t offset, std::int64_t fileSize,
                                               bool forList, Entry& entry) {
    std::uint8_t fixed[kFixedEntry];
    if (!fits(offset, kFixedEntry, static_cast<std::uint64_t>(fileSize))) {
        return Read::Skipped;
    }
    // The offset is known to lie within the file, whose size came from a signed 32-bit number, so
    // the cast cannot turn negative.
    if (!file_->seek(static_cast<std::int32_t>(offset)) || !file_->readBytes(fixed, kFixedEntry)) {
        return Read::Failed;
    }
    const std::span<const std::uint8_t> head(fixed, kFixedEntry);
    const std::uint32_t recordLength = u32At(head, 0);
    const std::uint16_t codes = u16At(head, kCodeCountAt);
    // The length must match the codes exactly: three codes need 26 + 2 * 3 = 32 bytes. This also
    // keeps the resize below small, since a 16-bit code count bounds it, and keeps the subtraction
    // of the fixed part from wrapping.
    if ((forList && (fixed[kKindAt] & kSwitchedOffBit) != 0) || codes == 0 ||
        recordLength != kFixedEntry + 2u * codes ||
        !fits(offset, recordLength, static_cast<std::uint64_t>(fileSize))) {
        return Read::Skipped;
    }
    entry.record.assign(fixed, fixed + kFixedEntry);
    entry.record.resize(recordLength);
    if (!file_->readBytes(entry.record.data() + kFixedEntry, recordLength - kFixedEntry)) {
        return Read::Failed;
    }
    // A text lies inside the file and ends in a 0 at its stated end; it is read up to its
    // first 0.
    auto readText = [&](std::size_t lengthAt, std::size_t offsetAt, std::string& text) {
        const std::uint16_t length = u16At(entry.record, lengthAt);
        // Text offsets count from the start of the entry: an entry at 1000 with a text offset of
        // 40 has its text at 1040.
        const std::uint64_t at = offset + (u32At(entry.record, offsetAt) & 0xFFFF);
        if (length == 0 || !fits(at, length, static_cast<std::uint64_t>(fileSize))) {
            return Read::Skipped;
        }
        std::string bytes(length, '\0');
        if (!file_->seek(static_cast<std::int32_t>(at)) ||
            !file_->readBytes(bytes.data(), length)) {
            return Read::Failed;
        }
        // The stated length counts the closing 0, so a five-letter name has length 6. A length of
        // 1 is an empty text and is taken.
        if (bytes.back() != '\0') {
            return Read::Skipped;
        }
        text.assign(bytes.c_str());
        return Read::Taken;
    };
    const Read face = readText(kFaceNameLengthAt, kFaceNameAt, entry.faceName);
    if (face != Read::Taken) {
        return face;
    }
    return readText(kSelectionLengthAt, kSelectionAt, entry.selectionString);
}

// Needs an open file and a loaded header, which ensureHeader provides. count is only added to, and
// only for the callback, so callers start it at 0.
bool GMSDFontDataIO::readFonts(GDeviceFontList* list, FontCallback callback, std::uint32_t userData,
                               std::int32_t& count) {
    const std::int32_t fileSize = file_->size();
    // This only proves that the file can be reached past its header; the position is not used,
    // since readEntry seeks for each font.
    if (fileSize < 0 || !file_->seek(0) ||
        !file_->seek(static_cast<std::int32_t>(header_.size()))) {
        file_->clearError();
        return false;
    }
    const std::uint16_t fonts = u16At(header_, kFontCountAt);
    for (std::uint16_t i = 0; i < fonts; ++i) {
        Entry entry;
        const Read read =
            readEntry(u32At(header_, kOffsetTableAt + 4u * i), fileSize, list != nullptr, entry);
        if (read == Read::Failed) {
            file_->clearError();
            // Leaves the loop but not with false: the fonts already delivered stand.
            break;
        }
        if (read == Read::Skipped) {
            continue;
        }
        const std::span<const std::uint8_t> record(entry.record);
        const std::uint16_t codes = u16At(record, kCodeCountAt);
        GDeviceFontDescription::Fields fields;
        bool unicodeListed = false;
        for (std::uint16_t c = 0; c < codes; ++c) {
            const std::uint16_t code = u16At(record, kFixedEntry + 2u * c);
            unicodeListed = unicodeListed || code == kUnicodeCode;
            fields.encodings.append(encodingOfCode(code));
        }
        // readEntry lets no font without codes through, and the second encoding is looked at only
        // when there are at least two codes. Codes 101 and 5 make Western the primary encoding,
        // since the second is the symbol one; codes 101 and 103 make it Unicode, which is appended
        // because code 207 is not among them.
        if (codes == 1 || fields.encodings.at(1) == kSymbolEncoding) {
            fields.primaryEncoding = fields.encodings.at(0);
        } else {
            fields.primaryEncoding = kUnicodeEncoding;
            if (!unicodeListed) {
                fields.encodings.append(kUnicodeEncoding);
            }
        }
        const std::uint8_t attributes = record[kAttributesAt];
        const std::uint8_t kind = record[kKindAt] & ~kSwitchedOffBit;
        fields.weight = u16At(record, kWeightAt);
        fields.italic = u16At(record, kItalicAt);
        fields.style = styleOf(attributes);
        fields.scalableType = scalableTypeOf(kind);
        // A fixed-size font has the flag set whatever its attributes say; a scalable one takes it
        // from bit 0.
        fields.attributeFlag = fields.scalableType == 0 ? 1 : (attributes & kAttributeFlagBit);
        fields.height = u16At(record, kHeightAt);
        fields.storageType = storageType(slot_, (attributes & kDimmFlagBit) != 0);
        if (list == nullptr) {
            std::string faceName = entry.faceName;
            // The order of the suffixes is fixed: a face named Sample with weight 700 and italic
            // set is passed as "Sample -Bd -It".
            if (fields.weight >= kBoldWeight) {
                faceName += " -Bd";
            }
            if (fields.italic != 0) {
                faceName += " -It";
            }
            // The texts and the record last only for this turn of the loop, so a callback that
            // wants to keep them must copy them.
            count += callback(faceName.c_str(), entry.selectionString.c_str(), record, userData);
            continue;
        }
        fields.faceName = std::move(entry.faceName);
        fields.selectionString = std::move(entry.selectionString);
        list->addDescription(GDeviceFontDescription(std::move(fields)));
    }
    return true;
}
