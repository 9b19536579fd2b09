// One paper as the printer sees it at one orientation and one pair of resolutions: the sheet,
// the imageable area and where that area starts, all in dots of this frame (for 90 and 270
// degrees x and y are already exchanged, so a landscape entry has the long side in x), with
// the paper size id, the paper's name and the name of its media type. The right and bottom
// margins are not stored; they follow from the imageable area.
//
// Stored form after the attribute part: version 1, the name, paper width and height, imageable
// width and height, imageable origin x and y, orientation (signed 16-bit each), x and y
// resolution, aux value (unsigned 16-bit each), the aux name, the media type, the size id
// (signed 16-bit).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/GAttribute.h"
#include "foundation/GBox.h"
#include "foundation/GPoint.h"
#include "foundation/SettingIds.h"

class GMedia : public GAttribute {
public:
    static constexpr std::uint16_t kClassId = 1002;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr std::uint16_t kDefaultResolution = 600;

    // Attribute id 190, 600 x 600 dots per inch, everything else empty or 0.
    GMedia();
    // A null aux name or media type leaves that text empty.
    GMedia(std::string name, const GPoint& paperSize, const GPoint& imageableSize,
           const GPoint& imageableOrigin, std::int16_t orientation, std::int16_t sizeId,
           std::uint16_t xResolution, std::uint16_t yResolution, std::int32_t attributeId,
           std::uint16_t auxValue, const char* auxName, const char* mediaType);
    GMedia(const GMedia&) = default;
    GMedia& operator=(const GMedia&) = default;

    GMedia* newSpecies() const override;
    GMedia* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The attribute part and every field; texts compare exactly (case counts).
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;

    const std::string& name() const { return name_; }
    const GPoint& paperSize() const { return paperSize_; }
    const GPoint& imageableSize() const { return imageableSize_; }
    const GPoint& imageableOrigin() const { return imageableOrigin_; }
    std::int16_t orientation() const { return orientation_; }
    std::uint16_t xResolution() const { return xResolution_; }
    std::uint16_t yResolution() const { return yResolution_; }
    std::uint16_t auxValue() const { return auxValue_; }
    const std::string& auxName() const { return auxName_; }
    const std::string& mediaType() const { return mediaType_; }
    std::int16_t sizeId() const { return sizeId_; }

    void setAuxValue(std::uint16_t value) { auxValue_ = value; }
    void setAuxName(std::string name) { auxName_ = std::move(name); }
    void setMediaType(std::string mediaType) { mediaType_ = std::move(mediaType); }
    void setSizeId(std::int16_t sizeId) { sizeId_ = sizeId; }

    // In 16-bit arithmetic: the imageable area (origin to origin + imageable size), its lower
    // right corner, and the right and bottom margins.
    GBox imageableRect() const;
    GPoint lowerRightCorner() const;
    GPoint lowerRightMargins() const;

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::string name_;
    GPoint paperSize_;
    GPoint imageableSize_;
    GPoint imageableOrigin_;
    std::int16_t orientation_ = 0;
    std::uint16_t xResolution_ = kDefaultResolution;
    std::uint16_t yResolution_ = kDefaultResolution;
    std::uint16_t auxValue_ = 0;
    std::string auxName_;
    std::string mediaType_;
    std::int16_t sizeId_ = 0;
};

// An angle in degrees brought into 0 to 359 (-90 gives 270, 450 gives 90).
std::int16_t normalizeDegrees(std::int16_t angle);

// Turns the media in place to the orientation (degrees): the same paper, name, size id,
// media type and ids. Each quarter turn is counter-clockwise, as a page's own frame turns on
// the sheet: the top margin becomes the left one, the left the bottom, the bottom the right
// and the right the top; paper and imageable sizes and the resolutions exchange x and y.
// Unchanged when the orientation already matches or either angle is no multiple of 90.
void reorientMedia(GMedia& media, std::int16_t orientation);
