/*
 * Represents a path as a composite of segments with a closed flag, which is stored and compared
 * after the composite part. One template pair serves both files and streams. boundingBox walks the
 * segments with the composite's own iterator, because createIterator does not hand them out.
 */
#include "command/GPathGraphic.h"

#include <algorithm>
#include <new>
#include <optional>

#include "command/GPeripheral.h"
#include "command/GVectorGraphic.h"
#include "foundation/StoredValue.h"

GPathGraphic* GPathGraphic::newSpecies() const {
    return new (std::nothrow) GPathGraphic;
}

GPathGraphic* GPathGraphic::copy() const {
    return new (std::nothrow) GPathGraphic(*this);
}

template <class In> bool GPathGraphic::restorePart(In& in) {
    // The reads stop at the first failure, so the flag is read only after the composite part and
    // the version are accepted.
    return GGraphicComposite::restoreGuts(in) && restoreVersion(in) && stored::getI16(in, closed_);
}

template <class Out> void GPathGraphic::savePart(Out& out) const {
    GGraphicComposite::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, closed_);
}

bool GPathGraphic::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GPathGraphic::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GPathGraphic::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GPathGraphic::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GPathGraphic::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GGraphicComposite::isKindOf(kindId);
}

bool GPathGraphic::isEqualTo(const MPersistent& other) const {
    // The composite's comparison has to come before the cast that reads the other path's flag.
    return GGraphicComposite::isEqualTo(other) &&
           closed_ == static_cast<const GPathGraphic&>(other).closed_;
}

std::unique_ptr<MPersistentIterator> GPathGraphic::createIterator() const {
    // If the allocation fails, the caller gets an empty pointer, not an iterator.
    return std::unique_ptr<MPersistentIterator>(new (std::nothrow) MPersistentNullIterator);
}

std::uint16_t GPathGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitPathGraphic(*this);
}

GBox GPathGraphic::boundingBox() const {
    // Stays empty until the first box arrives. Starting from a zero box would wrongly stretch the
    // result to the origin.
    std::optional<GBox> running;
    // The iterator takes a non-const composite; the loop itself only reads the segments.
    GGraphicCompositeIterator segments(const_cast<GPathGraphic&>(*this));
    while (segments.advance()) {
        GBox box;
        if (const auto* shape = dynamic_cast<const GVectorGraphic*>(segments.current())) {
            box = shape->boundingBox();
        } else if (const auto* path = dynamic_cast<const GPathGraphic*>(segments.current())) {
            // A nested path recurses into its own segments, while a segment of neither kind is
            // skipped and adds nothing.
            box = path->boundingBox();
        } else {
            continue;
        }
        if (!running) {
            running = box;
            continue;
        }
        // Lefts 10 and 15 give 10, and rights 20 and 30 give 30, so the box grows to hold both.
        running->left = std::min(running->left, box.left);
        running->top = std::min(running->top, box.top);
        running->right = std::max(running->right, box.right);
        running->bottom = std::max(running->bottom, box.bottom);
    }
    // With no measurable segment the result is a default box.
    return running.value_or(GBox{});
}
