/*
 * Keeps a job's settings in two forms, a tree and the device mode image, and brings them back into
 * step after either one changes. An import reads a tree from the application's private part or,
 * failing that, from this object's own older image, lays the public fields over it and rebuilds
 * the image through storeSettings. Storing runs the other way: public fields first, then the tree
 * through a work buffer and zlib into the data area. Both directions depend on the tree-form
 * switch, which is asked of the driver once and then kept, and on the length and capacity words in
 * the private header.
 */
#include "config/GDeviceMode.h"

#include "driver/GDriver.h"
#include "driver/GOSServicesFactory.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStreamManager.h"
#include "foundation/MPersistent.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitFixedBufferStream.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"
#include "raster/compress/GCompressLZW15.h"
#include "raster/compress/GCompressZLIB.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

// The image starts zeroed, so the capacity word is 0 and readSettingsData answers null on this
// object until a capacity has been put there.
GDeviceMode::GDeviceMode(GDriver& driver)
    : driver_(&driver), image_(new std::uint8_t[kImageSize]()) {
    setWord(kImageSizeOffset, kImageSize);
    setWord(kHeaderSizeOffset, kPrivateHeaderSize);
    kitEncodeU32(image_.get() + kReservedLongOffset, 0);
    setWord(kReservedWordOffset, 0);
    setWord(kFormatOffset, kFormatNumber);
    setWord(kVersionOffset, kSettingsVersion);
    setWord(kDataLengthOffset, 0);
}

// The loaded flag and the resolved tree form are not taken over: the copy starts with 0 and -1 and
// asks the driver itself when it first needs the form.
GDeviceMode::GDeviceMode(const GDeviceMode& other)
    : driver_(other.driver_), image_(new std::uint8_t[kImageSize]()) {
    if (other.imageSize() == imageSize()) {
        std::memcpy(image_.get(), other.image_.get(), kImageSize);
    }
    if (other.settings_ != nullptr) {
        settings_.reset(other.settings_->deepCopy());
    }
}

GDeviceMode::~GDeviceMode() = default;

std::uint16_t GDeviceMode::word(std::size_t offset) const {
    return kitDecodeU16(image_.get() + offset);
}

void GDeviceMode::setWord(std::size_t offset, std::uint16_t value) {
    kitEncodeU16(image_.get() + offset, value);
}

std::int16_t GDeviceMode::setDriver(GDriver& driver) {
    if (hasModelName(driver.modelName()) == 0) {
        setModelName(driver.modelName());
    }
    driver_ = &driver;
    return 1;
}

namespace {

// The public fields behind the 68 bytes every device mode holds, dmCollate to dmDitherType,
// by their dmFields bit and the offset where each ends.
struct PublicField {
    std::uint32_t bit;
    std::size_t end;
};
// Sorted by offset, one bit per field. With a dmSize of 104 the fields ending at 70, 102 and 104
// keep their bits, and those from 0x00040000 (end 108) on lose them.
constexpr PublicField kLaterFields[] = {
    {0x00008000, 70},  {0x00010000, 102}, {0x00020000, 104}, {0x00040000, 108},
    {0x00080000, 112}, {0x00100000, 116}, {0x00200000, 120}, {0x00400000, 124},
    {0x00800000, 128}, {0x01000000, 132}, {0x02000000, 136}, {0x04000000, 140},
};

// dmSize + dmDriverExtra, in 32 bits.
std::uint32_t announcedSize(const std::uint8_t* devmode) {
    // Widened before adding: two 16-bit words can sum to 131070, and a sum wrapped to 16 bits
    // could pass the size checks.
    return std::uint32_t{kitDecodeU16(devmode + GDeviceMode::kSizeOffset)} +
           kitDecodeU16(devmode + GDeviceMode::kDriverExtraOffset);
}

// A longer public part is cut to what the image has room for: a dmSize of 220 gives 148. After
// isWellFormed the result lies between 68 and 148.
std::uint16_t publicLength(const std::uint8_t* devmode) {
    return std::min(kitDecodeU16(devmode + GDeviceMode::kSizeOffset), GDeviceMode::kPublicSize);
}

} // namespace

// Works on a zero-filled copy, so the caller's device mode is not modified and a subclass can read
// all 148 bytes even when fewer were given. The device mode must have passed isWellFormed, since
// the length comes from its own dmSize.
GDeviceMode::PublicPart GDeviceMode::publicFields(const std::uint8_t* devmode) {
    PublicPart fields{};
    const std::uint16_t length = publicLength(devmode);
    std::copy(devmode, devmode + length, fields.begin());
    std::uint32_t bits = kitDecodeU32(fields.data() + GDeviceMode::kFieldsOffset);
    for (const PublicField& field : kLaterFields) {
        if (field.end > length) {
            bits &= ~field.bit;
        }
    }
    kitEncodeU32(fields.data() + GDeviceMode::kFieldsOffset, bits);
    return fields;
}

// The length test comes first because dmSize and dmDriverExtra are themselves read from offsets 36
// and 38. For 1100 bytes given, 148 + 952 is accepted and 220 + 952 = 1172 is refused.
bool GDeviceMode::isWellFormed(const std::uint8_t* devmode, std::uint32_t size) {
    if (devmode == nullptr || size < kMinimumPublicSize) {
        return false;
    }
    return kitDecodeU16(devmode + kSizeOffset) >= kMinimumPublicSize &&
           announcedSize(devmode) <= size;
}

std::int16_t GDeviceMode::isCompatible(const std::uint8_t* devmode, std::uint32_t size) {
    // The private part is looked at only when the whole image was given and announced.
    if (!isWellFormed(devmode, size) || size < kImageSize || announcedSize(devmode) < kImageSize) {
        return 0;
    }
    // The total may reach 1100 through a large dmSize alone, so the driver's share is checked
    // separately for room for the private header.
    if (kitDecodeU16(devmode + kDriverExtraOffset) < privateHeaderSize()) {
        return 0;
    }
    // A zero in either field ends the comparison with agreement.
    const std::uint8_t* own = image_.get() + kModelNameOffset;
    const std::uint8_t* given = devmode + kModelNameOffset;
    // A name that is the beginning of the other therefore agrees with it: "AB" against "ABC" stops
    // at the zero behind the B. An empty name on either side agrees with anything.
    for (std::size_t i = 0; i < kModelNameSize && own[i] != 0 && given[i] != 0; ++i) {
        if (own[i] != given[i]) {
            return 0;
        }
    }
    // The compact form is accepted on size and model name alone; the header words below are
    // compared for the object form, where a different version or capacity is enough to refuse the
    // image.
    if (storageFormat() == 1) {
        return 1;
    }
    for (std::size_t offset :
         {kImageSizeOffset, kHeaderSizeOffset, kFormatOffset, kVersionOffset, kCapacityOffset}) {
        if (kitDecodeU16(devmode + offset) != word(offset)) {
            return 0;
        }
    }
    return 1;
}

// Three sources are tried in turn: the application's private part, this object's own image in an
// older form, and finally the held tree. Whichever wins, the public fields are applied on top, so
// a change made by an application that knows just the public part still counts.
std::int16_t GDeviceMode::importDevmode(const std::uint8_t* devmode, std::uint32_t size) {
    if (!isWellFormed(devmode, size)) {
        return 0;
    }
    std::unique_ptr<MPersistent> tree;
    if (isCompatible(devmode, size) != 0) {
        // The fixed-size view needs 1100 readable bytes, which isCompatible has established before
        // this point.
        tree.reset(readSettingsData(ConstImage(devmode, kImageSize), kCurrentForm));
        if (tree == nullptr) {
            // The application's area is unreadable: this image may still hold an older form.
            std::unique_ptr<MPersistent> old(readSettingsData(imageSpan(), kObjectForm));
            if (old == nullptr) {
                old.reset(readSettingsData(imageSpan(), kLzwObjectForm));
            }
            // The old tree changes hands here, and migrateSettings deletes it. If neither older
            // form could be read it passes null through, and the held tree is used below.
            tree.reset(migrateSettings(old.release()));
        }
    }
    const auto fields = publicFields(devmode);
    if (tree != nullptr) {
        // The fields go into the new tree before it replaces the held one, so the held tree is
        // swapped for one that already carries the application's changes.
        fieldsToSettings(fields.data(), publicLength(devmode), tree.get());
        settings_ = std::move(tree);
    } else {
        fieldsToSettings(fields.data(), publicLength(devmode), settings_.get());
    }
    // Null means the tree just updated: public fields, header words and data area are all
    // rewritten from it.
    storeSettings(nullptr);
    return 1;
}

std::int16_t GDeviceMode::copyTo(std::uint8_t* devmode, std::uint32_t size) {
    if (devmode == nullptr || size < kImageSize) {
        return 0;
    }
    const std::int16_t copied = copyPublicTo(devmode);
    if (copied != 1) {
        return copied;
    }
    return copyPrivatePart(devmode, image_.get());
}

// Moves bytes alone: the held tree is neither replaced nor read again from the new image.
std::int16_t GDeviceMode::copyFrom(const GDeviceMode& other) {
    const std::int16_t copied = copyPublicFrom(other.image());
    if (copied != 1) {
        return copied;
    }
    return copyPrivatePart(image_.get(), other.image());
}

// Copies the 50 header bytes from offset 148 to 197, then data by the source's capacity word and
// not by its data length. A source with capacity 0 hands over its header and no data.
std::int16_t GDeviceMode::copyPrivatePart(std::uint8_t* destination, const std::uint8_t* source) {
    // Image size, header size, reserved long and word, model name, format, version, data
    // length and capacity.
    copyBytes(destination + kImageSizeOffset, source + kImageSizeOffset,
              kDataOffset - kImageSizeOffset);
    // Ends the name for readers that expect a terminator; a name filling all 32 characters arrives
    // with 31.
    destination[kModelNameOffset + kModelNameSize - 1] = 0;
    // A stored image can carry any capacity word; the area is never left.
    const std::uint16_t count = std::min(kitDecodeU16(source + kCapacityOffset), kDataCapacity);
    return copyBytes(destination + kDataOffset, source + kDataOffset, count);
}

void GDeviceMode::setModelName(std::string_view name) {
    const std::size_t count = std::min(name.size(), kModelNameSize);
    std::memcpy(image_.get() + kModelNameOffset, name.data(), count);
}

std::int16_t GDeviceMode::hasModelName(std::string_view name) const {
    const std::uint8_t* field = image_.get() + kModelNameOffset;
    for (std::size_t i = 0; i < kModelNameSize; ++i) {
        // Behind the end of a short name a zero is expected, so "AB" is not held by a field
        // containing "ABC".
        const auto wanted = static_cast<std::uint8_t>(i < name.size() ? name[i] : '\0');
        if (field[i] != wanted) {
            return 0;
        }
        if (field[i] == 0) {
            return 1;
        }
    }
    // 32 equal characters and no terminator: never counted as held.
    return 0;
}

std::int16_t GDeviceMode::storageFormat() {
    // -1 marks the switch as not asked yet. Later calls return the kept answer, so one object does
    // not change its form between writing and reading.
    if (storageFormat_ == -1) {
        storageFormat_ = driver_->treeFormSwitch();
    }
    return storageFormat_;
}

std::int16_t GDeviceMode::storeSettings(const MPersistent* tree) {
    if (tree != nullptr) {
        // The copy is complete before the old tree is deleted, so the held tree itself may be
        // passed in.
        settings_.reset(tree->deepCopy());
    }
    // Comes before the compression because it may adjust the tree; the data area must hold the
    // adjusted values.
    const std::int16_t fields = settingsToFields(settings_.get(), imageSpan());
    if (fields != 1) {
        return fields;
    }
    setWord(kFormatOffset, kFormatNumber);
    setWord(kVersionOffset, kSettingsVersion);
    const std::uint16_t length = writeSettingsData(imageSpan(), settings_.get());
    if (length == 0) {
        return 0;
    }
    // Written last, and only on success: after a failure the area and its length still describe
    // the earlier tree together.
    setWord(kDataLengthOffset, length);
    return 1;
}

// Goes through two bounds: the uncompressed tree must fit the 4096-byte work buffer and its zlib
// form the 902-byte area. The result therefore fits 16 bits, and 0 is free to mean failure.
std::uint16_t GDeviceMode::writeSettingsData(Image image, const MPersistent* tree) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kWorkBufferSize]);
    if (buffer == nullptr) {
        return 0;
    }
    const std::int32_t written = writeTree(buffer.get(), tree, storageFormat() == 1);
    if (written == 0) {
        return 0;
    }
    KitFixedBufferStream input(static_cast<const void*>(buffer.get()),
                               static_cast<std::size_t>(written));
    // The compressor writes nothing unless the whole result fits the area.
    KitFixedBufferStream output(image.data() + kDataOffset, kDataCapacity);
    if (!GCompressZLIB().compress(input, output)) {
        return 0;
    }
    return static_cast<std::uint16_t>(output.tellp());
}

std::int32_t GDeviceMode::writeTree(char* buffer, const MPersistent* tree, bool compact) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return 0;
    }
    // The manager must outlive each use of the stream, which is borrowed from it, and it is also
    // what reports the number of bytes written.
    std::unique_ptr<GStreamManager<KitVOStream>> manager(factory->openOutputBuffer(
        buffer, kWorkBufferSize, compact ? kKitBinaryStream : kKitPortableStream));
    KitVOStream* stream = manager != nullptr ? manager->stream() : nullptr;
    if (stream == nullptr || stream->failed()) {
        return 0;
    }
    // A tree the codec stops in is kept as far as it was written: the stream stays
    // well-formed and the reader completes it from the defaults.
    if (compact) {
        codec_.write(tree, *stream, *manager, GAttributeTreeCodec::kCompactMode);
    } else {
        kitStore(*stream, tree);
    }
    const std::int32_t written = manager->position();
    // An overflowing tree is answered with 0 and not with its truncated bytes.
    if (stream->failed() || written <= 0 || written > static_cast<std::int32_t>(kWorkBufferSize)) {
        return 0;
    }
    return written;
}

MPersistent* GDeviceMode::readSettingsData(ConstImage image, std::uint16_t flags) {
    // Called for its effect: the last statement reads storageFormat_ directly and needs it
    // resolved.
    storageFormat();
    // An object never reset or loaded reads nothing; otherwise the image being read must be
    // one that was reset and holds data (a reset object not stored yet still takes an
    // application's private part).
    const std::uint16_t length = kitDecodeU16(image.data() + kDataLengthOffset);
    // The first data byte serves as an empty mark, since a zlib stream cannot begin with zero. The
    // length is checked against the area before it bounds the input stream.
    if (word(kCapacityOffset) == 0 || kitDecodeU16(image.data() + kCapacityOffset) == 0 ||
        image[kDataOffset] == 0 || length == 0 || length > kDataCapacity) {
        return nullptr;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kWorkBufferSize]);
    if (buffer == nullptr) {
        return nullptr;
    }
    KitFixedBufferStream input(static_cast<const void*>(image.data() + kDataOffset), length);
    KitFixedBufferStream output(buffer.get(), kWorkBufferSize);
    const bool expanded = (flags & kLzwFlag) != 0 ? expandLzw(input, output)
                                                  : GCompressZLIB().uncompress(input, output);
    const std::streamoff count = expanded ? static_cast<std::streamoff>(output.tellp()) : -1;
    if (count <= 0 || count > static_cast<std::streamoff>(kWorkBufferSize)) {
        return nullptr;
    }
    // The object-form flag overrides the switch, so an older image can be read by a driver that
    // now writes the compact form.
    return readTree(buffer.get(), static_cast<std::uint32_t>(count),
                    storageFormat_ == 1 && (flags & kObjectForm) == 0);
}

MPersistent* GDeviceMode::readTree(const char* buffer, std::uint32_t count, bool compact) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    if (factory == nullptr) {
        return nullptr;
    }
    std::unique_ptr<GStreamManager<KitVIStream>> manager(
        factory->openInputBuffer(buffer, count, compact ? kKitBinaryStream : kKitPortableStream));
    KitVIStream* stream = manager != nullptr ? manager->stream() : nullptr;
    if (stream == nullptr || stream->failed()) {
        return nullptr;
    }
    if (!compact) {
        return restorePersistentAs<GAttributeComposite>(*stream);
    }
    // The codec also reads a list at the root, which is no settings tree.
    std::unique_ptr<MPersistent> tree(
        codec_.read(*stream, *manager, *driver_, GAttributeTreeCodec::kCompactMode));
    // Ownership is released only for a composite; a tree of another kind is deleted on return.
    return dynamic_cast<GAttributeComposite*>(tree.get()) != nullptr ? tree.release() : nullptr;
}

// Sends the old tree through the compact form and back, so that the codec rebuilds it against the
// current driver. This happens whatever the switch says, because the buffer does not leave this
// method.
MPersistent* GDeviceMode::migrateSettings(MPersistent* old) {
    std::unique_ptr<MPersistent> tree(old);
    if (tree == nullptr) {
        return nullptr;
    }
    // Kept beside the round trip: the values carried over at the end are taken from this copy,
    // after the old tree itself is gone.
    const std::unique_ptr<MPersistent> copy(tree->deepCopy());
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kWorkBufferSize]);
    if (copy == nullptr || buffer == nullptr) {
        return nullptr;
    }
    const std::int32_t written = writeTree(buffer.get(), tree.get(), true);
    tree.reset();
    // An overflowed stream holds a cut-off tree: nothing is migrated from it.
    if (written == 0) {
        return nullptr;
    }
    std::unique_ptr<MPersistent> migrated(
        readTree(buffer.get(), static_cast<std::uint32_t>(written), true));
    if (migrated != nullptr) {
        GDriver::copyValuesByTable(*copy, *migrated);
    }
    return migrated.release();
}

bool GDeviceMode::expandLzw(std::istream& input, std::ostream& output) {
    return GCompressLZW15().expand(input, output);
}

std::int16_t GDeviceMode::xResolution() const {
    return settingValue(settings_.get(), kXResolutionId).value_or(0);
}

std::int16_t GDeviceMode::yResolution() const {
    return settingValue(settings_.get(), kYResolutionId).value_or(0);
}

std::int16_t GDeviceMode::copyBytes(void* destination, const void* source, std::size_t count) {
    // Skips the call for an empty copy, where a pointer may be null; memmove also allows the two
    // ranges to overlap.
    if (count != 0) {
        std::memmove(destination, source, count);
    }
    return 1;
}

// There is no size argument, so the caller must provide 148 bytes; copyTo checks its buffer before
// calling.
std::int16_t GDeviceMode::copyPublicTo(std::uint8_t* devmode) {
    if (devmode == nullptr) {
        return 0;
    }
    return copyBytes(devmode, image_.get(), kPublicSize);
}

std::int16_t GDeviceMode::copyPublicFrom(const std::uint8_t* devmode) {
    if (devmode == nullptr) {
        return 0;
    }
    return copyBytes(image_.get(), devmode, kPublicSize);
}
