/*
 * Holds the description of one paper in one orientation, stores and compares it, and can turn it
 * into another orientation. saveFields and restoreFields list the fields in the same order, which
 * is the stored form, so a change to one needs the same change in the other and in
 * binaryStoreSize. The lower right corner and margins are worked out from origin and sizes on
 * request. reorientMedia relies on them: it gathers the four margins, builds a new medium in the
 * turned frame and assigns it over the old one.
 */
#include "media/GMedia.h"

#include <algorithm>
#include <array>
#include <new>

#include "foundation/StoredValue.h"

namespace {
// Adds in 32 bits and then narrows, so a sum outside the 16-bit range wraps: 32767 + 1 gives
// -32768. The wide parameters also let a caller pass a negated coordinate without loss, even for
// -32768.
std::int16_t sum16(std::int32_t a, std::int32_t b) {
    return static_cast<std::int16_t>(a + b);
}
} // namespace

GMedia::GMedia() : GAttribute(kMediaId) {}

GMedia::GMedia(std::string name, const GPoint& paperSize, const GPoint& imageableSize,
               const GPoint& imageableOrigin, std::int16_t orientation, std::int16_t sizeId,
               std::uint16_t xResolution, std::uint16_t yResolution, std::int32_t attributeId,
               std::uint16_t auxValue, const char* auxName, const char* mediaType)
    : GAttribute(attributeId), name_(std::move(name)), paperSize_(paperSize),
      imageableSize_(imageableSize), imageableOrigin_(imageableOrigin), orientation_(orientation),
      xResolution_(xResolution), yResolution_(yResolution), auxValue_(auxValue),
      auxName_(auxName != nullptr ? auxName : ""),
      mediaType_(mediaType != nullptr ? mediaType : ""), sizeId_(sizeId) {}

GMedia* GMedia::newSpecies() const {
    return new (std::nothrow) GMedia;
}

GMedia* GMedia::copy() const {
    return new (std::nothrow) GMedia(*this);
}

std::uint32_t GMedia::binaryStoreSize() const {
    // The 4 is the version, the 20 are the ten 16-bit values between the name and the aux name
    // (three points, orientation, two resolutions, aux value), the last 2 the size id.
    return GAttribute::binaryStoreSize() + 4 + kitStringStoreSize(name_) + 20 +
           kitStringStoreSize(auxName_) + kitStringStoreSize(mediaType_) + 2;
}

// Read into a copy first, so that a cut record leaves the medium as it was.
template <class In> bool GMedia::restoreFields(In& in) {
    if (!restoreVersion(in)) {
        return false;
    }
    // Starts from this medium, not from a blank one, because restoreGuts has already read the
    // attribute part into it; assigning a blank copy back would lose that part.
    GMedia read(*this);
    if (!stored::getString(in, read.name_) || !stored::getI16(in, read.paperSize_.x) ||
        !stored::getI16(in, read.paperSize_.y) || !stored::getI16(in, read.imageableSize_.x) ||
        !stored::getI16(in, read.imageableSize_.y) ||
        !stored::getI16(in, read.imageableOrigin_.x) ||
        !stored::getI16(in, read.imageableOrigin_.y) || !stored::getI16(in, read.orientation_) ||
        !stored::getU16(in, read.xResolution_) || !stored::getU16(in, read.yResolution_) ||
        !stored::getU16(in, read.auxValue_) || !stored::getString(in, read.auxName_) ||
        !stored::getString(in, read.mediaType_) || !stored::getI16(in, read.sizeId_)) {
        return false;
    }
    *this = read;
    return true;
}

template <class Out> void GMedia::saveFields(Out& out) const {
    stored::putU32(out, version());
    stored::putString(out, name_);
    stored::putI16(out, paperSize_.x);
    stored::putI16(out, paperSize_.y);
    stored::putI16(out, imageableSize_.x);
    stored::putI16(out, imageableSize_.y);
    stored::putI16(out, imageableOrigin_.x);
    stored::putI16(out, imageableOrigin_.y);
    stored::putI16(out, orientation_);
    stored::putU16(out, xResolution_);
    stored::putU16(out, yResolution_);
    stored::putU16(out, auxValue_);
    stored::putString(out, auxName_);
    stored::putString(out, mediaType_);
    stored::putI16(out, sizeId_);
}

bool GMedia::restoreGuts(KitBinaryFile& file) {
    return GAttribute::restoreGuts(file) && restoreFields(file);
}

bool GMedia::restoreGuts(KitVIStream& stream) {
    return GAttribute::restoreGuts(stream) && restoreFields(stream);
}

void GMedia::saveGuts(KitBinaryFile& file) const {
    GAttribute::saveGuts(file);
    saveFields(file);
}

void GMedia::saveGuts(KitVOStream& stream) const {
    GAttribute::saveGuts(stream);
    saveFields(stream);
}

bool GMedia::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GMedia::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (isA() != other.isA() || !GAttribute::isEqualTo(other)) {
        return false;
    }
    // The cast is valid because the class ids were found equal above.
    const auto& media = static_cast<const GMedia&>(other);
    return name_ == media.name_ && paperSize_ == media.paperSize_ &&
           imageableSize_ == media.imageableSize_ && imageableOrigin_ == media.imageableOrigin_ &&
           orientation_ == media.orientation_ && xResolution_ == media.xResolution_ &&
           yResolution_ == media.yResolution_ && auxValue_ == media.auxValue_ &&
           auxName_ == media.auxName_ && mediaType_ == media.mediaType_ && sizeId_ == media.sizeId_;
}

std::uint16_t GMedia::applyToPeripheral(MAttributeVisitor& peripheral) {
    // The medium picks the visitor's method for its own class, so the caller needs no type test.
    return peripheral.visitMedia(*this);
}

GBox GMedia::imageableRect() const {
    GPoint corner = lowerRightCorner();
    return GBox{imageableOrigin_.x, imageableOrigin_.y, corner.x, corner.y};
}

GPoint GMedia::lowerRightCorner() const {
    return GPoint{sum16(imageableOrigin_.x, imageableSize_.x),
                  sum16(imageableOrigin_.y, imageableSize_.y)};
}

// What the sheet has left beyond the corner: a paper 4960 wide with origin 100 and imageable width
// 4760 has its corner at 4860 and a right margin of 100. Negative when the imageable area reaches
// past the sheet.
GPoint GMedia::lowerRightMargins() const {
    GPoint corner = lowerRightCorner();
    return GPoint{sum16(paperSize_.x, -corner.x), sum16(paperSize_.y, -corner.y)};
}

std::int16_t normalizeDegrees(std::int16_t angle) {
    std::int32_t degrees = angle;
    // The remainder of a negative number is negative in C++, so the angle is first raised to 0 or
    // more; -450 goes to -90 and then to 270. The sum is kept in 32 bits.
    while (degrees < 0) {
        degrees += 360;
    }
    return static_cast<std::int16_t>(degrees % 360);
}

void reorientMedia(GMedia& media, std::int16_t orientation) {
    const std::int16_t from = normalizeDegrees(media.orientation());
    const std::int16_t to = normalizeDegrees(orientation);
    // The comparison uses the normalized angles, so a medium that holds 360 keeps that value when
    // asked for 0.
    if (from == to || from % 90 != 0 || to % 90 != 0) {
        return;
    }
    const GPoint paper = media.paperSize();
    const GPoint imageable = media.imageableSize();
    const GPoint lowerRight = media.lowerRightMargins();
    // Margins in the order left, top, right, bottom; a quarter turn moves each one place on.
    std::array<std::int16_t, 4> margins{media.imageableOrigin().x, media.imageableOrigin().y,
                                        lowerRight.x, lowerRight.y};
    // Adding 360 keeps the difference positive: from 270 to 0 gives 90 and so one turn, from 0 to
    // 270 gives three. Equal angles have returned above, so turns is 1 to 3.
    const int turns = (to - from + 360) % 360 / 90;
    std::rotate(margins.begin(), margins.begin() + (4 - turns) % 4, margins.end());
    const bool quarter = turns % 2 != 0;
    // A half turn leaves width and height where they are; one or three quarter turns exchange
    // them.
    const auto turned = [quarter](const GPoint& point) {
        return quarter ? GPoint{point.y, point.x} : point;
    };
    // The frame's fields have no setters, so a whole new medium is built. Only the first two
    // margins are passed, as the new origin; the other two follow from the turned sizes.
    GMedia result(media.name(), turned(paper), turned(imageable), {margins[0], margins[1]}, to,
                  media.sizeId(), quarter ? media.yResolution() : media.xResolution(),
                  quarter ? media.xResolution() : media.yResolution(), media.objectId(),
                  media.auxValue(), media.auxName().c_str(), media.mediaType().c_str());
    // Saved before the assignment and put back after it, so that the medium keeps its own serial
    // number and not that of the temporary.
    const std::uint32_t serial = media.serialNumber();
    media = result;
    media.setSerialNumber(serial);
}
