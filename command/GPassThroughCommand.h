// Raw bytes for the page-language stream. The language flag is the class id of the writer the
// bytes are meant for (767 PCL XL, 768 PostScript, 788 PCL 5e); each writer writes them only
// when the flag is its own class id, so with any other value no writer does. A command made
// over a maker's buffer borrows it until copyData; a kept command must own its bytes.
//
// Stored form of this part: the command part, version 1, the 16-bit length, the 16-bit flag,
// then the bytes when there are any. Whether the bytes were owned is not stored: a command
// read back owns its bytes.
#pragma once

#include <cstdint>

#include "command/GCommand.h"

class GPassThroughCommand : public GCommand {
public:
    static constexpr std::uint16_t kClassId = 608;

    explicit GPassThroughCommand(std::int32_t objectId = 0) : GCommand(objectId) {}
    // Borrows the bytes. Null data counts as no bytes, whatever the length says.
    GPassThroughCommand(const std::uint8_t* data, std::uint16_t length, std::int16_t flags,
                        std::int32_t objectId);
    // A copy of an owning command owns a private copy of the bytes (none when they cannot be
    // had); a copy of a borrowing one borrows the same bytes.
    GPassThroughCommand(const GPassThroughCommand& other);
    GPassThroughCommand& operator=(const GPassThroughCommand& other);
    ~GPassThroughCommand() override;

    GPassThroughCommand* newSpecies() const override;
    GPassThroughCommand* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, the command comparison, equal length, flag and ownership, and the same
    // bytes (the same buffer, or equal contents).
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    const std::uint8_t* data() const { return data_; }
    std::uint16_t length() const { return length_; }
    std::int16_t flags() const { return flags_; }
    bool ownsData() const { return ownsData_ != 0; }
    // Takes a private copy of borrowed bytes; false when the memory cannot be had, the command
    // then still borrowing. (ownData keeps the command's default and does nothing.)
    bool copyData();

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    void takeBytesOf(const GPassThroughCommand& other);
    void freeBytes();

    const std::uint8_t* data_ = nullptr;
    std::uint16_t length_ = 0;
    std::int16_t flags_ = 0;
    std::int16_t ownsData_ = 0;
};
