/*
 * Implements a pen that adds a dash pattern and a starting offset to the plain pen. Saving and
 * restoring each go through one template shared by the file and stream overloads, so both kinds of
 * storage use the same layout. Every step handles the pen part first and the dash part after it,
 * and reading must follow the order of writing exactly.
 */
#include "command/GDashedPen.h"

#include <new>

#include "command/GraphicAttributeParts.h"
#include "foundation/StoredValue.h"

GDashedPen::GDashedPen(const std::int16_t* dashArray, std::uint16_t dashCount, std::int16_t width,
                       GPaint* paint, std::int16_t dashOffset, std::int32_t attributeId)
    : GPen(width, paint, attributeId), dashOffset_(dashOffset) {
    if (dashArray != nullptr) {
        dashes_.assign(dashArray, dashArray + dashCount);
    }
}

GDashedPen* GDashedPen::newSpecies() const {
    return new (std::nothrow) GDashedPen;
}

GDashedPen* GDashedPen::copy() const {
    return new (std::nothrow) GDashedPen(*this);
}

// The 8 covers the 4-byte version, the 2-byte offset and the 2-byte count; each length adds 2.
// Three dashes therefore take 8 + 6 = 14 bytes beyond the pen part.
std::uint32_t GDashedPen::binaryStoreSize() const {
    return GPen::binaryStoreSize() + 8 + 2 * static_cast<std::uint32_t>(dashes_.size());
}

// The lengths are read into an array of their own and taken only when all were there.
template <class In> bool GDashedPen::restorePart(In& in) {
    std::int16_t offset = 0;
    std::uint16_t count = 0;
    if (!GPen::restoreGuts(in) || !restoreVersion(in) || !stored::getI16(in, offset) ||
        !stored::getU16(in, count)) {
        return false;
    }
    // A 16-bit count can reach 65535, so it is checked before the array is allocated. The count
    // itself was read without error, so the input has to be marked failed by hand.
    if (count > kMaxDashCount) {
        in.setFailed();
        return false;
    }
    std::vector<std::int16_t> read(count);
    for (std::int16_t& length : read) {
        if (!stored::getI16(in, length)) {
            return false;
        }
    }
    // Nothing of the dash part changes until here, so a short input leaves the old offset and
    // lengths in place, though the pen part may already have been replaced.
    dashOffset_ = offset;
    dashes_ = std::move(read);
    return true;
}

template <class Out> void GDashedPen::savePart(Out& out) const {
    GPen::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, dashOffset_);
    stored::putU16(out, dashCount());
    for (std::int16_t length : dashes_) {
        stored::putI16(out, length);
    }
}

bool GDashedPen::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GDashedPen::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GDashedPen::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GDashedPen::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GDashedPen::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GPen::isKindOf(kindId);
}

bool GDashedPen::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (!GPen::isEqualTo(other)) {
        return false;
    }
    const auto& pen = static_cast<const GDashedPen&>(other);
    return dashOffset_ == pen.dashOffset_ && dashes_ == pen.dashes_;
}

std::uint16_t GDashedPen::applyToPeripheral(MAttributeVisitor& peripheral) {
    return visitOwn(peripheral, *this, &GPeripheral::visitDashedPen);
}
