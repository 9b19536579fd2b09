/*
 * Carries a bitmap drawing command between storage and a peripheral, and works out which part of
 * it survives clipping. Restoring reads the fields into locals and checks the rectangles against
 * the bitmap before the members change; saving writes the same fields in the same order. A
 * peripheral receives the command through its visitor method and can ask clipRects for the visible
 * part. That request goes to clipRasterRects, which settles the simple cases, and from there to
 * scaleClippedRects, which maps destination to source and back in integers.
 */
#include "command/GRasterGraphic.h"

#include <new>

#include "command/GPeripheral.h"
#include "command/GraphicAttributeParts.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
// Foundation's notion: empty unless left < right and top < bottom.
bool isEmpty(const GBox& box) {
    return box.left >= box.right || box.top >= box.bottom;
}

// Equal edges pass here, unlike in isEmpty: the zero rectangle 0,0,0,0 of a default command is
// normalised and empty at once.
bool isNormalised(const GBox& box) {
    return box.left <= box.right && box.top <= box.bottom;
}

bool contains(const GBox& outer, const GBox& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::int16_t sum(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>(a + b);
}
std::int16_t difference(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>(a - b);
}
// Taken as unsigned, the width of a box beyond 32767 stays right: from -30000 to 30000 gives
// 60000.
std::uint16_t extent(std::int16_t from, std::int16_t to) {
    return static_cast<std::uint16_t>(to - from);
}

// (offset x extent + bias) / divisor: a signed offset times an unsigned extent in 32 bits,
// divided as unsigned 32-bit numbers, the quotient taken modulo 2^16.
std::int16_t scaled(std::int16_t offset, std::uint16_t extent, std::uint16_t divisor,
                    std::uint32_t bias = 0) {
    // The product cannot overflow: 32767 x 65535 = 2147385345 still fits 32 signed bits. The
    // divisor must not be zero, so callers rule out empty boxes first. A bias of divisor - 1
    // rounds up: 170 / 30 gives 5, but (170 + 29) / 30 gives 6.
    const auto product = static_cast<std::uint32_t>(std::int32_t{offset} * std::int32_t{extent});
    return static_cast<std::int16_t>((product + bias) / divisor);
}

// Reads a bitmap object into a handle: a bitmap read before is shared, a new one is shared
// and then discarded, an object of another kind discarded and the handle left empty.
template <class In> bool restoreBitmap(In& in, GBitmap& handle) {
    bool created = false;
    MPersistent* object = restorePersistent(in, &created);
    if (in.failed()) {
        return false;
    }
    if (const auto* bitmap = dynamic_cast<const GBitmap*>(object)) {
        // Copying the handle shares the bitmap body, so this has to happen before the object
        // itself is discarded below.
        handle = *bitmap;
    }
    // Only an object made by this very read is given up; one met earlier in the stream may still
    // be referred to elsewhere.
    if (created) {
        kitDiscardRestored(in, object);
    }
    return true;
}
} // namespace

GRasterGraphic::GRasterGraphic(const GBitmap& bitmap, GGraphicBundle* state, const GBox& sourceRect,
                               const GBox& destinationRect, const GBitmap& extraBitmap)
    : GRasterGraphic(bitmap, sourceRect, destinationRect, extraBitmap, state, 0) {}

GRasterGraphic::GRasterGraphic(const GBitmap& bitmap, const GBox& sourceRect,
                               const GBox& destinationRect, const GBitmap& extraBitmap,
                               GGraphicBundle* state, std::int32_t objectId)
    : GGraphicCommand(state, objectId), bitmap_(bitmap), sourceRect_(sourceRect),
      destinationRect_(destinationRect), extraBitmap_(extraBitmap) {}

GRasterGraphic* GRasterGraphic::newSpecies() const {
    return new (std::nothrow) GRasterGraphic;
}

GRasterGraphic* GRasterGraphic::copy() const {
    return new (std::nothrow) GRasterGraphic(*this);
}

std::uint32_t GRasterGraphic::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // 4 bytes hold the version and 16 the two rectangles, each four 16-bit edges. A field added to
    // savePart must be counted here too.
    return GGraphicCommand::binaryStoreSize() + 4 + query.member(&bitmap_) + 16 +
           query.member(&extraBitmap_);
}

template <class In> bool GRasterGraphic::restorePart(In& in) {
    GBitmap bitmap;
    GBitmap extraBitmap;
    GBox source;
    GBox destination;
    if (!GGraphicCommand::restoreGuts(in) || !restoreVersion(in) || !restoreBitmap(in, bitmap) ||
        !getBox(in, source) || !getBox(in, destination) || !restoreBitmap(in, extraBitmap)) {
        return false;
    }
    // An empty bitmap has no bounds to check against. With bounds 0,0,100,50 a source of
    // 10,10,100,50 passes, as shared edges count as inside, while a right edge of 101 fails.
    const bool usable = isNormalised(source) && isNormalised(destination) &&
                        (bitmap.isNull() || contains(bitmap.bounds(), source));
    // Bitmaps and rectangles are kept or reset together, so no rectangle is left pointing outside
    // its bitmap. The record has been read to its end either way, which is why the answer is still
    // true.
    bitmap_ = usable ? bitmap : GBitmap();
    extraBitmap_ = usable ? extraBitmap : GBitmap();
    sourceRect_ = usable ? source : GBox{};
    destinationRect_ = usable ? destination : GBox{};
    return true;
}

template <class Out> void GRasterGraphic::savePart(Out& out) const {
    GGraphicCommand::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &bitmap_);
    putBox(out, sourceRect_);
    putBox(out, destinationRect_);
    kitStore(out, &extraBitmap_);
}

bool GRasterGraphic::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GRasterGraphic::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GRasterGraphic::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GRasterGraphic::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GRasterGraphic::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GGraphicCommand::isKindOf(kindId);
}

bool GRasterGraphic::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // Comparing isA first makes the cast below valid, and it also keeps a plain and a pre-scaled
    // command with the same contents unequal.
    if (other.isA() != isA() || !GGraphicCommand::isEqualTo(other)) {
        return false;
    }
    const auto& raster = static_cast<const GRasterGraphic&>(other);
    return bitmap_.isEqualTo(raster.bitmap_) && sourceRect_ == raster.sourceRect_ &&
           destinationRect_ == raster.destinationRect_ &&
           extraBitmap_.isEqualTo(raster.extraBitmap_);
}

// A command that outlives the caller's pixel buffer needs this call while that buffer is still
// intact. The extra bitmap is included because saving and comparing read it as well.
std::int16_t GRasterGraphic::ownData() {
    bitmap_.ownBits();
    extraBitmap_.ownBits();
    return 0;
}

std::uint16_t GRasterGraphic::applyToPeripheral(GPeripheral& peripheral) {
    return peripheral.visitRasterGraphic(*this);
}

bool GRasterGraphic::clipRects(const GClippingRegion* region, GBox& source,
                               GBox& destination) const {
    return clipRasterRects(sourceRect_, destinationRect_, region, source, destination);
}

bool GRasterGraphic::clipRasterRects(const GBox& source, const GBox& destination,
                                     const GClippingRegion* region, GBox& outSource,
                                     GBox& outDestination) {
    // Cleared first so that the early returns answer empty parts. The outputs must therefore be
    // other objects than the inputs, which would be wiped before they are read.
    outSource = GBox{};
    outDestination = GBox{};
    if (isEmpty(source) || isEmpty(destination)) {
        return true;
    }
    GBox visible = destination;
    GBox bounds;
    if (region != nullptr && region->bounds(bounds)) {
        visible = GBox::intersection(bounds, destination);
    }
    // This test comes before the one for an empty visible part: an exterior region that does not
    // touch the destination must pass the whole picture, not drop it.
    if (region == nullptr || visible == destination ||
        region->clipRegion() != GClippingRegion::kInterior) {
        outSource = source;
        outDestination = destination;
        return true;
    }
    if (isEmpty(visible)) {
        return true;
    }
    return scaleClippedRects(source, destination, visible, outSource, outDestination);
}

bool GRasterGraphic::scaleClippedRects(const GBox& source, const GBox& destination,
                                       const GBox& visible, GBox& outSource, GBox& outDestination) {
    const std::uint16_t sw = extent(source.left, source.right);
    const std::uint16_t sh = extent(source.top, source.bottom);
    const std::uint16_t dw = extent(destination.left, destination.right);
    const std::uint16_t dh = extent(destination.top, destination.bottom);
    outSource = GBox{};
    outDestination = GBox{};
    if (isEmpty(source) || isEmpty(destination)) {
        return true; // no extent to divide by
    }
    // Left and top round down, right and bottom round up, so a partly visible source pixel is
    // kept. With a source 10 wide, a destination 30 wide and visible offsets 4 to 17, the edges
    // are 40 / 30 = 1 and (170 + 29) / 30 = 6.
    GBox s{scaled(difference(visible.left, destination.left), sw, dw),
           scaled(difference(visible.top, destination.top), sh, dh),
           scaled(difference(visible.right, destination.left), sw, dw, dw - 1u),
           scaled(difference(visible.bottom, destination.top), sh, dh, dh - 1u)};
    // Holds the span within the source when the visible box reaches past the destination: in the
    // same example an offset of 36 gives 12, which is cut to 10.
    s = GBox::intersection(
        s, GBox{0, 0, static_cast<std::int16_t>(sw), static_cast<std::int16_t>(sh)});
    // Mapping the whole source pixels forward can push the edges outward: the span 1 to 6 comes
    // back as 3 to 18.
    const GBox d{sum(destination.left, scaled(s.left, dw, sw)),
                 sum(destination.top, scaled(s.top, dh, sh)),
                 sum(destination.left, scaled(s.right, dw, sw)),
                 sum(destination.top, scaled(s.bottom, dh, sh))};
    outDestination = d;
    outSource = GBox{sum(s.left, source.left), sum(s.top, source.top), sum(s.right, source.left),
                     sum(s.bottom, source.top)};
    // With 3 to 18 against a visible 4 to 17 the answer is false: drawing the parts as they stand
    // would also paint offsets 3 and 17.
    return d == visible;
}

GPreScaledRasterGraphic* GPreScaledRasterGraphic::newSpecies() const {
    return new (std::nothrow) GPreScaledRasterGraphic;
}

// Without its own override a copy would be a plain GRasterGraphic and lose the pre-scaled answer.
GPreScaledRasterGraphic* GPreScaledRasterGraphic::copy() const {
    return new (std::nothrow) GPreScaledRasterGraphic(*this);
}

bool GPreScaledRasterGraphic::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GRasterGraphic::isKindOf(kindId);
}
