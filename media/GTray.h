// One paper input of the printer (a tray, a manual feed slot, an envelope feeder), which owns
// the medium loaded in it: copies get copies of the medium.
//
// Stored form: the shared part (see GPaperPathAttribute), then 1 or 0 (signed 16-bit) for a
// loaded medium, the medium in place through the object store when there is one, then the
// display string.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/GMedia.h"
#include "media/GPaperPathAttribute.h"

class GTray : public GPaperPathAttribute {
public:
    static constexpr std::uint16_t kClassId = 1001;
    static constexpr std::uint16_t kKindId = kClassId;

    // Attribute id 0, empty, capacity and level -1, no medium.
    GTray() = default;
    GTray(std::string name, std::int16_t id, std::int32_t attributeId);
    GTray(std::string name, std::int16_t id, std::int16_t firstWord, std::int16_t secondWord,
          std::int32_t capacity, std::int32_t level, std::unique_ptr<GMedia> media,
          std::int32_t attributeId);
    // A null text or module name gives an empty string.
    GTray(std::int16_t displayResourceId, std::string name, std::int16_t id, std::int16_t firstWord,
          std::int16_t secondWord, std::int32_t capacity, std::int32_t level,
          std::unique_ptr<GMedia> media, const char* text, const char* moduleName,
          std::int32_t attributeId);
    GTray(const GTray& other);
    GTray& operator=(const GTray& other);

    GTray* newSpecies() const override;
    GTray* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The shared fields, and neither tray with a medium or both with equal media.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    // The loaded medium, still owned by the tray, or null.
    GMedia* media() const { return media_.get(); }
    // Deletes the loaded medium and takes the new one (null leaves the tray empty).
    void adoptMedia(std::unique_ptr<GMedia> media) { media_ = std::move(media); }
    std::unique_ptr<GMedia> releaseMedia() { return std::move(media_); }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::unique_ptr<GMedia> media_;
};
