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
#include <cstring>
#include <new>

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

void GDeviceMode::setModelName(std::string_view name) {
    const std::size_t count = std::min(name.size(), kModelNameSize);
    std::memcpy(image_.get() + kModelNameOffset, name.data(), count);
}

std::int16_t GDeviceMode::hasModelName(std::string_view name) const {
    const std::uint8_t* field = image_.get() + kModelNameOffset;
    for (std::size_t i = 0; i < kModelNameSize; ++i) {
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
    if (storageFormat_ == -1) {
        storageFormat_ = driver_->treeFormSwitch();
    }
    return storageFormat_;
}

std::int16_t GDeviceMode::storeSettings(const MPersistent* tree) {
    if (tree != nullptr) {
        settings_.reset(tree->deepCopy());
    }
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
    setWord(kDataLengthOffset, length);
    return 1;
}

std::uint16_t GDeviceMode::writeSettingsData(Image image, const MPersistent* tree) {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kWorkBufferSize]);
    if (factory == nullptr || buffer == nullptr) {
        return 0;
    }
    const bool compact = storageFormat() == 1;
    std::unique_ptr<GStreamManager<KitVOStream>> manager(factory->openOutputBuffer(
        buffer.get(), kWorkBufferSize, compact ? kKitBinaryStream : kKitPortableStream));
    KitVOStream* stream = manager != nullptr ? manager->stream() : nullptr;
    if (stream == nullptr || stream->failed()) {
        return 0;
    }
    // A tree the codec stops in is stored as far as it was written: the stream stays
    // well-formed and the reader completes it from the defaults.
    if (compact) {
        codec_.write(tree, *stream, *manager, GAttributeTreeCodec::kCompactMode);
    } else {
        kitStore(*stream, tree);
    }
    const std::int32_t written = manager->position();
    if (stream->failed() || written <= 0 || written > static_cast<std::int32_t>(kWorkBufferSize)) {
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

MPersistent* GDeviceMode::readSettingsData(ConstImage image, std::uint16_t flags) {
    storageFormat();
    // An object never reset or loaded reads nothing; otherwise the image being read must be
    // one that was reset and holds data.
    const std::uint16_t length = kitDecodeU16(image.data() + kDataLengthOffset);
    if (word(kCapacityOffset) == 0 || kitDecodeU16(image.data() + kCapacityOffset) == 0 ||
        image[kDataOffset] == 0 || length == 0 || length > kDataCapacity) {
        return nullptr;
    }
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kWorkBufferSize]);
    if (factory == nullptr || buffer == nullptr) {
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
    const bool compact = storageFormat_ == 1 && (flags & kObjectForm) == 0;
    std::unique_ptr<GStreamManager<KitVIStream>> manager(
        factory->openInputBuffer(buffer.get(), static_cast<std::uint32_t>(count),
                                 compact ? kKitBinaryStream : kKitPortableStream));
    KitVIStream* stream = manager != nullptr ? manager->stream() : nullptr;
    if (stream == nullptr || stream->failed()) {
        return nullptr;
    }
    if (compact) {
        return codec_.read(*stream, *manager, *driver_, GAttributeTreeCodec::kCompactMode);
    }
    return restorePersistentAs<GAttributeComposite>(*stream);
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
    if (count != 0) {
        std::memmove(destination, source, count);
    }
    return 1;
}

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
