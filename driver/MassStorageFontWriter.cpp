/*
 * Keeps a slot's fonts as a list in memory and turns that list back into a whole file. load fills
 * header_ and the two texts, readFonts walks the file once and hands its fonts to addFont, and
 * edits change the list or the texts and set modified_. encode lays out header, texts, fonts and
 * trailer from this state alone and reads no file, so load must have run first, and fonts not yet
 * read are absent from its output. write puts those bytes in place and stores the file name for
 * the slot.
 */
#include "driver/MassStorageFontWriter.h"

#include <algorithm>

#include "driver/GOSServicesFactory.h"
#include "fonts/MSDFontDataLayout.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/kit/KitReplacementFile.h"
#include "platform/win16/FileSystem.h"

namespace {

using namespace msd_layout;

// A new header: the fixed part and one offset.
constexpr std::size_t kHeaderSize = kSmallestBlock;
// The last bytes of every file.
constexpr char kTrailer[] = "QXD";

// Name patterns of the slots 0 to 9.
constexpr const char* kPatterns[GMSDFontDataIO::kSlots] = {
    "qxrom&&1.qxd", "qxrom&&2.qxd", "qxdsk&&1.qxd", "qxdsk&&2.qxd", "qxfls&&1.qxd",
    "qxfls&&2.qxd", "qxdim&&1.qxd", "qxdim&&2.qxd", "qxdim&&3.qxd", "qxdim&&4.qxd"};

// A text with its 0 must fit a 16-bit length field.
bool fitsField(const std::string& text) {
    // The length fields count the closing 0, so the longest text has 65534 characters.
    return text.size() + 1 <= 0xFFFF;
}

// Overwrites bytes in place and cuts the value to 16 bits; the vector must already reach past the
// field, and callers check the range beforehand.
void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    kitEncodeU16(bytes.data() + at, static_cast<std::uint16_t>(value));
}
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    kitEncodeU32(bytes.data() + at, static_cast<std::uint32_t>(value));
}
void appendText(std::vector<std::uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

} // namespace

// The driver is kept by address and must outlive the writer.
GMSDFontDataWriter::GMSDFontDataWriter(int slot, GDriver& driver)
    : GMSDFontDataReader(slot, driver), driver_(&driver) {}

GMSDFontDataWriter::GMSDFontDataWriter(int slot, std::unique_ptr<KitBinaryFile> file)
    : GMSDFontDataReader(slot, std::move(file)) {}

GMSDFontDataWriter::~GMSDFontDataWriter() = default;

// Assigns both texts from the file or the defaults, so setDeviceName and setCreator belong after
// it; a call before it is overwritten.
const std::uint8_t* GMSDFontDataWriter::load(std::int32_t& deviceId) {
    if (driver_ != nullptr) {
        // The new name must be set before open, which would otherwise work on the name the slot
        // had.
        if (massStorageDeviceState(*driver_, slot()) != 1) {
            chooseDefaultFileName();
        }
        open(deviceId);
        if (fileName().empty()) {
            chooseDefaultFileName();
        }
    }
    const std::uint8_t* block = GMSDFontDataIO::load(deviceId);
    if (block == nullptr) {
        header_.assign(kHeaderSize, 0);
        put32(header_, kBlockSizeAt, kHeaderSize);
        put32(header_, kVersionAt, kVersion);
        creator_ = kCreatorText;
        deviceName_ = kNewDeviceName;
    } else {
        // Just the fixed part and one offset are kept; encode builds the offset table anew from
        // the entries.
        header_.assign(block, block + kHeaderSize);
        deviceName_ = headerDeviceName();
        creator_ = headerCreator();
    }
    return header_.data();
}

std::int16_t GMSDFontDataWriter::flushIfModified() {
    if (modified_) {
        write();
        close();
        modified_ = false;
    }
    return 0;
}

void GMSDFontDataWriter::readFonts() {
    if (loaded_) {
        return;
    }
    std::int32_t id = 0;
    if (header_.empty()) {
        load(id);
    }
    // A file that was already open stays open at the end; one opened here is closed again.
    const bool opened = !isOpen();
    if (opened) {
        open(id);
    }
    // While this is set, addFont skips hasFont. Otherwise hasFont would call back into this method
    // with loaded_ still false, without end, and reading alone would mark the writer as modified.
    loading_ = true;
    // The walk's user data is 32 bits wide, too narrow for the writer's address.
    static thread_local GMSDFontDataWriter* walking = nullptr;
    walking = this;
    forEachFont(
        [](const char* face, const char* selection, std::span<const std::uint8_t> entry,
           std::uint32_t) -> std::int16_t {
            walking->addFont(face, selection, entry);
            return 1;
        },
        0);
    walking = nullptr;
    loading_ = false;
    loaded_ = true;
    if (opened) {
        close();
    }
}

GMSDFontDataWriter::Entry* GMSDFontDataWriter::find(const std::string& name) {
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.faceName == name; });
    return at != entries_.end() ? &*at : nullptr;
}

bool GMSDFontDataWriter::hasFont(const std::string& name) {
    readFonts();
    return find(name) != nullptr;
}

bool GMSDFontDataWriter::setFontEnabled(const std::string& name, std::int16_t flag) {
    if (!hasFont(name)) {
        return false;
    }
    // The pointer leads into the list and holds until that entry is removed.
    Entry* entry = find(name);
    // The kind byte is touched only when the entry reaches that far; the other bits of the byte
    // keep their values.
    if (entry->bytes.size() > kKindAt) {
        if (flag == 1) {
            entry->bytes[kKindAt] &= static_cast<std::uint8_t>(~kSwitchedOffBit);
        } else {
            entry->bytes[kKindAt] |= kSwitchedOffBit;
        }
    }
    modified_ = true;
    return true;
}

bool GMSDFontDataWriter::addFont(const std::string& faceName, const std::string& selectionString,
                                 std::span<const std::uint8_t> entry) {
    if (!loading_ && hasFont(faceName)) {
        return false;
    }
    Entry added{faceName, selectionString, {entry.begin(), entry.end()}};
    // Short entries are filled up with zeros, so that encode can write the length and offset
    // fields of the fixed part without leaving the vector.
    if (added.bytes.size() < kFixedEntry) {
        added.bytes.resize(kFixedEntry);
    }
    // The first four bytes hold the entry's own length after padding, without the two texts that
    // follow it in the file.
    put32(added.bytes, 0, added.bytes.size());
    entries_.push_front(std::move(added));
    if (!loading_) {
        modified_ = true;
    }
    return true;
}

bool GMSDFontDataWriter::removeFont(const std::string& name) {
    if (!hasFont(name)) {
        return false;
    }
    // Takes out every entry of that name, since reading the file lets duplicates in.
    entries_.remove_if([&](const Entry& entry) { return entry.faceName == name; });
    modified_ = true;
    return true;
}

// Works on copies of the header and entries, so a failed or repeated call leaves the writer's
// state as it was.
std::optional<std::vector<std::uint8_t>> GMSDFontDataWriter::encode() const {
    if (header_.size() != kHeaderSize || !fitsField(deviceName_) || !fitsField(creator_)) {
        return std::nullopt;
    }
    const std::uint64_t count = entries_.size();
    // The header already has room for one offset, so none or one font needs no extra space. With
    // one font, a 36-byte header and the default texts (14 and 22 bytes with their 0), the names
    // start at 36 and 50 and the first font at 72.
    const std::uint64_t table = count <= 1 ? kHeaderSize : kOffsetTableAt + 4 * count;
    const std::uint64_t blockSize = table + deviceName_.size() + 1 + creator_.size() + 1;
    std::vector<std::uint8_t> header = header_;
    header.resize(table);
    put32(header, kBlockSizeAt, blockSize);
    // The raised stamp goes into the copy only; header_ follows once write has committed the file.
    put32(header, kStampAt, kitDecodeU32(header_.data() + kStampAt) + 1u);
    put16(header, kDeviceNameLengthAt, deviceName_.size() + 1);
    put32(header, kDeviceNameAt, table);
    put16(header, kCreatorLengthAt, creator_.size() + 1);
    put32(header, kCreatorAt, table + deviceName_.size() + 1);
    put32(header, kFontCountAt, count);

    std::vector<std::uint8_t> body;
    std::uint64_t offset = blockSize;
    std::size_t slot = kOffsetTableAt;
    for (const Entry& entry : entries_) {
        // Entries are told apart by the full name with its suffixes, but the file gets the plain
        // one, so "Demo" and "Demo -Bd" are both stored as "Demo".
        const std::string face = plainFaceName(entry.faceName);
        if (!fitsField(face) || !fitsField(entry.selectionString)) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes = entry.bytes;
        const std::uint64_t length = bytes.size();
        put16(bytes, kFaceNameLengthAt, face.size() + 1);
        // Text offsets count from the start of the entry: with 40 entry bytes and the face "Demo",
        // the face lies at 40 and the selection string at 45. The offsets in the header count from
        // the start of the file.
        put32(bytes, kFaceNameAt, length);
        put16(bytes, kSelectionLengthAt, entry.selectionString.size() + 1);
        put32(bytes, kSelectionAt, length + face.size() + 1);
        put32(header, slot, offset);
        slot += 4;
        offset += length + face.size() + 1 + entry.selectionString.size() + 1;
        body.insert(body.end(), bytes.begin(), bytes.end());
        appendText(body, face);
        appendText(body, entry.selectionString);
    }
    // The sums are 64 bits wide, so a total too large for the 32-bit offsets is noticed here and
    // does not wrap.
    if (offset + sizeof kTrailer - 1 > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out = std::move(header);
    appendText(out, deviceName_);
    appendText(out, creator_);
    out.insert(out.end(), body.begin(), body.end());
    // The trailer is written without its closing 0.
    out.insert(out.end(), kTrailer, kTrailer + sizeof kTrailer - 1);
    return out;
}

bool GMSDFontDataWriter::write() {
    // The old file is released before its replacement is put in place.
    close();
    const std::optional<std::vector<std::uint8_t>> bytes = encode();
    const auto host = fileName().empty() ? std::nullopt : platform::hostPath(fileName());
    if (driver_ == nullptr || !bytes || !host) {
        return false;
    }
    // The header block, then the fonts: a file cut short anywhere is never put in place.
    const std::size_t blockSize = kitDecodeU32(bytes->data() + kBlockSizeAt);
    KitReplacementFile file(*host, KitFileKind::Record);
    if (!file.isOpen() || !file.write(bytes->data(), blockSize) ||
        !file.write(bytes->data() + blockSize, bytes->size() - blockSize) || !file.commit()) {
        return false;
    }
    // A later write raises the stamp again.
    std::copy_n(bytes->begin() + kStampAt, 4, header_.begin() + kStampAt);
    // The name is stored last, so a write that fails earlier leaves the slot's printer value
    // alone.
    return setFontDataFilePath(*driver_, slot(), fileName());
}

std::string GMSDFontDataWriter::plainFaceName(std::string name) {
    // Everything from the suffix on is cut: "Demo -Bd -It" loses both at the first pass.
    for (const char* suffix : {" -Bd", " -It"}) {
        const std::size_t at = name.find(suffix);
        if (at != std::string::npos) {
            name.erase(at);
        }
    }
    return name;
}

void GMSDFontDataWriter::chooseDefaultFileName() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return;
    }
    const std::string directory = factory->moduleDirectory();
    std::string name;
    // The range test guards the pattern table; a slot outside it takes the fixed name below, as
    // does an empty answer from tempName.
    if (slot() >= 0 && slot() < kSlots) {
        name = factory->tempName(directory, kPatterns[slot()], true);
    }
    setFileName(name.empty() ? directory + "\\qxmsdXXX.dat" : name);
}

void GMSDFontDataWriter::setDeviceName(std::string name) {
    deviceName_ = std::move(name);
    modified_ = true;
}

void GMSDFontDataWriter::setCreator(std::string text) {
    creator_ = std::move(text);
    modified_ = true;
}
