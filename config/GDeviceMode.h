// The device mode: the 1100-byte DEVMODE image in which a job's settings travel between
// applications, the spooler and the driver, and the settings tree it stands for.
//
// Image (little-endian, written and read byte by byte):
//   0    148  the public DEVMODE (specification version 0x400)
//   148  2    image size 1100
//   150  2    private header size 46
//   152  32   model name, no terminator when it fills the field
//   184  4    reserved, 0
//   188  2    reserved, 0
//   190  2    format number 4
//   192  2    settings version 50
//   194  2    data length: bytes of the data area in use
//   196  2    data capacity: 902 once reset to defaults, 0 before
//   198  902  data area: the settings tree, zlib-compressed; bytes behind the length stay
// Of the public part the import looks at dmSize (36), dmDriverExtra (38) and dmFields (40).
// The settings tree is written in the compact attribute-tree form when the printer's
// tree-form switch is 1, else as a persistent object on a portable stream. Older images may
// hold the object form compressed with LZW; those are only read.
//
// Abstract: what the public fields mean belongs to the subclasses.
#pragma once

#include "foundation/GAttributeTreeCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>

class GDriver;
class MPersistent;

class GDeviceMode {
public:
    static constexpr std::uint16_t kImageSize = 1100;
    static constexpr std::uint16_t kPublicSize = 148;
    static constexpr std::uint16_t kPrivateHeaderSize = 46;
    static constexpr std::uint16_t kPrivateDataSize = 906;
    static constexpr std::uint16_t kDataCapacity = 902;
    static constexpr std::uint16_t kDriverExtra = kPrivateHeaderSize + kPrivateDataSize;
    static constexpr std::uint16_t kFormatNumber = 4;
    static constexpr std::uint16_t kSettingsVersion = 50;
    static constexpr std::size_t kModelNameSize = 32;
    // Each conversion of the data area streams through one buffer of this size.
    static constexpr std::uint32_t kWorkBufferSize = 4096;

    // Offsets in the image.
    static constexpr std::size_t kImageSizeOffset = 148;
    static constexpr std::size_t kHeaderSizeOffset = 150;
    static constexpr std::size_t kModelNameOffset = 152;
    static constexpr std::size_t kReservedLongOffset = 184;
    static constexpr std::size_t kReservedWordOffset = 188;
    static constexpr std::size_t kFormatOffset = 190;
    static constexpr std::size_t kVersionOffset = 192;
    static constexpr std::size_t kDataLengthOffset = 194;
    static constexpr std::size_t kCapacityOffset = 196;
    static constexpr std::size_t kDataOffset = 198;
    // Offsets in the public part.
    static constexpr std::size_t kSpecVersionOffset = 32;
    static constexpr std::size_t kSizeOffset = 36;
    static constexpr std::size_t kDriverExtraOffset = 38;
    static constexpr std::size_t kFieldsOffset = 40;
    // The public part of the oldest device modes taken: it ends after dmTTOption.
    static constexpr std::uint16_t kMinimumPublicSize = 68;

    // Flags of readSettingsData: 0 the current form; bit 1 the object form; bit 4 LZW in
    // place of zlib.
    static constexpr std::uint16_t kCurrentForm = 0;
    static constexpr std::uint16_t kObjectForm = 1;
    static constexpr std::uint16_t kLzwFlag = 4;
    static constexpr std::uint16_t kLzwObjectForm = kObjectForm | kLzwFlag;

    using Image = std::span<std::uint8_t, kImageSize>;
    using PublicPart = std::array<std::uint8_t, kPublicSize>;
    using ConstImage = std::span<const std::uint8_t, kImageSize>;

    // A zeroed image with the header words written; capacity and public part 0.
    explicit GDeviceMode(GDriver& driver);
    // The same driver and the other's image and a deep copy of its tree.
    GDeviceMode(const GDeviceMode& other);
    GDeviceMode& operator=(const GDeviceMode&) = delete;
    virtual ~GDeviceMode();

    // Writes the driver's model name into the image unless it is held already; 1.
    virtual std::int16_t setDriver(GDriver& driver);
    // Copies the image into a caller's buffer of `size` bytes: 1; 0 with nothing written when
    // the buffer is null or smaller than the image.
    virtual std::int16_t copyTo(std::uint8_t* devmode, std::uint32_t size);
    // Takes an application's device mode of `size` bytes: its settings when its private part
    // is readable, else its public fields applied to the held tree; then rebuilds the image.
    // 1; 0 with nothing changed for a device mode refused by isWellFormed.
    virtual std::int16_t importDevmode(const std::uint8_t* devmode, std::uint32_t size);
    // Takes the other's image; what copyPublicFrom answers when that is not 1.
    virtual std::int16_t copyFrom(const GDeviceMode& other);
    // Makes the image stand for the tree (null: the held tree); a given tree is deep-copied
    // first. 1; 0 when the compressed settings do not fit (the data length then unchanged);
    // any other answer of settingsToFields, with nothing more done.
    virtual std::int16_t storeSettings(const MPersistent* tree);
    // Writes the public fields for the tree; 1 on success. Matching a resolution to a quality
    // code may bring the tree into line with a print-quality preset.
    virtual std::int16_t settingsToFields(MPersistent* tree, Image image) = 0;
    // Applies the public fields of an application's DEVMODE to the tree. The import hands in
    // 148 bytes of which the first `size` (68 to 148) were given; the bytes behind them are
    // zero and dmFields has the bits of the fields not wholly inside them cleared.
    virtual std::int16_t fieldsToSettings(const std::uint8_t* devmode, std::uint32_t size,
                                          MPersistent* tree) = 0;
    // 1 when this object can read the private part of the device mode: it holds the whole
    // image, its private header is 46 bytes or more and carries this model's name, and in the
    // object form its header words agree with this image's.
    virtual std::int16_t isCompatible(const std::uint8_t* devmode, std::uint32_t size);

    virtual std::uint8_t* image() { return image_.get(); }
    virtual const std::uint8_t* image() const { return image_.get(); }
    // The held tree, borrowed; may be null.
    virtual const MPersistent* settings() const { return settings_.get(); }
    virtual MPersistent* settings() { return settings_.get(); }
    virtual std::uint16_t imageSize() const { return kImageSize; }
    virtual std::uint16_t publicSize() const { return kPublicSize; }
    virtual std::uint16_t privateHeaderSize() const { return kPrivateHeaderSize; }
    virtual std::uint16_t privateDataSize() const { return kPrivateDataSize; }
    virtual std::uint16_t totalSize() const { return imageSize(); }
    virtual std::int16_t loadedFlag() const { return loaded_; }
    // Settings 323 and 324 anywhere in the held tree; 0 when absent.
    virtual std::int16_t xResolution() const;
    virtual std::int16_t yResolution() const;
    // Copies count bytes; 1.
    virtual std::int16_t copyBytes(void* destination, const void* source, std::size_t count);
    // Compresses the tree into the image's data area; the compressed length, or 0 with the
    // area unchanged.
    virtual std::uint16_t writeSettingsData(Image image, const MPersistent* tree);
    // A new settings composite read from the image's data area (owned by the caller), or null.
    virtual MPersistent* readSettingsData(ConstImage image, std::uint16_t flags);
    // Brings a tree read in an older form up to the current driver: takes and deletes the old
    // tree and answers a new one (owned by the caller) with the driver's defaults and the
    // old values the driver carries over; null for null or a tree above the work buffer.
    MPersistent* migrateSettings(MPersistent* old);
    // The 148 public bytes out of and into the image; 1 (0 for null).
    virtual std::int16_t copyPublicTo(std::uint8_t* devmode);
    virtual std::int16_t copyPublicFrom(const std::uint8_t* devmode);

    // Copies min(length, 32) characters into the model-name field, without a terminator.
    void setModelName(std::string_view name);
    // 1 when the field holds the name: equal up to a zero in the field within 32 characters.
    std::int16_t hasModelName(std::string_view name) const;

    // The tree-form switch as this object uses it: resolved on first need and kept.
    std::int16_t storageFormat();
    // -1 until first needed.
    std::int16_t storageFormatFlag() const { return storageFormat_; }

    // False for a device mode refused whole: null, shorter than 68 bytes, dmSize below 68, or
    // dmSize + dmDriverExtra beyond the `size` bytes given.
    static bool isWellFormed(const std::uint8_t* devmode, std::uint32_t size);

    GDriver& driver() const { return *driver_; }
    Image imageSpan() { return Image(image_.get(), kImageSize); }

protected:
    // The public part of a well-formed device mode as the subclasses read it: the bytes within
    // dmSize, zeros behind them, and the dmFields bits of the fields not wholly inside cleared.
    static PublicPart publicFields(const std::uint8_t* devmode);
    void setLoadedFlag(std::int16_t flag) { loaded_ = flag; }
    // Makes the tree (owned from now on; may be null) the held tree; the image stays.
    void adoptSettings(MPersistent* tree) { settings_.reset(tree); }
    // Expands an LZW-compressed data area (flag 4).
    virtual bool expandLzw(std::istream& input, std::ostream& output);

private:
    std::uint16_t word(std::size_t offset) const;
    void setWord(std::size_t offset, std::uint16_t value);
    // Copies the private header and as many data bytes as the source's capacity word gives
    // (at most the area); the destination's model name ends in a zero. copyBytes' answer.
    std::int16_t copyPrivatePart(std::uint8_t* destination, const std::uint8_t* source);
    // Writes the tree into a work buffer in the compact or the object form: the bytes
    // written, 0 when the stream failed or there are no stream services.
    std::int32_t writeTree(char* buffer, const MPersistent* tree, bool compact);
    // The tree read out of `count` bytes of a work buffer, owned by the caller, or null.
    MPersistent* readTree(const char* buffer, std::uint32_t count, bool compact);

    GDriver* driver_;
    std::unique_ptr<std::uint8_t[]> image_;
    std::int16_t loaded_ = 0;
    std::int16_t storageFormat_ = -1;
    GAttributeTreeCodec codec_;
    std::unique_ptr<MPersistent> settings_;
};
