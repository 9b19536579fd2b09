/*
 * Clips to an ordered list of boxes. Building from a list goes through append, restoring fills a
 * separate list and moves it in whole, and saving writes the count and then the boxes in order.
 * Equality and lookup by index depend on that order, while bounds folds the boxes into one union.
 */
#include "command/GClipToRectangle.h"

#include <algorithm>
#include <new>

#include "command/GraphicAttributeParts.h"

GClipToRectangle::GClipToRectangle(const GBox& box, std::int16_t clipRegion, std::int16_t clipMode,
                                   std::int32_t attributeId)
    : GClippingRegion(clipRegion, clipMode, attributeId), boxes_{box} {}

GClipToRectangle::GClipToRectangle(const std::vector<GBox>& boxes, std::int16_t clipRegion,
                                   std::int16_t clipMode, std::int32_t attributeId)
    : GClippingRegion(clipRegion, clipMode, attributeId) {
    for (const GBox& box : boxes) {
        append(box);
    }
}

void GClipToRectangle::append(const GBox& box) {
    // Room is asked for in steps of 64 before the push. The first box asks for 64 places and, if
    // just that many were granted, the 65th asks for 128.
    if (boxes_.size() == boxes_.capacity()) {
        boxes_.reserve(boxes_.capacity() + kGrowth);
    }
    boxes_.push_back(box);
}

GClipToRectangle* GClipToRectangle::newSpecies() const {
    return new (std::nothrow) GClipToRectangle;
}

GClipToRectangle* GClipToRectangle::copy() const {
    return new (std::nothrow) GClipToRectangle(*this);
}

std::uint32_t GClipToRectangle::binaryStoreSize() const {
    // Six bytes are the 4-byte version and the 2-byte count, and each box takes 8, so three boxes
    // add 6 + 24 = 30 bytes to the base part.
    return GClippingRegion::binaryStoreSize() + 6 + 8 * static_cast<std::uint32_t>(boxes_.size());
}

// The boxes are read into a list of their own and taken only when all were there.
template <class In> bool GClipToRectangle::restorePart(In& in) {
    std::uint16_t count = 0;
    if (!GClippingRegion::restoreGuts(in) || !restoreVersion(in) || !stored::getU16(in, count)) {
        return false;
    }
    // The count is tested before the list is allocated. It was read without error, so the input
    // has to be marked failed here for later readers to notice.
    if (count > kMaxBoxes) {
        in.setFailed();
        return false;
    }
    std::vector<GBox> read(count);
    for (GBox& box : read) {
        if (!getBox(in, box)) {
            // boxes_ still has its old content here, but the clipping-region part before it has
            // already been restored, so a failed restore can leave the clip partly changed.
            return false;
        }
    }
    boxes_ = std::move(read);
    return true;
}

template <class Out> void GClipToRectangle::savePart(Out& out) const {
    GClippingRegion::saveGuts(out);
    stored::putU32(out, version());
    stored::putU16(out, rectangleCount());
    for (const GBox& box : boxes_) {
        putBox(out, box);
    }
}

bool GClipToRectangle::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GClipToRectangle::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GClipToRectangle::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GClipToRectangle::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GClipToRectangle::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GClippingRegion::isKindOf(kindId);
}

bool GClipToRectangle::isEqualTo(const MPersistent& other) const {
    return this == &other || (GClippingRegion::isEqualTo(other) &&
                              boxes_ == static_cast<const GClipToRectangle&>(other).boxes_);
}

std::uint16_t GClipToRectangle::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitClipToRectangle);
}

bool GClipToRectangle::bounds(GBox& out) const {
    if (boxes_.empty()) {
        return false;
    }
    // Starting from the first box, not from zeros, keeps the origin out of the union. Boxes
    // (10,10,20,20) and (5,15,12,40) give (5,10,20,40).
    out = boxes_.front();
    for (const GBox& box : boxes_) {
        out.left = std::min(out.left, box.left);
        out.top = std::min(out.top, box.top);
        out.right = std::max(out.right, box.right);
        out.bottom = std::max(out.bottom, box.bottom);
    }
    return true;
}

GBox GClipToRectangle::rectangleAt(std::uint16_t index) const {
    return index < boxes_.size() ? boxes_[index] : GBox{};
}
