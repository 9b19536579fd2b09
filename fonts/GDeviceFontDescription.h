// A font the printer holds itself (in ROM, on disk, in flash or on a font DIMM), selected by
// name instead of downloaded: its face name, the printer's selection text and what the
// writers match on.
//
// Stored form after the root part: version 2, face name and selection string (stored
// strings), the 16-bit primary encoding, the 16-bit encoding count and each encoding, then
// weight, italic, style, attribute flag, scalable type, height, table key and storage type,
// 16 bits each. Version 0 leaves the object as it was; version 1 ends before the table key and
// the storage type, which read as 0.
#pragma once

#include <cstdint>
#include <string>

#include "fonts/GEncodingVector.h"
#include "fonts/TextEncoding.h"
#include "foundation/MPersistent.h"

class GDeviceFontDescription : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 855;
    static constexpr std::uint16_t kKindId = kClassId;

    // Where a font lives.
    static constexpr std::uint16_t kNoStorage = 0;
    static constexpr std::uint16_t kRomStorage = 1;
    static constexpr std::uint16_t kDiskStorage = 2;
    static constexpr std::uint16_t kFlashStorage = 3;
    static constexpr std::uint16_t kDimmStorage = 4;
    static constexpr std::uint16_t kFlaggedDimmStorage = 7; // the record carries the DIMM flag

    struct Fields {
        std::string faceName;
        std::string selectionString;
        ETextEncoding primaryEncoding = kUnknownEncoding;
        GEncodingVector encodings;
        std::uint16_t weight = 0; // 700 and above: bold
        std::uint16_t italic = 0;
        std::uint16_t style = 0; // 0, 16, 32, 48, 64 or 80
        std::uint16_t attributeFlag = 0;
        std::uint16_t scalableType = 0; // 0 fixed size, matched by height; 1, 2, 5 scalable
        std::uint16_t height = 0;
        std::uint16_t tableKey = 0; // 0: no entry in the list's font-key table
        std::uint16_t storageType = kNoStorage;
        bool operator==(const Fields&) const = default;
    };

    GDeviceFontDescription() = default;
    explicit GDeviceFontDescription(Fields fields) : fields_(std::move(fields)) {}
    GDeviceFontDescription(const GDeviceFontDescription&) = default;
    GDeviceFontDescription& operator=(const GDeviceFontDescription&) = default;

    GDeviceFontDescription* newSpecies() const override;
    GDeviceFontDescription* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Every field equal, the encodings in the same order.
    bool isEqualTo(const MPersistent& other) const override;

    const Fields& fields() const { return fields_; }
    const std::string& faceName() const { return fields_.faceName; }
    const std::string& selectionString() const { return fields_.selectionString; }
    ETextEncoding primaryEncoding() const { return fields_.primaryEncoding; }
    const GEncodingVector& encodings() const { return fields_.encodings; }
    std::uint16_t weight() const { return fields_.weight; }
    std::uint16_t italic() const { return fields_.italic; }
    std::uint16_t style() const { return fields_.style; }
    std::uint16_t attributeFlag() const { return fields_.attributeFlag; }
    std::uint16_t scalableType() const { return fields_.scalableType; }
    std::uint16_t height() const { return fields_.height; }
    std::uint16_t tableKey() const { return fields_.tableKey; }
    std::uint16_t storageType() const { return fields_.storageType; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    Fields fields_;
};
